#pragma once
#include <functional>
#include <string>

#include "engine/scene/Component.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/UIEvent.h"

namespace engine {

class Graphic;
class RectTransform;

/// The common part of widgets a player presses: the interactable flag and the look of the
/// normal, pressed and disabled states (a colour tint or sprite swap on the target graphic, and
/// an optional scale while pressed). A widget that is not interactable, or sits under a
/// CanvasGroup that is not, still stops pointers but does nothing with them.
class Selectable : public Component, public IPointerDownHandler, public IPointerUpHandler {
public:
    enum class Transition { None,
                            ColorTint,
                            SpriteSwap };
    /// What the keys do with it when nothing has the focus: Submit is the screen's main button
    /// (Enter, Space, a controller's south button), Cancel its way back (Escape, the east
    /// button); Close answers both (the 닫기 of a pop-up that has nothing else). The topmost shown
    /// one of each takes its key.
    enum class KeyRole { None,
                         Submit,
                         Cancel,
                         Close };

    bool interactable = true;
    Transition transition = Transition::ColorTint;
    /// What shows the state; the object's own graphic when not set.
    Graphic* targetGraphic = nullptr;
    Color normalColor = Color::white();
    Color pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    std::string pressedSprite;
    std::string disabledSprite;
    /// Scale of the widget (and its children) while pressed; 1 for none.
    float pressedScale = 1.0f;
    KeyRole keyRole = KeyRole::None;
    /// Whether the arrow keys may move the focus onto it (false for play controls, which the
    /// arrows steer past).
    bool navigable = true;

    void Read(Fields& f) override;
    void Awake() override;
    void OnDisable() override;
    void LateUpdate() override;
    void OnPointerDown(const PointerEvent& e) override;
    void OnPointerUp(const PointerEvent& e) override;

    /// Interactable, and no CanvasGroup above forbids it.
    bool IsInteractable() const;
    bool isPressed() const { return pressed_; }
    void SetInteractable(bool value);

protected:
    /// Puts the state's look on the target graphic.
    void ApplyState();

private:
    bool pressed_ = false;
};

/// A button: onClick when pressed and released on it while interactable.
class Button : public Selectable, public IPointerClickHandler {
public:
    UIEvent<> onClick;
    /// Runs before the onClick of every button that is pressed while interactable (the game's
    /// click sound); none by default.
    static std::function<void()> anyPressed;

    void Read(Fields& f) override;
    void OnPointerClick(const PointerEvent& e) override;
    /// Clicks it from code (does nothing when not interactable).
    void Press();
};

}  // namespace engine
