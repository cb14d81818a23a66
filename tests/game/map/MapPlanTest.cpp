// The map's plan on its own, for every authored stage and many seeds, with no object made and no
// physics: the border stands, the shafts are cut, a way leads from the start to the exit through
// cells that are not walls, no fluid sits over the start, and creatures keep out of walls.
#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <set>

#include "engine/Core.h"
#include "game/map/MapInfo.h"
#include "game/map/MapPlan.h"
#include "tests/game/support/GameFixture.h"

using namespace engine;

namespace {
constexpr int kSeeds = 60;
using Kind = MapPlan::Kind;

/// Whether a way of 4-neighbour steps leads from the start to the exit through cells that are
/// not walls, crossing the border only at the start and the exit.
bool WayUp(const MapPlan& plan) {
    const int W = plan.width, H = plan.height;
    std::vector<char> seen(static_cast<size_t>(W * H), 0);
    std::deque<coordIndex> frontier{plan.start};
    seen[static_cast<size_t>(plan.start.x * H)] = 1;
    while (!frontier.empty()) {
        const coordIndex at = frontier.front();
        frontier.pop_front();
        if (at == plan.exit) return true;
        for (const coordIndex d : {coordIndex{0, 1}, coordIndex{-1, 0}, coordIndex{1, 0}, coordIndex{0, -1}}) {
            const coordIndex n{at.x + d.x, at.y + d.y};
            if (!plan.Inside(n) || seen[static_cast<size_t>(n.x * H + n.y)]) continue;
            const bool border = n.x == 0 || n.x == W - 1 || n.y == 0 || n.y == H - 1;
            if ((border && !(n == plan.exit)) || plan.At(n) == Kind::Wall) continue;
            seen[static_cast<size_t>(n.x * H + n.y)] = 1;
            frontier.push_back(n);
        }
    }
    return false;
}

class MapPlanTest : public GameDataTest, public ::testing::WithParamInterface<int> {};
}  // namespace

TEST_P(MapPlanTest, EverySeedGivesAMapWithItsWallsItsShaftsAndAWayUp) {
    const int stage = GetParam();
    const MapInfo* info = MapInfoAssets::GetMapInfo(stage);
    ASSERT_NE(info, nullptr);
    int opened = 0;
    for (int seed = 1; seed <= kSeeds; ++seed) {
        SCOPED_TRACE("stage " + std::to_string(stage) + ", seed " + std::to_string(seed));
        Random::InitState(static_cast<uint64_t>(seed));
        const MapPlan plan = MapPlan::Make(*info, MapPlan::AuthoredGroundHp);
        const int W = plan.width, H = plan.height;
        ASSERT_EQ(W, static_cast<int>(info->size.x));
        ASSERT_EQ(H, static_cast<int>(info->size.y));

        // The border stands whole but for the start below and the exit above.
        EXPECT_EQ(plan.start.y, 0);
        EXPECT_EQ(plan.exit.y, H - 1);
        EXPECT_EQ(plan.At(plan.start), Kind::Start);
        EXPECT_EQ(plan.At(plan.exit), Kind::Exit);
        for (int x = 0; x < W; ++x) {
            for (int y = 0; y < H; ++y) {
                const coordIndex c{x, y};
                if ((x == 0 || x == W - 1 || y == 0 || y == H - 1) && !(c == plan.start) && !(c == plan.exit)) {
                    ASSERT_EQ(plan.At(c), Kind::Wall) << x << "," << y;
                }
            }
        }

        // The shafts: no wall in the cells over the start and under the exit.
        for (int k = 1; k <= MapPlan::kShaftCells + 1; ++k) {
            EXPECT_NE(plan.At({plan.start.x, k}), Kind::Wall) << "over the start, " << k;
            EXPECT_NE(plan.At({plan.exit.x, H - 1 - k}), Kind::Wall) << "under the exit, " << k;
        }

        // A way up, opened through walls where the cave sealed it.
        EXPECT_TRUE(WayUp(plan));
        for (const coordIndex& c : plan.opened) EXPECT_EQ(plan.At(c), Kind::Ground);
        if (!plan.opened.empty()) {
            EXPECT_FALSE(plan.openedGround.empty());
        }
        opened += !plan.opened.empty();

        // Nothing beside the start, no fluid in its column's shaft, creatures out of walls and
        // away from the start.
        for (const coordIndex& c : plan.startShaft) EXPECT_NE(plan.At(c), Kind::Fluid);
        for (const MapPlan::Placed& f : plan.fluids) {
            EXPECT_FALSE(f.cell.x == plan.start.x && f.cell.y <= MapPlan::kShaftCells + 1) << f.cell.x << "," << f.cell.y;
            EXPECT_FALSE(std::abs(f.cell.x - plan.start.x) <= 2 && f.cell.y <= 2);
        }
        for (const MapPlan::Placed& o : plan.obstacles) EXPECT_FALSE(std::abs(o.cell.x - plan.start.x) <= 2 && o.cell.y <= 2);
        for (const MapPlan::Placed& e : plan.creatures) {
            EXPECT_NE(plan.At(e.cell), Kind::Wall) << e.cell.x << "," << e.cell.y;
            const float dx = static_cast<float>(e.cell.x - plan.start.x), dy = static_cast<float>(e.cell.y);
            EXPECT_GT(std::sqrt(dx * dx + dy * dy), MapPlan::kCreatureDistance);
        }
        int creatures = 0;
        for (const EnemyInfo& entry : info->enemyInfo) creatures += entry.num;
        EXPECT_EQ(static_cast<int>(plan.creatures.size()), creatures);
        EXPECT_EQ(static_cast<int>(plan.timeCapsules.size()), info->timeCapsuleNum);
    }
    RecordProperty("seedsWithAWayOpened", opened);
}

TEST_F(GameDataTest, TheSameSeedPlansTheSameMapAndAnotherSeedAnother) {
    const MapInfo* info = MapInfoAssets::GetMapInfo(5);
    ASSERT_NE(info, nullptr);
    auto walls = [&](uint64_t seed) {
        Random::InitState(seed);
        std::set<std::pair<int, int>> cells;
        for (const MapPlan::Placed& w : MapPlan::Make(*info, MapPlan::AuthoredGroundHp).walls) cells.insert({w.cell.x, w.cell.y});
        return cells;
    };
    EXPECT_EQ(walls(7), walls(7));
    EXPECT_NE(walls(7), walls(8));
}

INSTANTIATE_TEST_SUITE_P(EveryStage, MapPlanTest, ::testing::Range(1, 17),
                         [](const ::testing::TestParamInfo<int>& p) { return "Stage" + std::to_string(p.param); });
