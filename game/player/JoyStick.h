#pragma once
// The on-screen stick: a knob dragged within a circle. Its offset is turned into one of four
// directions (or none) and handed to the player every frame while a stage is loaded, once the
// knob is past the dead zone the settings panel's joystick sensitivity sets. On a desktop the
// arrow keys, WASD and a game controller push the same knob, so they steer exactly as a thumb
// would. With the floating setting the stick comes to where the thumb lands inside its area, and
// goes home when the thumb lifts.
#include "engine/Core.h"
#include "engine/ui/PointerEvents.h"
#include "game/ui/PreferenceToggle.h"

namespace engine {
class RectTransform;
class Toggle;
}  // namespace engine

/// Every pointer happening a stick follows: the press (where a floating stick lands), the drag,
/// the release.
struct StickPointerHandlers : public engine::IPointerDownHandler,
                              public engine::IPointerUpHandler,
                              public engine::IBeginDragHandler,
                              public engine::IDragHandler,
                              public engine::IEndDragHandler {};

class JoyStick : public engine::Component, public StickPointerHandlers {
public:
    /// The knob; its local position is its offset from the stick's centre.
    engine::RectTransform* lever = nullptr;
    /// The stick's own rectangle.
    engine::RectTransform* rectTransform = nullptr;
    /// Largest knob offset, in the stick's local units.
    float leverRange = 100.0f;
    /// The largest dead zone the setting can ask for (at sensitivity 0), as a share of leverRange.
    static constexpr float kMostDeadZone = 0.5f;
    /// The sensitivity at which there is no dead zone: the settings' first-start value and the
    /// slider's top.
    static constexpr float kFullSensitivity = 0.15f;
    /// True while a drag is going on.
    bool isInput = false;
    /// The drag event last received; its position follows the pointer.
    engine::PointerEvent dragEventData;
    bool hasDragEvent = false;
    /// A game controller's stick pushed less than this far holds nothing.
    float padDeadZone = 0.35f;
    /// Optional: where a floating stick may land (a JoyStickArea). Shown only while floating.
    engine::RectTransform* floatingArea = nullptr;
    /// Optional: the HUD strip a floating stick stays wholly inside wherever the thumb lands in
    /// its area (the controls band under the playfield), so it never stands on the map.
    engine::RectTransform* landingStrip = nullptr;

    void OnPointerDown(const engine::PointerEvent& eventData) override;
    void OnPointerUp(const engine::PointerEvent& eventData) override;
    void OnBeginDrag(const engine::PointerEvent& eventData) override;
    void OnDrag(const engine::PointerEvent& eventData) override;
    void OnEndDrag(const engine::PointerEvent& eventData) override;

    /// Puts the knob under the pointer (a canvas point), held within leverRange of the centre,
    /// and steers the player by the knob's offset.
    void UpdateLeverPosition(engine::Vector3 position);
    /// How far the knob must be from the centre before the character walks, set by the
    /// settings' joystick sensitivity: none at kFullSensitivity (the first-start value) or more,
    /// growing evenly to kMostDeadZone of leverRange at 0.
    float DeadZone() const;
    /// Up, down, right, left or none: vertical input wins the diagonals, and only the exact
    /// centre gives none.
    static engine::Vector2 GetJoyStickDirection(engine::Vector2 dir);

    /// Whether the stick floats (the device preference, read when the stick wakes).
    bool floating() const { return floating_; }
    void SetFloating(bool on);
    /// The area a floating stick lands in, shown only while the stick floats, and the strip it
    /// stays inside (may be null).
    void AttachArea(engine::RectTransform* area, engine::RectTransform* strip = nullptr);

    void Read(engine::Fields& f) override;
    void Awake() override;
    void Update() override;
    /// Hidden mid-drag (the controls go away at a game over), the stick lets go: the drag's end
    /// may never reach a hidden widget, and the character must not walk on by itself once the
    /// controls come back.
    void OnDisable() override;

private:
    void Centre();
    void GoHome();
    bool floating_ = false;
    engine::Vector2 home_;
    bool pressed_ = false;
};

/// The floating stick's landing area: hands every press and drag on it to the stick.
class JoyStickArea : public engine::Component, public StickPointerHandlers {
public:
    JoyStick* stick = nullptr;
    /// Optional: the strip the stick stays inside (JoyStick::landingStrip).
    engine::RectTransform* strip = nullptr;

    void Read(engine::Fields& f) override;
    /// Becomes the stick's landing area (and is hidden unless the stick floats).
    void Awake() override;
    void OnPointerDown(const engine::PointerEvent& e) override;
    void OnPointerUp(const engine::PointerEvent& e) override;
    void OnBeginDrag(const engine::PointerEvent& e) override;
    void OnDrag(const engine::PointerEvent& e) override;
    void OnEndDrag(const engine::PointerEvent& e) override;
};

/// A switch for the floating stick (on the pause pop-up): shows the preference and changes it,
/// for the live stick too.
class FloatingJoyStickToggle : public PreferenceToggle {
protected:
    bool Current() const override;
    void Changed(bool on) override;
};
