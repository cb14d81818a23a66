// The demo bot's path search as the bot uses it: a stage's map (its plan for seed 7, the cells the
// bot would see) is climbed from the start to the exit one hit at a time, looking for the way
// after every hit and once more before the next one lands (the bot looks again at least every
// few frames while a dig takes half a second), with the rows more than a screen above the digger
// not seen until it gets there. "Kept" searches the one grid throughout, as the bot does, so the
// moves' costs and the last plans carry over; "Afresh" searches a copy made for every look, the
// whole map costed again each time. Counters per climb: looks, searches run, cells taken out of
// the open list, cells whose moves were costed.
//   ./build/bench/bench_path [--benchmark_filter=Kept] [any Google Benchmark flag]
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <utility>

#include "engine/Core.h"
#include "game/bot/BotPlanner.h"
#include "game/map/MapInfo.h"
#include "game/map/MapPlan.h"

using namespace engine;

namespace {
constexpr uint64_t kSeed = 7;
// Rows above the digger on screen (a 540 x 960 frame shows about eleven above the character).
constexpr int kSightRows = 11;
constexpr int kMaxLooks = 4000;

struct Stage {
    BotGrid truth;
    coordIndex start, exit;
};

Stage StageGrid(int number) {
    const MapInfo* info = MapInfoAssets::GetMapInfo(number);
    if (!info) {
        std::fprintf(stderr, "bench_path: no map description MapInfo_%d\n", number);
        std::exit(2);
    }
    Random::InitState(kSeed);
    const MapPlan plan = MapPlan::Make(*info, MapPlan::AuthoredGroundHp);
    std::map<std::pair<int, int>, std::string> placed;
    for (const MapPlan::Placed& p : plan.ground) placed[{p.cell.x, p.cell.y}] = p.what;
    for (const MapPlan::Placed& p : plan.obstacles) placed[{p.cell.x, p.cell.y}] = p.what;
    Stage s{BotGrid(plan.width, plan.height), plan.start, plan.exit};
    for (int x = 0; x < plan.width; ++x)
        for (int y = 0; y < plan.height; ++y) {
            const coordIndex c{x, y};
            BotCell& cell = s.truth.at(c);
            switch (plan.At(c)) {
                case MapPlan::Kind::Wall:
                    cell.kind = BotCellKind::Solid;
                    break;
                case MapPlan::Kind::Ground:
                case MapPlan::Kind::Obstacle: {
                    const float hp = MapPlan::AuthoredGroundHp(placed[{x, y}]);
                    cell.kind = hp > 0.0f ? BotCellKind::Diggable : BotCellKind::Solid;
                    cell.hp = std::max(hp, 0.0f);
                    break;
                }
                case MapPlan::Kind::Fluid:
                    cell.kind = BotCellKind::Open;
                    cell.fluid = true;
                    break;
                default:
                    cell.kind = BotCellKind::Open;
            }
        }
    return s;
}

void Reveal(const Stage& s, BotGrid& seen, int fromRow, int toRow) {
    for (int y = std::max(fromRow, 0); y <= std::min(toRow, seen.height() - 1); ++y)
        for (int x = 0; x < seen.width(); ++x) seen.at({x, y}) = s.truth.at({x, y});
}

struct Climb {
    int looks = 0;
    bool reached = false;
};

template <class Look>
Climb ClimbOnce(const Stage& s, BotGrid& seen, Look look) {
    Reveal(s, seen, 0, s.start.y + kSightRows);
    int shown = s.start.y + kSightRows;
    PlanRequest request;
    request.from = s.start;
    request.goals = {s.exit};
    Climb climb;
    while (climb.looks < kMaxLooks) {
        Plan plan = look(seen, request);
        plan = look(seen, request);
        climb.looks += 2;
        if (!plan.found || plan.steps.empty()) {
            climb.reached = plan.found;
            break;
        }
        BotCell& next = seen.at(plan.steps.front().cell);
        next.hp -= request.costs.digStrength;
        if (next.kind == BotCellKind::Diggable && next.hp > 0.0f) continue;
        next = BotCell{};
        next.kind = BotCellKind::Open;
        request.from = plan.steps.front().cell;
        if (request.from.y + kSightRows > shown) {
            Reveal(s, seen, shown + 1, request.from.y + kSightRows);
            shown = request.from.y + kSightRows;
        }
    }
    return climb;
}

void Tally(PathSearchCounts& into, const PathSearchCounts& more) {
    into.searches += more.searches;
    into.expanded += more.expanded;
    into.cellsCosted += more.cellsCosted;
}

void Report(benchmark::State& state, const PathSearchCounts& counts, const Climb& climb, int64_t climbs) {
    const double n = static_cast<double>(std::max<int64_t>(climbs, 1));
    state.counters["looks"] = climb.looks;
    state.counters["reached"] = climb.reached ? 1 : 0;
    state.counters["searches"] = static_cast<double>(counts.searches) / n;
    state.counters["expanded"] = static_cast<double>(counts.expanded) / n;
    state.counters["costed"] = static_cast<double>(counts.cellsCosted) / n;
}

// Climbs the stage over and over, searching the one grid (afresh: a copy for every look).
void Climbs(benchmark::State& state, bool afresh) {
    const Stage s = StageGrid(static_cast<int>(state.range(0)));
    PathSearchCounts counts;
    Climb climb;
    int64_t climbs = 0;
    for (auto _ : state) {
        BotGrid seen(s.truth.width(), s.truth.height());
        climb = ClimbOnce(s, seen, [&](const BotGrid& g, const PlanRequest& r) {
            if (!afresh) return FindPath(g, r);
            const BotGrid copy(g);
            Plan plan = FindPath(copy, r);
            Tally(counts, SearchCounts(copy));
            return plan;
        });
        if (!afresh) Tally(counts, SearchCounts(seen));
        ++climbs;
    }
    Report(state, counts, climb, climbs);
}

void Kept(benchmark::State& state) { Climbs(state, false); }
void Afresh(benchmark::State& state) { Climbs(state, true); }

// The first stage, a chapter-two and a chapter-four one, and the last.
BENCHMARK(Kept)->Arg(1)->Arg(8)->Arg(15)->Arg(16)->Unit(benchmark::kMillisecond);
BENCHMARK(Afresh)->Arg(1)->Arg(8)->Arg(15)->Arg(16)->Unit(benchmark::kMillisecond);
}  // namespace

int main(int argc, char** argv) {
    Log::SetEcho(false);
    Engine::ResetAll();
    Engine::SetHeadless(true);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
