/*
 * Tracks whether a widget is held down and turns that, with the interactable state, into a tint,
 * sprite and scale. Pointer events and setters change pressed_ and call ApplyState, which works
 * out the whole look afresh each time instead of undoing the previous one. Button adds the click:
 * Press checks IsInteractable again, then runs the shared anyPressed hook before its own onClick.
 */
#include "engine/ui/Selectable.h"

#include "engine/core/StaticReset.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Fields.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace engine {

JISANG_COMPONENT(Button);

void Selectable::Read(Fields& f) {
    f.Get("interactable", interactable);
    f.GetEnum("transition", transition,
              {{"None", Transition::None}, {"ColorTint", Transition::ColorTint}, {"SpriteSwap", Transition::SpriteSwap}});
    f.GetRef("targetGraphic", targetGraphic);
    f.Get("normalColor", normalColor);
    f.Get("pressedColor", pressedColor);
    f.Get("disabledColor", disabledColor);
    f.Get("pressedSprite", pressedSprite);
    f.Get("disabledSprite", disabledSprite);
    f.Get("pressedScale", pressedScale);
    f.GetEnum("keyRole", keyRole, {{"None", KeyRole::None}, {"Submit", KeyRole::Submit}, {"Cancel", KeyRole::Cancel}, {"Close", KeyRole::Close}});
    f.Get("navigable", navigable);
}

void Selectable::Awake() {
    if (!targetGraphic) targetGraphic = gameObject()->GetComponent<Graphic>();
    ApplyState();
}

void Selectable::OnDisable() {
    // A release may not arrive once the widget is disabled, so the press is dropped here.
    pressed_ = false;
    ApplyState();
}

// Reapplied every frame because the public fields and the groups above can change without a call
// to this class.
void Selectable::LateUpdate() { ApplyState(); }

bool Selectable::IsInteractable() const { return interactable && UiGroupsAllowInteraction(gameObject()); }

void Selectable::SetInteractable(bool value) {
    interactable = value;
    if (!value) pressed_ = false;
    ApplyState();
}

void Selectable::OnPointerDown(const PointerEvent&) {
    if (!IsInteractable()) return;
    pressed_ = true;
    ApplyState();
}

void Selectable::OnPointerUp(const PointerEvent&) {
    pressed_ = false;
    ApplyState();
}

void Selectable::ApplyState() {
    const bool usable = IsInteractable();
    // pressed_ can outlast a group turning interaction off; the disabled look then wins over the
    // pressed one.
    const bool down = pressed_ && usable;
    if (RectTransform* rt = gameObject()->GetComponent<RectTransform>()) rt->SetDisplayScale(down ? pressedScale : 1.0f);
    Graphic* g = targetGraphic;
    if (!g) return;
    if (transition == Transition::ColorTint) {
        g->stateTint = !usable ? disabledColor : down ? pressedColor
                                                      : normalColor;
    } else {
        // Clears a tint left from ColorTint if the transition was switched at run time.
        g->stateTint = Color::white();
    }
    if (auto* image = dynamic_cast<Image*>(g); image && transition == Transition::SpriteSwap)
        image->overrideSprite = !usable ? disabledSprite : down ? pressedSprite
                                                                : std::string();
}

void Button::Read(Fields& f) {
    Selectable::Read(f);
    f.Get("onClick", onClick.persistent);
}

void Button::OnPointerClick(const PointerEvent&) { Press(); }

std::function<void()> Button::anyPressed;

namespace {
const StaticReset resetAnyPressed([] { Button::anyPressed = nullptr; });
}

void Button::Press() {
    if (!IsInteractable()) return;
    if (anyPressed) anyPressed();
    onClick.Invoke(name());
}

}  // namespace engine
