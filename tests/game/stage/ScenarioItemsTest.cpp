// Scenario items at work: each comes into effect by itself in the chapter its story ties it to,
// and nowhere else; it eases its status effect (a gauge falls at half speed, an effect lasts half
// as long) and the status bar names it. Each character's story hands out items of its own.
#include <map>
#include <set>

#include "engine/ui/Text.h"
#include "engine/ui/UI.h"
#include "game/buffs/Buff.h"
#include "game/buffs/BuffManager.h"
#include "game/buffs/StatusGauges.h"
#include "game/items/ItemAssets.h"
#include "game/items/ScenarioItems.h"
#include "game/map/MapInfo.h"
#include "game/player/CameraFollowPlayer.h"
#include "game/story/Story.h"
#include "game/story/StoryPopUps.h"
#include "tests/game/stage/StageFixture.h"

using namespace engine;

namespace {
class ScenarioItemsTest : public StageTest {
protected:
    static std::vector<const Item*> ScenarioItemsOfCatalogue() {
        std::vector<const Item*> out;
        for (const Item& item : ItemAssets::instance()->items)
            if (item.scenario.against != BuffType::None) out.push_back(&item);
        return out;
    }
    void HoldAll() {
        for (const Item* item : ScenarioItemsOfCatalogue()) InventoryDataManager::data()->AddData({item->itemName, 1});
    }
};
}  // namespace

TEST_F(ScenarioItemsTest, EachItemIsAtWorkInItsChapterAndNowhereElse) {
    const auto all = ScenarioItemsOfCatalogue();
    ASSERT_GE(all.size(), 12u);
    HoldAll();
    for (int stage : {1, 5, 9, 13}) {
        SCOPED_TRACE("stage " + std::to_string(stage));
        Enter(stage);
        Load();
        PlayIn();
        const int chapter = StageInfoAssets::GetStageInfo(stage)->chapter;
        std::set<std::string> expected, active;
        for (const Item* item : all)
            if (static_cast<int>(item->tag) == chapter) expected.insert(item->itemName);
        for (const Item* item : ScenarioItems::active()) active.insert(item->itemName);
        // The volcano ties no item to itself; the three chapters above it do.
        EXPECT_EQ(expected.empty(), stage == 1);
        EXPECT_EQ(active, expected);
        // The status bar names each one at work, and nothing else.
        Frames(2);
        std::set<std::string> shown;
        std::vector<GameObject*> chips;
        for (auto* text : FindObjectsOfType<Text>())
            if (text->gameObject()->name == "Label" && text->gameObject()->transform().parent() &&
                text->gameObject()->transform().parent()->gameObject()->name.rfind("ScenarioItemChip", 0) == 0) {
                shown.insert(text->text.substr(0, text->text.find(" · ")));
                chips.push_back(text->gameObject()->transform().parent()->gameObject());
            }
        EXPECT_EQ(shown, expected);
        // In the HUD's strip at the foot of the screen: never on the playfield, where they hid the
        // top rows and the exit, and the first two clear of the stick and the attack button.
        UI::Layout();
        const Rect field = CameraFollowPlayer::instance->PlayfieldCanvasRect();
        Rect stick, attack;
        ASSERT_TRUE(UI::CanvasRectOf(GameObject::Find("JoyStick"), stick));
        ASSERT_TRUE(UI::CanvasRectOf(GameObject::Find("AttackButton"), attack));
        for (size_t i = 0; i < chips.size(); ++i) {
            Rect r;
            ASSERT_TRUE(UI::CanvasRectOf(chips[i], r));
            EXPECT_FALSE(r.Overlaps(field)) << "chip " << i << " lies on the playfield";
            EXPECT_GE(r.xMin(), 0.0f);
            EXPECT_LE(r.xMax(), CanvasSpace::kWidth);
            if (i < 2) {
                EXPECT_FALSE(r.Overlaps(stick)) << "chip " << i << " on the stick";
                EXPECT_FALSE(r.Overlaps(attack)) << "chip " << i << " on the attack button";
            }
        }
    }
}

TEST_F(ScenarioItemsTest, AnItemAtWorkHalvesTheFallOfItsGaugeAndTheLengthOfItsEffect) {
    const MapInfo* cave = MapInfoAssets::GetMapInfo(5);
    ASSERT_TRUE(cave && cave->coldLimit);
    const float stat = Record()->GetCharacterData(CharacterType::Mice)->stats.coldResistance;
    const float plain = cave->coldLimit->fallPerSecond / (1.0f + cave->coldLimit->resistPerPoint * stat);

    Enter(5);
    Load();
    PlayIn();
    EXPECT_FLOAT_EQ(StatusGauges::instance->cold.fallPerSecond(), plain);  // nothing held

    InventoryDataManager::data()->AddData({"도마뱀비늘", 1});
    Enter(5);
    Load();
    PlayIn();
    EXPECT_FLOAT_EQ(StatusGauges::instance->cold.fallPerSecond(), plain * 0.5f);
    Buff* freeze = nullptr;
    for (Buff* b : BuffManager::instance->buffs)
        if (b->type == BuffType::Freeze) freeze = b;
    ASSERT_NE(freeze, nullptr);
    EXPECT_FLOAT_EQ(BuffManager::DurationOf(freeze), freeze->duration * 0.5f);
    EXPECT_EQ(ScenarioItems::FactorAgainst(BuffType::Blind), 1.0f);
}

TEST_F(ScenarioItemsTest, EachCharactersStoryHandsOutItsOwnItemsForALaterChapter) {
    std::map<std::string, std::string> ownerOf;
    const StoryAssets& stories = StoryAssets::instance();
    for (const auto* list : {&stories.stories_Mice, &stories.stories_Laila, &stories.stories_DrillGgabijo, &stories.stories_Eily})
        for (const Story& story : *list) {
            if (story.popUp.rfind("ItemEarnedPopUp_", 0) != 0) continue;
            GameObject* popUp = Instantiate(story.popUp);
            const Item* item = popUp->GetComponent<ItemEarnedPopUpOnStoryPlay>()->itemToEarn;
            Destroy(popUp);
            ASSERT_NE(item, nullptr) << story.popUp;
            SCOPED_TRACE(story.name + " gives " + item->itemName);
            const std::string who = ToString(story.characterType);
            EXPECT_TRUE(ownerOf.emplace(item->itemName, who).second || ownerOf[item->itemName] == who) << "also given to " << ownerOf[item->itemName];
            // Handed out at the end of chapter k (its follow-up scene), at work in a later one.
            const int given = story.name[story.name.find("_Chapter") + 8] - '0';
            EXPECT_GT(static_cast<int>(item->tag), given);
            EXPECT_TRUE(item->ActsIn(static_cast<int>(item->tag)));
            EXPECT_FALSE(item->scenario.status.empty());
        }
    Frames(1);
    EXPECT_GE(ownerOf.size(), 12u);
}
