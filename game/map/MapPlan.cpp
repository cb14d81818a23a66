#include "game/map/MapPlan.h"

#include <cmath>
#include <deque>
#include <stdexcept>

#include "engine/core/Random.h"
#include "engine/scene/Fields.h"
#include "engine/scene/Templates.h"
#include "game/map/CellularAutomata.h"
#include "game/map/MapCreater.h"
#include "game/map/MapInfo.h"

namespace {
// Above this many draws without finding a creature cell, the description cannot have one.
constexpr int kCreatureDrawLimit = 100000;

const std::string& Pick(const std::vector<std::string>& list) {
    return list[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(list.size())))];
}

using Kind = MapPlan::Kind;
}  // namespace

float MapPlan::AuthoredGroundHp(const std::string& groundTemplate) {
    const engine::Json* fields = engine::Templates::RootComponent(groundTemplate, "MapTile_Destroyable");
    if (!fields) return -2.0f;
    float hpMax = 1.0f;
    engine::Fields f(*fields, engine::Templates::FileOf(groundTemplate), groundTemplate, "MapTile_Destroyable", nullptr);
    f.Get("hpMax", hpMax);
    return hpMax;
}

// The plan made step by step, each step drawing from the random generator in its turn.
struct MapPlan::Planner {
    const MapInfo& info;
    const std::function<float(const std::string&)>& groundHp;
    MapPlan plan;
    int W = 0;
    int H = 0;
    std::vector<coordIndex> open;
    std::deque<coordIndex> queue;

    // Random fill, about 30 percent walls, smoothed into caves; walls on the border and where
    // the automaton left them, the rest open.
    void Cave() {
        W = static_cast<int>(info.size.x);
        H = static_cast<int>(info.size.y);
        plan.width = W;
        plan.height = H;
        plan.kinds_.assign(static_cast<size_t>(W * H), Kind::Empty);
        IntGrid grid(W, H);
        for (int x = 0; x < W; ++x)
            for (int y = 0; y < H; ++y) grid(x, y) = MapCreater::GetRandomBit(30.0f);
        CellularAutomata::Calc(grid, info.algoNum);
        for (int x = 0; x < W; ++x) {
            for (int y = 0; y < H; ++y) {
                if (x == 0 || x == W - 1 || y == 0 || y == H - 1) grid(x, y) = 1;
                if (grid(x, y) < 1) {
                    open.push_back({x, y});
                } else {
                    plan.walls.push_back({{x, y}, Pick(info.MapElements_Boundary)});
                    plan.Set({x, y}, Kind::Wall);
                }
            }
        }
    }

    // The start in the bottom row, the exit in the top one, each clearing its own cell, and a
    // shaft through the walls next to each: the cells 1 to kShaftCells + 1 above the start and
    // below the exit.
    void StartAndExit() {
        const int sx = engine::Random::Range(1, W - 1);
        plan.start = {sx, 0};
        plan.Set(plan.start, Kind::Start);
        for (int y = 1; y <= kShaftCells + 1 && y < H; ++y)
            if (plan.At({sx, y}) == Kind::Wall) plan.startShaft.push_back({sx, y});
        const int ex = engine::Random::Range(1, W - 1);
        plan.exit = {ex, H - 1};
        plan.Set(plan.exit, Kind::Exit);
        for (int y = H - 2; y >= H - 2 - kShaftCells && y >= 0; --y)
            if (plan.At({ex, y}) == Kind::Wall) plan.exitShaft.push_back({ex, y});
        for (const auto* shaft : {&plan.startShaft, &plan.exitShaft})
            for (const coordIndex& c : *shaft) plan.Set(c, Kind::Empty);
    }

    // Ground in every open cell; a block around the start is spared (its ground stays, nothing
    // else goes there), and the rest is shuffled into the order things are placed in.
    void Ground() {
        for (const coordIndex& c : open) {
            plan.ground.push_back({c, Pick(info.MapElements_Basic)});
            plan.Set(c, Kind::Ground);
        }
        const int sx = plan.start.x;
        std::erase_if(open, [sx](const coordIndex& c) { return c.x >= sx - 2 && c.x <= sx + 2 && c.y >= -2 && c.y <= 2; });
        MapCreater::GetShuffleList(open);
        queue.assign(open.begin(), open.end());
    }

    // Obstacles replace the ground of the first cells, fluid bundles the next ones (the counts
    // truncated shares of the free cells). No bundle goes into the shafts: its drops would run
    // down onto the start, where the character stands (and is put back after a respawn), or pool
    // under the exit, where nothing drains them and no one can get past; such a cell keeps its
    // place for what comes next.
    void ObstaclesAndFluids() {
        const int n = static_cast<int>(open.size());
        const int obstacles = info.MapElements_Obstacle.empty() ? 0 : static_cast<int>(n * info.obstaclePercents / 100.0);
        const int fluids = info.MapElements_FluidBundle.empty() ? 0 : static_cast<int>(n * info.fluidPercents / 100.0);
        for (int i = 0; i < obstacles && !queue.empty(); ++i) {
            const coordIndex c = Next();
            plan.obstacles.push_back({c, Pick(info.MapElements_Obstacle)});
            plan.Set(c, Kind::Obstacle);
        }
        const int sx = plan.start.x, ex = plan.exit.x, h = H;
        const auto inShaft = [sx, ex, h](const coordIndex& c) {
            return (c.x == ex && c.y >= h - 1 - kShaftCells) || (c.x == sx && c.y <= kShaftCells + 1);
        };
        std::deque<coordIndex> inShafts;
        for (int i = 0; i < fluids && !queue.empty(); ++i) {
            while (!queue.empty() && inShaft(queue.front())) inShafts.push_back(Next());
            if (queue.empty()) break;
            const coordIndex c = Next();
            plan.fluids.push_back({c, Pick(info.MapElements_FluidBundle)});
            plan.Set(c, Kind::Fluid);
        }
        queue.insert(queue.begin(), inShafts.begin(), inShafts.end());
    }

    // Time capsules, then traps, buried: the ground stays.
    void Buried() {
        for (int i = 0; i < info.timeCapsuleNum && !queue.empty(); ++i) plan.timeCapsules.push_back(Next());
        for (int i = 0; i < info.trapInfo.num && !queue.empty(); ++i) plan.traps.push_back(Next());
    }

    // Creatures, farther than kCreatureDistance cells from the start, and not inside a wall:
    // walls cannot be dug, so one put there could never come out (and Box2D would fight to push
    // it out of the wall's neighbours every step). The ground and the obstacles, which creatures
    // pass through, may hold one.
    void Creatures() {
        const int sx = plan.start.x;
        for (const EnemyInfo& entry : info.enemyInfo) {
            for (int k = 0; k < entry.num; ++k) {
                if (queue.empty()) throw std::runtime_error("Queue empty: " + info.name + " leaves no free cell for its creatures");
                int x = 0, y = 0, draws = 0;
                do {
                    if (++draws > kCreatureDrawLimit)
                        throw std::runtime_error(info.name + " has no cell farther than 10 from the start, outside the walls, for creatures");
                    x = engine::Random::Range(2, W - 2);
                    y = engine::Random::Range(2, H - 2);
                } while (!(std::sqrt(static_cast<float>((sx - x) * (sx - x) + y * y)) > kCreatureDistance) ||
                         plan.At({x, y}) == Kind::Wall);
                plan.creatures.push_back({{x, y}, entry.enemy});
            }
        }
    }

    // The automaton can close every way up with walls, which cannot be dug: the fewest of them
    // open, into the chapter's hardest ground (the way is open, but it costs). A way must not
    // lead through a pool of fluid: lava shut in by walls is no way a player can take. Only
    // where the fluids leave no way whatever walls open (one next to the start) does the way
    // cross them.
    void WayUp() {
        const auto isWall = [this](coordIndex c) { return plan.At(c) == Kind::Wall; };
        const auto inFluid = [this](coordIndex c) { return plan.At(c) == Kind::Fluid; };
        std::optional<std::vector<coordIndex>> way = MapCreater::FindFewestWallsWay(W, H, plan.start, plan.exit, isWall, inFluid);
        if (!way) way = MapCreater::FindFewestWallsWay(W, H, plan.start, plan.exit, isWall, nullptr);
        if (!way || way->empty()) return;
        plan.openedGround = info.MapElements_Basic.back();
        float hardestHp = -1.0f;
        // Of the ground still standing (obstacles and fluids took theirs), the most hit points; a
        // tie goes to the later name, so that the pick follows no container's order.
        for (const auto& [c, what] : plan.ground) {
            if (plan.At(c) != Kind::Ground) continue;
            if (const float hp = groundHp(what); hp > hardestHp || (hp == hardestHp && what > plan.openedGround)) {
                hardestHp = hp;
                plan.openedGround = what;
            }
        }
        plan.opened = *way;
        for (const coordIndex& c : plan.opened) plan.Set(c, Kind::Ground);
    }

    coordIndex Next() {
        const coordIndex c = queue.front();
        queue.pop_front();
        return c;
    }
};

MapPlan MapPlan::Make(const MapInfo& info, const std::function<float(const std::string&)>& groundHp) {
    Planner p{info, groundHp, {}};
    p.Cave();
    p.StartAndExit();
    p.Ground();
    p.ObstaclesAndFluids();
    p.Buried();
    p.Creatures();
    p.WayUp();
    return std::move(p.plan);
}
