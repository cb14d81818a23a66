/*
 * Reads the map descriptions from authored data, checks them against the limits the map builder
 * depends on, and hands them out by stage number. Each description checks itself as it is read,
 * and the registry then checks that names do not repeat. The registry component is loaded on first
 * use, registers itself in Awake and outlives scene changes.
 */
#include "game/map/MapInfo.h"

#include <set>

#include "game/common/AuthoredFields.h"

using namespace engine;

JISANG_COMPONENT(MapInfoAssets);

namespace {
constexpr int kMaxMapWidth = 200;
constexpr int kMaxMapHeight = 400;
constexpr int kMaxAlgoNum = 100;
constexpr int kMaxPlacedCount = 1000;
constexpr int kMaxCreatures = 200;

// Set by Awake and cleared by OnDestroy or the static reset; instance() loads the registry when
// this is null.
MapInfoAssets* registered = nullptr;
const StaticReset resetMapInfos([] { registered = nullptr; });
}  // namespace

void TrapInfo::Read(Fields& f) {
    f.GetTemplate("trap", trap);
    f.Get("num", num);
    // A template is needed only when there is something to place, so a description without traps
    // can leave it out.
    if (num > 0 && trap.empty()) f.Fail("trap", "traps to place need a template");
}

void EnemyInfo::Read(Fields& f) {
    f.GetTemplate("enemy", enemy);
    f.Get("num", num);
    // Unlike a trap, a creature entry needs its template even when its num is 0.
    if (enemy.empty()) f.Fail("enemy", "needs a template");
}

void MapInfo::Read(Fields& f) {
    f.Get("name", name);
    f.Get("bg", bg);
    f.Get("size", size);
    f.Get("algoNum", algoNum);
    f.Get("fluidPercents", fluidPercents);
    f.Get("obstaclePercents", obstaclePercents);
    f.GetTemplates("MapElements_Boundary", MapElements_Boundary);
    f.GetTemplates("MapElements_Basic", MapElements_Basic);
    f.GetTemplates("MapElements_FluidBundle", MapElements_FluidBundle);
    f.GetTemplates("MapElements_Obstacle", MapElements_Obstacle);
    f.GetTemplate("MapElement_Start", MapElement_Start);
    f.GetTemplate("MapElement_End", MapElement_End);
    f.GetTemplate("tracer", tracer);
    f.Get("timeCapsuleNum", timeCapsuleNum);
    f.Get("trapInfo", trapInfo);
    f.Get("enemyInfo", enemyInfo);
    f.Get("frame", frame);
    // A missing key leaves the optional empty, which stays distinct from a key that is present; a
    // present one starts from the type's defaults and is then read over them.
    const auto optional = [&f](const char* key, auto& out) {
        if (!f.Has(key)) return;
        out.emplace();
        f.Get(key, *out);
    };
    optional("coldLimit", coldLimit);
    optional("mentality", mentality);
    optional("ghosts", ghosts);

    // The limits the builder relies on, checked where the data is written.
    const std::string who = name.empty() ? std::string("a map description") : name;
    if (name.empty()) f.Fail("name", "every map description needs a name (\"MapInfo_<stage>\")");
    // The builder takes the cell size from the first wall template, so an empty list would leave
    // it nothing to measure.
    if (MapElements_Boundary.empty()) f.Fail("MapElements_Boundary", who + " needs at least one wall tile");
    if (MapElements_Basic.empty()) f.Fail("MapElements_Basic", who + " needs at least one ground tile");
    if (MapElement_Start.empty()) f.Fail("MapElement_Start", who + " needs a start tile");
    if (MapElement_End.empty()) f.Fail("MapElement_End", who + " needs an exit tile");
    if (size.x < 3.0f || size.y < 3.0f) f.Fail("size", who + " must be at least 3 x 3 cells");
    // Upper bounds far past any floor a player meets (the largest is 28 x 70 with seven
    // creatures), low enough that a slip of the keyboard cannot build a map that stalls or
    // overflows the physics: see docs/authored-limits.md.
    if (size.x > kMaxMapWidth || size.y > kMaxMapHeight)
        f.Fail("size", who + " must be at most " + std::to_string(kMaxMapWidth) + " x " + std::to_string(kMaxMapHeight) + " cells");
    if (algoNum < 0 || algoNum > kMaxAlgoNum) f.Fail("algoNum", who + ": must be 0 to " + std::to_string(kMaxAlgoNum));
    if (timeCapsuleNum < 0 || timeCapsuleNum > kMaxPlacedCount)
        f.Fail("timeCapsuleNum", who + ": must be 0 to " + std::to_string(kMaxPlacedCount));
    if (trapInfo.num < 0 || trapInfo.num > kMaxPlacedCount)
        f.Fail("trapInfo", who + ": num must be 0 to " + std::to_string(kMaxPlacedCount));
    // Each entry can pass its own limit while the sum does not: two entries of 150 make 300, over
    // the limit of 200. The 64-bit sum keeps large counts from wrapping before the check.
    int64_t creatures = 0;
    for (const EnemyInfo& e : enemyInfo) {
        if (e.num < 0 || e.num > kMaxCreatures)
            f.Fail("enemyInfo", who + ": a num of " + std::to_string(e.num) + " creatures; each must be 0 to " + std::to_string(kMaxCreatures));
        creatures += e.num;
    }
    if (creatures > kMaxCreatures)
        f.Fail("enemyInfo", who + ": " + std::to_string(creatures) + " creatures in all; at most " + std::to_string(kMaxCreatures));
    // The two shares are limited together as well as singly: 60 and 50 are each valid percentages,
    // but their sum of 110 is refused.
    if (fluidPercents < 0 || obstaclePercents < 0 || fluidPercents + obstaclePercents > 100)
        f.Fail("fluidPercents", who + ": fluidPercents and obstaclePercents must be 0 or more and add up to at most 100");
    // One set serves all the lists below, so a template used both as wall and as ground is refused
    // too, under the key of the later list. The trap, creature and tracer templates stay out of
    // it. Empty names are skipped, so a missing start and exit are not also reported as
    // duplicates.
    std::set<std::string> seen;
    auto unique = [&](const std::string& t, const char* key) {
        if (!t.empty() && !seen.insert(t).second)
            f.Fail(key, who + " names the template \"" + t + "\" twice (the pool keys on template names)");
    };
    for (const auto& t : MapElements_Boundary) unique(t, "MapElements_Boundary");
    for (const auto& t : MapElements_Basic) unique(t, "MapElements_Basic");
    unique(MapElement_Start, "MapElement_Start");
    unique(MapElement_End, "MapElement_End");
    for (const auto& t : MapElements_Obstacle) unique(t, "MapElements_Obstacle");
    for (const auto& t : MapElements_FluidBundle) unique(t, "MapElements_FluidBundle");
}

void MapInfoAssets::Read(Fields& f) {
    f.Get("mapInfos", mapInfos);
    // GetMapInfo returns the first match, so a second description of the same name could never be
    // reached.
    std::set<std::string> names;
    for (const MapInfo& info : mapInfos)
        if (!names.insert(info.name).second) f.Fail("mapInfos", "two map descriptions are named \"" + info.name + "\"");
}

void MapInfoAssets::Awake() {
    // The first registry to wake wins; a later one neither replaces it nor is kept across scenes.
    if (registered) return;
    registered = this;
    DontDestroyOnLoad(gameObject());
}

void MapInfoAssets::OnDestroy() {
    // Only the registered object clears the pointer, so destroying a duplicate leaves the real
    // registry in place.
    if (registered == this) registered = nullptr;
}

MapInfoAssets* MapInfoAssets::instance() {
    // The pointer is not assigned here; it is filled when the loaded component's Awake runs.
    if (!registered) LoadRegistry<MapInfoAssets>("Assets/MapInfoAssets", "MapInfoAssets");
    return registered;
}

// Stage 3 looks for exactly "MapInfo_3". A stage without a description gives null, which the map
// builder turns into a build error. The result points into the registry's list, and the builder
// holds it across its wait for the pool, so the list must not change during a build.
const MapInfo* MapInfoAssets::GetMapInfo(int32_t stage) {
    const std::string wanted = Format("MapInfo_{0}", {std::to_string(stage)});
    for (const MapInfo& info : instance()->mapInfos)
        if (info.name == wanted) return &info;
    return nullptr;
}
