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

// Above this many draws without finding a creature cell, the description cannot have one.
constexpr int kCreatureDrawLimit = 100000;
// How far (in cells) the shafts over the start and under the exit reach.
constexpr int kShaftCells = 5;

const std::string& Pick(const std::vector<std::string>& list) {
    return list[static_cast<size_t>(Random::Range(0, static_cast<int>(list.size())))];
}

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

    const int W = static_cast<int>(info.size.x);
    const int H = static_cast<int>(info.size.y);
    auto cell = [W, H](int x, int y) { return CellPosition(x, y, W, H); };
    auto cell2 = [&cell](int x, int y) {
        const Vector3 p = cell(x, y);
        return Vector2{p.x, p.y};
    };

    // 6, 7. Random fill, about 30 percent walls, smoothed into caves.
    IntGrid grid(W, H);
    for (int x = 0; x < W; ++x)
        for (int y = 0; y < H; ++y) grid(x, y) = GetRandomBit(30.0f);
    CellularAutomata::Calc(grid, info.algoNum);

    // 8. The chaser is released at the bottom-left cell.
    tracerPoint = cell(0, 0);

    // 9. Walls on the border and where the automaton left them; the rest is open.
    std::vector<coordIndex> open;
    std::vector<GameObject*> walls(static_cast<size_t>(W * H), nullptr);
    for (int x = 0; x < W; ++x) {
        for (int y = 0; y < H; ++y) {
            if (x == 0 || x == W - 1 || y == 0 || y == H - 1) grid(x, y) = 1;
            if (grid(x, y) < 1)
                open.push_back({x, y});
            else
                walls[static_cast<size_t>(x * H + y)] =
                    ObjectPool::SpawnFromPool(Pick(info.MapElements_Boundary), cell2(x, y));
        }
    }
    std::unordered_set<GameObject*> cutByShafts;

    // 10. The frame of filler tiles.
    PlaceFrame(info, W, H);

    // 11. Start tile in the bottom row, and a shaft through the walls above it.
    const int sx = Random::Range(1, W - 1);
    GameObject* start = ObjectPool::SpawnFromPool(info.MapElement_Start, cell2(sx, 0));
    mapTile_Start = &start->transform();
    {
        const Vector3 p = start->transform().position();
        for (const RaycastHit2D& hit :
             Physics2D::RaycastAll({p.x, p.y + 1.0f}, Vector2::up(), 5.0f, destroyTargetLayer))
            if (hit.collider) {
                cutByShafts.insert(hit.collider->gameObject());
                Destroy(hit.collider->gameObject());
            }
    }

    // 12. Exit tile in the top row, and a shaft below it.
    const int ex = Random::Range(1, W - 1);
    GameObject* exit = ObjectPool::SpawnFromPool(info.MapElement_End, cell2(ex, H - 1));
    mapTile_End = &exit->transform();
    {
        const Vector3 p = exit->transform().position();
        for (const RaycastHit2D& hit :
             Physics2D::RaycastAll({p.x, p.y - 1.0f}, Vector2::down(), static_cast<float>(kShaftCells), destroyTargetLayer))
            if (hit.collider) {
                cutByShafts.insert(hit.collider->gameObject());
                Destroy(hit.collider->gameObject());
            }
    }

    // 13. Ground in every open cell.
    std::unordered_map<coordIndex, GameObject*, coordIndexHash> table;
    table.reserve(open.size());
    for (const coordIndex& c : open)
        table[c] = ObjectPool::SpawnFromPool(Pick(info.MapElements_Basic), cell2(c.x, c.y));

    // 14. Spare a block around the start: its ground stays, nothing else goes there.
    std::erase_if(open, [sx](const coordIndex& c) { return c.x >= sx - 2 && c.x <= sx + 2 && c.y >= -2 && c.y <= 2; });

    // 15. Placement order.
    GetShuffleList(open);
    std::deque<coordIndex> queue(open.begin(), open.end());
    const int n = static_cast<int>(open.size());

    // 16. Counts, truncated.
    const int obstacles =
        info.MapElements_Obstacle.empty() ? 0 : static_cast<int>(n * info.obstaclePercents / 100.0);
    const int fluids =
        info.MapElements_FluidBundle.empty() ? 0 : static_cast<int>(n * info.fluidPercents / 100.0);

    auto takeGround = [&](const coordIndex& c) {
        if (const auto it = table.find(c); it != table.end()) {
            if (MapTile* tile = it->second->GetComponent<MapTile>()) tile->ReturnToPool();
            table.erase(it);
        }
    };

    // 17. Obstacles replace the ground of the first cells.
    for (int i = 0; i < obstacles && !queue.empty(); ++i) {
        const coordIndex c = queue.front();
        queue.pop_front();
        takeGround(c);
        ObjectPool::SpawnFromPool(Pick(info.MapElements_Obstacle), cell2(c.x, c.y));
    }

    // 18. Fluid bundles the next ones, and their drops are let go.
    // No bundle goes into the shafts: its drops would run down onto the start, where the
    // character stands (and is put back after a respawn), or pool under the exit, where nothing
    // drains them and no one can get past; such a cell keeps its place for what comes next.
    std::unordered_set<coordIndex, coordIndexHash> fluidCells;
    std::deque<coordIndex> inShafts;
    const auto inShaft = [sx, ex, H](const coordIndex& c) {
        return (c.x == ex && c.y >= H - 1 - kShaftCells) || (c.x == sx && c.y <= kShaftCells + 1);
    };
    for (int i = 0; i < fluids && !queue.empty(); ++i) {
        while (!queue.empty() && inShaft(queue.front())) {
            inShafts.push_back(queue.front());
            queue.pop_front();
        }
        if (queue.empty()) break;
        const coordIndex c = queue.front();
        queue.pop_front();
        takeGround(c);
        fluidCells.insert(c);
        GameObject* bundle = ObjectPool::SpawnFromPool(Pick(info.MapElements_FluidBundle), cell2(c.x, c.y));
        if (FluidBundle* b = bundle->GetComponent<FluidBundle>()) b->ReleaseAllChildren();
    }

    queue.insert(queue.begin(), inShafts.begin(), inShafts.end());

    // 19. Time capsules, buried: the ground stays.
    timeCapsulesPlaced = 0;
    for (int i = 0; i < info.timeCapsuleNum && !queue.empty(); ++i) {
        const coordIndex c = queue.front();
        queue.pop_front();
        Instantiate(timeCapsulePrefab, cell(c.x, c.y), Vector3{});
        ++timeCapsulesPlaced;
    }

    // 20. Traps, buried too.
    for (int i = 0; i < info.trapInfo.num && !queue.empty(); ++i) {
        const coordIndex c = queue.front();
        queue.pop_front();
        Instantiate(info.trapInfo.trap, cell(c.x, c.y), Vector3{});
    }

    // 21. Creatures, farther than 10 cells from the start, and not inside a wall: walls cannot be
    // dug, so one put there could never come out (and Box2D would fight to push it out of the
    // wall's neighbours every step). The ground and the obstacles, which creatures pass through,
    // may hold one.
    const auto inWall = [&](int x, int y) {
        GameObject* wall = walls[static_cast<size_t>(x * H + y)];
        return wall && !cutByShafts.count(wall) && wall->activeSelf();
    };
    for (const EnemyInfo& entry : info.enemyInfo) {
        for (int k = 0; k < entry.num; ++k) {
            if (queue.empty())
                throw std::runtime_error("Queue empty: " + info.name + " leaves no free cell for its creatures");
            int x = 0, y = 0, draws = 0;
            do {
                if (++draws > kCreatureDrawLimit)
                    throw std::runtime_error(info.name + " has no cell farther than 10 from the start, outside the walls, for creatures");
                x = Random::Range(2, W - 2);
                y = Random::Range(2, H - 2);
            } while (!(std::sqrt(static_cast<float>((sx - x) * (sx - x) + y * y)) > 10.0f) || inWall(x, y));
            Instantiate(entry.enemy, cell(x, y), Vector3{});
        }
    }

    // The automaton can close every way up with walls, which cannot be dug: open the fewest.
    // Walls the shafts cut, and those the start and the exit cleared from their own cells, are
    // gone (a destroyed object leaves only at the end of the frame).
    for (GameObject*& wall : walls)
        if (wall && (cutByShafts.count(wall) || !wall->activeSelf())) wall = nullptr;
    walls[static_cast<size_t>(sx * H)] = nullptr;
    walls[static_cast<size_t>(ex * H + H - 1)] = nullptr;
    wallsOpened = OpenSealedWay(info, W, H, {sx, 0}, {ex, H - 1}, walls, fluidCells, table);

    // 22. The remaining ground learns its neighbours, column by column as it was placed: each
    // tile's neighbours were just read as the one before it asked about them, and its memory
    // follows the last one's (on a large map, in the table's own order every one is a miss).
    for (int x = 0; x < W; ++x)
        for (int y = 0; y < H; ++y)
            if (const auto it = table.find({x, y}); it != table.end())
                if (MapTile* tile = it->second->GetComponent<MapTile>()) tile->RefreshNear();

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

int32_t MapCreater::OpenSealedWay(const MapInfo& info, int width, int height, coordIndex from, coordIndex to,
                                  std::vector<GameObject*>& walls,
                                  const std::unordered_set<coordIndex, coordIndexHash>& fluidCells,
                                  std::unordered_map<coordIndex, GameObject*, coordIndexHash>& ground) {
    const auto isWall = [&walls, height](coordIndex c) { return walls[static_cast<size_t>(c.x * height + c.y)] != nullptr; };
    // A way up must not lead through a pool of fluid: lava shut in by walls is no way a player
    // can take. Only where the fluids leave no way whatever walls open (one next to the start)
    // does the way cross them.
    const auto inFluid = [&fluidCells](coordIndex c) { return fluidCells.count(c) > 0; };
    std::optional<std::vector<coordIndex>> way = FindFewestWallsWay(width, height, from, to, isWall, inFluid);
    if (!way) way = FindFewestWallsWay(width, height, from, to, isWall, nullptr);
    if (!way || way->empty()) return 0;
    const std::vector<coordIndex>& opened = *way;

    // The chapter's hardest ground takes the walls' place: the way is open, but it costs.
    std::string hardest = info.MapElements_Basic.back();
    float hardestHp = -1.0f;
    for (const auto& [c, go] : ground)
        if (const auto* tile = go->GetComponent<MapTile_Destroyable>(); tile && tile->hpMax > hardestHp) {
            hardestHp = tile->hpMax;
            hardest = go->name;
        }
    for (const coordIndex& c : opened) {
        GameObject*& wall = walls[static_cast<size_t>(c.x * height + c.y)];
        wall->SetActive(false);
        ObjectPool::ReturnToPool(wall);
        wall = nullptr;
        const Vector3 p = CellPosition(c.x, c.y, width, height);
        ground[c] = ObjectPool::SpawnFromPool(hardest, {p.x, p.y});
    }
    Log::Info(Format("MapCreater : {0} had no way up; {1} wall cells became {2}",
                     {info.name, std::to_string(opened.size()), hardest}));
    return static_cast<int32_t>(opened.size());
}

