// A fresh account played from the boot screen to the first floor's clear and back to the lobby
// with nothing but keys, and again with nothing but a game controller: no pointer, no touch, no
// call into the game. What the test reads (what is on screen, where the focus frame is) is what
// a player sees; what it does is press keys or buttons. On the floor itself the bot's pilot
// plays, with its key (or controller) output.
#include "engine/ui/UI.h"
#include "game/bot/BotPilot.h"
#include "game/common/PlayStateManager.h"
#include "game/data/PlayerDataManager.h"
#include "game/stage/StageManager.h"
#include "game/support/FlowFixture.h"

using namespace engine;

namespace {
enum class Device { Keyboard,
                    Gamepad };

class KeysOnlyTest : public FlowTest, public ::testing::WithParamInterface<Device> {
protected:
    bool pad() const { return GetParam() == Device::Gamepad; }

    void Press(KeyCode key, GamepadButton button) {
        if (pad()) {
            Input::InjectGamepadButton(button, true);
            Frames(1);
            Input::InjectGamepadButton(button, false);
        } else {
            Input::InjectKey(key);
            Frames(1);
        }
        Frames(2);
    }
    void Submit() { Press(KeyCode::Return, GamepadButton::South); }
    void Back() { Press(KeyCode::Escape, GamepadButton::East); }
    void Arrow(Vector2 dir) {
        if (dir.y > 0)
            Press(KeyCode::UpArrow, GamepadButton::DPadUp);
        else if (dir.y < 0)
            Press(KeyCode::DownArrow, GamepadButton::DPadDown);
        else if (dir.x < 0)
            Press(KeyCode::LeftArrow, GamepadButton::DPadLeft);
        else
            Press(KeyCode::RightArrow, GamepadButton::DPadRight);
    }

    bool Shown(const std::string& name) { return UI::IsShown(Named(name)); }
    Vector2 Centre(GameObject* go) {
        Rect r;
        UI::CanvasRectOf(go, r);
        return r.center();
    }
    /// Walks the focus frame to a widget with the arrows, as a player who sees it would.
    bool FocusOn(const std::string& name) {
        for (int step = 0; step < 40; ++step) {
            GameObject* target = Named(name);
            GameObject* focus = UI::keyFocus();
            if (!target) return false;
            if (focus == target) return true;
            if (!focus) {
                Arrow({0, -1});
                continue;
            }
            const Vector2 d = Centre(target) - Centre(focus);
            Arrow(std::abs(d.x) > std::abs(d.y) ? Vector2{d.x > 0 ? 1.0f : -1.0f, 0} : Vector2{0, d.y > 0 ? 1.0f : -1.0f});
        }
        return false;
    }

    /// Answers whatever screen stands between the player and the goal: story pages, choices,
    /// tutorials, a found time capsule. True when something was pressed.
    bool ReadThrough() {
        if (Shown("Option1")) return FocusOn("Option1") ? (Submit(), true) : false;
        for (const char* main : {"NextButton", "TutorialNextButton", "OkButton", "CloseButton"})
            if (Shown(main)) {
                Submit();
                return true;
            }
        return false;
    }

    /// Plays the floor with the pilot's key output until it is cleared.
    bool PlayTheFloor() {
        BotPilot pilot;
        if (pad())
            pilot.SetUseGamepad(true);
        else
            pilot.SetUseKeyboard(true);
        std::string why;
        for (int frame = 0; frame < 60 * 240; ++frame) {
            if (StageManager::state > StageState::OnStage) {
                pilot.End();
                return !StageManager::instance || !StageManager::instance->wasFailed;
            }
            if (StageManager::state == StageState::OnStage && PlayStateManager::instance().currentPlayState() == PlayState::Play) {
                if (!pilot.begun())
                    pilot.Begin(why);
                else
                    pilot.Frame();
                Frames(1);
            } else if (!ReadThrough()) {
                Frames(1);
            }
        }
        return false;
    }
};
}  // namespace

TEST_P(KeysOnlyTest, AFreshAccountPlaysTheFirstFloorAndComesBackToTheLobby) {
    StartIn("Boot");
    ASSERT_TRUE(RunUntilState(GameState::WaitForLogin, 600));
    ASSERT_TRUE(RunUntil([this] { return Shown("NickNameField"); }, 30));
    Frames(2);
    // The field has the keys at once; Enter (or the south button) is the login.
    Input::InjectText("열쇠");
    Frames(2);
    Submit();
    ASSERT_TRUE(RunUntilState(GameState::WaitForPrologueFinished, 120)) << TextOf("StatusText");

    // The prologue's pages turn with the main key.
    ASSERT_TRUE(RunUntil([this] {
        if (GameManager::gameState() == GameState::OnLobby) return true;
        if (!ReadThrough()) Frames(1);
        return false;
    },
                         60 * 60));
    // The transition into the lobby ends; the main key opens the stage selection.
    ASSERT_TRUE(RunUntil([this] { return UI::KeyTargets().size() > 3 && Shown("StartStageButton"); }, 600));
    Frames(150);
    Submit();
    ASSERT_TRUE(Shown("StageList"));
    // Nothing previewed yet: the arrows bring the frame to the first floor; the first press
    // previews it, the second asks, the third starts.
    ASSERT_TRUE(FocusOn("StageButton01"));
    Submit();
    EXPECT_TRUE(Shown("PreviewStartButton"));
    Submit();
    ASSERT_TRUE(Shown("PlayDoubleCheckPanel"));
    Frames(2);
    Submit();
    ASSERT_TRUE(RunUntilState(GameState::StageLoaded, 600));

    ASSERT_TRUE(PlayTheFloor());
    // The story after the floor, then the clear pop-up: back (Escape, east) is the lobby.
    ASSERT_TRUE(RunUntil([this] {
        if (Shown("NextStageButton")) return true;
        if (!ReadThrough()) Frames(1);
        return false;
    },
                         60 * 60));
    Back();
    ASSERT_TRUE(RunUntilState(GameState::OnLobby, 600));
    EXPECT_EQ(PlayerDataManager::data()->GetStageSaved(CharacterType::Mice), 2);
    EXPECT_NE(Input::lastDevice(), InputDevice::Pointer);
}

INSTANTIATE_TEST_SUITE_P(Devices, KeysOnlyTest, ::testing::Values(Device::Keyboard, Device::Gamepad),
                         [](const auto& info) { return info.param == Device::Keyboard ? "Keys" : "Pad"; });
