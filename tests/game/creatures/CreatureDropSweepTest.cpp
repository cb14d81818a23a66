// The upgrade materials that only creatures give must be earnable by playing: on every map built
// from the sixteen descriptions, for 200 seeds each, the creatures placed in a stage of a chapter
// include one that can drop each material that chapter's upgrade rows ask for, and that material
// is an item of the same chapter.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <string>

#include "engine/Core.h"
#include "game/creatures/Enemy.h"
#include "game/common/PlayStateManager.h"
#include "game/items/ItemAssets.h"
#include "game/items/ItemController.h"
#include "game/map/MapCreater.h"
#include "game/map/MapInfo.h"
#include "tests/game/support/GameFixture.h"

using namespace engine;

namespace {
constexpr int kSeeds = 200;

// The creature materials and the chapter whose upgrade levels cost them (levels 0-2 are bought
// with chapter 1 materials, 3-5 with chapter 2, 6-7 with chapter 3, 8-9 with chapter 4).
const std::map<std::string, int> kCreatureMaterials = {
    {"도마뱀각막", 1}, {"골렘코어", 1}, {"예티가죽", 2}, {"박쥐날개", 2}, {"끈적이는액체", 3}, {"코냥끼리상아", 3}, {"땅벌침", 4}};

class CreatureDropSweepTest : public GameDataTest, public ::testing::WithParamInterface<int> {
protected:
    // The items a placed creature can really drop: an entry after one of 100 % never draws.
    static std::set<std::string> Drops(const Enemy& e) {
        std::set<std::string> names;
        for (const Enemy::DropItemInfo& d : e.dropItems) {
            if (d.dropRatio <= 0.0f) continue;
            const Json& doc = Templates::Document(d.itemPrefab);
            for (const Json& c : doc["components"])
                if (c.value("type", "") == "ItemController") names.insert(c.value("item", ""));
            if (d.dropRatio >= 100.0f) break;
        }
        return names;
    }
};
}  // namespace

TEST_P(CreatureDropSweepTest, EveryCreatureMaterialCanBeEarnedInItsChapterForEverySeed) {
    const int chapter = GetParam();
    for (const auto& [name, ch] : kCreatureMaterials) {
        if (ch != chapter) continue;
        const Item* item = ItemAssets::FindItem(name);
        ASSERT_NE(item, nullptr) << name;
        EXPECT_EQ(static_cast<int>(item->tag), chapter) << name;
    }
    for (int stage = chapter * 4 - 3; stage <= chapter * 4; ++stage) {
        const MapInfo* info = MapInfoAssets::GetMapInfo(stage);
        ASSERT_NE(info, nullptr);
        const int W = static_cast<int>(info->size.x), H = static_cast<int>(info->size.y);
        std::map<std::string, int> creatures;  // kind -> how many on a map
        for (int seed = 1; seed <= kSeeds; ++seed) {
            Random::InitState(static_cast<uint64_t>(stage) * 7919u + static_cast<uint64_t>(seed));
            PlayStateManager::instance().SetState(PlayState::Idle);
            auto* builder = Instantiate("MapCreater")->GetComponent<MapCreater>();
            builder->CreateMap(stage);
            for (int i = 0; i < 5 && !builder->isCreated; ++i) Frames(1);
            ASSERT_TRUE(builder->isCreated) << info->name << " seed " << seed;
            const Vector3 s = builder->mapTile_Start->position();
            std::set<std::string> earnable;
            int placed = 0;
            for (Enemy* e : FindObjectsOfType<Enemy>()) {
                ++placed;
                const Vector3 p = e->transform().position();
                // Inside the map, away from the start (the player meets it only by going there).
                EXPECT_GT(std::hypot(p.x - s.x, p.y - s.y), 10.0f) << info->name << " seed " << seed;
                EXPECT_LT(std::fabs(p.x), W / 2.0f) << info->name << " seed " << seed;
                EXPECT_LT(std::fabs(p.y), H / 2.0f) << info->name << " seed " << seed;
                for (const std::string& d : Drops(*e)) earnable.insert(d);
            }
            int expected = 0;
            for (const EnemyInfo& entry : info->enemyInfo) expected += entry.num;
            EXPECT_EQ(placed, expected) << info->name << " seed " << seed;
            for (const auto& [name, ch] : kCreatureMaterials) {
                if (ch == chapter) {
                    EXPECT_TRUE(earnable.count(name)) << name << " on " << info->name << " seed " << seed;
                }
            }
            ClearSceneObjects();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EveryChapter, CreatureDropSweepTest, ::testing::Range(1, 5),
                         [](const ::testing::TestParamInfo<int>& p) { return "Chapter" + std::to_string(p.param); });
