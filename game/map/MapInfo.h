#pragma once
// What makes one stage's map different from another's: a small authored description (size,
// smoothing passes, shares of fluids and obstacles, the tile templates, and how many capsules,
// traps and creatures to scatter), found by stage number in the MapInfoAssets registry.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/Core.h"
#include "game/buffs/StatusGauges.h"
#include "game/creatures/Ghosts.h"

struct TrapInfo {
    std::string trap;
    int32_t num = 0;
    void Read(engine::Fields& f);
};

struct EnemyInfo {
    std::string enemy;
    int32_t num = 0;
    void Read(engine::Fields& f);
};

struct MapInfo {
    /// The asset's name, "MapInfo_<stage>".
    std::string name;
    /// Background picture behind the map (a sprite name).
    std::string bg;
    /// Width and height in cells; the grid uses them truncated.
    engine::Vector2 size;
    /// Automaton passes over the random grid.
    int32_t algoNum = 0;
    /// Percent of the remaining free cells given a fluid bundle, and an obstacle.
    int32_t fluidPercents = 0;
    int32_t obstaclePercents = 0;
    /// Wall tiles; the first one's box collider size is the cell size of the whole map.
    std::vector<std::string> MapElements_Boundary;
    /// Diggable ground tiles.
    std::vector<std::string> MapElements_Basic;
    std::vector<std::string> MapElements_FluidBundle;
    std::vector<std::string> MapElements_Obstacle;
    std::string MapElement_Start;
    std::string MapElement_End;
    /// The chaser released at the stage start, or "" for none (no chase).
    std::string tracer;
    int32_t timeCapsuleNum = 0;
    TrapInfo trapInfo;
    std::vector<EnemyInfo> enemyInfo;
    /// Look of the filler tiles framing the map (a sprite name); "" keeps the templates' own.
    std::string frame;
    /// The crystal cave's cold limit and the debris pile's mentality; none on a stage that
    /// does not keep that gauge.
    std::optional<GaugeTuning> coldLimit;
    std::optional<GaugeTuning> mentality;
    /// The ghosts a falling mentality brings (read only with a mentality gauge).
    std::optional<GhostTuning> ghosts;

    void Read(engine::Fields& f);
};

/// The registry of map descriptions, loaded from "Assets/MapInfoAssets" on first use and kept
/// for the rest of the run.
class MapInfoAssets : public engine::Component {
public:
    std::vector<MapInfo> mapInfos;

    static MapInfoAssets* instance();
    /// The description named "MapInfo_<stage>", or null.
    static const MapInfo* GetMapInfo(int32_t stage);

    void Read(engine::Fields& f) override;
    void Awake() override;
    void OnDestroy() override;
};
