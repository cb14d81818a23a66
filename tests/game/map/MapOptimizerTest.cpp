/*
 * Checks how tiles are grouped into sectors and how those sectors are switched by their distance
 * from the player. The tests that use tiles spawn them from the pool first, since DivideSectors
 * lists what already stands on the map. Switching then needs DoOptimization, a Player and a frame,
 * so the tests step Frames(1) after each move before reading activeSelf. Sector lists are read
 * straight from _dic, with KeyOf turning a position into its key.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "game/map/MapOptimizer.h"
#include "game/world/ObjectPool.h"
#include "game/player/Player.h"
#include "game/tiles/MapTile.h"
#include "tests/game/map/MapFixture.h"

using namespace engine;

namespace {
class MapOptimizerTest : public MapFixture {
protected:
    // The layers text is pasted into the template as raw JSON, so it must be a complete array. The
    // asset is written before Instantiate reads it.
    MapOptimizer* Optimizer(const std::string& layers = R"(["MapTileDestroyable"])") {
        WriteAsset("templates/Opt.json", R"({"components": [{"type": "MapOptimizer", "targetsLayer": )" + layers + "}]}");
        return Instantiate("Opt")->GetComponent<MapOptimizer>();
    }
    Player* PlayerAt(Vector2 p) {
        GameObject* go = CreateGameObject("Player");
        go->transform().SetPosition(p);
        return go->AddComponent<Player>();
    }
};
}  // namespace

TEST_F(MapOptimizerTest, SectorsOfATwentyByHundredMap) {
    MapOptimizer* opt = Optimizer();
    // Keys run from centre minus half the size to centre plus half, both ends included: 5 columns
    // (-10 to 10) times 21 rows (-50 to 50) give 105.
    opt->DivideSectors({0, 0}, {20, 100}, {5, 5});
    EXPECT_EQ(opt->_dic.size(), 105u);
    float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
    for (const auto& [key, list] : opt->_dic) {
        minX = std::min(minX, key.first);
        maxX = std::max(maxX, key.first);
        minY = std::min(minY, key.second);
        maxY = std::max(maxY, key.second);
        // Adding half the map size makes the key non-negative, so a zero remainder means it lies a
        // whole number of steps from the corner.
        EXPECT_EQ(std::fmod(key.first + 10.0f, 5.0f), 0.0f);
        EXPECT_EQ(std::fmod(key.second + 50.0f, 5.0f), 0.0f);
    }
    EXPECT_EQ(minX, -10.0f);
    EXPECT_EQ(maxX, 10.0f);
    EXPECT_EQ(minY, -50.0f);
    EXPECT_EQ(maxY, 50.0f);

    // Around another centre the grid moves with it.
    MapOptimizer* other = Optimizer();
    other->DivideSectors({3, -2}, {20, 100}, {5, 5});
    EXPECT_TRUE(other->_dic.count(MapOptimizer::KeyOf({-7, -52})));
    EXPECT_TRUE(other->_dic.count(MapOptimizer::KeyOf({13, 48})));
}

TEST_F(MapOptimizerTest, EveryTileFallsInOneSectorAndOnlyTargetLayersCount) {
    ObjectPool* pool = ObjectPool::instance();
    pool->AddPoolElement({"Ground", "Ground", 1});
    pool->AddPoolElement({"Spike", "Spike", 1});
    pool->CreatePoolElements();
    for (int x = -5; x <= 4; ++x)
        for (int y = -5; y <= 4; ++y) ObjectPool::SpawnFromPool("Ground", {float(x), float(y)});
    // Shares its cell with a Ground tile, so position cannot be what keeps it out of the lists.
    GameObject* trap = ObjectPool::SpawnFromPool("Spike", {0, 0});
    MapOptimizer* opt = Optimizer();
    opt->DivideSectors({0, 0}, {10, 10}, {5, 5});
    size_t listed = 0;
    for (const auto& [key, list] : opt->_dic) listed += list.size();
    EXPECT_EQ(listed, 100u);
    for (GameObject* g : ObjectPool::GetSpawnedObjects("Ground"))
        if (g->activeSelf()) {
            // The total of 100 could hide one tile listed twice and another missed; one component
            // per tile rules that out.
            EXPECT_EQ(g->GetComponents<MapOptimizableObject>().size(), 1u);
        }
    EXPECT_EQ(trap->GetComponent<MapOptimizableObject>(), nullptr);
}

TEST_F(MapOptimizerTest, SectorsWithinRangeStayOnTheBoundaryIncluded) {
    ObjectPool* pool = ObjectPool::instance();
    pool->AddPoolElement({"Ground", "Ground", 1});
    pool->CreatePoolElements();
    // Sector centres at x = -10, -5, 0, 5, 10 (a 20 x 1 map); one tile in each.
    std::vector<GameObject*> tiles;
    for (int i = 0; i < 5; ++i) tiles.push_back(ObjectPool::SpawnFromPool("Ground", {-10.0f + 5.0f * i, 0}));
    MapOptimizer* opt = Optimizer();
    opt->DivideSectors({0, 0}, {20, 1}, {5, 5});
    Frames(1);
    for (GameObject* t : tiles) EXPECT_TRUE(t->activeSelf());  // idle until DoOptimization

    opt->DoOptimization();
    Frames(1);
    for (GameObject* t : tiles) EXPECT_TRUE(t->activeSelf());  // and while there is no player

    PlayerAt({0, 0});
    Frames(1);
    EXPECT_TRUE(tiles[0]->activeSelf());  // exactly 10 away
    EXPECT_TRUE(tiles[4]->activeSelf());
    // Now the first sector is 10.01 away and the last 9.99, so one small step separates the two
    // outcomes.
    Player::instance->transform().SetPosition({0.01f, 0});
    Frames(1);
    EXPECT_FALSE(tiles[0]->activeSelf());  // just beyond
    EXPECT_TRUE(tiles[4]->activeSelf());
}

TEST_F(MapOptimizerTest, ADugTileComesBackWholeAndABrokenOneLeavesItsSector) {
    ObjectPool* pool = ObjectPool::instance();
    pool->AddPoolElement({"Ground", "Ground", 1});
    pool->CreatePoolElements();
    GameObject* near = ObjectPool::SpawnFromPool("Ground", {0, 0});
    GameObject* far = ObjectPool::SpawnFromPool("Ground", {20, 0});
    MapOptimizer* opt = Optimizer();
    opt->DivideSectors({10, 0}, {20, 1}, {5, 5});
    opt->DoOptimization();
    Player* player = PlayerAt({20, 0});

    auto* dug = far->GetComponent<MapTile_Destroyable>();
    // The tile starts with 2 hit points, so this hit damages it without breaking it.
    dug->Hurt(1);
    EXPECT_FLOAT_EQ(dug->hp(), 1.0f);
    // The far sector is now 20 away, beyond the range of 10, so the damaged tile is switched off
    // and later returns at full hit points.
    player->transform().SetPosition({0, 0});
    Frames(1);
    EXPECT_FALSE(far->activeSelf());
    player->transform().SetPosition({20, 0});
    Frames(1);
    EXPECT_TRUE(far->activeSelf());
    EXPECT_FLOAT_EQ(dug->hp(), 2.0f);

    // Broken: back in the pool, out of its sector, no longer switched.
    dug->Hurt(2);
    EXPECT_FALSE(far->activeSelf());
    Frames(1);
    EXPECT_EQ(far->GetComponent<MapOptimizableObject>(), nullptr);
    EXPECT_TRUE(opt->_dic.at(MapOptimizer::KeyOf({20, 0})).empty());
    // Switched on by hand while the player goes 20 away: a sector still listing the tile would
    // turn it off again.
    far->SetActive(true);
    player->transform().SetPosition({0, 0});
    Frames(1);
    EXPECT_TRUE(far->activeSelf());
    // The other sector keeps its tile, so breaking one removes that one alone.
    EXPECT_FALSE(opt->_dic.at(MapOptimizer::KeyOf({0, 0})).empty());
    (void)near;
}

TEST_F(MapOptimizerTest, RemovingFromAnUnknownSectorIsAnError) {
    MapOptimizer* opt = Optimizer();
    opt->DivideSectors({0, 0}, {5, 5}, {5, 5});
    EXPECT_THROW(opt->RemoveMapOptimizableObject({100, 100}, 0), std::out_of_range);
    // A 5 x 5 map has its lowest key at -2.5, so this sector exists; an unlisted id is ignored,
    // while an unknown key throws.
    EXPECT_NO_THROW(opt->RemoveMapOptimizableObject({-2.5f, -2.5f}, 7));  // an id no longer listed
}
