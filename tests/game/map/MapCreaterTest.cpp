#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <numeric>
#include <set>

#include "game/map/MapCreater.h"
#include "game/map/MapInfo.h"
#include "game/world/ObjectPool.h"
#include "game/tiles/Fluid.h"
#include "game/tiles/MapTile.h"
#include "tests/game/map/MapFixture.h"

using namespace engine;

namespace {
struct Cell {
    int x, y;
    bool operator<(const Cell& o) const { return std::tie(x, y) < std::tie(o.x, o.y); }
};

class MapCreaterTest : public MapFixture {
protected:
    int W = 0, H = 0;

    /// Names of the live objects whose colliders cover cell (x, y).
    std::vector<std::string> At(int x, int y) {
        const Vector3 p = MapCreater::CellPosition(x, y, W, H);
        std::vector<std::string> names;
        for (Collider2D* c : Physics2D::OverlapPointAll({p.x, p.y}))
            if (!c->gameObject()->isDestroyed()) names.push_back(c->gameObject()->name);
        return names;
    }
    bool Has(int x, int y, const std::string& name) {
        const auto names = At(x, y);
        return std::find(names.begin(), names.end(), name) != names.end();
    }
    Cell CellOf(const Transform* t) const {
        const Vector3 p = t->position();
        return {static_cast<int>(std::lround(p.x)) + W / 2, static_cast<int>(std::lround(p.y)) + H / 2};
    }
    std::vector<GameObject*> Named(const std::string& name) {
        std::vector<GameObject*> out;
        for (GameObject* go : World::AllObjects())
            if (!go->isDestroyed() && go->name == name && go->activeInHierarchy()) out.push_back(go);
        return out;
    }
    MapCreater* BuildMap(int w, int h, const std::string& fields, uint64_t seed) {
        W = w;
        H = h;
        WriteDescriptions(Description(1, w, h, fields));
        return Build(1, seed);
    }
    void NextMap() {
        Engine::ResetAll();
        Resources::SetRoot((root_ / "assets").string());
        Layers::Reload();
    }
};
}  // namespace

TEST_F(MapCreaterTest, BordersStartExitAndTheShafts) {
    for (uint64_t seed = 1; seed <= 12; ++seed) {
        MapCreater* map = BuildMap(9, 14, R"("algoNum": 0)", seed);
        ASSERT_NE(map, nullptr);
        EXPECT_EQ(MapCreater::sizeUnit, (Vector2{1, 1}));
        EXPECT_FLOAT_EQ(MapCreater::mapHeight, 14.0f);
        EXPECT_EQ(map->tracerPoint, MapCreater::CellPosition(0, 0, W, H));
        const Cell s = CellOf(map->mapTile_Start.get());
        const Cell e = CellOf(map->mapTile_End.get());
        EXPECT_EQ(s.y, 0);
        EXPECT_EQ(e.y, H - 1);
        EXPECT_GE(s.x, 1);
        EXPECT_LE(s.x, W - 2);
        EXPECT_GE(e.x, 1);
        EXPECT_LE(e.x, W - 2);
        Frames(1);
        for (int x = 0; x < W; ++x) {
            for (int y = 0; y < H; ++y) {
                const bool border = x == 0 || x == W - 1 || y == 0 || y == H - 1;
                const bool startOrExit = (x == s.x && y == 0) || (x == e.x && y == H - 1);
                if (startOrExit) {
                    EXPECT_EQ(At(x, y), (std::vector<std::string>{y == 0 ? "Start" : "Exit"})) << seed;
                } else if (border) {
                    EXPECT_TRUE(Has(x, y, "Wall")) << x << "," << y << " seed " << seed;
                }
                // The shafts hold no walls: above the start over rows 1..6, below the exit over
                // the six rows beneath it. Their open cells still got ground.
                if ((x == s.x && y >= 1 && y <= 6) || (x == e.x && y >= H - 7 && y <= H - 2)) {
                    EXPECT_FALSE(Has(x, y, "Wall")) << x << "," << y << " seed " << seed;
                }
            }
        }
        // The walls the shafts and the start and exit destroyed are gone from the pool too.
        for (GameObject* go : ObjectPool::current()->spawnedObjects) EXPECT_FALSE(go->isDestroyed());
        NextMap();
    }
}

TEST_F(MapCreaterTest, NothingIsPlacedBesideTheStartAndCreaturesKeepTheirDistance) {
    for (uint64_t seed = 1; seed <= 8; ++seed) {
        MapCreater* map = BuildMap(
            16, 24,
            R"("algoNum": 2, "obstaclePercents": 40, "fluidPercents": 20, "MapElements_Obstacle": ["Rock"],
               "MapElements_FluidBundle": ["Bundle"], "timeCapsuleNum": 6, "trapInfo": {"trap": "Spike", "num": 6},
               "enemyInfo": [{"enemy": "Critter", "num": 12}])",
            seed);
        ASSERT_NE(map, nullptr);
        const Cell s = CellOf(map->mapTile_Start.get());
        auto spared = [&](Cell c) { return std::abs(c.x - s.x) <= 2 && c.y <= 2; };
        for (const char* kind : {"Rock", "Bundle", "Capsule", "Spike"}) {
            const auto placed = Named(kind);
            EXPECT_FALSE(placed.empty()) << kind;
            for (GameObject* go : placed) EXPECT_FALSE(spared(CellOf(&go->transform()))) << kind << " seed " << seed;
        }
        const auto critters = Named("Critter");
        EXPECT_EQ(critters.size(), 12u);
        for (GameObject* go : critters) {
            const Cell c = CellOf(&go->transform());
            EXPECT_GT(std::sqrt(float((s.x - c.x) * (s.x - c.x) + c.y * c.y)), 10.0f);
            EXPECT_GE(c.x, 2);
            EXPECT_LE(c.x, W - 3);
            EXPECT_GE(c.y, 2);
            EXPECT_LE(c.y, H - 3);
            // Walls cannot be dug: a creature put in one could never come out.
            EXPECT_FALSE(Has(c.x, c.y, "Wall")) << "seed " << seed << " at " << c.x << "," << c.y;
        }
        // Obstacles and bundles took over their cell's ground; capsules and traps are buried in it.
        for (GameObject* go : Named("Rock")) {
            const Cell c = CellOf(&go->transform());
            EXPECT_FALSE(Has(c.x, c.y, "Ground"));
        }
        for (const char* buried : {"Capsule", "Spike"})
            for (GameObject* go : Named(buried)) {
                const Cell c = CellOf(&go->transform());
                EXPECT_TRUE(Has(c.x, c.y, "Ground")) << buried;
            }
        // The drops were let go.
        for (FluidBundle* b : FindObjectsOfType<FluidBundle>())
            for (Fluid* d : b->fluids) {
                EXPECT_EQ(d->transform().parent(), nullptr);
                EXPECT_TRUE(d->gameObject()->activeSelf());
            }
        NextMap();
    }
}

TEST_F(MapCreaterTest, NoFluidBundleIsPlacedInTheShaftsOverTheStartOrUnderTheExit) {
    // Drops there would run down onto the character at the start, or pool under the exit.
    int bundles = 0;
    for (uint64_t seed = 1; seed <= 20; ++seed) {
        MapCreater* map = BuildMap(7, 14, R"("algoNum": 0, "fluidPercents": 60, "MapElements_FluidBundle": ["Bundle"])", seed);
        ASSERT_NE(map, nullptr);
        const Cell s = CellOf(map->mapTile_Start.get());
        const Cell e = CellOf(map->mapTile_End.get());
        for (GameObject* b : Named("Bundle")) {
            ++bundles;
            const Cell c = CellOf(&b->transform());
            EXPECT_FALSE(c.x == s.x && c.y <= 6) << "seed " << seed << ": a bundle over the start at " << c.y;
            EXPECT_FALSE(c.x == e.x && c.y >= H - 6) << "seed " << seed << ": a bundle under the exit at " << c.y;
        }
        NextMap();
    }
    EXPECT_GT(bundles, 100);  // the shares were really placed
}

TEST_F(MapCreaterTest, CountsAreTruncatedSharesOfTheFreeCells) {
    std::set<int> remainders;
    for (uint64_t seed = 1; seed <= 30; ++seed) {
        MapCreater* map = BuildMap(8, 10, R"("algoNum": 1, "obstaclePercents": 10, "fluidPercents": 15,
            "MapElements_Obstacle": ["Rock"], "MapElements_FluidBundle": ["Bundle"])",
                                   seed);
        ASSERT_NE(map, nullptr);
        if (map->wallsOpened > 0) {  // walls turned ground would count as free cells
            NextMap();
            continue;
        }
        const Cell s = CellOf(map->mapTile_Start.get());
        // n: the open cells outside the spared block, each now ground, rock or bundle.
        int n = 0;
        for (int x = 1; x < W - 1; ++x)
            for (int y = 1; y < H - 1; ++y) {
                if (std::abs(x - s.x) <= 2 && y <= 2) continue;
                if (Has(x, y, "Ground") || Has(x, y, "Rock")) ++n;
            }
        const int bundles = static_cast<int>(Named("Bundle").size());
        n += bundles;
        EXPECT_EQ(static_cast<int>(Named("Rock").size()), n * 10 / 100) << "n=" << n;
        EXPECT_EQ(bundles, n * 15 / 100) << "n=" << n;
        remainders.insert(n * 10 % 100);
        NextMap();
    }
    EXPECT_GT(remainders.size(), 3u);  // fractions really were cut off
}

TEST_F(MapCreaterTest, AnEmptyListPlacesNothingAndFluidsTakeTheFirstCells) {
    MapCreater* map = BuildMap(10, 14, R"("algoNum": 1, "obstaclePercents": 50, "fluidPercents": 50,
        "MapElements_FluidBundle": ["Bundle"], "timeCapsuleNum": 500)",
                               3);
    ASSERT_NE(map, nullptr);
    EXPECT_TRUE(Named("Rock").empty());
    const size_t bundles = Named("Bundle").size();
    const size_t capsules = Named("Capsule").size();
    EXPECT_GT(bundles, 0u);
    // Half the cells for fluids, the other half (plus the odd one) for capsules.
    EXPECT_TRUE(capsules == bundles || capsules == bundles + 1) << bundles << " " << capsules;
}

TEST_F(MapCreaterTest, WhenTheQueueRunsOutCapsulesAndTrapsStopButCreaturesStopTheBuild) {
    MapCreater* map = BuildMap(10, 14, R"("algoNum": 1, "timeCapsuleNum": 3, "trapInfo": {"trap": "Spike", "num": 1000})", 4);
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(Named("Capsule").size(), 3u);
    EXPECT_GT(Named("Spike").size(), 10u);
    EXPECT_LT(Named("Spike").size(), 1000u);
    NextMap();

    W = 10;
    H = 14;
    WriteDescriptions(Description(1, 10, 14, R"("algoNum": 1, "trapInfo": {"trap": "Spike", "num": 1000},
        "enemyInfo": [{"enemy": "Critter", "num": 1}])"));
    EXPECT_EQ(Build(1, 4), nullptr);
    EXPECT_TRUE(Named("Critter").empty());
}

TEST_F(MapCreaterTest, TheFillerFrame) {
    // Odd and even widths and heights; the frame is 1/4 of the size deep on every side.
    for (auto [w, h] : {std::pair{6, 8}, std::pair{7, 9}, std::pair{6, 9}, std::pair{7, 8}}) {
        MapCreater* map = BuildMap(w, h, R"("algoNum": 0)", 2);
        ASSERT_NE(map, nullptr);
        Transform* frame = map->transform().Find("MapFrame");
        ASSERT_NE(frame, nullptr);
        const int hw = w / 2, hh = h / 2;
        const int cols = static_cast<int>(std::ceil(w * 0.25)), rows = static_cast<int>(std::ceil(h * 0.25));
        std::map<Cell, std::vector<std::string>> fillers;
        for (Transform* t : frame->children()) {
            const Vector3 p = t->position();
            fillers[{static_cast<int>(std::lround(p.x)), static_cast<int>(std::lround(p.y))}].push_back(t->gameObject()->name);
        }
        auto at = [&](int x, int y) -> std::vector<std::string>& { return fillers[Cell{x, y}]; };
        auto count = [&](int x, int y) { return fillers.count(Cell{x, y}); };
        // With an even height the bottom band's first row lies on row 0, and the start tile
        // destroys the filler standing in its cell.
        EXPECT_EQ(frame->childCount(), 2 * cols * (h - 1) + 2 * rows * w + 4 * cols * rows - (h % 2 == 0 ? 1 : 0))
            << w << "x" << h;

        const int leftNearest = hw - w;  // the left band's first column, in world units
        const int bottomNearest = hh - h;
        EXPECT_EQ(leftNearest, w % 2 == 0 ? -hw : -hw - 1);
        // Side band beside row 1, and the right band right next to the map.
        EXPECT_EQ(at(leftNearest, 1 - hh), (std::vector<std::string>{"Filler"}));
        EXPECT_EQ(at(w - hw, 1 - hh), (std::vector<std::string>{"Filler"}));
        // Colliders for the three nearest columns and rows, plain filler beyond.
        if (cols > 3) {
            EXPECT_EQ(at(w + 3 - hw, 1 - hh), (std::vector<std::string>{"FillerPlain"}));
        }
        auto hasCollider = [&](Cell c) {
            const auto& v = fillers[c];
            return std::find(v.begin(), v.end(), "Filler") != v.end();
        };
        EXPECT_TRUE(hasCollider({0 - hw, bottomNearest}));
        EXPECT_TRUE(hasCollider({0 - hw, h - hh}));
        if (h % 2 == 0) {
            // The bottom band's nearest row lies on row 0, level with the corners' first row.
            EXPECT_EQ(bottomNearest, -hh);
        } else {
            // Level with row 0 the side bands leave their places empty.
            EXPECT_EQ(bottomNearest, -hh - 1);
            EXPECT_EQ(count(leftNearest, -hh), 0u);
            EXPECT_EQ(count(w - hw, -hh), 0u);
        }
        if (w % 2 == 0) {
            // The left corner's first column shares its places with the top band's first column.
            EXPECT_EQ(at(-hw, h - hh).size(), 2u);
        } else {
            EXPECT_EQ(at(-hw, h - hh).size(), 1u);
        }
        NextMap();
    }
}

TEST_F(MapCreaterTest, ShuffleMovesEveryElementAndRandomBits) {
    Random::InitState(9);
    for (int n : {2, 3, 10}) {
        std::vector<int> v(static_cast<size_t>(n));
        std::iota(v.begin(), v.end(), 0);
        std::vector<int>& out = MapCreater::GetShuffleList(v);
        EXPECT_EQ(&out, &v);
        for (int i = 0; i < n; ++i) EXPECT_NE(v[static_cast<size_t>(i)], i);
        std::vector<int> sorted = v;
        std::sort(sorted.begin(), sorted.end());
        for (int i = 0; i < n; ++i) EXPECT_EQ(sorted[static_cast<size_t>(i)], i);
    }
    std::vector<int> one{5};
    EXPECT_EQ(MapCreater::GetShuffleList(one), std::vector<int>{5});

    int walls = 0;
    for (int i = 0; i < 10000; ++i) {
        EXPECT_EQ(MapCreater::GetRandomBit(0), 0);
        walls += MapCreater::GetRandomBit(30);
    }
    EXPECT_NEAR(walls, 3000, 250);
}

TEST_F(MapCreaterTest, ClearMapHandsEverythingBack) {
    MapCreater* map = BuildMap(8, 10, R"("algoNum": 0)", 5);
    ASSERT_NE(map, nullptr);
    ObjectPool* pool = ObjectPool::current();
    map->ClearMap();
    EXPECT_FALSE(map->isCreated);
    for (GameObject* go : pool->spawnedObjects) {
        EXPECT_FALSE(go->activeSelf());
        EXPECT_TRUE(pool->IsWaiting(go));
    }
    map->ClearMap();  // nothing stands: nothing happens
    EXPECT_FALSE(map->isCreated);
}

TEST_F(MapCreaterTest, AMissingDescriptionBuildsNothing) {
    WriteDescriptions(Description(1, 8, 10));
    EXPECT_EQ(Build(2, 1), nullptr);
}

// Maps drawn as rows from the top, '#' a wall, '.' open or diggable, '~' a pool of fluid; S and E
// are the start (bottom row) and the exit (top row). The way finder must open the fewest walls,
// never the border, and never lead through fluid.
TEST(MapCreaterWayTest, TheFewestWallsOnAWayUpAreOpened) {
    struct Case {
        const char* name;
        std::vector<std::string> rows;
        size_t opened;
    };
    const std::vector<Case> cases = {
        {"an open way needs nothing", {"##E##", "#...#", "#.#.#", "#...#", "#S###"}, 0},
        {"one sealing row opens one cell", {"###E###", "#.....#", "#######", "#.....#", "##S####"}, 1},
        {"two rows open two", {"##E##", "#...#", "#####", "#...#", "#####", "#...#", "#S###"}, 2},
        {"a way round is taken rather than a wall opened", {"##E##", "#...#", "###.#", "#...#", "#.###", "#S###"}, 0},
        {"a solid column opens straight up", {"#E#", "###", "###", "###", "#S#"}, 3},
        {"a pool of fluid is no way: a wall beside it opens", {"###E###", "#.....#", "###~###", "#.....#", "##S####"}, 1},
        {"fluid on a way round is walked round", {"##E##", "#...#", "#~#.#", "#...#", "#S###"}, 0},
    };
    for (const Case& c : cases) {
        const int H = static_cast<int>(c.rows.size());
        const int W = static_cast<int>(c.rows[0].size());
        auto at = [&](coordIndex p) { return c.rows[static_cast<size_t>(H - 1 - p.y)][static_cast<size_t>(p.x)]; };
        coordIndex from{}, to{};
        for (int x = 0; x < W; ++x) {
            if (at({x, 0}) == 'S') from = {x, 0};
            if (at({x, H - 1}) == 'E') to = {x, H - 1};
        }
        const auto isWall = [&](coordIndex p) { return at(p) == '#'; };
        const auto inFluid = [&](coordIndex p) { return at(p) == '~'; };
        const auto way = MapCreater::FindFewestWallsWay(W, H, from, to, isWall, inFluid);
        ASSERT_TRUE(way.has_value()) << c.name;
        const std::vector<coordIndex>& opened = *way;
        EXPECT_EQ(opened.size(), c.opened) << c.name;
        for (const coordIndex& p : opened) {
            EXPECT_TRUE(isWall(p)) << c.name;
            EXPECT_TRUE(p.x > 0 && p.x < W - 1 && p.y > 0 && p.y < H - 1) << c.name << ": the border was opened";
        }
        // The same map gives the same cells.
        const auto again = MapCreater::FindFewestWallsWay(W, H, from, to, isWall, inFluid);
        EXPECT_TRUE(again && opened == *again) << c.name;
    }
    // Fluid filling the only passage leaves no way at all; the builder then lets the way cross it.
    const std::vector<std::string> pool = {"#E#", "#~#", "#S#"};
    const auto poolAt = [&](coordIndex p) { return pool[static_cast<size_t>(2 - p.y)][static_cast<size_t>(p.x)]; };
    EXPECT_FALSE(MapCreater::FindFewestWallsWay(
        3, 3, {1, 0}, {1, 2}, [&](coordIndex p) { return poolAt(p) == '#'; },
        [&](coordIndex p) { return poolAt(p) == '~'; }));
}
