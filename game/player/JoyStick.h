#pragma once
// The on-screen stick: a knob dragged within a circle. Its offset is turned into one of four
// directions (or none) and handed to the player every frame while a stage is loaded, once the
// knob is past the dead zone the settings panel's joystick sensitivity sets.
#include "engine/Core.h"
#include "engine/ui/PointerEvents.h"

namespace engine {
class RectTransform;
}

class JoyStick : public engine::Component,
                 public engine::IBeginDragHandler,
                 public engine::IDragHandler,
                 public engine::IEndDragHandler {
public:
    /// The knob; its local position is its offset from the stick's centre.
    engine::RectTransform* lever = nullptr;
    /// The stick's own rectangle.
    engine::RectTransform* rectTransform = nullptr;
    /// Largest knob offset, in the stick's local units.
    float leverRange = 100.0f;
    /// The largest dead zone the setting can ask for, as a share of leverRange.
    static constexpr float kMostDeadZone = 0.5f;
    /// True while a drag is going on.
    bool isInput = false;
    /// The drag event last received; its position follows the pointer.
    engine::PointerEvent dragEventData;
    bool hasDragEvent = false;

    void OnBeginDrag(const engine::PointerEvent& eventData) override;
    void OnDrag(const engine::PointerEvent& eventData) override;
    void OnEndDrag(const engine::PointerEvent& eventData) override;

    /// Puts the knob under the pointer (a canvas point), held within leverRange of the centre,
    /// and steers the player by the knob's offset.
    void UpdateLeverPosition(engine::Vector3 position);
    /// How far the knob must be from the centre before the character walks: the settings'
    /// joystick sensitivity (0.15 by default) as a share of leverRange, at most kMostDeadZone.
    float DeadZone() const;
    /// Up, down, right, left or none: vertical input wins the diagonals, and only the exact
    /// centre gives none.
    static engine::Vector2 GetJoyStickDirection(engine::Vector2 dir);

    void Read(engine::Fields& f) override;
    void Awake() override;
    void Update() override;
    /// Hidden mid-drag (the controls go away at a game over), the stick lets go: the drag's end
    /// may never reach a hidden widget, and the character must not walk on by itself once the
    /// controls come back.
    void OnDisable() override;

private:
    void Centre();
};
