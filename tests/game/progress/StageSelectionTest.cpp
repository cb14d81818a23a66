// The stage selection in the real lobby: open floors, the preview, the confirmation and the
// help pages.
#include <gtest/gtest.h>

#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "game/progress/LobbyFixture.h"
#include "game/data/Medals.h"
#include "game/stage/StageInfoAssets.h"
#include "game/stage/StageSelectionView.h"

using namespace engine;

// Plays through the stage selection from the lobby's start button to the confirmed start, and also
// turns the help pages. The saved stage of the selected character decides which floors open, so
// the tests write it before they enter. A first tap on an open floor previews it, a second asks in
// PlayDoubleCheckPanel, and OK hands the floor to GameManager. The help tests skip the selection
// and work on the lobby's TutorialPlayer, whose text follows the input device used last.
class StageSelectionTest : public LobbyTest {
protected:
    static constexpr const char* kView = "LobbyUI/StageSelectUI";
    std::string View(const std::string& rest) { return std::string(kView) + "/" + rest; }
    // Floor numbers are padded to two digits: 3 gives StageButton03 and 12 gives StageButton12.
    std::string ButtonPath(int stage) {
        return View(std::string("StageList/Content/StageButton") + (stage < 10 ? "0" : "") + std::to_string(stage));
    }
    // Set saved stages and medals before calling this, since the screen opens with them. A
    // character that can be started must be selected, or the start button is not shown to tap.
    void OpenSelection() {
        EnterLobby();
        TapAt("LobbyUI/CharacterUI/StartStageButton");
        Frames(1);
        ASSERT_TRUE(At(kView)->activeInHierarchy());
    }
    StageSelectionView& SV() { return *StageSelectionView::instance; }
};

TEST_F(StageSelectionTest, OnlyTheFloorsUpToTheSavedStageOpen) {
    // A saved stage of 3 means floors 1 to 3 are open and floor 4 is the first locked one.
    Record()->SetStageSaved(CharacterType::Mice, 3);
    // Floor 2 cleared with a medal; floor 1 open and never won, floor 3 just opened.
    Medals::Record(kNick, 2, static_cast<int32_t>(CharacterType::Mice), {true, false, false}, 0, 3);
    OpenSelection();
    // The loop below walks sixteen buttons by path, so a wrong count ends the test here.
    ASSERT_EQ(SV().stageViews.size(), 16u);
    for (int stage = 1; stage <= 16; ++stage) {
        SCOPED_TRACE(stage);
        GameObject* button = At(ButtonPath(stage));
        const bool open = stage <= 3;
        EXPECT_EQ(button->GetComponent<Selectable>()->interactable, open);
        EXPECT_EQ(button->GetComponent<Image>()->sprite, open ? "ui_stage_button" : "ui_stage_button_locked");
        // An open floor with nothing won shows its number on its face; a won one its medals.
        GameObject* number = At(ButtonPath(stage) + "/Number");
        // Floors 1 and 3 show the number, floor 2 hides it behind its medals, and 4 to 16 hide it
        // because they are locked.
        EXPECT_EQ(number->activeSelf(), open && stage != 2);
        EXPECT_EQ(number->GetComponent<Text>()->text, std::to_string(stage));
        EXPECT_EQ(TextAt(ButtonPath(stage) + "/Medals")->text.empty(), stage != 2);
    }
    // A locked floor selects nothing, but a tap on it says which floor opens it, for a while.
    At(ButtonPath(4))->GetComponent<StageSelectButton>()->OnButtonClick();
    EXPECT_EQ(SV().stageSelected(), 0);
    EXPECT_EQ(TextAt(View("StagePreviewPanel/StageHint"))->text, "열린 층을 눌러 고르세요");
    // The direct OnButtonClick left the hint as it was; a real tap on the same locked floor is
    // what changes it.
    TapAt(ButtonPath(4));
    EXPECT_EQ(SV().stageSelected(), 0);
    EXPECT_EQ(TextAt(View("StagePreviewPanel/StageHint"))->text, "4층은 3층을 클리어하면 열려요");
    // At 60 frames a second these 240 frames are four seconds, after which the usual hint must be
    // back.
    Frames(60 * 4);
    EXPECT_EQ(TextAt(View("StagePreviewPanel/StageHint"))->text, "열린 층을 눌러 고르세요");
}

TEST_F(StageSelectionTest, AFreshMouseOpensWithNothingPreviewed) {
    OpenSelection();
    // The fixture saved stage 1 for the mouse, so floor 1 is open, but it still has to be chosen
    // by the player.
    EXPECT_EQ(SV().stageSelected(), 0);
    EXPECT_FALSE(At(View("StagePreviewPanel/PreviewStartButton"))->activeSelf());
    EXPECT_EQ(TextAt(View("StagePreviewPanel/StageTitle"))->text, "층을 고르세요");
    EXPECT_TRUE(At(ButtonPath(1))->GetComponent<StageSelectButton>()->isActivated());
    EXPECT_FALSE(At(ButtonPath(2))->GetComponent<StageSelectButton>()->isActivated());
}

TEST_F(StageSelectionTest, AFreshMouseOnKeysFindsTheFirstFloorUnderTheMainKey) {
    EnterLobby();
    Input::InjectKey(KeyCode::Return);  // the lobby's 출발
    Frames(3);
    ASSERT_TRUE(At(kView)->activeInHierarchy());
    EXPECT_EQ(SV().stageSelected(), 0);
    // Key focus and selection are separate: the focus already rests on floor 1 while stageSelected
    // is still 0.
    EXPECT_EQ(UI::keyFocus(), At(ButtonPath(1)));
    // This press selects the focused floor, and the next one asks for confirmation, just as a
    // first and a second tap do.
    Input::InjectKey(KeyCode::Return);
    Frames(3);
    EXPECT_EQ(SV().stageSelected(), 1);
    Input::InjectKey(KeyCode::Return);
    Frames(3);
    EXPECT_TRUE(At(View("PlayDoubleCheckPanel"))->activeInHierarchy());
}

TEST_F(StageSelectionTest, OneTapPreviewsASecondAsksAndOkStartsTheStage) {
    Record()->SetStageSaved(CharacterType::Mice, 3);
    OpenSelection();
    TapAt(ButtonPath(2));
    EXPECT_EQ(SV().stageSelected(), 2);
    EXPECT_EQ(TextAt(View("StagePreviewPanel/ChapterTitle"))->text, "화산지대");
    EXPECT_EQ(TextAt(View("StagePreviewPanel/StageTitle"))->text, "2 층");
    EXPECT_EQ(At(View("StagePreviewPanel/StagePreview"))->GetComponent<Image>()->sprite, "stage_02");
    GameObject* drops = At(View("StagePreviewPanel/ItemDropList/Viewport/Content"));
    // The expected count comes from the stage's own drop list, so editing that list does not break
    // the test.
    EXPECT_EQ(drops->transform().children().size(), StageInfoAssets::GetStageInfo(2)->dropItemList.size());
    EXPECT_FALSE(At(View("PlayDoubleCheckPanel"))->activeSelf());
    // The previewed floor shows its own start and says a second tap starts it too.
    EXPECT_TRUE(At(View("StagePreviewPanel/PreviewStartButton"))->activeInHierarchy());
    EXPECT_EQ(TextAt(View("StagePreviewPanel/StageHint"))->text, "한 번 더 누르거나 출발을 누르세요");

    // Previewing another floor and coming back rebuilds the drops without doubling them.
    TapAt(ButtonPath(1));
    TapAt(ButtonPath(2));
    Frames(1);
    EXPECT_EQ(drops->transform().children().size(), StageInfoAssets::GetStageInfo(2)->dropItemList.size());

    // Floor 2 is already the previewed one, so this tap asks for confirmation instead of
    // previewing.
    TapAt(ButtonPath(2));
    EXPECT_TRUE(At(View("PlayDoubleCheckPanel"))->activeInHierarchy());
    EXPECT_EQ(TextAt(View("PlayDoubleCheckPanel/StageText"))->text, "2 층");
    // Cancel closes it; the second tap opens it again.
    TapAt(View("PlayDoubleCheckPanel/CancelButton"));
    EXPECT_FALSE(At(View("PlayDoubleCheckPanel"))->activeSelf());
    TapAt(View("StagePreviewPanel/PreviewStartButton"));  // the same as the second tap
    ASSERT_TRUE(At(View("PlayDoubleCheckPanel"))->activeInHierarchy());
    TapAt(View("PlayDoubleCheckPanel/OKButton"));
    // The confirmed start is read from the game state and the current stage; the test does not
    // wait for a stage to load.
    EXPECT_EQ(GameManager::gameState(), GameState::StartStage);
    EXPECT_EQ(GameManager::currentStage, 2);
    EXPECT_EQ(GameSession::characterSelected, CharacterType::Mice);
}

TEST_F(StageSelectionTest, EscapeClosesTheTopmostPanelFirst) {
    Record()->SetStageSaved(CharacterType::Mice, 2);
    OpenSelection();
    TapAt(ButtonPath(1));
    // The first tap previewed floor 1, and this one opens the confirmation over the selection,
    // which gives Escape two layers to close.
    TapAt(ButtonPath(1));
    ASSERT_TRUE(At(View("PlayDoubleCheckPanel"))->activeInHierarchy());
    Input::InjectKey(KeyCode::Escape);
    Frames(3);
    EXPECT_FALSE(At(View("PlayDoubleCheckPanel"))->activeSelf());
    EXPECT_TRUE(At(kView)->activeSelf());
    // With the confirmation gone, the same key now closes the selection itself.
    Input::InjectKey(KeyCode::Escape);
    Frames(3);
    EXPECT_FALSE(At(kView)->activeSelf());
}

TEST_F(StageSelectionTest, ANewcomerStartsFromItsFirstFloor) {
    Character(CharacterType::Laila)->isAvailable = true;
    Record()->SetStageSaved(CharacterType::Laila, 1);
    EnterLobby();
    TapAt("LobbyUI/CharacterUI/NextCharacterButton");
    TapAt("LobbyUI/CharacterUI/StartStageButton");
    Frames(1);
    // Laila has the same saved stage as the mouse in AFreshMouseOpensWithNothingPreviewed, yet her
    // first floor is previewed at once.
    EXPECT_EQ(SV().stageSelected(), 1);
    EXPECT_EQ(TextAt(View("StagePreviewPanel/StageTitle"))->text, "1 층");
    EXPECT_TRUE(At(ButtonPath(1))->GetComponent<StageSelectButton>()->isActivated());
}

TEST_F(StageSelectionTest, TheHelpPagesTurnAndOnlyTheirOwnIndicesOpenThem) {
    EnterLobby();
    auto* help = At("LobbyUI/TutorialUI")->GetComponent<TutorialPlayer>();
    // There are thirteen pages with indices 0 to 12, so 13 and -1 lie just outside either end and
    // must not open the screen.
    help->PlayTutorial(13);
    help->PlayTutorial(-1);
    EXPECT_FALSE(At("LobbyUI/TutorialUI")->activeSelf());
    TapAt("LobbyUI/CharacterUI/HelpButton");
    ASSERT_TRUE(At("LobbyUI/TutorialUI")->activeSelf());
    ASSERT_EQ(help->tutorials.size(), 13u);
    EXPECT_EQ(TextAt("LobbyUI/TutorialUI/Title")->text, "조작방법");
    // The page text counts from one while help->page counts from zero.
    EXPECT_EQ(TextAt("LobbyUI/TutorialUI/PageText")->text, "1 / 13");
    TapAt("LobbyUI/TutorialUI/PrevPageButton");
    // Going back from the first page stays there instead of wrapping to the last.
    EXPECT_EQ(help->page, 0);
    for (int i = 0; i < 10; ++i) TapAt("LobbyUI/TutorialUI/NextPageButton");
    EXPECT_EQ(TextAt("LobbyUI/TutorialUI/Title")->text, "도구강화");
    // Ten taps led to index 10; five more would make 15, so the pages must stop at 12.
    for (int i = 0; i < 5; ++i) TapAt("LobbyUI/TutorialUI/NextPageButton");
    EXPECT_EQ(help->page, 12);
    EXPECT_EQ(TextAt("LobbyUI/TutorialUI/Title")->text, "수집");
    TapAt("LobbyUI/TutorialUI/ClosePageButton");
    EXPECT_FALSE(At("LobbyUI/TutorialUI")->activeSelf());
}

TEST_F(StageSelectionTest, TheControlsPagesSpeakOfWhatThePlayerLastUsed) {
    EnterLobby();
    auto* help = At("LobbyUI/TutorialUI")->GetComponent<TutorialPlayer>();
    TapAt("LobbyUI/CharacterUI/HelpButton");
    ASSERT_TRUE(help->gameObject()->activeSelf());
    // Opened by a tap: the stick and the button, as the page was written.
    EXPECT_NE(help->discription->text.find("좌측 하단에 있는 조이스틱으로"), std::string::npos) << help->discription->text;
    // A key: the same page in the keys' words, at once.
    Input::InjectKey(KeyCode::RightArrow);
    Frames(2);
    EXPECT_NE(help->discription->text.find("방향키(또는 W A S D)로"), std::string::npos) << help->discription->text;
    // The old word has to be gone as well, so the key wording replaces the stick wording and is
    // not just added to it.
    EXPECT_EQ(help->discription->text.find("조이스틱"), std::string::npos);
    help->ShowPage(1);
    EXPECT_NE(help->discription->text.find("Space 키(또는 J)로"), std::string::npos) << help->discription->text;
    // A controller's button: its words.
    Input::InjectGamepadButton(GamepadButton::West, true);
    // The button is held for one frame and then released, so it does not stay down for the rest of
    // the test.
    Frames(1);
    Input::InjectGamepadButton(GamepadButton::West, false);
    Frames(1);
    EXPECT_NE(help->discription->text.find("패드의 아래쪽 버튼으로"), std::string::npos) << help->discription->text;
    // Pages that name no control read the same whatever was used.
    help->ShowPage(2);
    // The stored description is shown unchanged here, even though a controller was used last.
    EXPECT_EQ(help->discription->text, help->tutorials[2].description);
}
