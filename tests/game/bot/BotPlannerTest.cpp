// The demo bot's path search on small hand-made grids: what it digs, what it walks around, what
// it refuses, and how the rising chaser bends the way.
#include <gtest/gtest.h>

#include <bit>
#include <string>

#include "game/bot/BotPlanner.h"

namespace {
PlanRequest To(coordIndex from, std::vector<coordIndex> goals) {
    PlanRequest r;
    r.from = from;
    r.goals = std::move(goals);
    return r;
}

/// The plan drawn over the grid's rows (top first): '*' for every cell it enters.
std::string Trace(const BotGrid& grid, const Plan& plan) {
    std::string out;
    for (int y = grid.height() - 1; y >= 0; --y) {
        for (int x = 0; x < grid.width(); ++x) {
            bool on = false;
            for (const PlanStep& s : plan.steps) on = on || (s.cell == coordIndex{x, y});
            out += on ? '*' : '.';
        }
        out += '\n';
    }
    return out;
}
}  // namespace

TEST(BotPlanner, HitsRoundUpAndAnExactLastHitBreaks) {
    struct Case {
        float hp, strength;
        int hits;
    };
    for (const Case& c : {Case{2, 1, 2}, Case{2.5f, 1, 3}, Case{3, 1.5f, 2}, Case{0.3f, 1, 1}, Case{0, 1, 0},
                          Case{1.0f - 1e-6f, 1.0f / 3.0f, 3}})
        EXPECT_EQ(HitsToBreak(c.hp, c.strength), c.hits) << c.hp << " / " << c.strength;
}

TEST(BotPlanner, DigsStraightUpThroughGroundWhenNothingIsCheaper) {
    const BotGrid grid = BotGrid::FromRows({
        "#.#",
        "#2#",
        "#2#",
        "#.#",
    });
    const Plan plan = FindPath(grid, To({1, 0}, {{1, 3}}));
    ASSERT_TRUE(plan.found);
    ASSERT_EQ(plan.steps.size(), 3u);
    EXPECT_EQ(plan.steps[0].cell, (coordIndex{1, 1}));
    EXPECT_EQ(plan.steps[0].hits, 2);
    EXPECT_EQ(plan.steps[2].hits, 0);
    const PlanCosts k;
    EXPECT_NEAR(plan.seconds, 4 * k.hitSeconds + 3 * k.walkSeconds, 1e-4);
}

TEST(BotPlanner, WalksAroundAToughTileWhenTheDetourIsQuicker) {
    // Straight up means a 9-point tile (about 4.7 s); the open side costs a few walks.
    const BotGrid grid = BotGrid::FromRows({
        "#..#",
        "#9.#",
        "#..#",
    });
    const Plan plan = FindPath(grid, To({1, 0}, {{1, 2}}));
    ASSERT_TRUE(plan.found);
    EXPECT_EQ(Trace(grid, plan), ".**.\n..*.\n..*.\n");
    for (const PlanStep& s : plan.steps) EXPECT_EQ(s.hits, 0);
}

TEST(BotPlanner, DigsThroughWhenTheDetourIsLonger) {
    // The way round is six walks and three turns; two hits and a walk are cheaper.
    const BotGrid grid = BotGrid::FromRows({
        "#...#",
        "#2#.#",
        "#...#",
    });
    const Plan plan = FindPath(grid, To({1, 0}, {{1, 2}}));
    ASSERT_TRUE(plan.found);
    ASSERT_EQ(plan.steps.size(), 2u);
    EXPECT_EQ(plan.steps.front().hits, 2);
}

TEST(BotPlanner, SolidCellsAndTheGridEdgeAreNeverEntered) {
    const BotGrid grid = BotGrid::FromRows({
        "#.#",
        "###",
        "#.#",
    });
    EXPECT_FALSE(FindPath(grid, To({1, 0}, {{1, 2}})).found);
    // A start outside the grid or no goal at all gives nothing either.
    EXPECT_FALSE(FindPath(grid, To({5, 0}, {{1, 2}})).found);
    EXPECT_FALSE(FindPath(grid, To({1, 0}, {})).found);
}

TEST(BotPlanner, StandingOnTheGoalIsAnEmptyPlan) {
    const BotGrid grid = BotGrid::FromRows({"..", ".."});
    const Plan plan = FindPath(grid, To({0, 0}, {{0, 0}, {1, 1}}));
    EXPECT_TRUE(plan.found);
    EXPECT_TRUE(plan.steps.empty());
}

TEST(BotPlanner, UnseenCellsCountAsOrdinaryGround) {
    // Two unseen cells on the left, two 9s on the right: the unknown way is taken, at the
    // assumed hit points.
    const BotGrid grid = BotGrid::FromRows({
        "#..#",
        "#?9#",
        "#?9#",
        "#..#",
    });
    PlanRequest r = To({1, 0}, {{1, 3}, {2, 3}});
    r.costs.unknownHp = 3.0f;
    const Plan plan = FindPath(grid, r);
    ASSERT_TRUE(plan.found);
    ASSERT_EQ(plan.steps.size(), 3u);
    EXPECT_EQ(plan.steps[0].cell, (coordIndex{1, 1}));
    EXPECT_EQ(plan.steps[0].hits, 3);
}

TEST(BotPlanner, KeepsOutOfFluidTrapsAndHazardsWhileAnotherWayIsReasonable) {
    struct Case {
        const char* name;
        std::vector<const char*> rows;
    };
    // The hazard sits in the middle column; the left column is one cell longer but clean.
    const Case cases[] = {
        {"fluid", {"#...#", "#.~.#", "#...#"}},
        {"trap", {"#...#", "#.^.#", "#...#"}},
    };
    for (const Case& c : cases) {
        const BotGrid grid = BotGrid::FromRows(c.rows);
        const Plan plan = FindPath(grid, To({2, 0}, {{2, 2}}));
        ASSERT_TRUE(plan.found) << c.name;
        for (const PlanStep& s : plan.steps) EXPECT_NE(s.cell, (coordIndex{2, 1})) << c.name;
    }
    BotGrid grid = BotGrid::FromRows({"#...#", "#...#", "#...#"});
    grid.at({2, 1}).hazard = 5.0f;
    const Plan plan = FindPath(grid, To({2, 0}, {{2, 2}}));
    ASSERT_TRUE(plan.found);
    for (const PlanStep& s : plan.steps) EXPECT_NE(s.cell, (coordIndex{2, 1})) << "hazard";
}

TEST(BotPlanner, DoesNotOpenATileUnderFluid) {
    // Digging the left tile would let the drops above pour onto the bot; the right one is dry.
    const BotGrid grid = BotGrid::FromRows({
        "#####",
        "#~#.#",
        "#2#2#",
        "#...#",
    });
    const Plan plan = FindPath(grid, To({2, 0}, {{1, 2}, {3, 2}}));
    ASSERT_TRUE(plan.found);
    EXPECT_EQ(plan.steps.back().cell, (coordIndex{3, 2}));
}

TEST(BotPlanner, FluidPouringStraightDownOnTheDiggerCostsMoreThanFromTheSide) {
    // Opening the middle tile from below, with fluid over it or beside it.
    struct Case {
        const char* name;
        std::vector<const char*> rows;
        float least, most;
    };
    const PlanCosts k;
    const Case cases[] = {
        {"above", {"#~#", "#2#", "#.#"}, k.fluidSeconds, 1e9f},
        {"beside", {"###", "#2~", "#.#"}, k.pourSeconds, k.fluidSeconds},
        {"dry", {"###", "#2#", "#.#"}, 0.0f, k.pourSeconds},
    };
    for (const Case& c : cases) {
        const Plan plan = FindPath(BotGrid::FromRows(c.rows), To({1, 0}, {{1, 1}}));
        ASSERT_TRUE(plan.found) << c.name;
        EXPECT_GE(plan.cost, c.least) << c.name;
        EXPECT_LT(plan.cost, c.most) << c.name;
    }
}

TEST(BotPlanner, DigsFromADryCellRatherThanBesideFluid) {
    // Two ways up: one cell left and a dig, with drops lying beside that cell; or two cells right
    // and a dig from a dry cell. The dry way is a walk longer and still the one taken.
    const BotGrid grid = BotGrid::FromRows({
        "#.##.#",
        "#2##2#",
        "~....#",
        "######",
    });
    const Plan plan = FindPath(grid, To({2, 1}, {{1, 3}, {4, 3}}));
    ASSERT_TRUE(plan.found);
    EXPECT_EQ(plan.steps.back().cell, (coordIndex{4, 3})) << Trace(grid, plan);
    // Without the drops the shorter way wins.
    const Plan dry = FindPath(BotGrid::FromRows({"#.##.#", "#2##2#", "#....#", "######"}), To({2, 1}, {{1, 3}, {4, 3}}));
    ASSERT_TRUE(dry.found);
    EXPECT_EQ(dry.steps.back().cell, (coordIndex{1, 3}));
}

TEST(BotPlanner, DropsOnItsHeadInAShaftSendTheDiggerSideways) {
    // The bot stands in fluid at the foot of a shaft: the drops sit between its head and the
    // tile above, so it digs out to the side even though straight up is the shorter way.
    const BotGrid grid = BotGrid::FromRows({
        "#...#",
        "#222#",
        "#2~2#",
        "#####",
    });
    const Plan plan = FindPath(grid, To({2, 1}, {{1, 3}, {2, 3}, {3, 3}}));
    ASSERT_TRUE(plan.found);
    EXPECT_EQ(plan.steps.front().cell.y, 1) << Trace(grid, plan);
}

TEST(BotPlanner, AShaftBetweenWallsIsNotDugUpUnderAPool) {
    // Up from the start would open the tile under the pool from a shaft with walls either side:
    // the drops would come down onto the digger and stay. Even with fluid weighed light (a chase
    // stage in a hurry) the way round through the tough tiles is taken.
    const BotGrid grid = BotGrid::FromRows({
        "#.....#",
        "#~#2###",
        "#2222##",
        "#2#9###",
        "#..9..#",
    });
    PlanRequest r = To({1, 0}, {{1, 4}, {2, 4}, {3, 4}, {4, 4}, {5, 4}});
    r.costs.fluidSeconds = r.costs.pourSeconds = 1.0f;
    r.costs.fluidDwellSeconds = 0.0f;
    const Plan plan = FindPath(grid, r);
    ASSERT_TRUE(plan.found);
    for (const PlanStep& step : plan.steps) EXPECT_NE(step.cell, (coordIndex{1, 2})) << Trace(grid, plan);
    r.costs.pinnedSeconds = 0.0f;  // the shortcut it would take otherwise
    EXPECT_EQ(FindPath(grid, r).steps.front().cell, (coordIndex{1, 1}));
}

TEST(BotPlanner, APoolShutInByWallsIsTriedWhenItIsTheOnlyWayOn) {
    // Walls nobody can dig leave the pool as the one way up: the bot goes through it rather
    // than stand still until the time runs out.
    const BotGrid grid = BotGrid::FromRows({
        "#...#",
        "##2##",
        "##~##",
        "##2##",
        "##.##",
    });
    const Plan plan = FindPath(grid, To({2, 0}, {{1, 4}, {2, 4}, {3, 4}}));
    ASSERT_TRUE(plan.found);
    EXPECT_EQ(Trace(grid, plan), "..*..\n..*..\n..*..\n..*..\n.....\n");
}

TEST(BotPlanner, DropsWithNowhereToGiveWayBarTheWay) {
    // Up the left shaft lies a pool; the right way has two tiles to dig. Fluid is weighed light
    // (a chase stage in a hurry), so the pool would be the quicker way if the character could
    // get past it. Between two walls the drops cannot roll aside and it cannot climb them.
    struct Case {
        const char* name;
        std::vector<const char*> rows;
        bool throughPool;
    };
    const Case cases[] = {
        {"shut in", {"#...#", "#~#2#", "#.#2#", "#...#"}, false},
        {"room beside", {"#...#", "#~.2#", "#.#2#", "#...#"}, true},
    };
    for (const Case& c : cases) {
        const BotGrid grid = BotGrid::FromRows(c.rows);
        PlanRequest r = To({1, 0}, {{1, 3}, {2, 3}, {3, 3}});
        r.costs.fluidSeconds = 1.0f;
        const Plan plan = FindPath(grid, r);
        ASSERT_TRUE(plan.found) << c.name;
        bool pool = false;
        for (const PlanStep& step : plan.steps) pool = pool || step.cell == coordIndex{1, 2};
        EXPECT_EQ(pool, c.throughPool) << c.name << "\n"
                                       << Trace(grid, plan);
    }
}

TEST(BotPlanner, ABlockThatDoesHarmIsDugOnlyWhenNothingElseIsLeft) {
    // Two tiles alike on either side of a wall; one of them brings on an effect when broken.
    for (const coordIndex harmful : {coordIndex{1, 1}, coordIndex{3, 1}}) {
        BotGrid grid = BotGrid::FromRows({"#...#", "#2#2#", "#...#"});
        grid.at(harmful).harmful = true;
        const Plan plan = FindPath(grid, To({2, 0}, {{2, 2}}));
        ASSERT_TRUE(plan.found);
        for (const PlanStep& step : plan.steps) EXPECT_NE(step.cell, harmful) << Trace(grid, plan);
    }
    BotGrid grid = BotGrid::FromRows({"#...#", "#2#2#", "#...#"});
    grid.at({1, 1}).harmful = grid.at({3, 1}).harmful = true;
    EXPECT_TRUE(FindPath(grid, To({2, 0}, {{2, 2}})).found) << "with harm on every way it still digs one";
}

TEST(BotPlanner, AWayAboutAsGoodDoesNotReplaceTheOneTheBotIsOn) {
    // A wall straight ahead and a way round on either side, the left one a tile to dig: the bot
    // takes the right, unless it is already going left and the tile costs less than turning.
    const BotGrid grid = BotGrid::FromRows({
        ".....",
        ".1#..",
        ".....",
    });
    PlanRequest r = To({2, 0}, {{2, 2}});
    EXPECT_EQ(FindPath(grid, r).steps.front().cell, (coordIndex{3, 0}));
    r.keepTowards = {1, 0};
    r.turnAwaySeconds = 1.5f;
    EXPECT_EQ(FindPath(grid, r).steps.front().cell, (coordIndex{1, 0}));
    r.turnAwaySeconds = 0.2f;  // a weight below the tile's cost does not hold it
    EXPECT_EQ(FindPath(grid, r).steps.front().cell, (coordIndex{3, 0}));
}

TEST(BotPlanner, PrefersStraightLinesToZigzags) {
    // Both ways are four walks; the straight one has one turn fewer.
    const BotGrid grid = BotGrid::FromRows({
        "...",
        "...",
        "...",
    });
    const Plan plan = FindPath(grid, To({0, 0}, {{2, 2}}));
    ASSERT_TRUE(plan.found);
    const std::string t = Trace(grid, plan);
    EXPECT_TRUE(t == "..*\n..*\n.**\n" || t == "***\n*..\n...\n") << t;
}

TEST(BotPlanner, TheChaserForecastGrowsAndClearsRowsAboveIt) {
    ChaserForecast chaser;
    chaser.present = true;
    chaser.top = 1.0f;
    chaser.speed = 0.5f;
    chaser.growth = 0.0f;
    EXPECT_FLOAT_EQ(chaser.TopAfter(4.0f), 3.0f);
    chaser.growth = 0.1f;
    EXPECT_GT(chaser.TopAfter(4.0f), 3.0f);
    EXPECT_FLOAT_EQ(chaser.TopAfter(0.0f), 1.0f);
    chaser.margin = 0.5f;
    EXPECT_TRUE(chaser.Clear(3, 0.0f));   // 1 + 0.5 < 2.5
    EXPECT_FALSE(chaser.Clear(2, 0.0f));  // 1 + 0.5 = 1.5, not below
    ChaserForecast none;
    EXPECT_TRUE(none.Clear(-100, 1000.0f));
}

TEST(BotPlanner, OutrunsTheChaserByTakingTheWayThatStaysHigh) {
    // From the middle of the right column: the open way round goes down to the bottom row first,
    // the other digs straight up. Calm, the open way is quicker; with the chaser already at the
    // bottom row, only the way up is left.
    const BotGrid grid = BotGrid::FromRows({
        "#...#",
        "#.#4#",
        "#.#4#",
        "#.#.#",
        "#.#.#",
        "#...#",
    });
    PlanRequest r = To({3, 2}, {{3, 5}});
    r.costs.hitSeconds = 0.5f;
    const Plan calm = FindPath(grid, r);
    ASSERT_TRUE(calm.found);
    EXPECT_EQ(calm.steps.front().cell, (coordIndex{3, 1}));

    r.chaser.present = true;
    r.chaser.top = 0.0f;
    r.chaser.speed = 0.3f;
    r.chaser.growth = 0.0f;
    r.chaser.margin = 0.2f;
    const Plan chased = FindPath(grid, r);
    ASSERT_TRUE(chased.found);
    EXPECT_FALSE(chased.chaserIgnored);
    EXPECT_EQ(chased.steps.front().cell, (coordIndex{3, 3}));
    EXPECT_EQ(chased.steps.front().hits, 4);
}

TEST(BotPlanner, AChaserThatCannotBeOutrunStillLeavesTheBestWayUp) {
    const BotGrid grid = BotGrid::FromRows({
        "#.#",
        "#9#",
        "#9#",
        "#.#",
    });
    PlanRequest r = To({1, 0}, {{1, 3}});
    r.chaser.present = true;
    r.chaser.top = -0.5f;
    r.chaser.speed = 2.0f;
    const Plan plan = FindPath(grid, r);
    ASSERT_TRUE(plan.found);
    EXPECT_TRUE(plan.chaserIgnored);
    EXPECT_EQ(plan.steps.size(), 3u);
}

TEST(BotPlanner, ASweepOfAWideMapStaysQuickEnoughToReplanEveryFrame) {
    // Not a timing test: a 30 x 80 map of mixed ground must give a plan that reaches the top.
    std::vector<std::string> rows(80, std::string(30, '3'));
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 30; ++x)
            if ((x * 7 + y * 3) % 11 == 0) rows[static_cast<size_t>(y)][static_cast<size_t>(x)] = '9';
    std::vector<const char*> ptrs;
    for (const std::string& s : rows) ptrs.push_back(s.c_str());
    const BotGrid grid = BotGrid::FromRows(ptrs);
    std::vector<coordIndex> top;
    for (int x = 0; x < 30; ++x) top.push_back({x, 79});
    const Plan plan = FindPath(grid, To({15, 0}, top));
    ASSERT_TRUE(plan.found);
    EXPECT_EQ(plan.steps.back().cell.y, 79);
    EXPECT_EQ(plan.steps.size(), 79u);  // no sideways step is worth it over uniform ground
}

TEST(BotPlanner, AGridReadsBackAsItWasWritten) {
    const std::vector<const char*> rows = {"#.~#", "#29?", "#^.#"};
    const BotGrid grid = BotGrid::FromRows(rows);
    ASSERT_EQ(grid.width(), 4);
    ASSERT_EQ(grid.height(), 3);
    EXPECT_EQ(grid.at({1, 1}).kind, BotCellKind::Diggable);
    EXPECT_EQ(grid.at({1, 1}).hp, 2.0f);
    EXPECT_TRUE(grid.at({2, 2}).fluid);
    EXPECT_TRUE(grid.at({1, 0}).trap);
    EXPECT_EQ(grid.at({3, 1}).kind, BotCellKind::Unknown);
    const std::vector<std::string> back = grid.ToRows();
    ASSERT_EQ(back.size(), 3u);
    for (size_t i = 0; i < back.size(); ++i) EXPECT_EQ(back[i], rows[i]);
}

namespace {
// Two plans are the same when every step and every figure is, to the bit.
void ExpectSamePlan(const Plan& got, const Plan& fresh, const std::string& where) {
    ASSERT_EQ(got.found, fresh.found) << where;
    EXPECT_EQ(got.chaserIgnored, fresh.chaserIgnored) << where;
    EXPECT_EQ(std::bit_cast<uint32_t>(got.cost), std::bit_cast<uint32_t>(fresh.cost)) << where;
    EXPECT_EQ(std::bit_cast<uint32_t>(got.seconds), std::bit_cast<uint32_t>(fresh.seconds)) << where;
    ASSERT_EQ(got.steps.size(), fresh.steps.size()) << where;
    for (size_t i = 0; i < got.steps.size(); ++i) {
        EXPECT_EQ(got.steps[i].cell, fresh.steps[i].cell) << where << ", step " << i;
        EXPECT_EQ(got.steps[i].hits, fresh.steps[i].hits) << where << ", step " << i;
    }
}

// A small, repeatable stream of numbers for the changes below.
struct Dice {
    uint32_t state;
    int Roll(int sides) {
        state = state * 1664525u + 1013904223u;
        return static_cast<int>((state >> 8) % static_cast<uint32_t>(sides));
    }
};
}  // namespace

TEST(BotPlanner, LookingAgainAfterEveryChangeFindsWhatAFreshSearchFinds) {
    // The grid keeps its moves' costs and its last plans between searches. After every change
    // the bot makes or sees (a dig along the plan, a cell turning to anything, hazards, dearer
    // fluid, the chaser, the way it is already on), the plan must be the one a copy of the grid
    // with nothing kept gives.
    for (uint32_t seed : {1u, 2u, 3u, 4u}) {
        Dice dice{seed};
        BotGrid grid = BotGrid::FromRows({
            "############",
            "#3333.33333#",
            "#33~~~33^33#",
            "#3?????3#33#",
            "#3???9~3#33#",
            "#3333.3.3~3#",
            "#33##3333.3#",
            "#3.3~3.333.#",
            "#3.33^33333#",
            "#3....3333.#",
            "############",
        });
        PlanRequest r = To({2, 1}, {{5, 9}, {6, 9}, {7, 9}});
        r.costs.fluidSeconds = 12.0f;
        for (int turn = 0; turn < 150; ++turn) {
            const std::string where = "seed " + std::to_string(seed) + ", turn " + std::to_string(turn);
            const Plan plan = FindPath(grid, r);
            ExpectSamePlan(plan, FindPath(BotGrid(grid), r), where);
            if (::testing::Test::HasFailure()) return;
            switch (dice.Roll(8)) {
                case 0:
                case 1:
                case 2:  // one hit on the next cell of the plan, stepping in once it breaks
                    if (plan.found && !plan.steps.empty()) {
                        BotCell& next = grid.at(plan.steps.front().cell);
                        next.hp -= r.costs.digStrength;
                        if (next.kind != BotCellKind::Diggable || next.hp <= 0.0f) {
                            next = BotCell{};
                            next.kind = BotCellKind::Open;
                            r.from = plan.steps.front().cell;
                        }
                    }
                    break;
                case 3: {  // a cell anywhere inside the frame becomes something else
                    BotCell& cell = grid.at({1 + dice.Roll(10), 1 + dice.Roll(9)});
                    cell.kind = static_cast<BotCellKind>(dice.Roll(3));
                    cell.hp = static_cast<float>(1 + dice.Roll(5));
                    cell.fluid = dice.Roll(3) == 0;
                    cell.trap = dice.Roll(5) == 0;
                    cell.harmful = dice.Roll(5) == 0;
                    break;
                }
                case 4:  // the hazards looked at afresh, as every observation does
                    grid.ClearHazards();
                    for (int i = dice.Roll(4); i > 0; --i) {
                        const coordIndex c{1 + dice.Roll(10), 1 + dice.Roll(9)};
                        grid.at(c).hazard += 3.0f;
                        grid.at(c).dwell += 0.5f * static_cast<float>(dice.Roll(2));
                    }
                    break;
                case 5:  // hit points lost make fluids dearer
                    r.costs.fluidSeconds += 1.0f;
                    break;
                case 6:  // the chaser comes or goes
                    r.chaser.present = !r.chaser.present;
                    r.chaser.top = static_cast<float>(r.from.y) - 2.0f;
                    r.chaser.speed = 0.1f * static_cast<float>(dice.Roll(4));
                    break;
                default:  // keeping to the way it is on, or not
                    r.keepTowards = plan.found && !plan.steps.empty() && r.keepTowards.x < 0 ? plan.steps.front().cell : coordIndex{-1, -1};
                    r.turnAwaySeconds = 1.5f;
                    break;
            }
        }
    }
}

TEST(BotPlanner, AnUnchangedLookIsAnsweredFromMemoryAndAChangeCostsOnlyTheCellsAroundIt) {
    std::vector<std::string> rows(30, "#" + std::string(18, '3') + "#");
    rows.front() = rows.back() = std::string(20, '#');
    std::vector<const char*> ptrs;
    for (const std::string& s : rows) ptrs.push_back(s.c_str());
    BotGrid grid = BotGrid::FromRows(ptrs);
    const PlanRequest r = To({10, 1}, {{10, 28}});
    const Plan first = FindPath(grid, r);
    ASSERT_TRUE(first.found);
    const PathSearchCounts before = SearchCounts(grid);
    EXPECT_EQ(before.searches, 1);

    ExpectSamePlan(FindPath(grid, r), first, "asked again");
    PathSearchCounts now = SearchCounts(grid);
    EXPECT_EQ(now.remembered, 1);
    EXPECT_EQ(now.searches, before.searches);
    EXPECT_EQ(now.cellsCosted, before.cellsCosted);

    // A hit on the tile overhead: only the cells within two steps of it are costed again.
    grid.at({10, 2}).hp = 2.0f;
    ExpectSamePlan(FindPath(grid, r), FindPath(BotGrid(grid), r), "after a hit");
    now = SearchCounts(grid);
    EXPECT_EQ(now.searches, before.searches + 1);
    EXPECT_GT(now.cellsCosted, before.cellsCosted);
    EXPECT_LE(now.cellsCosted, before.cellsCosted + 13);

    // Another goal is another request: searched, not remembered.
    FindPath(grid, To({10, 1}, {{9, 28}}));
    EXPECT_EQ(SearchCounts(grid).remembered, 1);
    EXPECT_EQ(SearchCounts(grid).searches, now.searches + 1);
}
