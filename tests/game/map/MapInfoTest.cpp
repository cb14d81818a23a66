/*
 * Checks map descriptions from two sides: how the registry loads, finds and rejects them, and
 * whether the authored ones keep the game's rules. The registry tests write small descriptions of
 * their own and reset the engine between cases, because a loaded registry is kept. The authored
 * tests walk the stages, follow the template names in each description and inspect the components
 * of instantiated copies. Some gather sets or extremes per chapter first and compare the chapters
 * afterwards.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "game/creatures/Enemy.h"
#include "game/data/UpgradeInfoTable.h"
#include "game/items/ItemAssets.h"
#include "game/items/ItemController.h"
#include "game/map/MapInfo.h"
#include "game/stage/StageInfoAssets.h"
#include "game/tiles/Fluid.h"
#include "game/tiles/Hazards.h"
#include "game/tiles/MapTile.h"
#include "tests/game/map/MapFixture.h"
#include "tests/game/support/GameFixture.h"

using namespace engine;

// --- the registry, on fixture data -----------------------------------------------------------

class MapInfoRegistryTest : public MapFixture {};

// The three names are chosen to be confused: MapInfo_1 is a prefix of MapInfo_12, and MapInfo_012
// reads as the number 12 but comes earlier in the list. The widths 8, 9 and 11 show which
// description was returned.
TEST_F(MapInfoRegistryTest, FindsADescriptionByItsExactName) {
    // Written out by hand because Description formats the stage as an integer and cannot produce a
    // leading zero.
    WriteDescriptions(Description(1, 8, 10) + "," + R"({"name": "MapInfo_012", "size": [9, 10],
        "MapElements_Boundary": ["Wall"], "MapElements_Basic": ["Ground"], "MapElement_Start": "Start",
        "MapElement_End": "Exit"})" +
                      "," + Description(12, 11, 12));
    const MapInfo* twelve = MapInfoAssets::GetMapInfo(12);
    ASSERT_NE(twelve, nullptr);
    EXPECT_EQ(twelve->name, "MapInfo_12");
    EXPECT_EQ(twelve->size.x, 11.0f);
    EXPECT_EQ(MapInfoAssets::GetMapInfo(1)->size.x, 8.0f);
    // An unknown stage is an ordinary null result, not an error, and callers have to check for it.
    EXPECT_EQ(MapInfoAssets::GetMapInfo(2), nullptr);
    // Loaded once and kept across scenes.
    EXPECT_EQ(MapInfoAssets::instance(), MapInfoAssets::instance());
    EXPECT_TRUE(MapInfoAssets::instance()->gameObject()->keptAcrossScenes());
}

// Each case adds one fault to an otherwise valid description, so the error can only come from the
// added fields. The message must hold the expected fragment and also the name of the file, so that
// an author can find the place.
TEST_F(MapInfoRegistryTest, BadDescriptionsAreClearErrors) {
    // The first member is JSON appended to the description, the second a fragment the error
    // message must contain.
    struct Case {
        std::string fields;
        std::string says;
    };
    // Some cases depend on what Description already sets: Ground is a basic tile there, so listing
    // it as an obstacle makes it a duplicate. The percentages fail by their sum, 60 + 50 = 110,
    // and the two groups of 150 creatures by their total of 300. The value 4294967296 is 2 to the
    // 32nd, which would wrap to a harmless 0 in 32 bits, so it must be refused while reading.
    // 1e400 is beyond the range of a double.
    const std::vector<Case> cases = {
        {R"("MapElements_Boundary": [])", "needs at least one wall tile"},
        {R"("fluidPercents": 60, "obstaclePercents": 50)", "add up to at most 100"},
        {R"("MapElements_Obstacle": ["Ground"])", "names the template \"Ground\" twice"},
        {R"("MapElements_Basic": ["NoSuchTile"])", "no template named \"NoSuchTile\""},
        {R"("algoNum": "many")", "algoNum"},
        {R"("trapInfo": {"num": 3})", "traps to place need a template"},
        {R"("colour": 3)", "mapInfos[0].colour: unknown field"},
        // Counts and sizes past what a floor can hold, each named with the field.
        {R"("enemyInfo": [{"enemy": "Critter", "num": 100000}])", "enemyInfo: MapInfo_1: a num of 100000 creatures"},
        {R"("enemyInfo": [{"enemy": "Critter", "num": 150}, {"enemy": "Critter", "num": 150}])", "300 creatures in all"},
        {R"("enemyInfo": [{"enemy": "Critter", "num": -1}])", "enemyInfo: MapInfo_1: a num of -1"},
        {R"("timeCapsuleNum": 100000)", "timeCapsuleNum: MapInfo_1: must be 0 to"},
        {R"("trapInfo": {"trap": "Critter", "num": 2000000})", "trapInfo: MapInfo_1: num must be 0 to"},
        {R"("algoNum": 1000000000)", "algoNum: MapInfo_1: must be 0 to"},
        {R"("algoNum": 4294967296)", "algoNum: 4294967296 is out of range"},
        {R"("fluidPercents": 1e400)", "number overflow"},
    };
    for (const Case& c : cases) {
        // The registry is loaded once, so each case needs a fresh engine to read its own file. The
        // asset root is set again after the reset and before anything is loaded.
        Engine::ResetAll();
        Resources::SetRoot((root_ / "assets").string());
        WriteDescriptions(Description(1, 8, 10, c.fields));
        // Asking for the instance is what triggers the load, so the error surfaces here and not
        // when the file is written.
        const std::string error = ErrorOf([] { MapInfoAssets::instance(); });
        EXPECT_NE(error.find(c.says), std::string::npos) << c.fields << " -> " << error;
        EXPECT_NE(error.find("MapInfoAssets.json"), std::string::npos) << error;
    }
    // Each pair is one cell over a single limit while its other side is well within range, so both
    // limits are tested separately.
    for (const auto& [w, h] : {std::pair{201, 10}, std::pair{8, 401}}) {
        Engine::ResetAll();
        Resources::SetRoot((root_ / "assets").string());
        WriteDescriptions(Description(1, w, h));
        const std::string error = ErrorOf([] { MapInfoAssets::instance(); });
        EXPECT_NE(error.find("size: MapInfo_1 must be at most 200 x 400 cells"), std::string::npos) << error;
    }
    Engine::ResetAll();
    Resources::SetRoot((root_ / "assets").string());
    EXPECT_NE(ErrorOf([] { MapInfoAssets::instance(); }).find("MapInfoAssets"), std::string::npos);  // missing file
}

// --- the authored descriptions ---------------------------------------------------------------

namespace {
// Shared helpers for tests that read the project's own data instead of templates written by the
// test.
class AuthoredMapsTest : public GameDataTest {
protected:
    // Integer division groups the stages in fours: stage 4 gives 3 / 4 + 1 = 1, stage 5 gives 4 /
    // 4 + 1 = 2 and stage 16 gives 15 / 4 + 1 = 4.
    static int Chapter(int stage) { return (stage - 1) / 4 + 1; }
    static float Area(const MapInfo& m) { return m.size.x * m.size.y; }
    // Instantiates a copy of the template high above the origin and searches its children too,
    // since the component may sit below the root, as a drop does in a fluid bundle. The result is
    // null when the template has no such component. The copy is not destroyed here, so the pointer
    // can still be used by the caller's checks.
    template <class T>
    static T* ComponentOf(const std::string& templateName) {
        GameObject* go = Instantiate(templateName, Vector3{0, 500, 0});
        return go->GetComponentInChildren<T>(true);
    }
};
}  // namespace

// Collects the extremes of each chapter over its four stages, then compares neighbouring chapters.
// Single stages may vary within a chapter as long as the extremes grow.
TEST_F(AuthoredMapsTest, SixteenStagesGrowingThroughTheFourChapters) {
    std::map<int, float> largest, smallest;
    std::map<int, int> traps, obstacles;
    for (int stage = 1; stage <= 16; ++stage) {
        const MapInfo* m = MapInfoAssets::GetMapInfo(stage);
        ASSERT_NE(m, nullptr) << stage;
        const int ch = Chapter(stage);
        largest[ch] = std::max(largest[ch], Area(*m));
        // A missing entry would read as 0 and win every minimum, so the first stage of a chapter
        // stores its area directly. The right side of the assignment is evaluated first, so count
        // does not yet see the entry that the left side creates.
        smallest[ch] = smallest.count(ch) ? std::min(smallest[ch], Area(*m)) : Area(*m);
        traps[ch] = std::max(traps[ch], m->trapInfo.num);
        obstacles[ch] = std::max(obstacles[ch], m->obstaclePercents);
        // A chaser on the fourth floor of each chapter only.
        EXPECT_EQ(!m->tracer.empty(), stage % 4 == 0) << m->name;
        EXPECT_GE(m->timeCapsuleNum, 1) << m->name;
        EXPECT_GE(m->trapInfo.num, 1) << m->name;
        EXPECT_FALSE(m->MapElements_FluidBundle.empty()) << m->name;
        EXPECT_FALSE(m->MapElements_Obstacle.empty()) << m->name;
    }
    EXPECT_EQ(MapInfoAssets::GetMapInfo(17), nullptr);
    // Starts at 2 because each chapter is compared with the one before it. The comparison is
    // strict, so two chapters with equal values fail.
    for (int ch = 2; ch <= 4; ++ch) {
        EXPECT_GT(largest[ch], largest[ch - 1]) << "chapter " << ch;
        EXPECT_GT(smallest[ch], smallest[ch - 1]) << "chapter " << ch;
        EXPECT_GT(traps[ch], traps[ch - 1]) << "chapter " << ch;
        EXPECT_GT(obstacles[ch], obstacles[ch - 1]) << "chapter " << ch;
    }
}

TEST_F(AuthoredMapsTest, OneOfTheChasersFiresLasers) {
    int lasers = 0;
    // These are the stages whose descriptions name a chaser, the fourth of each chapter.
    for (int stage : {4, 8, 12, 16}) {
        const MapInfo* m = MapInfoAssets::GetMapInfo(stage);
        Tracer* t = ComponentOf<Tracer>(m->tracer);
        ASSERT_NE(t, nullptr) << m->tracer;
        // The kind of chaser decides what is checked. A laser chaser must name an existing laser
        // template. For the others only half the collider reaches to the right of its centre, so a
        // map 20 cells wide needs a collider at least 40 wide.
        if (dynamic_cast<Tracer_Lasor*>(t)) {
            ++lasers;
            EXPECT_TRUE(Templates::Exists(static_cast<Tracer_Lasor*>(t)->lasorPrefab));
        } else {
            // Wide enough to cover the map from its bottom-left cell, with its strip of three.
            EXPECT_GE(t->col->size.x / 2, m->size.x) << m->tracer;
            EXPECT_NE(t->renderer3, nullptr);
        }
    }
    EXPECT_EQ(lasers, 1);
}

// Takes the first stage of each chapter as its sample, gathers the tile names and fluid traits,
// and compares them across chapters at the end.
TEST_F(AuthoredMapsTest, EachChapterHasItsOwnTilesFluidsAndDrops) {
    // The materials each chapter's ground may drop: the shared ones and the chapter's own.
    const std::set<std::string> shared = {"Item_Coal", "Item_Flint"};
    const std::map<int, std::set<std::string>> own = {
        {1, {"Item_BasaltChip", "Item_Skull", "Item_LizardCornea", "Item_GolemCore"}},
        {2, {"Item_SeaweedCord", "Item_YetiHide", "Item_BatWing", "Item_LungfishScale"}},
        {3, {"Item_WireSheath", "Item_LeadChip", "Item_StickyLiquid", "Item_Tusk"}},
        {4, {"Item_BrokenBrick", "Item_BottleCap", "Item_ClothScrap", "Item_WaspSting"}},
    };
    std::map<int, std::set<std::string>> tilesOf;
    std::set<std::string> fluidLooks;
    std::set<float> evaporation;
    // Steps through stages 1, 5, 9 and 13, which are chapters 1 to 4.
    for (int stage = 1; stage <= 16; stage += 4) {
        const int ch = Chapter(stage);
        const MapInfo* m = MapInfoAssets::GetMapInfo(stage);
        for (const auto* list : {&m->MapElements_Boundary, &m->MapElements_Basic, &m->MapElements_Obstacle})
            tilesOf[ch].insert(list->begin(), list->end());
        // The start and exit join the chapter's set, so they too must differ from one chapter to
        // the next.
        tilesOf[ch].insert(m->MapElement_Start);
        tilesOf[ch].insert(m->MapElement_End);
        for (const std::string& t : m->MapElements_Basic) {
            auto* g = ComponentOf<MapTile_Destroyable>(t);
            ASSERT_NE(g, nullptr) << t;
            EXPECT_GE(g->hpMax, 1.0f) << t;
            EXPECT_FALSE(g->dropItems.empty()) << t;
            // A drop is accepted if it is shared or belongs to this chapter. A material of another
            // chapter fails even though its template exists.
            for (const auto& d : g->dropItems)
                EXPECT_TRUE(shared.count(d.itemPrefab) || own.at(ch).count(d.itemPrefab)) << t << " drops " << d.itemPrefab;
        }
        for (const std::string& t : m->MapElements_Boundary) {
            auto* w = ComponentOf<MapTile>(t);
            EXPECT_EQ(w->type, MapTileType::Boundary) << t;
        }
        // Fluids: lava in the volcanic zone, a fluid of its own look and evaporation elsewhere.
        auto* drop = ComponentOf<Fluid>(m->MapElements_FluidBundle.front());
        ASSERT_NE(drop, nullptr);
        // The equality works both ways: chapter 1 must have lava, and the other chapters must not.
        EXPECT_EQ(dynamic_cast<Fluid_Lava*>(drop) != nullptr, ch == 1);
        evaporation.insert(drop->evaporationTime);
        fluidLooks.insert(drop->gameObject()->GetComponent<SpriteRenderer>()->spriteName());
    }
    // Four values went into each set, so a size of 4 means that no two chapters have the same one.
    EXPECT_EQ(evaporation.size(), 4u);
    EXPECT_EQ(fluidLooks.size(), 4u);
    // Visits each pair of chapters once, six in all, and requires that their tile sets have no
    // name in common.
    for (int a = 1; a <= 4; ++a)
        for (int b = a + 1; b <= 4; ++b)
            for (const std::string& t : tilesOf[a]) EXPECT_EQ(tilesOf[b].count(t), 0u) << t << " shared by chapters";
}

// The registry is asked by effect name and must answer with a template of that same name, which
// fails if a crack is left out of the list.
TEST_F(AuthoredMapsTest, TheEffectRegistryHoldsTheCracks) {
    for (const char* crack : {"crack_01", "crack_02", "crack_03"})
        EXPECT_EQ(MapTileEffectAssets::GetEffectPrefab(crack), crack);
}

// The first help page tells the player that walls cannot be broken: no stage's wall may be a
// diggable block.
TEST_F(AuthoredMapsTest, NoWallOfAnyStageCanBeDug) {
    for (int stage = 1; stage <= 16; ++stage) {
        const MapInfo* m = MapInfoAssets::GetMapInfo(stage);
        ASSERT_NE(m, nullptr) << stage;
        for (const std::string& wall : m->MapElements_Boundary) {
            // The type alone would not be enough, since a digging tile could also be marked
            // Boundary. A wall must therefore lack the tag, have no digging component on itself or
            // its children, and still be a Boundary tile.
            GameObject* go = Instantiate(wall, Vector3{0, 500, 0});
            EXPECT_NE(go->tag, "Destroyable") << wall;
            EXPECT_EQ(go->GetComponentInChildren<MapTile_Destroyable>(true), nullptr) << wall;
            const MapTile* tile = go->GetComponentInChildren<MapTile>(true);
            ASSERT_NE(tile, nullptr) << wall;
            EXPECT_EQ(tile->type, MapTileType::Boundary) << wall;
        }
    }
}

// The help pages name where their rules hold: the flame crystal only on the crystal cave's fourth
// floor (stage 8), the cold limit on the crystal cave's stages (5 to 8) and the mentality on the
// debris pile's (13 to 16); ice crystals drain the cold and cursed blocks cost mentality.
TEST_F(AuthoredMapsTest, TheHelpPagesChaptersCarryTheirGaugesAndTheFlameCrystalOnlyStageEight) {
    for (int stage = 1; stage <= 16; ++stage) {
        const MapInfo* m = MapInfoAssets::GetMapInfo(stage);
        ASSERT_NE(m, nullptr) << stage;
        // Counted anew for each stage, because the rules below are about what one stage's
        // obstacles contain.
        int flames = 0, drains = 0, costs = 0;
        for (const std::string& o : m->MapElements_Obstacle) {
            if (Templates::RootComponent(o, "FlameCrystal")) ++flames;
            if (Templates::RootComponent(o, "GaugeDrain")) ++drains;
            // An obstacle without the digging component is passed over, and one whose loss is 0
            // does not count as costing anything.
            if (const auto* t = ComponentOf<MapTile_Destroyable>(o); t && t->gaugeLossWhenDestroy.amount > 0.0f) ++costs;
        }
        // Comparing two conditions checks both directions at once: the crystal must be present on
        // stage 8 and absent on the other fifteen. The gauges below are tested the same way.
        EXPECT_EQ(flames > 0, stage == 8) << "stage " << stage;
        EXPECT_EQ(m->coldLimit.has_value(), stage >= 5 && stage <= 8) << "stage " << stage;
        EXPECT_EQ(m->mentality.has_value(), stage >= 13) << "stage " << stage;
        EXPECT_EQ(m->ghosts.has_value(), stage >= 13) << "stage " << stage;
        // The obstacle that works on a gauge is only required where the stage has that gauge. The
        // converse is not checked.
        if (m->coldLimit) {
            EXPECT_GT(drains, 0) << "stage " << stage << ": nothing makes the cold fall faster";
        }
        if (m->mentality) {
            EXPECT_GT(costs, 0) << "stage " << stage << ": no block costs mentality";
        }
        if (m->ghosts) {
            EXPECT_TRUE(Templates::RootComponent(m->ghosts->ghost, "GhostDrift")) << m->ghosts->ghost;
        }
    }
    // The flame crystal's own item buys nothing, so it left the drop tables: no stage lists it.
    for (int stage = 1; stage <= 16; ++stage) {
        // Drop lists of stages live in a table apart from the map descriptions, so they are looked
        // up separately.
        const StageInfo* s = StageInfoAssets::GetStageInfo(stage);
        ASSERT_NE(s, nullptr);
        const bool listed = std::find(s->dropItemList.begin(), s->dropItemList.end(), "불꽃수정") != s->dropItemList.end();
        EXPECT_FALSE(listed) << "stage " << stage;
    }
}

// The economy's promise in the data: every material an upgrade level asks for drops from the
// blocks (not only the creatures) of the chapter its tag names, and everything a block or a
// creature drops pays for some level.
TEST_F(AuthoredMapsTest, EveryLevelsMaterialDropsFromItsChaptersBlocksAndEveryDropBuysALevel) {
    // Item names are the common currency of this test. Upgrade costs give the wanted names,
    // templates are translated to names by nameOf, and the two sides are then checked against each
    // other in both directions.
    std::set<std::string> wanted;
    // Covers levels 0 to 9 of four upgrade types. The set folds together materials that several
    // levels ask for.
    for (UpgradeType type : {UpgradeType::DiggingForce, UpgradeType::Attack, UpgradeType::Speed, UpgradeType::Luck})
        for (int level = 0; level < 10; ++level)
            for (const auto& line : *UpgradeInfoTable::GetUpgradeResourcesInfo(type, level)) wanted.insert(line.itemName);
    // Falls back to the template name when there is no item to read, so a broken drop shows up in
    // the failure message under a name that can be searched for.
    auto nameOf = [&](const std::string& prefab) {
        const ItemController* c = ComponentOf<ItemController>(prefab);
        return c && c->item ? c->item->itemName : prefab;
    };
    std::map<int, std::set<std::string>> fromBlocks;
    for (int stage = 1; stage <= 16; ++stage) {
        const MapInfo* m = MapInfoAssets::GetMapInfo(stage);
        // Both lists count as blocks, and each template in them must carry the digging component,
        // since its drops are read directly.
        for (const auto* list : {&m->MapElements_Basic, &m->MapElements_Obstacle})
            for (const std::string& t : *list)
                for (const auto& d : ComponentOf<MapTile_Destroyable>(t)->dropItems) {
                    const std::string name = nameOf(d.itemPrefab);
                    fromBlocks[Chapter(stage)].insert(name);
                    EXPECT_TRUE(wanted.count(name)) << t << " drops " << name << ", which buys nothing";
                }
        // Creature drops must be useful too, but they are not added to fromBlocks. A material that
        // only creatures drop therefore fails the check below.
        for (const EnemyInfo& e : m->enemyInfo)
            for (const auto& d : ComponentOf<Enemy>(e.enemy)->dropItems)
                EXPECT_TRUE(wanted.count(nameOf(d.itemPrefab))) << e.enemy << " drops " << nameOf(d.itemPrefab) << ", which buys nothing";
    }
    for (const std::string& name : wanted) {
        const Item* item = ItemAssets::FindItem(name);
        ASSERT_NE(item, nullptr) << name;
        // The item's tag doubles as the chapter number, with 0 standing for materials common to
        // all chapters. A tag of 3 means that some block of stages 9 to 12 must drop the item.
        const int ch = static_cast<int>(item->tag);
        if (ch == 0) {  // coal and flint: every chapter
            for (int c = 1; c <= 4; ++c) EXPECT_TRUE(fromBlocks[c].count(name)) << name << " in chapter " << c;
        } else {
            EXPECT_TRUE(fromBlocks[ch].count(name)) << name << " never drops from chapter " << ch << "'s blocks";
        }
    }
}
