// Scenario items at work: each comes into effect by itself in the chapter its story ties it to,
// and nowhere else; it eases its status effect (a gauge falls at half speed, an effect lasts half
// as long) and the status bar names it. Each character's story hands out items of its own.
#include <map>
#include <set>

#include "engine/ui/Graphic.h"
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
        // The status bar shows the icon of each one at work, and nothing else: one chip to each
        // status effect they ease, even with every item of the chapter held.
        Frames(2);
        std::set<std::string> expectedIcons, shownIcons, eased;
        for (const Item* item : all)
            if (static_cast<int>(item->tag) == chapter) expectedIcons.insert(item->icon), eased.insert(ToString(item->scenario.against));
        std::vector<GameObject*> chips;
        for (auto* image : FindObjectsOfType<Image>()) {
            Transform* parent = image->gameObject()->transform().parent();
            if (!parent || parent->gameObject()->name.rfind("ScenarioItemChip", 0) != 0) continue;
            if (image->gameObject()->name.rfind("Icon", 0) == 0) shownIcons.insert(image->sprite);
            if (std::find(chips.begin(), chips.end(), parent->gameObject()) == chips.end()) chips.push_back(parent->gameObject());
        }
        EXPECT_EQ(shownIcons, expectedIcons);
        EXPECT_EQ(chips.size(), eased.size());
        // In the HUD's strip at the foot of the screen: never on the playfield, where they hid the
        // top rows and the exit, nor on the stick or the attack button, nor on one another.
        UI::Layout();
        const Rect field = CameraFollowPlayer::instance->PlayfieldCanvasRect();
        Rect stick, attack;
        ASSERT_TRUE(UI::CanvasRectOf(GameObject::Find("JoyStick"), stick));
        ASSERT_TRUE(UI::CanvasRectOf(GameObject::Find("AttackButton"), attack));
        std::vector<Rect> placed;
        for (size_t i = 0; i < chips.size(); ++i) {
            Rect r;
            ASSERT_TRUE(UI::CanvasRectOf(chips[i], r));
            EXPECT_FALSE(r.Overlaps(field)) << "chip " << i << " lies on the playfield";
            EXPECT_GE(r.xMin(), 0.0f);
            EXPECT_LE(r.xMax(), CanvasSpace::kWidth);
            EXPECT_FALSE(r.Overlaps(stick)) << "chip " << i << " on the stick";
            EXPECT_FALSE(r.Overlaps(attack)) << "chip " << i << " on the attack button";
            for (const Rect& other : placed) EXPECT_FALSE(r.Overlaps(other)) << "chip " << i << " on another";
            placed.push_back(r);
        }
    }
}

// Items easing one effect do not add up, so they share a chip: an item alone is named with what
// it does; several show what most of them say. More chips than a row holds share it, narrower.
TEST_F(ScenarioItemsTest, ItemsEasingOneEffectShareAChipAndExtraChipsShareTheRow) {
    auto item = [](const char* name, BuffType against, const char* status) {
        Item i;
        i.itemName = name;
        i.icon = std::string("icon_") + name;
        i.scenario.against = against;
        i.scenario.status = status;
        return i;
    };
    const Item key = item("열쇠", BuffType::Despair, "문이 있어요"), box = item("오르골", BuffType::Despair, "덜 흔들려요"),
               tape = item("녹음기", BuffType::Despair, "덜 흔들려요"), lamp = item("랜턴", BuffType::Blind, "걷혀요"),
               mask = item("마스크", BuffType::Poison, "빠져요");
    const auto chips = ScenarioItemsView::ChipsOf({&key, &lamp, &box, &tape, &mask});
    ASSERT_EQ(chips.size(), 3u);
    EXPECT_EQ(chips[0].items, (std::vector<const Item*>{&key, &box, &tape}));
    EXPECT_EQ(chips[0].label, "덜 흔들려요");
    EXPECT_EQ(chips[1].label, "랜턴 · 걷혀요");
    EXPECT_EQ(chips[2].label, "마스크 · 빠져요");

    Enter(13);
    Load();
    PlayIn();
    ScenarioItems::SetActive({&key, &lamp, &mask});
    Frames(2);
    UI::Layout();
    Rect stick, attack;
    ASSERT_TRUE(UI::CanvasRectOf(GameObject::Find("JoyStick"), stick));
    ASSERT_TRUE(UI::CanvasRectOf(GameObject::Find("AttackButton"), attack));
    std::vector<Rect> placed;
    for (auto* view : FindObjectsOfType<ScenarioItemsView>())
        for (Transform* child : view->transform().children()) {
            Rect r;
            ASSERT_TRUE(UI::CanvasRectOf(child->gameObject(), r));
            EXPECT_FALSE(r.Overlaps(stick) || r.Overlaps(attack)) << child->gameObject()->name;
            EXPECT_GE(r.xMin(), 0.0f);
            EXPECT_LE(r.xMax(), CanvasSpace::kWidth);
            for (const Rect& other : placed) EXPECT_FALSE(r.Overlaps(other));
            placed.push_back(r);
        }
    EXPECT_EQ(placed.size(), 3u);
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
