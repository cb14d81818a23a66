// The upgrade screen in the real lobby: buying a level with materials, the ad offer when only a
// few are missing, and the top level.
#include <gtest/gtest.h>

#include <map>

#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "game/progress/CharacterUIManager.h"
#include "game/progress/LobbyFixture.h"
#include "game/progress/UpgradeManager.h"

using namespace engine;

// Buys tool levels on the upgrade screen and checks the rows, the inventory and the saved record
// together. SetUp enters the lobby and opens the screen; a test then fills the inventory with
// Hold, calls RefreshAll so the rows show it, and buys through UpgradeManager, a tap or the ad
// button. A row can be affordable, a little short and open to an ad, or too short for either. The
// mouse's toolsLevel is shared with the character screen, so both must state the same figures.
class UpgradeScreenTest : public LobbyTest {
protected:
    void SetUp() override {
        LobbyTest::SetUp();
        EnterLobby();
        // Marked as seen before Open, because an opening with this flag unset shows the tutorial.
        Settings::Current().SetTutorial_Upgrade(true);
        Open();
    }
    // Also used to open the screen again after a test has hidden it. The manager must be present
    // and ready within two frames, or the assertions stop here.
    void Open() {
        At("LobbyUI/UpgradeUI")->SetActive(true);
        Frames(2);
        ASSERT_NE(UpgradeManager::instance, nullptr);
        ASSERT_TRUE(UpgradeManager::instance->isReady);
    }
    // For example, DiggingForce with Costs/Slot0 gives
    // LobbyUI/UpgradeUI/RowDiggingForce/Costs/Slot0.
    std::string Row(const char* type, const std::string& rest) { return std::string("LobbyUI/UpgradeUI/Row") + type + "/" + rest; }
    bool ButtonInteractable(const char* type) { return At(Row(type, "UpgradeButton"))->GetComponent<Selectable>()->interactable; }
    bool AdShown(const char* type) { return At(Row(type, "UpgradeWithAdButton"))->activeSelf(); }
    // Reads the file again instead of asking for the record in memory, so it shows whether a
    // purchase was really saved.
    int DiggingLevelOnDisk() {
        const auto onDisk = PlayerDataManager::ReadFile(PlayerDataManager::FilePathOf(kNick));
        return onDisk->GetCharacterData(CharacterType::Mice)->toolsLevel.diggingForceLevel;
    }
    UpgradeManager& UM() { return *UpgradeManager::instance; }
};

TEST_F(UpgradeScreenTest, FiveShortOffersTheAdWhichUsesUpWhatIsHeld) {
    // Level 1 of digging needs 50 coal, so 45 is five short, while flint and basalt are enough.
    // The skulls are not part of this cost and must survive the purchase.
    Hold({{"석탄", 45}, {"부싯돌", 20}, {"현무암조각", 50}, {"두개골", 3}});
    UM().RefreshAll();
    EXPECT_FALSE(ButtonInteractable("DiggingForce"));
    EXPECT_TRUE(AdShown("DiggingForce"));
    // Held counts: short in red, enough in black; names and needed counts from the table.
    Text* coal = TextAt(Row("DiggingForce", "Costs/Slot0/Icon/Held"));
    EXPECT_EQ(coal->text, "45");
    EXPECT_EQ(coal->color, Color::Hex(0xD01818FF));
    EXPECT_EQ(TextAt(Row("DiggingForce", "Costs/Slot1/Icon/Held"))->color, Color::black());
    EXPECT_EQ(TextAt(Row("DiggingForce", "Costs/Slot2/Name"))->text, "현무암조각");
    EXPECT_EQ(TextAt(Row("DiggingForce", "Costs/Slot2/Needed"))->text, "50");
    EXPECT_EQ(At(Row("DiggingForce", "Costs/Slot2/Icon"))->GetComponent<Image>()->sprite, "item_basalt_chip");

    // The plain purchase refuses while coal is short and takes nothing; the ad purchase below
    // accepts the same holdings.
    EXPECT_FALSE(UM().TryUpgrade(UpgradeType::DiggingForce));
    EXPECT_EQ(Held("석탄"), 45);
    EXPECT_TRUE(UM().TryUpgradeWithAd(UpgradeType::DiggingForce));
    EXPECT_EQ(Character(CharacterType::Mice)->toolsLevel.diggingForceLevel, 1);
    EXPECT_EQ(DiggingLevelOnDisk(), 1);
    // The ad covers the missing five, and the 45 that were held are still spent.
    EXPECT_EQ(Held("석탄"), 0);
    EXPECT_EQ(Held("부싯돌"), 0);
    EXPECT_EQ(Held("현무암조각"), 0);
    EXPECT_EQ(Held("두개골"), 3);
    EXPECT_TRUE(At("LobbyUI/UpgradeUI/WaitingUpgradePanel")->activeSelf());
    // The waiting panel closes by itself; 130 frames are a little over two seconds at 60 a second.
    Frames(130);
    EXPECT_FALSE(At("LobbyUI/UpgradeUI/WaitingUpgradePanel")->activeSelf());
    // Digging gains 1.5 a level, so level 1 reads + 1.5 and the offer for level 2 reads + 3.
    EXPECT_EQ(TextAt(Row("DiggingForce", "Values/Current"))->text, "1 ( + 1.5 )");
    EXPECT_EQ(TextAt(Row("DiggingForce", "Values/Result"))->text, "1 ( + 3 )");
}

// The character screen and the upgrade screen state one figure for one tool: "현재" is what the
// character screen shows, "다음" what it will show after the purchase, and both fit their boxes.
TEST_F(UpgradeScreenTest, TheUpgradeScreenStatesTheCharacterScreensFigures) {
    CharacterUpgradeInfoUI* tools = At("LobbyUI/CharacterUI")->GetComponent<CharacterUIManager>()->characterUpgradeInfoUI;
    ASSERT_NE(tools, nullptr);
    // Pairs the name of a row with the matching text member on the character screen, so one loop
    // can compare the two screens.
    const std::pair<const char*, Text * CharacterUpgradeInfoUI::*> rows[] = {{"DiggingForce", &CharacterUpgradeInfoUI::diggingForce},
                                                                             {"Attack", &CharacterUpgradeInfoUI::attack},
                                                                             {"Speed", &CharacterUpgradeInfoUI::speed},
                                                                             {"Luck", &CharacterUpgradeInfoUI::luck}};
    // Keeps, for each row, the next value shown in the previous pass.
    std::map<std::string, std::string> seenBefore;
    // 0 and 1 are neighbours, which the promise check needs; 9 is the last level with a next one,
    // and 10 is the top.
    for (const int level : {0, 1, 9, 10}) {
        ToolsLevel& levels = Character(CharacterType::Mice)->toolsLevel;
        levels = {level, level, level, level};
        // The levels were written straight into the record, so both screens are refreshed by hand
        // before they are compared.
        UM().RefreshAll();
        tools->Refresh();
        UI::Layout();
        for (const auto& [type, text] : rows) {
            SCOPED_TRACE(std::string(type) + " at level " + std::to_string(level));
            const std::string shown = (tools->*text)->text;
            // Searching backwards from position 0 can match only at the very start, so this is a
            // test for the prefix.
            EXPECT_EQ(shown.rfind("1 ( + ", 0), 0u) << shown;
            EXPECT_EQ(TextAt(Row(type, "Values/Current"))->text, shown);
            // What "다음" promised one level earlier is what the player now reads.
            if (level == 1) {
                // Limited to level 1, because at level 9 the remembered text is still the one from
                // level 1 and promises level 2.
                EXPECT_EQ(seenBefore[type], shown);
            }
            seenBefore[type] = TextAt(Row(type, "Values/Result"))->text;
            if (level == 10) {
                EXPECT_EQ(seenBefore[type], "Max");
            }
            for (const char* part : {"Values/Current", "Values/Result", "Values/CurrentCaption", "Values/ResultCaption", "Name"}) {
                Text* t = TextAt(Row(type, part));
                Rect box;
                ASSERT_TRUE(UI::CanvasRectOf(t->gameObject(), box));
                EXPECT_LE(t->PreferredSize().x, box.width + 1.0f) << part << " \"" << t->text << "\" is too wide";
            }
            Rect current, arrow, result;
            ASSERT_TRUE(UI::CanvasRectOf(At(Row(type, "Values/Current")), current));
            ASSERT_TRUE(UI::CanvasRectOf(At(Row(type, "Values/Arrow")), arrow));
            ASSERT_TRUE(UI::CanvasRectOf(At(Row(type, "Values/Result")), result));
            EXPECT_FALSE(current.Overlaps(arrow));
            EXPECT_FALSE(arrow.Overlaps(result));
        }
    }
}

TEST_F(UpgradeScreenTest, FifteenShortOffersNothingAndChangesNothing) {
    // 35 of 50 coal is fifteen short, which is already too many for the ad offer.
    Hold({{"석탄", 35}, {"부싯돌", 20}, {"현무암조각", 50}});
    UM().RefreshAll();
    EXPECT_FALSE(ButtonInteractable("DiggingForce"));
    EXPECT_FALSE(AdShown("DiggingForce"));
    EXPECT_FALSE(UM().TryUpgrade(UpgradeType::DiggingForce));
    // The manager refuses on its own account, so hiding the ad button is not the sole barrier.
    EXPECT_FALSE(UM().TryUpgradeWithAd(UpgradeType::DiggingForce));
    EXPECT_EQ(Character(CharacterType::Mice)->toolsLevel.diggingForceLevel, 0);
    EXPECT_EQ(Held("석탄"), 35);
    EXPECT_FALSE(At("LobbyUI/UpgradeUI/WaitingUpgradePanel")->activeSelf());
}

TEST_F(UpgradeScreenTest, ExactlyTheCostIsAffordableAndTheTapBuysTheLevel) {
    // These amounts equal the attack cost exactly, so having just enough must count as affordable.
    Hold({{"석탄", 50}, {"부싯돌", 20}, {"두개골", 20}});
    UM().RefreshAll();
    EXPECT_TRUE(ButtonInteractable("Attack"));
    EXPECT_FALSE(AdShown("Attack"));
    EXPECT_EQ(TextAt(Row("Attack", "Costs/Slot0/Icon/Held"))->color, Color::black());
    // A material with no inventory line shows 0.
    EXPECT_EQ(TextAt(Row("Luck", "Costs/Slot2/Icon/Held"))->text, "0");

    TapAt("LobbyUI/UpgradeUI/RowAttack/UpgradeButton");
    Frames(2);
    EXPECT_EQ(Character(CharacterType::Mice)->toolsLevel.AttackLevel, 1);
    // Materials used up lose their inventory line altogether instead of staying in the list with a
    // count of 0.
    EXPECT_TRUE(InventoryDataManager::data()->itemsData.empty());
    // Coal and flint are gone, so no other row is affordable either.
    for (const char* type : {"DiggingForce", "Attack", "Speed", "Luck"}) EXPECT_FALSE(ButtonInteractable(type)) << type;
    EXPECT_EQ(TextAt(Row("Attack", "Values/Current"))->text, "1 ( + 11 )");
    EXPECT_EQ(TextAt(Row("Attack", "Values/Result"))->text, "1 ( + 22 )");
}

TEST_F(UpgradeScreenTest, AtTheTopLevelTheSlotsHideAndTheNextValueReadsMax) {
    Character(CharacterType::Mice)->toolsLevel.diggingForceLevel = 10;
    // With 999 of each of these held, the refusals below come from the top level and not from a
    // shortage.
    Hold({{"석탄", 999}, {"부싯돌", 999}, {"깨진벽돌", 999}});
    UM().RefreshAll();
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(At(Row("DiggingForce", "Costs/Slot" + std::to_string(i)))->activeSelf());
    EXPECT_EQ(TextAt(Row("DiggingForce", "Values/Result"))->text, "Max");
    // Ten levels at 1.5 each make + 15.
    EXPECT_EQ(TextAt(Row("DiggingForce", "Values/Current"))->text, "1 ( + 15 )");
    EXPECT_FALSE(ButtonInteractable("DiggingForce"));
    EXPECT_FALSE(AdShown("DiggingForce"));
    EXPECT_FALSE(UM().TryUpgrade(UpgradeType::DiggingForce));
    EXPECT_FALSE(UM().TryUpgradeWithAd(UpgradeType::DiggingForce));
    EXPECT_EQ(Held("석탄"), 999);
}

TEST_F(UpgradeScreenTest, TheAdButtonsOwnClickGrantsTheLevelWithoutAnAd) {
    Hold({{"석탄", 45}, {"부싯돌", 20}, {"현무암조각", 50}});
    UM().RefreshAll();
    ASSERT_TRUE(AdShown("DiggingForce"));
    EXPECT_TRUE(Pressable("LobbyUI/UpgradeUI/RowDiggingForce/UpgradeWithAdButton"));
    At(Row("DiggingForce", "UpgradeWithAdButton"))->GetComponent<UpgradeWithAdButton>()->OnClick();
    // No frame runs between the click and this check, so without test ads the level is granted
    // within OnClick itself.
    EXPECT_EQ(Character(CharacterType::Mice)->toolsLevel.diggingForceLevel, 1);
    EXPECT_EQ(Held("석탄"), 0);
}

TEST_F(UpgradeScreenTest, TheAdOfferGrantsTheLevelAtTheEndOfTheAdUnlessTheMaterialsFellFifteenShort) {
    // From here the ad button leads to a test ad, and the reward waits for its end.
    UseTestAds();
    // Five short, and the ad plays to its end: the level, what was held used up.
    Hold({{"석탄", 45}, {"부싯돌", 20}, {"현무암조각", 50}});
    UM().RefreshAll();
    ASSERT_TRUE(AdShown("DiggingForce"));
    // Its label fits the button.
    Text* label = TextAt(Row("DiggingForce", "UpgradeWithAdButton/Label"));
    UI::Layout();
    Rect box;
    ASSERT_TRUE(UI::CanvasRectOf(label->gameObject(), box));
    EXPECT_LE(label->PreferredSize().x, box.width + 1.0f) << label->text;
    TapAt(Row("DiggingForce", "UpgradeWithAdButton"));
    // Once tapped, the button cannot be pressed again while the ad is on its way.
    EXPECT_FALSE(Pressable(Row("DiggingForce", "UpgradeWithAdButton")));
    // Wait for the start before the end: before the ad begins none is playing either, so the
    // second wait alone would succeed at once.
    ASSERT_TRUE(RunUntilAd([] { return AdPlaying() != nullptr; }));
    ASSERT_TRUE(RunUntilAd([] { return AdPlaying() == nullptr; }));
    EXPECT_EQ(Character(CharacterType::Mice)->toolsLevel.diggingForceLevel, 1);
    EXPECT_EQ(Held("석탄"), 0);

    // At the next level, the materials change while the ad plays so that 15 or more are
    // missing when the reward comes: nothing is granted and nothing is taken.
    Hold({{"석탄", 45}, {"부싯돌", 20}, {"현무암조각", 50}});
    UM().RefreshAll();
    ASSERT_TRUE(AdShown("DiggingForce")) << "five short for level 2";
    TapAt(Row("DiggingForce", "UpgradeWithAdButton"));
    ASSERT_TRUE(RunUntilAd([] { return AdPlaying() != nullptr; }));
    // Leaves 25 of the 45 coal, so the gap grows from 5 to 25 after the offer was accepted. The
    // materials must therefore be counted again when the reward arrives.
    InventoryDataManager::data()->RemoveData({"석탄", 20});
    ASSERT_TRUE(RunUntilAd([] { return AdPlaying() == nullptr; }));
    EXPECT_EQ(Character(CharacterType::Mice)->toolsLevel.diggingForceLevel, 1);
    EXPECT_EQ(Held("석탄"), 25);
    EXPECT_EQ(Held("부싯돌"), 20);
}

TEST_F(UpgradeScreenTest, TheTutorialShowsOnTheFirstOpeningOnly) {
    // SetUp has already opened the screen with the tutorial marked as seen, so it is closed and
    // the flag cleared to repeat a first opening.
    At("LobbyUI/UpgradeUI")->SetActive(false);
    Settings::Current().SetTutorial_Upgrade(false);
    Open();
    EXPECT_TRUE(At("LobbyUI/UpgradeUI/UpgradeTutorial")->activeSelf());
    // The flag is set while the tutorial is still up, so it does not depend on the player closing
    // it.
    EXPECT_TRUE(Settings::Current().Tutorial_Upgrade());
    // Hidden by hand, so that if it were up after the next Open, that opening would have shown it
    // again.
    At("LobbyUI/UpgradeUI/UpgradeTutorial")->SetActive(false);
    At("LobbyUI/UpgradeUI")->SetActive(false);
    Open();
    EXPECT_FALSE(At("LobbyUI/UpgradeUI/UpgradeTutorial")->activeSelf());
}
