#pragma once
// Builds a stage's map from its description: a rectangle of cells with walls along the border
// and in cave-like masses inside, diggable ground everywhere else, the start tile in the bottom
// row and the exit in the top row, obstacles, fluids, buried time capsules and traps, creatures
// kept away from the start, and a frame of filler tiles so the camera never shows empty space.
// What goes where is planned first, with no object made (game/map/MapPlan.h); the builder then
// spawns the plan.
#include <cstdint>
#include <functional>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <string>
#include <vector>

#include "engine/Core.h"
#include "engine/render/SpriteRenderer.h"
#include "game/GameTypes.h"
#include "game/map/CellularAutomata.h"
#include "game/world/MapGrid.h"

class MapOptimizer;
struct MapInfo;
struct MapPlan;

struct coordIndexHash {
    size_t operator()(const coordIndex& c) const {
        return std::hash<int64_t>()((static_cast<int64_t>(c.x) << 32) ^ static_cast<uint32_t>(c.y));
    }
};

/// The grid it builds (cell size, map size, exit) is `MapGrid`, reachable as MapCreater::sizeUnit
/// and so on here, and as MapGrid from the floors below the builder.
class MapCreater : public engine::Component, public MapGrid {
public:
    /// The builder of the loaded stage scene (the last one to wake).
    static MapCreater* instance;

    /// True once a build has completed; the stage workflow polls it.
    bool isCreated = false;
    /// Why the last build stopped before the map was complete; "" while it builds or once built.
    /// The stage workflow polls it too, so that nothing waits for a build that ended.
    std::string buildError;
    /// World position of cell (0, 0), where the chaser is released.
    engine::Vector3 tracerPoint;
    TransformRef mapTile_Start;
    TransformRef mapTile_End;
    /// How many time capsules the last build buried.
    int32_t timeCapsulesPlaced = 0;

    // Scene settings.
    std::string timeCapsulePrefab;
    std::string mapTile_DummyWithCollider;
    std::string mapTile_Dummy;
    engine::SpriteRenderer* bg = nullptr;
    MapOptimizer* optimizer = nullptr;
    /// Layers cleared from the shafts above the start and below the exit.
    int destroyTargetLayer = 0;

    /// Starts building stage's map and returns at once; isCreated turns true when it is done,
    /// or buildError says why it stopped.
    void CreateMap(int32_t stage);
    /// 1 when a draw from 0 to 100 (both included) is below percent.
    static int32_t GetRandomBit(float percent);
    /// Hands every pooled object back when a map stands.
    void ClearMap();
    /// Shuffles in place (every element leaves its place) and returns the same list.
    template <class T>
    static std::vector<T>& GetShuffleList(std::vector<T>& list) {
        for (int i = static_cast<int>(list.size()) - 1; i >= 1; --i) {
            const int j = engine::Random::Range(0, i);
            std::swap(list[static_cast<size_t>(i)], list[static_cast<size_t>(j)]);
        }
        return list;
    }

    engine::Routine E_CreateMap(int32_t stage);

    /// Wall cells the last build turned into ground so that the exit could be reached.
    int32_t wallsOpened = 0;
    /// The wall cells on a way from `from` to `to` that crosses the fewest of them, in order
    /// along the way; empty when a way needs no wall opened, none when there is no way at all.
    /// Cells of the border are never crossed, except `from` and `to` themselves, nor cells
    /// `isBarred` names (when given).
    static std::optional<std::vector<coordIndex>> FindFewestWallsWay(
        int width, int height, coordIndex from, coordIndex to, const std::function<bool(coordIndex)>& isWall,
        const std::function<bool(coordIndex)>& isBarred = nullptr);

    void Read(engine::Fields& f) override;
    void Awake() override;
    void OnDestroy() override;

private:
    void PlaceFrame(const MapInfo& info, int width, int height);
    /// Makes what the plan lists, in its order: walls, the frame, the start and the exit with
    /// their shafts, ground, obstacles, fluids, capsules, traps, creatures, the opened way.
    void SpawnPlan(const MapInfo& info, const MapPlan& plan);
};
