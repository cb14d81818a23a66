// Every stage's map must be clearable whatever the random draws: for each authored description
// the real builder makes maps from many seeds, and a path search over what stands in the built
// map (walking through open cells, digging through diggable ones, never through walls or other
// solid things that cannot be dug) must find the exit from the start.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <queue>

#include "engine/Core.h"
#include "game/common/PlayStateManager.h"
#include "game/map/MapCreater.h"
#include "game/map/MapInfo.h"
#include "game/map/MapPlan.h"
#include "game/tiles/MapTile.h"
#include "tests/game/support/GameFixture.h"

using namespace engine;

namespace {
constexpr int kSeeds = 200;
constexpr int kBlocked = -1;

struct Route {
    bool found = false;
    int digs = 0;  // hits with the starting dig strength of 1
};

class MapSolverTest : public GameDataTest, public ::testing::WithParamInterface<int> {
protected:
    // What it costs to enter each cell: hits to dig it out, 0 for open, kBlocked for solid (walls
    // are plain tiles nothing digs).
    std::vector<int> Costs(int W, int H) {
        std::vector<int> cost(static_cast<size_t>(W * H), 0);
        for (int x = 0; x < W; ++x) {
            for (int y = 0; y < H; ++y) {
                const Vector3 p = MapCreater::CellPosition(x, y, W, H);
                int c = 0;
                for (Collider2D* col : Physics2D::OverlapPointAll({p.x, p.y})) {
                    GameObject* go = col->gameObject();
                    if (go->isDestroyed()) continue;
                    if (auto* tile = go->GetComponent<MapTile_Destroyable>(); tile && go->CompareTag("Destroyable")) {
                        if (c != kBlocked) c = std::max(c, static_cast<int>(std::ceil(tile->hp())));
                    } else if (!col->isTrigger && !col->attachedRigidbody()) {
                        c = kBlocked;  // something solid that does not move and cannot be dug
                    }
                }
                cost[static_cast<size_t>(x * H + y)] = c;
            }
        }
        return cost;
    }

    /// The cheapest route by dig hits.
    Route Solve(int W, int H, int sx, int ex) {
        const std::vector<int> cost = Costs(W, H);
        std::vector<int> best(cost.size(), INT32_MAX);
        using Node = std::pair<int, int>;  // digs so far, cell
        std::priority_queue<Node, std::vector<Node>, std::greater<>> open;
        const int start = sx * H, goal = ex * H + H - 1;
        best[static_cast<size_t>(start)] = 0;
        open.push({0, start});
        while (!open.empty()) {
            const auto [d, at] = open.top();
            open.pop();
            if (d > best[static_cast<size_t>(at)]) continue;
            if (at == goal) return {true, d};
            const int x = at / H, y = at % H;
            const int next[4][2] = {{x + 1, y}, {x - 1, y}, {x, y + 1}, {x, y - 1}};
            for (const auto& n : next) {
                if (n[0] < 0 || n[0] >= W || n[1] < 0 || n[1] >= H) continue;
                const int to = n[0] * H + n[1];
                const int c = cost[static_cast<size_t>(to)];
                if (c == kBlocked) continue;
                if (d + c < best[static_cast<size_t>(to)]) {
                    best[static_cast<size_t>(to)] = d + c;
                    open.push({d + c, to});
                }
            }
        }
        return {};
    }
};
}  // namespace

TEST_P(MapSolverTest, TheExitCanBeReachedFromTheStartForEverySeed) {
    const int stage = GetParam();
    const MapInfo* info = MapInfoAssets::GetMapInfo(stage);
    ASSERT_NE(info, nullptr);
    const int W = static_cast<int>(info->size.x), H = static_cast<int>(info->size.y);
    int totalDigs = 0, maxDigs = 0, opened = 0;
    for (int seed = 1; seed <= kSeeds; ++seed) {
        Random::InitState(static_cast<uint64_t>(stage) * 100000u + static_cast<uint64_t>(seed));
        PlayStateManager::instance().SetState(PlayState::Idle);
        auto* builder = Instantiate("MapCreater")->GetComponent<MapCreater>();
        builder->CreateMap(stage);
        for (int i = 0; i < 5 && !builder->isCreated; ++i) Frames(1);
        ASSERT_TRUE(builder->isCreated) << info->name << " seed " << seed << " did not build";
        Frames(1);  // what the start and the shafts destroyed is gone
        const Vector3 s = builder->mapTile_Start->position(), e = builder->mapTile_End->position();
        const int sx = static_cast<int>(std::lround(s.x)) + W / 2, ex = static_cast<int>(std::lround(e.x)) + W / 2;
        const Route r = Solve(W, H, sx, ex);
        ASSERT_TRUE(r.found) << info->name << " seed " << seed << ": no way from the start to the exit";
        totalDigs += r.digs;
        maxDigs = std::max(maxDigs, r.digs);
        if (builder->wallsOpened > 0) ++opened;
        ClearSceneObjects();
    }
    std::printf("%s (%d x %d): cheapest route %.1f hits on average, %d at most; %d of %d maps needed a wall opened\n",
                info->name.c_str(), W, H, static_cast<double>(totalDigs) / kSeeds, maxDigs, opened, kSeeds);
    // Within reach of a player who has bought nothing: the worst way up costs at most two and a
    // half times a way straight up through the chapter's hardest ground (walls that cannot be dug
    // make it longer, softer ground cheaper). The ground's hit points rise chapter by chapter, so
    // the bound follows them.
    int hardest = 1;
    for (const std::string& ground : info->MapElements_Basic)
        hardest = std::max(hardest, static_cast<int>(std::ceil(MapPlan::AuthoredGroundHp(ground))));
    EXPECT_LE(maxDigs, 5 * H * hardest / 2) << info->name << " (ground of up to " << hardest << " hits)";
}

INSTANTIATE_TEST_SUITE_P(EveryStage, MapSolverTest, ::testing::Range(1, 17),
                         [](const ::testing::TestParamInfo<int>& p) { return "Stage" + std::to_string(p.param); });
