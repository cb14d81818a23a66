// The stage controller in the real stage scene: the paths of a clear with and without stories,
// the first-time tutorials, the game over and the respawn, first clear against replay, and the
// pause when the application goes to the background.
#include <algorithm>

#include "engine/input/Input.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Slider.h"
#include "game/player/PlayerStateMachine.h"
#include "game/story/Story.h"
#include "game/tiles/Hazards.h"
#include "tests/game/stage/StageFixture.h"

using namespace engine;

namespace {
using S = StageState;

class StageWorkflowTest : public StageTest {
protected:
    /// Runs frames until the condition holds, recording each new state the stage passes.
    std::vector<S> Trace(const std::function<bool()>& done, const std::function<void()>& eachFrame = {}, int maxFrames = 2400) {
        std::vector<S> seen{StageManager::state};
        for (int i = 0; i < maxFrames && !done(); ++i) {
            if (eachFrame) eachFrame();
            Frames(1);
            if (StageManager::state != seen.back()) seen.push_back(StageManager::state);
        }
        EXPECT_TRUE(done()) << "stuck in " << ToString(StageManager::state);
        return seen;
    }
    static std::string Names(const std::vector<S>& states) {
        std::string s;
        for (S st : states) s += std::string(s.empty() ? "" : " ") + ToString(st);
        return s;
    }
    void EndStoryIfPlaying() {
        if (StoryPlayer::_instance && !StoryPlayer::isStoryFinished()) StoryPlayer::_instance->EndStory();
    }
    GameObject* Panel(const char* name) { return GameObject::Find(name); }
    PlayState Play() { return PlayStateManager::instance().currentPlayState(); }
};
}  // namespace

TEST_F(StageWorkflowTest, AClearWithStoriesPlaysBothAndTeachesTheFirstFloorOnce) {
    UseCatalogue({{1, 60.0f, "Prologue", "Prologue"}});
    Enter(1);
    // Loading: the map is built behind the loading screen, which stays at least 3 s after.
    ASSERT_TRUE(RunUntilStage(S::WaitForLoadingFinished));
    EXPECT_TRUE(MapCreater::instance->isCreated);
    EXPECT_EQ(Play(), PlayState::Idle);
    int loadingFrames = 0;
    while (Shown(SM().loadingUI) && loadingFrames < 600) {
        EXPECT_EQ(StageManager::state, S::WaitForLoadingFinished);
        Frames(1);
        ++loadingFrames;
    }
    EXPECT_GE(loadingFrames, 180);
    EXPECT_LE(loadingFrames, 183);

    GameObject* tutorial = SM().tutorial_FirstPlay;
    const auto before = Trace([] { return StageManager::state == S::WaitForTutorialBeforeStartFinished; },
                              [this] { EndStoryIfPlaying(); });
    EXPECT_EQ(Names(before),
              "WaitForLoadingFinished StoryPlayBeforeStage WaitForStoryPlayBeforeStageFinished "
              "CheckTutorialBeforeStart WaitForTutorialBeforeStartFinished");
    EXPECT_TRUE(Shown(tutorial));
    EXPECT_EQ(Player::instance, nullptr);  // the stage waits for the panel
    Frames(30);
    EXPECT_EQ(StageManager::state, S::WaitForTutorialBeforeStartFinished);

    // The panel's close control sets its preference; the stage then starts.
    TapWidget("TutorialCloseButton");
    ASSERT_TRUE(RunUntilStage(S::OnStage, 5));
    EXPECT_FALSE(Shown(tutorial));
    EXPECT_TRUE(Settings::Current().Tutorial_FirstStage());
    EXPECT_EQ(Play(), PlayState::Play);
    EXPECT_EQ(Record()->GetStageLastPlayed(CharacterType::Mice), 1);
    EXPECT_EQ(MiceOf(PlayerFile())["stageLastPlayed"], 1);
    EXPECT_NEAR(SM()._timeLimitOrigin, 60.0f, 1e-6);

    // The height gauge: 0 on the start tile, the share of the climb higher up.
    auto* gauge = GameObject::Find("HeightGauge")->GetComponent<Slider>();
    Frames(2);
    EXPECT_NEAR(gauge->value(), 0.0f, 1e-3);
    Teleport(StartTile() + Vector3{0.0f, 4.0f * MapCreater::sizeUnit.y, 0.0f});
    Frames(1);
    const float climbed = Player::instance->transform().position().y - StartTile().y;
    EXPECT_GT(climbed, 3.0f);
    EXPECT_NEAR(gauge->value(), climbed / (MapCreater::mapHeight - 2.0f), 1e-3);

    StageManager::FinishStage();
    const auto after = Trace([] { return StageManager::state == S::WaitForUserSelection; }, [this] { EndStoryIfPlaying(); });
    EXPECT_EQ(Names(after),
              "Finish StoryPlayAfterStage WaitForStoryPlayAfterStageFinished CheckTutorialAfterClear "
              "WaitForUserSelection");
    EXPECT_TRUE(Shown(SM().clearPopUp));
    EXPECT_EQ(Play(), PlayState::Paused);
    Frames(3);
    EXPECT_EQ(Play(), PlayState::Paused);  // the pop-up holds the pause the story's end released
    EXPECT_EQ(Record()->GetStageSaved(CharacterType::Mice), 2);

    // Once finished, neither a game over nor a second finish changes anything.
    StageManager::GameOver();
    StageManager::FinishStage();
    EXPECT_EQ(StageManager::state, S::WaitForUserSelection);

    // The next attempt at the same, still unsaved-looking floor: the preference keeps the panel away.
    Record()->SetStageSaved(CharacterType::Mice, 1);
    Enter(1);
    Load();
    PlayIn();
    EXPECT_FALSE(Shown(SM().tutorial_FirstPlay));
}

TEST_F(StageWorkflowTest, WithoutStoriesTheStageStartsAtOnceAndNoTutorialIsShown) {
    UseCatalogue({{1, 60.0f, "", ""}});
    Enter(1);
    Load();
    const auto start = Trace([] { return StageManager::state == S::OnStage; });
    EXPECT_EQ(Names(start), "StoryPlayBeforeStage StartStage OnStage");
    EXPECT_FALSE(Settings::Current().Tutorial_FirstStage());
    EXPECT_FALSE(Shown(SM().tutorial_FirstPlay));
    EXPECT_TRUE(StoryPlayer::isStoryFinished());

    StageManager::FinishStage();
    const auto end = Trace([] { return StageManager::state == S::WaitForUserSelection; });
    EXPECT_EQ(Names(end), "Finish StoryPlayAfterStage CheckTutorialAfterClear WaitForUserSelection");
}

TEST_F(StageWorkflowTest, TheTutorialBeforeTheStartAsksForTheMouseAnUnclearedStageAndAnUnsetFlag) {
    using T = StageTutorial;
    struct Row {
        CharacterType who;
        int stage, stageSaved;
        const char* flagSet;  // a preference already set, or ""
        T expected;
    } rows[] = {
        {CharacterType::Mice, 1, 1, "", T::FirstPlay},
        {CharacterType::Mice, 1, 1, "Tutorial_FirstStage", T::None},
        {CharacterType::Mice, 1, 2, "", T::None},  // a replay of a cleared stage
        {CharacterType::Laila, 1, 1, "", T::None},
        {CharacterType::Mice, 6, 6, "", T::Stage6Playing},
        {CharacterType::Mice, 6, 6, "Tutorial_FirstStage", T::Stage6Playing},  // flags are independent
        {CharacterType::Mice, 8, 8, "", T::Stage8Playing},
        {CharacterType::Mice, 8, 8, "Tutorial_Stage8Playing", T::None},
        {CharacterType::Mice, 13, 13, "", T::Stage13Playing},
        {CharacterType::Mice, 13, 16, "", T::None},
        {CharacterType::Mice, 4, 4, "", T::None},  // stage 4 teaches after the clear, not before
        {CharacterType::Mice, 2, 2, "", T::None},
    };
    for (const Row& r : rows) {
        for (const char* key : {"Tutorial_FirstStage", "Tutorial_Stage6Playing", "Tutorial_Stage8Playing", "Tutorial_Stage13Playing"})
            StageTutorialPanel::SetPreference(key, false);
        if (*r.flagSet) StageTutorialPanel::SetPreference(r.flagSet, true);
        EXPECT_EQ(StageManager::TutorialBeforeStart(r.who, r.stage, r.stageSaved), r.expected)
            << ToString(r.who) << " stage " << r.stage << " saved " << r.stageSaved << " flag " << r.flagSet;
    }
}

TEST_F(StageWorkflowTest, TheFirstClearOfTheChaseFloorTeachesUpgradesAndAReplayDoesNot) {
    // Stage 4 of the real catalogue: a chaser, and a story after it.
    Record()->SetStageSaved(CharacterType::Mice, 4);
    Enter(4);
    Load();
    PlayIn();
    ASSERT_TRUE(StageManager::tracer.get() != nullptr);
    EXPECT_LT(StageManager::tracer->transform().position().y, MapCreater::instance->tracerPoint.y);
    StageManager::FinishStage();
    ASSERT_TRUE(RunUntil([this] {
        EndStoryIfPlaying();
        return StageManager::state == S::WaitForTutorialAfterClearFinished;
    },
                         600))
        << ToString(StageManager::state);
    EXPECT_TRUE(SM().isFirstClear);
    EXPECT_TRUE(Shown(SM().tutorial_Stage4Cleared));
    auto* panel = SM().tutorial_Stage4Cleared->GetComponent<StageTutorialPanel>();
    for (int i = 0; i < 5 && Shown(panel->gameObject()); ++i) panel->NextPage();  // read to the last page
    ASSERT_TRUE(RunUntilStage(S::WaitForUserSelection, 5));
    EXPECT_TRUE(Settings::Current().Tutorial_Stage4Cleared());

    // A replay (stage 5 unlocked now) clears without a first clear and without the panel.
    Settings::Current().SetTutorial_Stage4Cleared(false);
    Enter(4);
    Load();
    PlayIn();
    StageManager::FinishStage();
    const auto path = Trace([] { return StageManager::state == S::WaitForUserSelection; }, [this] { EndStoryIfPlaying(); });
    EXPECT_EQ(std::find(path.begin(), path.end(), S::WaitForTutorialAfterClearFinished), path.end()) << Names(path);
    EXPECT_FALSE(SM().isFirstClear);
    EXPECT_EQ(Record()->GetStageSaved(CharacterType::Mice), 5);
}

TEST_F(StageWorkflowTest, FirstClearUnlocksTheNextStageAndAReplayLeavesProgressAlone) {
    UseCatalogue({{1, 60.0f, "Prologue", ""}, {2, 60.0f, "", ""}});
    struct Case {
        int stageSaved;
        int expectedSaved;
        bool firstClear;
        bool tutorial;
    } cases[] = {{1, 2, true, true}, {3, 3, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE("stageSaved " + std::to_string(c.stageSaved));
        Record()->SetStageSaved(CharacterType::Mice, c.stageSaved);
        Settings::Current().SetTutorial_FirstStage(false);
        Enter(1);
        Load();
        bool tutorialShown = false;
        ASSERT_TRUE(RunUntil([&] {
            EndStoryIfPlaying();
            if (StageManager::state == S::WaitForTutorialBeforeStartFinished) {
                tutorialShown = true;
                SM().tutorial_FirstPlay->GetComponent<StageTutorialPanel>()->Close();
            }
            return StageManager::state == S::OnStage;
        }));
        EXPECT_EQ(tutorialShown, c.tutorial);
        StageManager::FinishStage();
        ASSERT_TRUE(RunUntilStage(S::WaitForUserSelection, 60));
        EXPECT_EQ(SM().isFirstClear, c.firstClear);
        EXPECT_EQ(MiceOf(PlayerFile())["stageSaved"], c.expectedSaved);
        EXPECT_EQ(MiceOf(PlayerFile())["stageLastPlayed"], 1);
    }
}

TEST_F(StageWorkflowTest, ClearingTheLastFloorMakesTheNextCharacterAvailableAtOnce) {
    UseCatalogue({{15, 60.0f, "", ""}, {16, 60.0f, "", ""}});
    struct Case {
        CharacterType who;
        int stage;
        bool lailaAvailable;
    } cases[] = {{CharacterType::Mice, 15, false}, {CharacterType::Mice, 16, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE("stage " + std::to_string(c.stage));
        Record()->SetStageSaved(CharacterType::Mice, 16);
        Enter(c.stage);
        Load();
        PlayIn();
        StageManager::FinishStage();
        ASSERT_TRUE(RunUntilStage(S::WaitForUserSelection, 60));
        // Written at the clear: leaving the game now keeps the newcomer.
        const auto onDisk = PlayerDataManager::ReadFile(PlayerDataManager::FilePathOf(kNick));
        EXPECT_EQ(onDisk->GetCharacterData(CharacterType::Laila)->isAvailable, c.lailaAvailable);
        EXPECT_EQ(onDisk->GetStageSaved(CharacterType::Laila), c.lailaAvailable ? 1 : 0);
        EXPECT_FALSE(onDisk->GetCharacterData(CharacterType::DrillGgabijo)->isAvailable);
    }
    // Only the next one, only once, and nobody after the last character.
    PlayerData& record = *Record();
    EXPECT_FALSE(StageManager::UnlockCharacterAfter(record, CharacterType::Mice, 16));
    EXPECT_TRUE(StageManager::UnlockCharacterAfter(record, CharacterType::Laila, 16));
    EXPECT_TRUE(record.GetCharacterData(CharacterType::DrillGgabijo)->isAvailable);
    EXPECT_FALSE(StageManager::UnlockCharacterAfter(record, CharacterType::Ailey, 16));
    EXPECT_FALSE(StageManager::UnlockCharacterAfter(record, CharacterType::None, 16));
}

TEST_F(StageWorkflowTest, TimeRunningOutEndsTheStageAndARespawnGivesFortySecondsOnce) {
    UseCatalogue({{1, 2.0f, "", ""}});
    Enter(1);
    Load();
    PlayIn();
    StageManager::EarnItem(ItemOf("석탄", 2));
    StageManager::Respawn();  // not waiting for a choice: ignored
    EXPECT_EQ(StageManager::state, S::OnStage);
    EXPECT_NEAR(SM()._timeLimit, 2.0f, 0.05f);

    ASSERT_TRUE(RunUntilStage(S::WaitForUserSelection, 200));
    EXPECT_EQ(StageManager::state, S::WaitForUserSelection);
    EXPECT_TRUE(SM().wasFailed);
    EXPECT_EQ(SM().GetTimer(), 0.0f);
    EXPECT_LE(SM()._timeLimit, 0.0f);
    EXPECT_EQ(TextOf("TimeText"), "0");  // the timer never shows a negative number
    EXPECT_TRUE(Shown(SM().gameOverPopUp));
    EXPECT_FALSE(Shown(SM().controllUI));
    EXPECT_EQ(Play(), PlayState::Paused);
    EXPECT_EQ(TextOf("Reason"), "시간이 다 되었습니다");
    EXPECT_EQ(InventoryFile(), R"({"itemsData":[]})");  // nothing of a failed attempt is saved
    GameObject* respawn = GameObject::Find("RespawnButton");
    ASSERT_TRUE(Shown(respawn));
    EXPECT_EQ(GameObject::Find("HalfLossButton"), nullptr);  // not a chase stage
    const float before = SM()._timeLimit;

    // The respawn is paid for with an ad watched to its end.
    UseTestAds();
    ASSERT_TRUE(WatchAd("RespawnButton"));
    Frames(1);
    EXPECT_EQ(StageManager::state, S::OnStage);
    EXPECT_FALSE(SM().wasFailed);
    EXPECT_FALSE(Shown(SM().gameOverPopUp));
    EXPECT_TRUE(Shown(SM().controllUI));
    EXPECT_EQ(Play(), PlayState::Play);
    EXPECT_NEAR(SM()._timeLimit, before + 40.0f - 1.0f / 60.0f, 1e-3);  // one frame has run since
    EXPECT_LT(SM().GetTimer(), 40.0f);
    // The time used goes on from the 2 s used up, not back to a negative number.
    Frames(60);
    EXPECT_NEAR(SM().GetElapsedTime(), 3.0f + 1.0f / 60.0f, 0.05f);
    EXPECT_EQ(Player::instance->machineManager->state, PlayerState::Movement);
    EXPECT_FLOAT_EQ(Player::instance->hp(), Player::instance->hpMax);
    ASSERT_EQ(SM().earnedItems.size(), 1u);  // what was picked up before stays

    // The second game over of the attempt offers no respawn.
    StageManager::GameOver();
    ASSERT_TRUE(RunUntilStage(S::WaitForUserSelection, 5));
    EXPECT_TRUE(Shown(SM().gameOverPopUp));
    EXPECT_FALSE(Shown(GameObject::Find("RespawnButton")));
    EXPECT_EQ(TextOf("Reason"), "체력이 바닥났습니다");
}

// The time used is the seconds played, whatever limit it is taken from: a clock counted down in
// floats rounds each frame by the size of the time left, and a floor given 1150 s read 30.1 s
// after 30 s of play.
TEST_F(StageWorkflowTest, TheTimeUsedIsTheSameWhateverTheLimit) {
    for (const float limit : {150.0f, 1150.0f}) {
        UseCatalogue({{1, limit, "", ""}});
        Enter(1);
        Load();
        PlayIn();
        const float start = SM().GetElapsedTime();
        Frames(1800);
        EXPECT_NEAR(SM().GetElapsedTime() - start, 1800 * engine::Time::kFrameOf60Hz, 1e-3) << "limit " << limit;
        EXPECT_NEAR(SM().GetTimer(), limit - SM().GetElapsedTime(), 1e-3) << "limit " << limit;
    }
}

TEST_F(StageWorkflowTest, ALethalHitEndsTheStageASecondLater) {
    UseCatalogue({{1, 60.0f, "", ""}});
    Enter(1);
    Load();
    PlayIn();
    Frames(2);  // the player has started (full hit points)
    Player::instance->Hurt(Player::instance->hpMax * 2.0f);
    EXPECT_EQ(Player::instance->hp(), 0.0f);
    Frames(50);
    EXPECT_EQ(StageManager::state, S::OnStage);
    ASSERT_TRUE(RunUntilStage(S::WaitForUserSelection, 20));
    EXPECT_TRUE(Shown(SM().gameOverPopUp));
}

TEST_F(StageWorkflowTest, AChaseStageOffersTheHalfLossAndNeverARespawn) {
    InventoryDataManager::data()->AddData({"석탄", 5});
    InventoryDataManager::data()->AddData({"부싯돌", 1});
    Record()->SetStageSaved(CharacterType::Mice, 4);
    Enter(4);
    Load();
    PlayIn();
    StageManager::GameOver();
    ASSERT_TRUE(RunUntilStage(S::WaitForUserSelection, 5));
    EXPECT_FALSE(Shown(GameObject::Find("RespawnButton")));
    ASSERT_TRUE(Shown(GameObject::Find("HalfLossButton")));

    UseTestAds();
    ASSERT_TRUE(WatchAd("HalfLossButton"));
    EXPECT_TRUE(SM().dohalfPenalty);
    EXPECT_FALSE(GameObject::Find("HalfLossButton")->GetComponent<Button>()->interactable);
    EXPECT_EQ(InventoryFile(), R"({"itemsData":[{"itemName":"석탄","num":5},{"itemName":"부싯돌","num":1}]})");

    // Leaving through the lobby button asks first, listing what the halving takes; yes applies it.
    TapWidget("LobbyButton");
    Frames(2);
    EXPECT_EQ(GameManager::gameState(), GameState::StageLoaded);
    EXPECT_EQ(TextOf("LossTitle"), "가방 재료의 절반을 잃어요");
    EXPECT_EQ(TextOf("LossList"), "석탄 3개   부싯돌 1개");
    TapWidget("ConfirmLobbyButton");
    EXPECT_EQ(GameManager::gameState(), GameState::GoLobby);
    EXPECT_EQ(InventoryFile(), R"({"itemsData":[{"itemName":"석탄","num":2},{"itemName":"부싯돌","num":0}]})");
}

TEST_F(StageWorkflowTest, TheApplicationPauseShowsThePausePopUpOnlyOnceTheStageHasStarted) {
    UseCatalogue({{1, 60.0f, "", ""}});
    Enter(1);
    ASSERT_TRUE(RunUntilStage(S::WaitForLoadingFinished));
    Engine::SetApplicationPaused(true);
    Engine::SetApplicationPaused(false);
    EXPECT_FALSE(Shown(SM().pausePopUp));
    EXPECT_EQ(Play(), PlayState::Idle);

    PlayIn();
    const float left = SM()._timeLimit;
    Engine::SetApplicationPaused(true);
    EXPECT_TRUE(Shown(SM().pausePopUp));
    EXPECT_EQ(Play(), PlayState::Paused);
    Frames(30);
    EXPECT_FLOAT_EQ(SM()._timeLimit, left);  // the clock stands while paused

    TapWidget("ResumeButton");
    Frames(1);
    EXPECT_FALSE(Shown(SM().pausePopUp));
    EXPECT_EQ(Play(), PlayState::Play);

    // The back key opens the same menu during play and closes it again.
    Input::InjectKey(KeyCode::Escape);
    Frames(2);
    EXPECT_TRUE(Shown(SM().pausePopUp));
    EXPECT_EQ(Play(), PlayState::Paused);
    Input::InjectKey(KeyCode::Escape);
    Frames(2);
    EXPECT_FALSE(Shown(SM().pausePopUp));
    EXPECT_EQ(Play(), PlayState::Play);
}
