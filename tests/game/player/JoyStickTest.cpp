// The joystick's quantiser, and the stick template driven by finger drags through the interface.
#include <cmath>

#include <vector>

#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Toggle.h"
#include "game/common/ControlInput.h"
#include "game/flow/GameManager.h"
#include "game/common/Settings.h"
#include "game/player/JoyStick.h"
#include "game/player/PlayerButtons.h"
#include "tests/engine/ui/UiFixture.h"
#include "tests/game/player/PlayerFixture.h"

using namespace engine;

namespace {
// Checks that pushes from a finger, keys or a controller are reduced to one of four directions or
// none, and that the result reaches the player's state machine. One test feeds vectors straight to
// the quantiser. The others build a canvas with the stick template, spawn a character, inject
// input and run frames, then read the machine's move and the knob's offset. Input takes effect
// only when a frame runs, so each injection is followed by Frames before anything is read. The
// canvas made by Stick() is shared by the helpers and by the objects that tests add beside the
// stick, so Stick() has to come first.
Vector2 AtDegrees(float degrees) {
    const float r = degrees * Mathf::Deg2Rad;
    return {std::cos(r), std::sin(r)};
}

/// The real game's input and interface modules around the player fixture.
class JoyStickTest : public PlayerTest {
protected:
    // The base fixture goes up first and the two modules go on top of it, input before interface;
    // TearDown unwinds in the opposite order. Both modules are members of the fixture, so the
    // engine must give up its pointers to them before the fixture is destroyed.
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
    // Lays the canvas out before returning, so a test can ask for the stick's rectangle without
    // running a frame first. It also sets canvas_, which LandingArea and several tests use as a
    // parent.
    JoyStick* Stick() {
        canvas_ = CreateGameObject("StageUI");
        canvas_->AddComponent<Canvas>();
        JoyStick* stick = Instantiate("JoyStick", &canvas_->transform())->GetComponent<JoyStick>();
        UI::Layout();
        return stick;
    }
    /// The floating stick's landing area of the stage screen: the lower-left 620 x 820.
    RectTransform* LandingArea(JoyStick* stick) {
        GameObject* go = CreateGameObject("StickArea", &canvas_->transform());
        // Kept inactive while it is put together, so that JoyStickArea already has its stick when
        // the object is switched on. With the floating setting off, the object is expected to be
        // inactive again afterwards.
        go->SetActive(false);
        auto* rt = go->AddComponent<RectTransform>();
        rt->SetAnchors({0.0f, 0.0f}, {0.0f, 0.0f});
        rt->SetPivot({0.0f, 0.0f});
        rt->SetSizeDelta({620.0f, 820.0f});
        // Zero alpha: nothing is seen on screen, but the area still has a graphic for a thumb to
        // land on.
        go->AddComponent<Image>()->color = Color{0.0f, 0.0f, 0.0f, 0.0f};
        go->AddComponent<JoyStickArea>()->stick = stick;
        go->SetActive(true);
        UI::Layout();
        return rt;
    }
    // Lays out again on each call, because a floating stick changes place during a test and an
    // older rectangle would give the old centre.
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
    // The lever's local position, so zero means the knob is at rest wherever the stick itself
    // stands on the canvas.
    Vector2 KnobOffset(JoyStick* stick) {
        const Vector3 p = stick->lever->transform().localPosition();
        return {p.x, p.y};
    }
    InputModule input_;
    UIModule ui_;
    GameObject* canvas_ = nullptr;
};

void HoldKeys(const std::vector<KeyCode>& keys, bool down) {
    for (KeyCode k : keys) down ? Input::InjectKeyDown(k) : Input::InjectKeyUp(k);
}
}  // namespace

TEST(JoyStickQuantiser, VerticalWinsTheDiagonalsAndOnlyTheCentreIsNone) {
    struct Case {
        float degrees;
        Vector2 expected;
    };
    const Case cases[] = {
        {0, Vector2::right()},
        {29, Vector2::right()},
        {30.5f, Vector2::up()},
        {45, Vector2::up()},
        {90, Vector2::up()},
        {149.5f, Vector2::up()},
        {151, Vector2::left()},
        {180, Vector2::left()},
        {209, Vector2::left()},
        {211, Vector2::down()},
        {270, Vector2::down()},
        {329, Vector2::down()},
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

    // Six steps of (60, 60) put the finger (360, 360) from the centre, about 509 away and far
    // beyond leverRange. The knob must stop at the range while keeping the finger's angle, hence
    // equal x and y below, and the 45 degrees resolve to up.
    Drag(centre, Vector2{60.0f, 60.0f}, 6);
    EXPECT_TRUE(stick->isInput);
    EXPECT_EQ(M().direction(), Vector2::up());
    EXPECT_EQ(M().move, Vector2::up());
    EXPECT_NEAR(KnobOffset(stick).magnitude(), stick->leverRange, 0.01f);
    EXPECT_NEAR(KnobOffset(stick).x, KnobOffset(stick).y, 0.01f);
    const float y = P().transform().position().y;
    // Ten frames are a sixth of a second at 60 per second. The distance is checked as well as the
    // move field, so that the direction is shown to reach the body.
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
    // The stick still takes the finger; what the game state holds back is the direction sent on to
    // the player. The facing is still zero because the spawned character has not been given one.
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
    // The lift comes while the stick is inactive, with a frame on either side, so the clean state
    // expected later cannot rest on a release seen by a visible stick.
    Input::InjectPointerUp(centre + Vector2{0.0f, 240.0f}, 0);
    Frames(1);
    stick->gameObject()->SetActive(true);
    Frames(2);
    EXPECT_FALSE(stick->isInput);
    EXPECT_EQ(M().move, Vector2::zero());
    EXPECT_EQ(KnobOffset(stick), Vector2::zero());
    // The position is followed for ten more frames, since a walk left over from the drag would
    // show here even with the knob back at rest.
    const float y = P().transform().position().y;
    Frames(10);
    EXPECT_NEAR(P().transform().position().y, y, 0.01f);
}

TEST_F(JoyStickTest, KeysAndAControllerPushTheKnobAndDiagonalsResolveAsTheStickResolvesThem) {
    GameManager::SetGameState(GameState::StageLoaded);
    JoyStick* stick = Stick();
    Spawn();
    // One push and the direction it must give. Keys, buttons and axes that a case leaves out stay
    // released or at zero, so each row tests its own source alone.
    struct Case {
        const char* what;
        std::vector<KeyCode> keys;
        std::vector<GamepadButton> buttons;
        Vector2 leftStick;
        Vector2 expected;
    };
    using K = KeyCode;
    using B = GamepadButton;
    // Opposite keys cancel before the direction is chosen, so up, down and left leave plain left.
    // The controller's stick follows the quantiser's rule by angle: (0.9, 0.3) has a unit y of
    // about 0.32, below 0.5, and gives right, while (-0.3, -0.8) has about -0.94 and gives down.
    // (0.2, 0.1) is only about 0.22 long and counts as no push.
    const Case cases[] = {
        {"up arrow", {K::UpArrow}, {}, {}, Vector2::up()},
        {"W", {K::W}, {}, {}, Vector2::up()},
        {"S", {K::S}, {}, {}, Vector2::down()},
        {"A", {K::A}, {}, {}, Vector2::left()},
        {"right arrow", {K::RightArrow}, {}, {}, Vector2::right()},
        {"up and right: up wins, as on the stick", {K::UpArrow, K::RightArrow}, {}, {}, Vector2::up()},
        {"S and A: down wins", {K::S, K::A}, {}, {}, Vector2::down()},
        {"left and right cancel", {K::LeftArrow, K::RightArrow}, {}, {}, Vector2::zero()},
        {"up, down and left: left", {K::UpArrow, K::DownArrow, K::LeftArrow}, {}, {}, Vector2::left()},
        {"d-pad left", {}, {B::DPadLeft}, {}, Vector2::left()},
        {"d-pad up and right", {}, {B::DPadUp, B::DPadRight}, {}, Vector2::up()},
        {"stick mostly right", {}, {}, {0.9f, 0.3f}, Vector2::right()},
        {"stick at 45 degrees", {}, {}, {0.6f, 0.6f}, Vector2::up()},
        {"stick down and a little left", {}, {}, {-0.3f, -0.8f}, Vector2::down()},
        {"stick resting inside the dead zone", {}, {}, {0.2f, 0.1f}, Vector2::zero()},
    };
    for (const Case& c : cases) {
        HoldKeys(c.keys, true);
        for (B b : c.buttons) Input::InjectGamepadButton(b, true);
        Input::InjectGamepadAxis(GamepadAxis::LeftX, c.leftStick.x);
        Input::InjectGamepadAxis(GamepadAxis::LeftY, c.leftStick.y);
        Frames(2);
        EXPECT_EQ(M().move, c.expected) << c.what;
        if (c.expected == Vector2::zero()) {
            EXPECT_EQ(KnobOffset(stick), Vector2::zero()) << c.what;
        } else {
            // The knob shows the push, all the way for a key.
            EXPECT_GT(KnobOffset(stick).magnitude(), 0.5f * stick->leverRange) << c.what;
            EXPECT_LE(KnobOffset(stick).magnitude(), stick->leverRange + 0.01f) << c.what;
        }
        // Everything is let go before the next row, or a held key or a tilted axis would mix into
        // it. A single frame has to be enough for both the walk and the knob to return to zero.
        HoldKeys(c.keys, false);
        for (B b : c.buttons) Input::InjectGamepadButton(b, false);
        Input::InjectGamepadAxis(GamepadAxis::LeftX, 0.0f);
        Input::InjectGamepadAxis(GamepadAxis::LeftY, 0.0f);
        Frames(1);
        EXPECT_EQ(M().move, Vector2::zero()) << c.what << ": letting go stops at once";
        EXPECT_EQ(KnobOffset(stick), Vector2::zero()) << c.what;
    }

    // A thumb on the stick wins over a held key.
    Input::InjectKeyDown(KeyCode::DownArrow);
    Drag(CentreOf(stick), Vector2{0.0f, 60.0f}, 4);
    EXPECT_EQ(M().move, Vector2::up());
    // Thumb and key are released before the same frame, so no frame runs in which the held down
    // arrow steers alone.
    Input::InjectPointerUp(CentreOf(stick), 0);
    Input::InjectKeyUp(KeyCode::DownArrow);
    Frames(1);

    // Outside a loaded stage the keys steer nothing.
    GameManager::SetGameState(GameState::WaitForStageLoaded);
    Input::InjectKeyDown(KeyCode::UpArrow);
    Frames(2);
    EXPECT_EQ(M().move, Vector2::zero());
    Input::InjectKeyUp(KeyCode::UpArrow);
}

TEST_F(JoyStickTest, SpaceJAndTheSouthButtonPressTheAttackButtonUnlessAPopUpCoversIt) {
    GameManager::SetGameState(GameState::StageLoaded);
    Stick();
    Instantiate("Test_AttackButton", &canvas_->transform());
    Spawn();
    Frames(1);
    // Notes the state two frames after the press, then waits 90 frames, 1.5 seconds, before
    // returning it. Without the wait the next press would find the previous swing still running,
    // and its result would prove nothing.
    const auto pressAndSee = [&](auto press) {
        press();
        Frames(2);
        const bool attacked = M().state == PlayerState::Attack;
        Frames(90);  // the swing ends
        return attacked;
    };
    EXPECT_TRUE(pressAndSee([] { Input::InjectKey(KeyCode::Space); })) << "Space";
    EXPECT_TRUE(pressAndSee([] { Input::InjectKey(KeyCode::J); })) << "J";
    EXPECT_TRUE(pressAndSee([] {
        // Down and up are injected with no frame between them, so a tap shorter than a frame must
        // still count as a press.
        Input::InjectGamepadButton(GamepadButton::South, true);
        Input::InjectGamepadButton(GamepadButton::South, false);
    })) << "south button";

    // A pop-up over the whole screen: the key is the pop-up's, not the stage's.
    GameObject* popUp = CreateGameObject("PopUpUI");
    // The higher sorting order puts this canvas above the stage's. The image below it is anchored
    // to all four corners with no size of its own, so it covers the attack button wherever that
    // stands.
    popUp->AddComponent<Canvas>()->sortingOrder = 10;
    GameObject* dim = CreateGameObject("Dim", &popUp->transform());
    auto* rt = dim->AddComponent<RectTransform>();
    rt->SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
    rt->SetSizeDelta({0.0f, 0.0f});
    dim->AddComponent<Image>();
    Frames(1);
    EXPECT_FALSE(pressAndSee([] { Input::InjectKey(KeyCode::Space); }));
}

TEST_F(JoyStickTest, AFloatingStickLandsUnderTheThumbInsideItsAreaAndGoesHomeOnRelease) {
    GameManager::SetGameState(GameState::StageLoaded);
    JoyStick* stick = Stick();
    RectTransform* area = LandingArea(stick);
    Spawn();
    const Vector2 home = CentreOf(stick);
    EXPECT_FALSE(stick->floating()) << "off by default";
    EXPECT_FALSE(area->gameObject()->activeSelf()) << "the landing area is not there while the stick is fixed";

    // The setting, switched on as the pause pop-up's switch does it: kept, and live at once.
    GameObject* row = CreateGameObject("FloatingStickToggle", &canvas_->transform());
    row->AddComponent<RectTransform>();
    row->AddComponent<Toggle>();
    row->AddComponent<FloatingJoyStickToggle>();
    row->GetComponent<Toggle>()->SetIsOn(true);
    EXPECT_TRUE(ControlInput::FloatingStick());
    EXPECT_TRUE(stick->floating());
    EXPECT_TRUE(area->gameObject()->activeSelf());
    Frames(1);

    // A thumb lands well away from the stick's home: the stick comes under it, and the first move
    // up already steers.
    const Vector2 landing{420.0f, 600.0f};
    Drag(landing, Vector2{0.0f, 40.0f}, 4);
    EXPECT_NEAR(CentreOf(stick).x, landing.x, 0.5f);
    EXPECT_NEAR(CentreOf(stick).y, landing.y, 0.5f);
    EXPECT_EQ(M().move, Vector2::up());
    Input::InjectPointerUp(landing + Vector2{0.0f, 160.0f}, 0);
    Frames(1);
    EXPECT_EQ(M().move, Vector2::zero());
    EXPECT_NEAR(CentreOf(stick).x, home.x, 0.5f) << "home again";
    EXPECT_NEAR(CentreOf(stick).y, home.y, 0.5f);

    // By the screen's corner the whole stick stays inside its area, and the thumb steers by where
    // it is from the stick's centre: still below it.
    Drag({10.0f, 10.0f}, Vector2{40.0f, 0.0f}, 3);
    const Rect r = stick->rectTransform->canvasRect();
    EXPECT_NEAR(r.x, 0.0f, 0.5f);
    EXPECT_NEAR(r.y, 0.0f, 0.5f);
    EXPECT_EQ(M().move, Vector2::down());
    Input::InjectPointerUp({130.0f, 10.0f}, 0);
    Frames(1);

    // With the controls band under the playfield as its strip, a thumb landing above the band
    // (still in the area) brings the stick only to the band's top: it never stands on the map.
    GameObject* band = CreateGameObject("ControlsBand", &canvas_->transform());
    auto* bandRect = band->AddComponent<RectTransform>();
    bandRect->SetAnchors({0.0f, 0.0f}, {1.0f, 0.0f});
    bandRect->SetPivot({0.5f, 0.0f});
    bandRect->SetSizeDelta({0.0f, 500.0f});
    stick->AttachArea(area, bandRect);
    UI::Layout();
    Drag(landing, Vector2{0.0f, 40.0f}, 4);
    const Rect inBand = stick->rectTransform->canvasRect();
    EXPECT_NEAR(inBand.center().x, landing.x, 0.5f);
    EXPECT_NEAR(inBand.yMax(), 500.0f, 0.5f) << "the stick's top at the band's";
    EXPECT_EQ(M().move, Vector2::up());
    Input::InjectPointerUp(landing + Vector2{0.0f, 160.0f}, 0);
    Frames(1);

    // Switched off: the stick is fixed again and a press beside it does nothing.
    row->GetComponent<Toggle>()->SetIsOn(false);
    EXPECT_FALSE(ControlInput::FloatingStick());
    Frames(1);
    Drag(landing, Vector2{0.0f, 40.0f}, 4);
    EXPECT_EQ(M().move, Vector2::zero());
    EXPECT_NEAR(CentreOf(stick).x, home.x, 0.5f);
    Input::InjectPointerUp(landing, 0);
    Frames(1);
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
    // leverRange 130: the first-start 0.15 (and anything above) asks for nothing more than a
    // drag, 0.075 for a quarter of the range (32.5), 0 for half of it (65).
    const Case cases[] = {{0.15f, 12.0f, true}, {0.9f, 12.0f, true}, {0.075f, 24.0f, false}, {0.075f, 40.0f, true}, {0.0f, 60.0f, false}, {0.0f, 72.0f, true}};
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
