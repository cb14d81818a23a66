#pragma once
// Keeps only the map near the player switched on: the map area is cut into square sectors once
// the map is built, and every frame the objects of sectors farther than activateRange from the
// player are deactivated and the others activated.
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "engine/Core.h"

/// Added at run time to each managed object: which sector lists it, and its number there.
class MapOptimizableObject : public engine::Component {
public:
    /// Centre of the sector the object belongs to (the key of its list).
    engine::Vector2 sector;
    /// The object's number within that sector, from 0 in the order the objects were found.
    int32_t id = 0;
    void OnDestroy() override;
};

class MapOptimizer : public engine::Component {
public:
    /// The registered optimizer (the newest one wins).
    static MapOptimizer* instance;

    /// Layers of the managed objects.
    int targetsLayer = 0;
    /// A sector whose centre lies within this distance of the player stays active.
    float activateRange = 10.0f;
    /// False until DoOptimization; the per-frame pass runs only when true.
    bool optimize = false;
    engine::Vector2 _mapCenter;
    engine::Vector2 _mapSize;
    engine::Vector2 _sectorSize;
    /// Shrinks each sector's search box, so tiles on the sector lines fall in one sector only.
    engine::Vector2 padding{0.01f, 0.01f};

    /// Sector centre -> the objects found in it. Keys are the centres exactly as computed.
    using SectorKey = std::pair<float, float>;
    std::map<SectorKey, std::vector<engine::WeakRef<engine::GameObject>>> _dic;

    static SectorKey KeyOf(engine::Vector2 centre) { return {centre.x, centre.y}; }

    /// Cuts the map into (mapSize / sectorSize + 1) sectors per axis around mapCenter and records
    /// the objects on targetsLayer inside each.
    void DivideSectors(engine::Vector2 mapCenter, engine::Vector2 mapSize, engine::Vector2 sectorSize);
    void DoOptimization() { optimize = true; }
    /// Drops the first present object of the sector whose (first) MapOptimizableObject has this
    /// id, and destroys that component. An id no longer listed changes nothing; an unknown sector
    /// is an error.
    void RemoveMapOptimizableObject(engine::Vector2 sector, int32_t id);

    void Read(engine::Fields& f) override;
    void Awake() override;
    void OnDestroy() override;
    void Update() override;
};

/// Vector2 as the log texts show it: "(x.x, y.y)".
std::string ToString(engine::Vector2 v);
