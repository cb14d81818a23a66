// The joystick's quantiser, and the stick template driven by finger drags through the interface.
#include <cmath>

#include "engine/ui/RectTransform.h"
#include "game/flow/GameManager.h"
#include "game/common/Settings.h"
#include "game/player/JoyStick.h"
#include "tests/engine/ui/UiFixture.h"
#include "tests/game/player/PlayerFixture.h"

using namespace engine;

namespace {
Vector2 AtDegrees(float degrees) {
    const float r = degrees * Mathf::Deg2Rad;
    return {std::cos(r), std::sin(r)};
}

/// The real game's input and interface modules around the player fixture.
class JoyStickTest : public PlayerTest {
protected:
    void SetUp() override {
        PlayerTest::SetUp();
        Screen::SetSize(540, 960);
        Engine::AddModule(&input_);
        Engine::AddModule(&ui_);
    }
    void TearDown() override {
        Engine::RemoveModule(&ui_);
        Engine::RemoveModule(&input_);
        PlayerTest::TearDown();
    }
    JoyStick* Stick() {
        GameObject* canvas = CreateGameObject("StageUI");
        canvas->AddComponent<Canvas>();
        JoyStick* stick = Instantiate("JoyStick", &canvas->transform())->GetComponent<JoyStick>();
        UI::Layout();
        return stick;
    }
    Vector2 CentreOf(JoyStick* stick) {
        UI::Layout();
        return stick->rectTransform->canvasRect().center();
    }
    /// A thumb lands on the centre and moves `steps` times by `step`, a frame each.
    void Drag(Vector2 centre, Vector2 step, int steps) {
        Input::InjectPointerDown(centre, 0);
        Frames(1);
        for (int i = 1; i <= steps; ++i) {
            Input::InjectPointerMove(centre + step * static_cast<float>(i), 0);
            Frames(1);
        }
    }
    Vector2 KnobOffset(JoyStick* stick) {
        const Vector3 p = stick->lever->transform().localPosition();
        return {p.x, p.y};
    }
    InputModule input_;
    UIModule ui_;
};
}  // namespace

TEST(JoyStickQuantiser, VerticalWinsTheDiagonalsAndOnlyTheCentreIsNone) {
    struct Case {
        float degrees;
        Vector2 expected;
    };
    const Case cases[] = {
        {0, Vector2::right()},   {29, Vector2::right()}, {30.5f, Vector2::up()}, {45, Vector2::up()},
        {90, Vector2::up()},     {149.5f, Vector2::up()}, {151, Vector2::left()}, {180, Vector2::left()},
        {209, Vector2::left()},  {211, Vector2::down()}, {270, Vector2::down()}, {329, Vector2::down()},
        {331, Vector2::right()},
    };
    for (const Case& c : cases) EXPECT_EQ(JoyStick::GetJoyStickDirection(AtDegrees(c.degrees)), c.expected) << c.degrees;
    EXPECT_EQ(JoyStick::GetJoyStickDirection(Vector2::zero()), Vector2::zero());
    // The edges themselves: y = 0.5 is up, y = -0.5 is not yet down.
    EXPECT_EQ(JoyStick::GetJoyStickDirection({0.8f, 0.5f}), Vector2::up());
    EXPECT_EQ(JoyStick::GetJoyStickDirection({0.8f, -0.5f}), Vector2::right());
    EXPECT_EQ(JoyStick::GetJoyStickDirection({0.01f, 0.0f}), Vector2::zero()) << "not a unit vector";
}

TEST_F(JoyStickTest, DraggingUpRightWalksUpWithTheKnobHeldInItsRangeAndReleasingStops) {
    GameManager::SetGameState(GameState::StageLoaded);
    JoyStick* stick = Stick();
    Spawn();
    const Vector2 centre = CentreOf(stick);

    Drag(centre, Vector2{60.0f, 60.0f}, 6);
    EXPECT_TRUE(stick->isInput);
    EXPECT_EQ(M().direction(), Vector2::up());
    EXPECT_EQ(M().move, Vector2::up());
    EXPECT_NEAR(KnobOffset(stick).magnitude(), stick->leverRange, 0.01f);
    EXPECT_NEAR(KnobOffset(stick).x, KnobOffset(stick).y, 0.01f);
    const float y = P().transform().position().y;
    Frames(10);
    EXPECT_GT(P().transform().position().y, y + 0.3f);

    Input::InjectPointerUp(centre + Vector2{360.0f, 360.0f}, 0);
    Frames(1);
    EXPECT_FALSE(stick->isInput);
    EXPECT_EQ(M().move, Vector2::zero());
    EXPECT_EQ(KnobOffset(stick), Vector2::zero());
}

TEST_F(JoyStickTest, OutsideALoadedStageTheStickSendsNothing) {
    GameManager::SetGameState(GameState::WaitForStageLoaded);
    JoyStick* stick = Stick();
    Spawn();
    const Vector2 centre = CentreOf(stick);
    Drag(centre, Vector2{-50.0f, 0.0f}, 4);
    EXPECT_TRUE(stick->isInput);
    EXPECT_EQ(M().direction(), Vector2::zero());
    EXPECT_EQ(M().move, Vector2::zero());
    Input::InjectPointerUp(centre, 0);
    Frames(1);
}

TEST_F(JoyStickTest, HiddenMidDragTheStickLetsGoAndTheCharacterStaysPutWhenItComesBack) {
    // A game over hides the controls under the player's thumb; the thumb lifts while they are
    // hidden; a respawn shows them again.
    GameManager::SetGameState(GameState::StageLoaded);
    JoyStick* stick = Stick();
    Spawn();
    const Vector2 centre = CentreOf(stick);
    Drag(centre, Vector2{0.0f, 60.0f}, 4);
    ASSERT_EQ(M().move, Vector2::up());
    stick->gameObject()->SetActive(false);
    Frames(1);
    Input::InjectPointerUp(centre + Vector2{0.0f, 240.0f}, 0);
    Frames(1);
    stick->gameObject()->SetActive(true);
    Frames(2);
    EXPECT_FALSE(stick->isInput);
    EXPECT_EQ(M().move, Vector2::zero());
    EXPECT_EQ(KnobOffset(stick), Vector2::zero());
    const float y = P().transform().position().y;
    Frames(10);
    EXPECT_NEAR(P().transform().position().y, y, 0.01f);
}

TEST_F(JoyStickTest, TheSensitivitySetsHowFarTheKnobMovesBeforeTheCharacterWalks) {
    GameManager::SetGameState(GameState::StageLoaded);
    JoyStick* stick = Stick();
    Spawn();
    const Vector2 centre = CentreOf(stick);
    struct Case {
        float sensitivity;
        float travel;  // canvas pixels straight up
        bool walks;
    };
    // leverRange 130: 0.15 asks for 19.5, 0.4 for 52; more than half the range is capped at half.
    const Case cases[] = {{0.15f, 12.0f, false}, {0.15f, 30.0f, true}, {0.4f, 40.0f, false},
                          {0.4f, 70.0f, true},   {0.9f, 70.0f, true},  {0.0f, 12.0f, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.sensitivity) + " " + std::to_string(c.travel));
        Settings::Current().SetTouch_JoystickSensitivity(c.sensitivity);
        Drag(centre, Vector2{0.0f, c.travel / 3.0f}, 3);
        EXPECT_NEAR(KnobOffset(stick).y, c.travel, 0.5f);  // the knob follows the finger either way
        EXPECT_EQ(M().move, c.walks ? Vector2::up() : Vector2::zero());
        Input::InjectPointerUp(centre + Vector2{0.0f, c.travel}, 0);
        Frames(2);
    }
}
