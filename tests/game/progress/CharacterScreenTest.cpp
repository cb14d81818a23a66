// The character screen in the real lobby: names, numbers, locked characters and the arrows.
#include <gtest/gtest.h>

#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "game/progress/CharacterUIManager.h"
#include "game/progress/LobbyFixture.h"

using namespace engine;

// Runs the character screen inside the loaded lobby scene and compares its texts, previews and
// buttons with the account record behind them. A test changes the record first where it needs to,
// then EnterLobby loads the scene and the widgets are read by path below LobbyUI/CharacterUI. The
// selection lives in GameSession::characterSelected, which the arrows, the preview and the tests
// share. Some steps tap the screen as a player would, others call the component directly.
class CharacterScreenTest : public LobbyTest {
protected:
    // The predicate is static and outlives the test that set it, so it is cleared here; otherwise
    // a later test would judge pieces by a rule it never chose.
    void TearDown() override {
        CharacterStatsUI::isHeroicPiece = nullptr;
        LobbyTest::TearDown();
    }
    static constexpr const char* kScreen = "LobbyUI/CharacterUI";
    std::string Screen(const std::string& rest) { return std::string(kScreen) + "/" + rest; }
    CharacterUIManager& CM() { return *At(kScreen)->GetComponent<CharacterUIManager>(); }
    // A child under a hidden parent counts as down here, even if its own active flag is set.
    bool Up(const std::string& rest) { return At(Screen(rest))->activeInHierarchy(); }
    std::vector<std::string> Numbers() {
        std::vector<std::string> out;
        for (const char* n : {"StatsPanel/HpValue", "StatsPanel/MoveSpeedValue", "StatsPanel/ColdResistanceValue", "StatsPanel/MentalityValue",
                              "ToolsPanel/DiggingForceValue", "ToolsPanel/AttackValue", "ToolsPanel/SpeedValue", "ToolsPanel/LuckValue"})
            out.push_back(TextAt(Screen(n))->text);
        return out;
    }
};

TEST_F(CharacterScreenTest, EnteringWithNoSelectionShowsTheMouseWithItsNumbers) {
    Record()->piecesOfStory[3] = true;  // one Heroic piece
    Record()->piecesOfStory[7] = true;  // and one that is not
    CharacterStatsUI::isHeroicPiece = [](int32_t piece) { return piece == 3; };
    Character(CharacterType::Mice)->toolsLevel.AttackLevel = 2;
    Character(CharacterType::Mice)->stageLastPlayed = 3;
    EnterLobby();
    EXPECT_EQ(GameSession::characterSelected, CharacterType::Mice);
    EXPECT_EQ(TextAt(Screen("NameText"))->text, "마이스");
    EXPECT_TRUE(Up("Preview/MicePreview"));
    EXPECT_FALSE(Up("Preview/MicePreviewLocked"));
    // In the order of Numbers(), stats first and then tools. Attack stands at level 2 and reads +
    // 22, eleven a level; the three tools left at level 0 read + 0.
    const std::vector<std::string> expected = {"3 ( + 0.375 )", "3 ( + 0 )", "1 ( + 0 )", "3 ( + 0 )",
                                               "1 ( + 0 )", "1 ( + 22 )", "1 ( + 0 )", "1 ( + 0 )"};
    EXPECT_EQ(Numbers(), expected);
    EXPECT_TRUE(Up("StartStageButton"));
    EXPECT_FALSE(Up("StartStageButtonLocked"));
    EXPECT_FALSE(Up("OpenConditionPanel"));
    EXPECT_EQ(TextAt(Screen("AvailableOnly/LastStage/StageText"))->text, "화산지대 3층");
    EXPECT_EQ(At(Screen("AvailableOnly/LastStage/StageIcon"))->GetComponent<Image>()->sprite, "stage_03");
    // A level bought in the upgrade screen shows when the screen is back on top.
    Character(CharacterType::Mice)->toolsLevel.diggingForceLevel = 1;
    // No Refresh is called, so one frame has to be enough for the screen to pick up the new level
    // by itself.
    Frames(1);
    EXPECT_EQ(TextAt(Screen("ToolsPanel/DiggingForceValue"))->text, "1 ( + 1.5 )");
}

TEST_F(CharacterScreenTest, ALockedCharacterShowsItsConditionAndCannotStart) {
    EnterLobby();
    // Laila was not made available, yet the arrow still selects her: a locked character can be
    // looked at but not started.
    TapAt(Screen("NextCharacterButton"));
    EXPECT_EQ(GameSession::characterSelected, CharacterType::Laila);
    EXPECT_EQ(TextAt(Screen("NameText"))->text, "라일라");
    EXPECT_TRUE(Up("Preview/LailaPreviewLocked"));
    EXPECT_FALSE(Up("Preview/LailaPreview"));
    EXPECT_FALSE(Up("Preview/MicePreview"));
    EXPECT_EQ(Numbers(), std::vector<std::string>(8, "???"));
    EXPECT_TRUE(Up("OpenConditionPanel"));
    EXPECT_EQ(TextAt(Screen("OpenConditionPanel/ConditionText"))->text, "[ 마이스 ] 로 \n 모든 층 클리어 ");
    EXPECT_FALSE(Up("StartStageButton"));
    EXPECT_TRUE(Up("StartStageButtonLocked"));
    // The check above found this button shown, so false here means that it is not interactable.
    EXPECT_FALSE(Pressable(Screen("StartStageButtonLocked")));
    EXPECT_FALSE(Up("AvailableOnly"));
}

TEST_F(CharacterScreenTest, TheArrowsStopAtBothEnds) {
    EnterLobby();
    CM().Prev();
    EXPECT_EQ(GameSession::characterSelected, CharacterType::Mice);
    // Three steps reach Ailey and the other two must change nothing. If the selection wrapped
    // round the four characters, five steps would end on Laila.
    for (int i = 0; i < 5; ++i) CM().Next();
    EXPECT_EQ(GameSession::characterSelected, CharacterType::Ailey);
    EXPECT_EQ(TextAt(Screen("NameText"))->text, "에일리");
    EXPECT_EQ(TextAt(Screen("OpenConditionPanel/ConditionText"))->text, "[ 드릴깨비조 ] 로 \n 모든 층 클리어 ");
}

TEST_F(CharacterScreenTest, ThePreviewFallsBackToTheHighestAvailableCharacterBelow) {
    Character(CharacterType::Laila)->isAvailable = true;
    EnterLobby();
    auto* preview = At(Screen("Preview"))->GetComponent<CharacterPreview>();
    // DrillGgabijo is locked, so SwitchPreviewModel has to move the shared selection itself down
    // to Laila, not merely show her model.
    GameSession::characterSelected = CharacterType::DrillGgabijo;
    preview->SwitchPreviewModel();
    EXPECT_EQ(GameSession::characterSelected, CharacterType::Laila);
    EXPECT_TRUE(Up("Preview/LailaPreview"));
    EXPECT_FALSE(Up("Preview/DrillGgabijoPreviewLocked"));
    // None has no character below it to fall back to, so the result is Mice, although Laila is
    // available too.
    GameSession::characterSelected = CharacterType::None;
    preview->SwitchPreviewModel();
    EXPECT_EQ(GameSession::characterSelected, CharacterType::Mice);
}

TEST_F(CharacterScreenTest, TheTalkBoxTypesALineOfTheCharacterAndATapShowsItWhole) {
    EnterLobby();
    auto* talk = At(Screen("TalkBox"))->GetComponent<CharacterTalkBoxUI>();
    const auto& lines = talk->characterScripts[1];
    EXPECT_NE(std::find(lines.begin(), lines.end(), talk->target), lines.end()) << talk->target;
    // The frames run by EnterLobby have already advanced the typing, so the line is started afresh
    // and one frame later must still be incomplete.
    talk->Refresh();
    Frames(1);
    EXPECT_NE(talk->_text->text, talk->target);  // still typing
    // TapAt runs just one frame after the tap, so the full text comes from the tap and not from
    // waiting.
    TapAt(Screen("TalkBox"));
    EXPECT_EQ(talk->_text->text, talk->target);
}

TEST_F(CharacterScreenTest, TheNumbersAndNamesFitTheirBoxesAtTheLargestValues) {
    // Every piece found and heroic, long stats, every tool at its top level, each character up.
    for (size_t i = 0; i < Record()->piecesOfStory.size(); ++i) Record()->piecesOfStory[i] = true;
    CharacterStatsUI::isHeroicPiece = [](int32_t) { return true; };
    for (CharacterType who : {CharacterType::Mice, CharacterType::Laila, CharacterType::DrillGgabijo, CharacterType::Ailey}) {
        auto c = Character(who);
        c->isAvailable = true;
        c->stats = {1234.567f, 12.125f, 123.375f, 1234.5f};
        c->toolsLevel.diggingForceLevel = c->toolsLevel.AttackLevel = c->toolsLevel.speedLevel = c->toolsLevel.luckLevel = 10;
    }
    Character(CharacterType::Mice)->stageLastPlayed = 16;
    EnterLobby();
    for (int who = 0; who < 4; ++who) {
        SCOPED_TRACE(TextAt(Screen("NameText"))->text);
        // The frame brings the texts up to the new selection and Layout settles the boxes;
        // measured earlier, they could still belong to the previous character.
        Frames(1);
        UI::Layout();
        for (const char* n : {"StatsPanel/HpValue", "StatsPanel/MoveSpeedValue", "StatsPanel/ColdResistanceValue",
                              "StatsPanel/MentalityValue", "ToolsPanel/DiggingForceValue", "ToolsPanel/AttackValue",
                              "ToolsPanel/SpeedValue", "ToolsPanel/LuckValue", "NameText", "AvailableOnly/LastStage/StageText"}) {
            Text* t = TextAt(Screen(n));
            Rect box;
            ASSERT_TRUE(UI::CanvasRectOf(t->gameObject(), box));
            // One line, never a bracket wrapped onto a second, and inside the box.
            EXPECT_EQ(t->Lines().lines.size(), 1u) << n << " \"" << t->text << "\"";
            // One unit of slack is allowed: in a box 100 wide a text of 100.8 passes and one of
            // 101.5 fails.
            EXPECT_LE(t->PreferredSize().x, box.width + 1.0f) << n << " \"" << t->text << "\"";
            EXPECT_LE(t->PreferredSize().y, box.height + 1.0f) << n << " \"" << t->text << "\"";
        }
        // The name keeps clear of the diary button beside it.
        Rect name, diary;
        UI::CanvasRectOf(At(Screen("NameText")), name);
        UI::CanvasRectOf(At(Screen("DiaryButton")), diary);
        EXPECT_FALSE(name.Overlaps(diary));
        CM().Next();
    }
    // The fourth Next had nowhere to go, so this reads Ailey's value. Its first closing bracket
    // must also be its final character, so nothing trails the bonus.
    EXPECT_EQ(TextAt(Screen("StatsPanel/HpValue"))->text.find(")"), TextAt(Screen("StatsPanel/HpValue"))->text.size() - 1);
}

TEST_F(CharacterScreenTest, ACharacterThatNeverPlayedSaysSo) {
    Character(CharacterType::Mice)->stageLastPlayed = 16;
    Character(CharacterType::Laila)->isAvailable = true;
    EnterLobby();
    EXPECT_EQ(TextAt(Screen("AvailableOnly/LastStage/StageText"))->text, "잔해더미 16층");
    CM().Next();
    EXPECT_EQ(TextAt(Screen("AvailableOnly/LastStage/StageText"))->text, "기록 없음");
    EXPECT_FALSE(At(Screen("AvailableOnly/LastStage/StageIcon"))->GetComponent<Image>()->enabled());
    CM().Prev();
    // Both characters share this one Image, so going back to Mice must switch it on again.
    EXPECT_TRUE(At(Screen("AvailableOnly/LastStage/StageIcon"))->GetComponent<Image>()->enabled());
}
