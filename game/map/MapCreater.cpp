#include "game/map/MapCreater.h"

#include <algorithm>
#include <deque>
#include <limits>
#include <optional>
#include <stdexcept>
#include <unordered_map>
#include <unordered_set>

#include "game/common/AuthoredFields.h"
#include "game/map/MapInfo.h"
#include "game/map/MapPlan.h"
#include "game/map/MapOptimizer.h"
#include "game/world/ObjectPool.h"
#include "game/tiles/Fluid.h"
#include "game/tiles/MapTile.h"

using namespace engine;

JISANG_COMPONENT(MapCreater);

MapCreater* MapCreater::instance = nullptr;

namespace {
const StaticReset resetBuilder([] {
    MapCreater::instance = nullptr;
});

Vector2 CellSizeOf(const std::string& wallTemplate) {
    // The first wall template's collider defines the cell; it is read from the authored data so
    // that no object has to be made for it.
    if (const std::optional<Vector2> size = BoxCollider2D::AuthoredSize(wallTemplate)) return *size;
    throw AssetError(Templates::FileOf(wallTemplate) +
                     ": the first wall tile of a map needs a BoxCollider2D (its size sets the cell size)");
}
}  // namespace

void MapCreater::Read(Fields& f) {
    f.GetTemplate("timeCapsulePrefab", timeCapsulePrefab);
    f.GetTemplate("mapTile_DummyWithCollider", mapTile_DummyWithCollider);
    f.GetTemplate("mapTile_Dummy", mapTile_Dummy);
    f.GetRef("bg", bg);
    f.GetRef("optimizer", optimizer);
    ReadLayerMask(f, "destroyTargetLayer", destroyTargetLayer);
}

void MapCreater::Awake() { instance = this; }

void MapCreater::OnDestroy() {
    if (instance != this) return;
    instance = nullptr;
    // The map goes with its scene: nothing of the next scene may take it for its own.
    MapGrid::Clear();
}

int32_t MapCreater::GetRandomBit(float percent) { return Random::Range(0.0f, 100.0f) < percent ? 1 : 0; }

void MapCreater::ClearMap() {
    if (!isCreated) return;
    isCreated = false;
    MapGrid::Clear();
    ObjectPool::ReturnAllToPool();
}

void MapCreater::CreateMap(int32_t stage) {
    buildError.clear();
    const RoutineHandle build =
        StartCoroutine(E_CreateMap(stage), [this](const std::string& why) { buildError = why.empty() ? "unknown error" : why; });
    if (!build && buildError.empty()) buildError = "the map builder '" + name() + "' is inactive";
}

void MapCreater::PlaceFrame(const MapInfo& info, int W, int H) {
    GameObject* frame = CreateGameObject("MapFrame", &transform());
    Transform* parent = &frame->transform();
    const int hw = W / 2;
    const int hh = H / 2;
    auto place = [&](const std::string& prefab, int cx, int cy) {
        const Vector3 at{sizeUnit.x * static_cast<float>(cx), sizeUnit.y * static_cast<float>(cy), 0.0f};
        GameObject* filler = Instantiate(prefab, at, Vector3{}, parent);
        if (!info.frame.empty())
            if (SpriteRenderer* look = filler->GetComponent<SpriteRenderer>()) look->SetSprite(info.frame);
    };
    const float sideEnd = static_cast<float>(W) + info.size.x * 0.25f;
    const float bandEnd = static_cast<float>(H) + info.size.y * 0.25f;
    // Side bands: columns beyond the map on both sides, rows 1 to H - 1.
    for (int i = W; static_cast<float>(i) < sideEnd; ++i) {
        const std::string& prefab = i <= W + 2 ? mapTile_DummyWithCollider : mapTile_Dummy;
        for (int k = 1; k <= H - 1; ++k) {
            place(prefab, i - hw, k - hh);
            place(prefab, hw - i, k - hh);
        }
    }
    // Top and bottom bands: rows beyond the map, across its width.
    for (int j = H; static_cast<float>(j) < bandEnd; ++j) {
        const std::string& prefab = j <= H + 2 ? mapTile_DummyWithCollider : mapTile_Dummy;
        for (int l = 0; l <= W - 1; ++l) {
            place(prefab, l - hw, j - hh);
            place(prefab, l - hw, hh - j);
        }
    }
    // Corners.
    for (int i = W; static_cast<float>(i) < sideEnd; ++i) {
        for (int j = H; static_cast<float>(j) < bandEnd; ++j) {
            place(mapTile_Dummy, i - hw, j - hh);
            place(mapTile_Dummy, hw - i, hh - j);
            place(mapTile_Dummy, i - hw, hh - j);
            place(mapTile_Dummy, hw - i, j - hh);
        }
    }
}

Routine MapCreater::E_CreateMap(int32_t stage) {
    MapGrid::Clear();
    // 1. Description.
    const MapInfo* found = MapInfoAssets::GetMapInfo(stage);
    if (!found) throw std::runtime_error("no map description \"MapInfo_" + std::to_string(stage) + "\"");
    const MapInfo& info = *found;

    // 2. Background: both scales follow the width.
    if (bg) {
        if (!info.bg.empty()) bg->SetSprite(info.bg);
        bg->transform().SetLocalScale({info.size.x / 5.0f, info.size.x / 5.0f, 1.0f});
        // A stretched picture is drawn 5 units wide before that scale; its height follows the
        // map's shape so that it covers the whole map.
        if (bg->drawMode == SpriteDrawMode::Sliced) bg->size = {5.0f, 5.0f * info.size.y / info.size.x};
    }

    // 3. Every template becomes a pool kind of size 1.
    ObjectPool* pool = ObjectPool::instance();
    auto add = [pool](const std::string& t) { pool->AddPoolElement(PoolElement{t, t, 1}); };
    for (const auto& t : info.MapElements_Boundary) add(t);
    for (const auto& t : info.MapElements_Basic) add(t);
    add(info.MapElement_Start);
    add(info.MapElement_End);
    for (const auto& t : info.MapElements_Obstacle) add(t);
    for (const auto& t : info.MapElements_FluidBundle) add(t);

    // 4. Cell size and height.
    sizeUnit = CellSizeOf(info.MapElements_Boundary.front());
    mapHeight = info.size.y;

    // 5. The pool, and the build's only wait.
    pool->CreatePoolElements();
    co_await WaitUntil{[] { return ObjectPool::isReady; }};

    // 6-22. What goes where, decided before anything is made (game/map/MapPlan.h); then made, in
    // the plan's order, and the ground told its neighbours.
    const MapPlan plan = MapPlan::Make(info, MapPlan::AuthoredGroundHp);
    SpawnPlan(info, plan);
    const int W = plan.width;
    const int H = plan.height;

    // 23, 24. Done; the optimizer takes over.
    MapGrid::width = W;
    MapGrid::height = H;
    MapGrid::exitTile = mapTile_End;
    isCreated = true;
    if (optimizer) {
        const Vector3 centre = transform().position();
        optimizer->DivideSectors({centre.x, centre.y}, info.size, {5.0f, 5.0f});
        optimizer->DoOptimization();
    }
}

void MapCreater::SpawnPlan(const MapInfo& info, const MapPlan& plan) {
    const int W = plan.width;
    const int H = plan.height;
    auto cell = [W, H](coordIndex c) { return CellPosition(c.x, c.y, W, H); };
    auto cell2 = [&cell](coordIndex c) {
        const Vector3 p = cell(c);
        return Vector2{p.x, p.y};
    };
    auto at = [H](coordIndex c) { return static_cast<size_t>(c.x * H + c.y); };

    // The chaser is released at the bottom-left cell.
    tracerPoint = cell({0, 0});

    // Walls, then the frame of filler tiles around the map.
    std::vector<GameObject*> walls(static_cast<size_t>(W * H), nullptr);
    for (const MapPlan::Placed& w : plan.walls) walls[at(w.cell)] = ObjectPool::SpawnFromPool(w.what, cell2(w.cell));
    PlaceFrame(info, W, H);

    // The start and the exit clear their own cells as they come; the shafts' walls go at the end
    // of the frame.
    const auto cutShaft = [&](const std::vector<coordIndex>& shaft) {
        for (const coordIndex& c : shaft) {
            Destroy(walls[at(c)]);
            walls[at(c)] = nullptr;
        }
    };
    mapTile_Start = &ObjectPool::SpawnFromPool(info.MapElement_Start, cell2(plan.start))->transform();
    cutShaft(plan.startShaft);
    mapTile_End = &ObjectPool::SpawnFromPool(info.MapElement_End, cell2(plan.exit))->transform();
    cutShaft(plan.exitShaft);
    walls[at(plan.start)] = nullptr;
    walls[at(plan.exit)] = nullptr;

    // Ground in every open cell; obstacles and fluids take the ground of theirs, and the fluids'
    // drops are let go.
    std::unordered_map<coordIndex, GameObject*, coordIndexHash> table;
    table.reserve(plan.ground.size());
    for (const MapPlan::Placed& g : plan.ground) table[g.cell] = ObjectPool::SpawnFromPool(g.what, cell2(g.cell));
    auto takeGround = [&](const coordIndex& c) {
        if (const auto it = table.find(c); it != table.end()) {
            if (MapTile* tile = it->second->GetComponent<MapTile>()) tile->ReturnToPool();
            table.erase(it);
        }
    };
    for (const MapPlan::Placed& o : plan.obstacles) {
        takeGround(o.cell);
        ObjectPool::SpawnFromPool(o.what, cell2(o.cell));
    }
    for (const MapPlan::Placed& f : plan.fluids) {
        takeGround(f.cell);
        GameObject* bundle = ObjectPool::SpawnFromPool(f.what, cell2(f.cell));
        if (FluidBundle* b = bundle->GetComponent<FluidBundle>()) b->ReleaseAllChildren();
    }

    // Buried capsules and traps, then the creatures.
    for (const coordIndex& c : plan.timeCapsules) Instantiate(timeCapsulePrefab, cell(c), Vector3{});
    timeCapsulesPlaced = static_cast<int32_t>(plan.timeCapsules.size());
    for (const coordIndex& c : plan.traps) Instantiate(info.trapInfo.trap, cell(c), Vector3{});
    for (const MapPlan::Placed& e : plan.creatures) Instantiate(e.what, cell(e.cell), Vector3{});

    // The walls of a sealed way up become the chapter's hardest ground.
    for (const coordIndex& c : plan.opened) {
        GameObject*& wall = walls[at(c)];
        wall->SetActive(false);
        ObjectPool::ReturnToPool(wall);
        wall = nullptr;
        table[c] = ObjectPool::SpawnFromPool(plan.openedGround, cell2(c));
    }
    wallsOpened = static_cast<int32_t>(plan.opened.size());
    if (wallsOpened > 0)
        Log::Info(Format("MapCreater : {0} had no way up; {1} wall cells became {2}",
                         {info.name, std::to_string(plan.opened.size()), plan.openedGround}));

    // The remaining ground learns its neighbours, column by column as it was placed: each
    // tile's neighbours were just read as the one before it asked about them, and its memory
    // follows the last one's (on a large map, in the table's own order every one is a miss).
    for (int x = 0; x < W; ++x)
        for (int y = 0; y < H; ++y)
            if (const auto it = table.find({x, y}); it != table.end())
                if (MapTile* tile = it->second->GetComponent<MapTile>()) tile->RefreshNear();
}

std::optional<std::vector<coordIndex>> MapCreater::FindFewestWallsWay(int width, int height, coordIndex from, coordIndex to,
                                                                      const std::function<bool(coordIndex)>& isWall,
                                                                      const std::function<bool(coordIndex)>& isBarred) {
    // A 0-1 search: open and diggable cells cost nothing to enter, walls one each. The border
    // stays whole (only the start and the exit stand in it), and ties go to the first neighbour
    // in a fixed order, so the same map always opens the same cells.
    const auto index = [height](coordIndex c) { return static_cast<size_t>(c.x * height + c.y); };
    const auto inside = [width, height, from, to](coordIndex c) {
        if (c == from || c == to) return true;
        return c.x > 0 && c.x < width - 1 && c.y > 0 && c.y < height - 1;
    };
    const int unreached = std::numeric_limits<int>::max();
    std::vector<int> cost(static_cast<size_t>(width * height), unreached);
    std::vector<coordIndex> cameFrom(cost.size(), coordIndex{-1, -1});
    std::deque<coordIndex> frontier{from};
    cost[index(from)] = 0;
    const coordIndex steps[4] = {{0, 1}, {-1, 0}, {1, 0}, {0, -1}};
    while (!frontier.empty()) {
        const coordIndex at = frontier.front();
        frontier.pop_front();
        if (at == to) break;
        for (const coordIndex& d : steps) {
            const coordIndex next{at.x + d.x, at.y + d.y};
            if (next.x < 0 || next.x >= width || next.y < 0 || next.y >= height || !inside(next)) continue;
            if (isBarred && isBarred(next)) continue;
            const int step = isWall(next) ? 1 : 0;
            if (cost[index(at)] + step >= cost[index(next)]) continue;
            cost[index(next)] = cost[index(at)] + step;
            cameFrom[index(next)] = at;
            if (step == 0)
                frontier.push_front(next);
            else
                frontier.push_back(next);
        }
    }
    if (cost[index(to)] == unreached) return std::nullopt;
    std::vector<coordIndex> opened;
    for (coordIndex c = to; !(c == from); c = cameFrom[index(c)])
        if (isWall(c)) opened.push_back(c);
    std::reverse(opened.begin(), opened.end());
    return opened;
}
