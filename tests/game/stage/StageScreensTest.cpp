// The stage screen as it reads at a glance and answers the keys: hit points and rows climbed in
// numbers, the chaser's warning with its rumble, Enter on a pop-up's main button, and the back
// key (Escape, a controller's start button) in and out of the pause menu.
#include "engine/input/Input.h"
#include "game/player/CameraFollowPlayer.h"
#include "game/stage/StageViews.h"
#include "game/tiles/Hazards.h"
#include "game/stage/PlayCues.h"
#include "tests/game/stage/StageFixture.h"

using namespace engine;

namespace {
class StageScreensTest : public StageTest {
protected:
    void TearDown() override {
        ChaserWarning::rumbleSound = gameRumble_;  // the game's own hook back for the next test
        StageTest::TearDown();
    }
    void (*gameRumble_)(bool) = ChaserWarning::rumbleSound;
    static std::vector<bool>& Rumbles() {
        static std::vector<bool> calls;
        return calls;
    }
};
}  // namespace

TEST_F(StageScreensTest, TheBarAndTheGaugeCarryTheirNumbers) {
    UseCatalogue({{1, 60.0f, "", ""}});
    Enter(1);
    Load();
    PlayIn();
    Frames(2);
    EXPECT_GT(FindObjectOfType<CameraFollowPlayer>()->lookAhead, 0.0f) << "an ordinary stage leads upward";
    EXPECT_EQ(TextOf("Value"), "100 / 100");
    Player::instance->Hurt(15.0f);
    Frames(1);
    EXPECT_EQ(TextOf("Value"), "85 / 100");
    // A sliver left still reads as alive.
    Frames(90);
    Player::instance->Hurt(84.6f);
    Frames(1);
    EXPECT_EQ(TextOf("Value"), "1 / 100");

    // The gauge counts the rows still to climb, down to the exit's row.
    const int rows = static_cast<int>(MapCreater::mapHeight) - 1;
    EXPECT_EQ(TextOf("Rows"), std::to_string(rows) + "칸");
    Teleport(StartTile() + Vector3{0.0f, 3.0f * MapCreater::sizeUnit.y, 0.0f});
    Frames(2);
    EXPECT_EQ(TextOf("Rows"), std::to_string(rows - 3) + "칸");
}

TEST_F(StageScreensTest, TheChaserWithinAFewRowsRaisesTheWarningAndTheRumbleAndBothGoWhenItFallsBehind) {
    Rumbles().clear();
    ChaserWarning::rumbleSound = [](bool start) { Rumbles().push_back(start); };
    Record()->SetStageSaved(CharacterType::Mice, 4);
    Enter(4);
    Load();
    PlayIn();
    Frames(2);
    // The danger comes from below: the camera does not lead upward on a chase stage.
    ASSERT_NE(FindObjectOfType<CameraFollowPlayer>(), nullptr);
    EXPECT_EQ(FindObjectOfType<CameraFollowPlayer>()->lookAhead, 0.0f);
    ChaserWarning* warning = FindObjectOfType<ChaserWarning>();
    ASSERT_NE(warning, nullptr);
    GameObject* strip = warning->warning;
    EXPECT_LT(ChaserWarning::RowsToChaser(), warning->warnRows) << "it waits right under the start";
    EXPECT_FALSE(Shown(strip)) << "but it is not coming yet";
    EXPECT_TRUE(Rumbles().empty());

    Tracer* chaser = StageManager::tracer.get();
    ASSERT_NE(chaser, nullptr);
    auto chaserRowsBelow = [&](float rows) {
        const float gap = ChaserWarning::RowsToChaser() - rows;
        const Vector3 p = chaser->transform().position();
        chaser->transform().SetPosition({p.x, p.y + gap * MapCreater::sizeUnit.y, p.z});
        Frames(1);
    };
    chaserRowsBelow(6.0f);
    chaserRowsBelow(3.0f);
    EXPECT_TRUE(Shown(strip)) << "coming up and close";
    EXPECT_EQ(Rumbles(), (std::vector<bool>{true}));
    Frames(1);
    ASSERT_NE(PlayHints::instance, nullptr);
    EXPECT_EQ(PlayHints::instance->showing(), "FirstChaser") << "the first chaser met gets its line";
    Frames(10);
    EXPECT_EQ(Rumbles().size(), 1u) << "started once, not every frame";

    chaserRowsBelow(9.0f);
    EXPECT_FALSE(Shown(strip));
    EXPECT_EQ(Rumbles(), (std::vector<bool>{true, false}));

    // A game over stops it too, whatever the chaser does.
    chaserRowsBelow(2.0f);
    ASSERT_TRUE(Shown(strip));
    StageManager::GameOver();
    ASSERT_TRUE(RunUntilStage(StageState::WaitForUserSelection, 5));
    Frames(1);
    EXPECT_EQ(Rumbles(), (std::vector<bool>{true, false, true, false}));
}

TEST_F(StageScreensTest, EnterPressesTheMainButtonAndTheBackKeyPausesAndResumes) {
    UseCatalogue({{1, 60.0f, "", ""}, {2, 60.0f, "", ""}});
    Enter(1);
    Load();
    PlayIn();
    for (const bool pad : {false, true}) {
        SCOPED_TRACE(pad ? "controller's start" : "Escape");
        const auto back = [pad] {
            if (!pad) return Input::InjectKey(KeyCode::Escape);
            Input::InjectGamepadButton(GamepadButton::Start, true);
            Input::InjectGamepadButton(GamepadButton::Start, false);
        };
        back();
        Frames(2);
        EXPECT_TRUE(Shown(SM().pausePopUp));
        EXPECT_EQ(PlayStateManager::instance().currentPlayState(), PlayState::Paused);
        back();
        Frames(2);
        EXPECT_FALSE(Shown(SM().pausePopUp));
        EXPECT_EQ(PlayStateManager::instance().currentPlayState(), PlayState::Play);
    }
    // Enter on the pause menu resumes (its main button).
    Input::InjectKey(KeyCode::Escape);
    Frames(2);
    Input::InjectKey(KeyCode::Return);
    Frames(2);
    EXPECT_FALSE(Shown(SM().pausePopUp));

    // Enter on the clear pop-up goes on to the next floor; nothing behind it is pressed too.
    StageManager::FinishStage();
    ASSERT_TRUE(RunUntilStage(StageState::WaitForUserSelection, 10));
    Frames(2);
    Input::InjectKey(KeyCode::Return);
    Frames(2);
    EXPECT_EQ(GameManager::currentStage, 2);
}
