/*
 * Switches whole sectors of map objects on and off by their distance from the player.
 * DivideSectors finds the objects by a physics query and gives each a mark holding its sector
 * centre and number, while _dic keeps weak references to them under that centre. Once
 * DoOptimization has set the flag, Update walks these lists. An object leaves its list when the
 * pool takes it back or when its mark is destroyed, and both paths end in
 * RemoveMapOptimizableObject.
 */
#include "game/map/MapOptimizer.h"

#include <cmath>
#include <cstdio>
#include <stdexcept>

#include "game/common/AuthoredFields.h"
#include "game/player/Player.h"
#include "game/world/ObjectPool.h"

using namespace engine;

JISANG_COMPONENT(MapOptimizer);

MapOptimizer* MapOptimizer::instance = nullptr;

namespace {
// A pooled object taken back leaves its sector's list.
const bool followsThePool = (
    ObjectPool::onTakenBack = [](GameObject* obj) {
        // The hook is set during static initialisation, so it can run while no optimizer exists or
        // for an object that was never marked; both cases do nothing.
        if (MapOptimizableObject* mark = obj->GetComponent<MapOptimizableObject>(); mark && MapOptimizer::instance)
            MapOptimizer::instance->RemoveMapOptimizableObject(mark->sector, mark->id);
    },
    true);

const StaticReset resetOptimizer([] { MapOptimizer::instance = nullptr; });
}  // namespace

std::string ToString(Vector2 v) {
    char text[64];
    std::snprintf(text, sizeof text, "(%.1f, %.1f)", v.x, v.y);
    return text;
}

void MapOptimizableObject::OnDestroy() {
    if (MapOptimizer::instance) MapOptimizer::instance->RemoveMapOptimizableObject(sector, id);
}

void MapOptimizer::Read(Fields& f) {
    ReadLayerMask(f, "targetsLayer", targetsLayer);
    f.Get("activateRange", activateRange);
    f.Get("padding", padding);
}

void MapOptimizer::Awake() {
    if (instance && instance != this) Destroy(instance->gameObject());
    instance = this;
}

void MapOptimizer::OnDestroy() {
    // An optimizer replaced in Awake may be destroyed after the newer one has registered, so only
    // the current holder clears the pointer.
    if (instance == this) instance = nullptr;
}

void MapOptimizer::DivideSectors(Vector2 mapCenter, Vector2 mapSize, Vector2 sectorSize) {
    _mapCenter = mapCenter;
    _mapSize = mapSize;
    _sectorSize = sectorSize;
    // Truncating and then looping to nx inclusive covers the whole width: a map 10 wide with
    // sectors of 4 gives nx = 2, so three sectors centred at -4, 0 and 4 from mapCenter.x,
    // spanning 12.
    const int nx = static_cast<int>(mapSize.x / sectorSize.x);
    const int ny = static_cast<int>(mapSize.y / sectorSize.y);
    Log::Info(Format("Start optimization setting ... {0},{1} - {2}, {3} ",
                     {std::to_string(nx + 1), std::to_string(ny + 1), ToString(mapCenter), ToString(mapSize)}));
    const Vector2 box{sectorSize.x - padding.x, sectorSize.y - padding.y};
    for (int j = 0; j <= ny; ++j) {
        for (int i = 0; i <= nx; ++i) {
            const Vector2 centre{mapCenter.x + sectorSize.x * static_cast<float>(2 * i - nx) * 0.5f,
                                 mapCenter.y + sectorSize.y * static_cast<float>(2 * j - ny) * 0.5f};
            std::vector<WeakRef<GameObject>> list;
            for (Collider2D* c : Physics2D::OverlapBoxAll(centre, box, 0.0f, targetsLayer)) {
                GameObject* go = c->gameObject();
                if (!go || go->isDestroyed()) continue;
                auto* mark = go->AddComponent<MapOptimizableObject>();
                mark->id = static_cast<int32_t>(list.size());
                // The same computed centre serves as the list's key, so the later exact float
                // lookup matches.
                mark->sector = centre;
                list.emplace_back(go);
            }
            Log::Info(Format("{0} will be optimized", {ToString(centre)}));
            _dic[KeyOf(centre)] = std::move(list);
        }
    }
}

void MapOptimizer::RemoveMapOptimizableObject(Vector2 sector, int32_t id) {
    const auto it = _dic.find(KeyOf(sector));
    if (it == _dic.end()) throw std::out_of_range("MapOptimizer has no sector " + ToString(sector));
    auto& list = it->second;
    // Ids are not renumbered after a removal, so the entry is searched by its mark and not by its
    // position in the list.
    for (auto entry = list.begin(); entry != list.end(); ++entry) {
        GameObject* go = entry->get();
        if (!go) continue;
        MapOptimizableObject* mark = go->GetComponent<MapOptimizableObject>();
        if (!mark || mark->id != id) continue;
        // Erased before the mark is destroyed: the mark's OnDestroy calls this method again with
        // the same id, which then finds nothing and ends there.
        list.erase(entry);
        Destroy(mark);
        return;
    }
}

void MapOptimizer::Update() {
    if (!optimize || !Player::instance) return;
    const Vector3 p = Player::instance->transform().position();
    for (auto& [key, list] : _dic) {
        const float dx = key.first - p.x;
        const float dy = key.second - p.y;
        // Measured to the sector's centre, not its edge: with a range of 10, a centre 6 across and
        // 8 up is exactly at the limit and stays active.
        const bool near = std::sqrt(dx * dx + dy * dy) <= activateRange;
        for (const auto& entry : list)
            if (GameObject* go = entry.get()) go->SetActive(near);
    }
}
