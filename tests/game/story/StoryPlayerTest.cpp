// The story player's timings (a press is accepted only after half a second, never during a fade
// or shake), its pop-ups, automatic pages and end effects; the narration typed over the page.
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "engine/core/Prefs.h"
#include "game/story/TextTypingEffect.h"
#include "tests/game/story/StoryFixture.h"

using namespace engine;

namespace {
class StoryPlayerTest : public StoryTest {};
}  // namespace

TEST_F(StoryPlayerTest, AOnePageSceneEndsAtTheFirstPressAcceptedAfterHalfASecond) {
    const Story scene = Scene(1);
    Player().StartStory(&scene);
    EXPECT_FALSE(StoryPlayer::isStoryFinished());
    EXPECT_EQ(Play(), PlayState::Paused);
    Player().OnNextButton();  // the next control is not shown yet
    Frames(29);
    Player().OnNextButton();
    EXPECT_FALSE(StoryPlayer::isStoryFinished());
    Frames(1);  // 30 steps of 0.0167 reach half a second
    EXPECT_TRUE(UI::IsShown(Player().nextButton));
    Player().OnNextButton();
    EXPECT_TRUE(StoryPlayer::isStoryFinished());
    EXPECT_EQ(Play(), PlayState::Play);
    EXPECT_FALSE(Player().gameObject()->activeSelf());
}

TEST_F(StoryPlayerTest, TheLastPageRaisesThePopUpAndASecondEndStoryEndsTheScene) {
    const Story scene = Scene(2, StoryEffectType::None, StoryEffectType::None, "Choice_Mice_1");
    Player().StartStory(&scene);
    Frames(30);
    Player().OnNextButton();
    EXPECT_EQ(Player()._page, 1);
    EXPECT_EQ(Player().narration->gameObject()->GetComponent<TextTypingEffect>()->originText, "쪽 2");
    Frames(30);
    Player().OnNextButton();
    ASSERT_NE(Player()._popUp.get(), nullptr);
    EXPECT_EQ(Player()._popUp->transform().parent(), &Player().transform());
    EXPECT_FALSE(Player().skipButton->activeSelf());
    EXPECT_FALSE(StoryPlayer::isStoryFinished());
    Player().EndStory();
    EXPECT_TRUE(StoryPlayer::isStoryFinished());
    // The next scene clears the pop-up left over.
    const Story next = Scene(1);
    Player().StartStory(&next);
    Frames(1);
    EXPECT_EQ(Player()._popUp.get(), nullptr);
}

TEST_F(StoryPlayerTest, SkippingARaisesThePopUpAtOnceOnTheLastPage) {
    const Story scene = Scene(3, StoryEffectType::None, StoryEffectType::None, "Choice_Mice_1");
    Player().StartStory(&scene);
    Player().EndStory();  // the skip control
    EXPECT_EQ(Player()._page, 2);
    EXPECT_NE(Player()._popUp.get(), nullptr);
    EXPECT_FALSE(StoryPlayer::isStoryFinished());
}

TEST_F(StoryPlayerTest, PressesAreRefusedWhileAFadeOrAShakeRuns) {
    Story scene = Scene(3, StoryEffectType::FadeIn);
    scene.pages[1].effectType = PageEffectType::Shake;
    Player().StartStory(&scene);
    Frames(30);  // the next control is back, but the fade-in takes 60 frames
    Player().OnNextButton();
    EXPECT_EQ(Player()._page, 0);
    // The narration fades in with its picture.
    EXPECT_NEAR(Player().narrationBox->GetComponent<CanvasGroup>()->alpha, Player().image->color.a, 1e-6f);
    EXPECT_LT(Player().image->color.a, 0.6f);
    Frames(30);
    EXPECT_FLOAT_EQ(Player().image->color.a, 1.0f);
    Player().OnNextButton();
    EXPECT_EQ(Player()._page, 1);
    Frames(30);  // the shake lasts as long as the delay: both are over now
    Player().OnNextButton();
    EXPECT_EQ(Player()._page, 2);
}

TEST_F(StoryPlayerTest, AnAutomaticPageMovesOnByItselfAfterAbout180Frames) {
    Story scene = Scene(2);
    scene.pages[1].effectType = PageEffectType::AutoNext;
    Player().StartStory(&scene);
    Frames(30);
    Player().OnNextButton();
    EXPECT_FALSE(Player().nextButton->activeSelf());
    Frames(170);
    EXPECT_FALSE(StoryPlayer::isStoryFinished());
    Frames(15);
    EXPECT_TRUE(StoryPlayer::isStoryFinished());  // it was the last page
}

TEST_F(StoryPlayerTest, AFadeInAtTheEndLeavesTheLastPageShownAtFullOpacity) {
    const Story scene = Scene(1, StoryEffectType::None, StoryEffectType::FadeIn);
    Player().StartStory(&scene);
    Frames(30);
    Player().OnNextButton();
    EXPECT_TRUE(StoryPlayer::isStoryFinished());
    Frames(70);
    EXPECT_TRUE(Player().gameObject()->activeSelf());
    EXPECT_FLOAT_EQ(Player().image->color.a, 1.0f);
    EXPECT_EQ(Player().image->sprite, "story_burrow");
}

TEST_F(StoryPlayerTest, LookupsMissForOtherCharactersAndUnknownScenes) {
    EXPECT_EQ(StoryAssets::GetStory(CharacterType::None, 0), nullptr);
    EXPECT_EQ(StoryAssets::GetStory(CharacterType::Laila, 99), nullptr);
    ASSERT_NE(StoryAssets::GetStory(CharacterType::Laila, 0), nullptr);
    EXPECT_EQ(StoryAssets::GetStory(CharacterType::Laila, 0)->characterType, CharacterType::Laila);
    EXPECT_EQ(StoryAssets::GetStageStory(CharacterType::Ailey, "Stage04_After")->name, "Ailey_Stage04_After");
    EXPECT_EQ(StoryAssets::GetStageStory(CharacterType::None, "Stage04_After"), nullptr);
    EXPECT_EQ(StoryAssets::GetStageStory(CharacterType::Mice, "Stage99_After"), nullptr);
    // Idle, the controls do nothing; a start with no scene leaves the player idle.
    Player().OnNextButton();
    Player().EndStory();
    Player().StartStory(nullptr);
    EXPECT_TRUE(StoryPlayer::isStoryFinished());
}

TEST_F(StoryPlayerTest, TheNarrationTypesOutAndATapShowsItWhole) {
    GameObject* go = CreateGameObject("Line");
    auto* text = go->AddComponent<Text>();
    text->text = "지상을 보고싶어";
    go->SetActive(false);
    GameObject* shownAfter = CreateGameObject("Arrow");
    auto* typing = go->AddComponent<TextTypingEffect>();
    typing->typingDelay = 0.1f;  // three frames a letter
    typing->gameObjectsForToggle = {shownAfter};
    go->SetActive(true);
    EXPECT_EQ(text->text, "");
    Frames(3);
    EXPECT_EQ(text->text, "지");
    Frames(6);
    EXPECT_EQ(text->text, "지상을");
    EXPECT_TRUE(shownAfter->activeSelf());  // nothing is reset when typing starts
    typing->OnPointerClick({});
    EXPECT_EQ(text->text, "지상을 보고싶어");
    EXPECT_FALSE(typing->isTyping());
    EXPECT_TRUE(shownAfter->activeSelf());  // toggleNormalON false: shown
    typing->toggleNormalON = true;
    typing->Restart();
    Frames(8 * 3 + 2);
    EXPECT_EQ(text->text, "지상을 보고싶어");
    EXPECT_FALSE(shownAfter->activeSelf());
}

TEST_F(StoryPlayerTest, TypingCountsSixteenBitTextUnits) {
    EXPECT_EQ(TextTypingEffect::UnitCount("abc"), 3u);
    EXPECT_EQ(TextTypingEffect::UnitCount("지상"), 2u);
    EXPECT_EQ(TextTypingEffect::UnitCount("a😀b"), 4u);       // a letter outside the basic plane counts twice
    EXPECT_EQ(TextTypingEffect::FirstUnits("a😀b", 2), "a");  // never half a letter
    EXPECT_EQ(TextTypingEffect::FirstUnits("a😀b", 3), "a😀");
    EXPECT_EQ(TextTypingEffect::FirstUnits("지상", 9), "지상");
}

TEST_F(StoryPlayerTest, ASceneSeenToItsEndOffersItsSkipNextTimeAndEscapeSkipsIt) {
    // A preference file without the flag reads as not seen.
    const Story scene = Scene(3);
    EXPECT_FALSE(StoryPlayer::WasSeen(scene));
    Player().StartStory(&scene);
    Frames(1);
    EXPECT_FALSE(UI::IsShown(Player().seenNotice));
    ASSERT_TRUE(WatchStoryToTheEnd());
    EXPECT_TRUE(StoryPlayer::WasSeen(scene));
    EXPECT_EQ(Prefs::GetInt(StoryPlayer::SeenKey(scene), 0), 1);

    // Again, by keys: the note names the key, and one press of it is the skip.
    Input::InjectKey(KeyCode::A);
    Frames(2);
    Player().StartStory(&scene);
    Frames(2);
    ASSERT_TRUE(UI::IsShown(Player().seenNotice));
    EXPECT_EQ(Player().seenNoticeText->text, Player().seenKeysText);
    Input::InjectKey(KeyCode::Escape);
    Frames(2);
    EXPECT_TRUE(StoryPlayer::isStoryFinished());
    // After a touch, the note speaks of the button.
    Tap({10, 10});
    Player().StartStory(&scene);
    Frames(1);
    EXPECT_EQ(Player().seenNoticeText->text, Player().seenTouchText);
    Player().EndStory();
}
