/*
 * Turns keys, d-pad and stick into one direction and a few button presses, rewords touch help for
 * the device in use, and answers how the on-screen stick behaves. Stick settings come from the
 * stored preferences unless an override is set, and the override then wins as a whole.
 */
#include "game/common/ControlInput.h"

#include <algorithm>
#include <cmath>

#include <optional>

#include "engine/core/Prefs.h"
#include "engine/core/StaticReset.h"
#include "game/common/Settings.h"
#include "engine/input/Input.h"

using namespace engine;

namespace ControlInput {
namespace {
// Both held give 1 - 1 = 0, the same as neither.
float Axis(bool plus, bool minus) { return (plus ? 1.0f : 0.0f) - (minus ? 1.0f : 0.0f); }
}  // namespace

Vector2 HeldVector(float deadZone) {
    using engine::Input::GetGamepadButton;
    using engine::Input::GetKey;
    // Keys and the d-pad count whole; held together they still make one step each way.
    const float x = std::clamp(Axis(GetKey(KeyCode::RightArrow) || GetKey(KeyCode::D), GetKey(KeyCode::LeftArrow) || GetKey(KeyCode::A)) +
                                   Axis(GetGamepadButton(GamepadButton::DPadRight), GetGamepadButton(GamepadButton::DPadLeft)),
                               -1.0f, 1.0f);
    const float y = std::clamp(Axis(GetKey(KeyCode::UpArrow) || GetKey(KeyCode::W), GetKey(KeyCode::DownArrow) || GetKey(KeyCode::S)) +
                                   Axis(GetGamepadButton(GamepadButton::DPadUp), GetGamepadButton(GamepadButton::DPadDown)),
                               -1.0f, 1.0f);
    // Keys and d-pad take precedence over the stick. A diagonal is returned as (1, 1), longer than
    // 1.
    if (x != 0.0f || y != 0.0f) return {x, y};
    // A resting stick never sits exactly at zero: below the dead zone it holds nothing.
    const Vector2 stick{Input::GetGamepadAxis(GamepadAxis::LeftX), Input::GetGamepadAxis(GamepadAxis::LeftY)};
    // The dead zone is measured on the length, not per axis: at 0.35, (0.3, 0.3) passes with about
    // 0.42 and (0.3, 0.1) does not. The stick's value is not rescaled.
    return stick.magnitude() > deadZone ? stick : Vector2::zero();
}

bool AttackPressed() {
    return Input::GetKeyDown(KeyCode::Space) || Input::GetKeyDown(KeyCode::J) || Input::GetGamepadButtonDown(GamepadButton::South);
}

bool BackPressed() {
    return Input::GetKeyDown(KeyCode::Escape) || Input::GetGamepadButtonDown(GamepadButton::Start) ||
           Input::GetGamepadButtonDown(GamepadButton::East);
}

std::string ForInput(const std::string& touchText, InputDevice device) {
    if (device != InputDevice::Keyboard && device != InputDevice::Gamepad) return touchText;
    const bool keys = device == InputDevice::Keyboard;
    struct Words {
        const char* touch;
        const char* keys;
        const char* pad;
    };
    // The touch phrases must match the help text exactly; a phrase worded differently stays as it
    // is.
    static const Words words[] = {
        {"좌측 하단에 있는 조이스틱으로", "방향키(또는 W A S D)로", "패드의 방향 버튼이나 왼쪽 스틱으로"},
        {"우측 하단에 있는 공격버튼으로", "Space 키(또는 J)로", "패드의 아래쪽 버튼으로"},
    };
    std::string text = touchText;
    // The search resumes at the start of the inserted words, so a replacement must not contain its
    // own touch phrase, or the loop would never end.
    for (const Words& w : words)
        for (size_t at = text.find(w.touch); at != std::string::npos; at = text.find(w.touch, at))
            text.replace(at, std::char_traits<char>::length(w.touch), keys ? w.keys : w.pad);
    return text;
}

std::string ForLastInput(const std::string& touchText) { return ForInput(touchText, Input::lastDevice()); }

namespace {
// A static inside the function is built on first use, whatever the order in which files
// initialise.
std::optional<StickSettings>& Override() {
    static std::optional<StickSettings> settings;
    return settings;
}
const StaticReset resetOverride([] { Override().reset(); });
}  // namespace

StickSettings StickSettingsNow() {
    if (Override()) return *Override();
    const Settings& settings = Settings::Current();
    // The order of the values follows the members of StickSettings: floating, stored, sensitivity.
    return {Prefs::GetInt(kFloatingStickKey, 0) != 0, settings.Touch_JoystickSensitivityStored(), settings.Touch_JoystickSensitivity()};
}

void OverrideStickSettings(const StickSettings* settings) {
    if (settings)
        Override() = *settings;
    else
        Override().reset();
}

bool FloatingStick() { return Override() ? Override()->floating : Prefs::GetInt(kFloatingStickKey, 0) != 0; }

void SetFloatingStick(bool on) {
    // Writes the device's preference only; while an override is set, FloatingStick keeps answering
    // with the override.
    Prefs::SetInt(kFloatingStickKey, on ? 1 : 0);
    Prefs::Save();
}
}  // namespace ControlInput
