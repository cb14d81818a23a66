#pragma once
// The desktop's controls, read in one place: arrow keys, WASD, a game controller's d-pad and left
// stick steer; Space, J or the controller's south button attack; Enter (or the south button)
// presses a pop-up's main button; Escape (the phone's back key) or the controller's start button
// goes back. The on-screen stick and buttons turn these into the same calls a thumb makes, so
// nothing behind them can tell a key from a touch.
//
// Also the device preference for the floating stick: one that appears where the thumb lands.
#include "engine/core/Math.h"

namespace ControlInput {
/// The direction the keys and the controller hold now, each axis -1, 0 or 1 for keys and the
/// d-pad, the stick's own value past deadZone (its length, 0..1) otherwise; zero when nothing is
/// held. Opposite keys cancel.
engine::Vector2 HeldVector(float deadZone = 0.35f);
/// Went down this frame.
bool AttackPressed();
bool ConfirmPressed();
bool BackPressed();

/// How this device's on-screen stick turns a thumb into a direction: floating or fixed, and the
/// settings' sensitivity (its dead zone). A run watched again uses the recording device's.
struct StickSettings {
    bool floating = false;
    bool sensitivityStored = false;
    float sensitivity = 0.0f;
    bool operator==(const StickSettings&) const = default;
};
/// The device's settings, or the ones put over them.
StickSettings StickSettingsNow();
/// Puts other settings over the device's for a while (null: the device's again); nothing is saved.
void OverrideStickSettings(const StickSettings* settings);

/// The preference key of the floating stick.
inline constexpr const char* kFloatingStickKey = "Touch_FloatingJoystick";
bool FloatingStick();
void SetFloatingStick(bool on);
}  // namespace ControlInput
