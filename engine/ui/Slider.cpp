/*
 * Maps between a value in minValue..maxValue and a position along the slider. Pointer input goes
 * through SetFromPointer to a fraction, then SetNormalizedValue and SetValue, which cleans,
 * stores, redraws and notifies. The other way, UpdateVisuals writes the fraction into the anchors
 * of the fill and handle, so their parents' size does the rest.
 */
#include "engine/ui/Slider.h"

#include <cmath>

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Fields.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace engine {

JISANG_COMPONENT(Slider);

void Slider::Read(Fields& f) {
    Selectable::Read(f);
    f.GetRef("fillRect", fillRect);
    f.GetRef("handleRect", handleRect);
    f.GetEnum("direction", direction,
              {{"LeftToRight", Direction::LeftToRight}, {"RightToLeft", Direction::RightToLeft}, {"BottomToTop", Direction::BottomToTop}, {"TopToBottom", Direction::TopToBottom}});
    f.Get("minValue", minValue);
    f.Get("maxValue", maxValue);
    f.Get("wholeNumbers", wholeNumbers);
    f.Get("value", value_);
    f.Get("onValueChanged", onValueChanged.persistent);
    if (maxValue < minValue) f.Fail("maxValue", "is below minValue");
    // Cleaned last because it needs the range and wholeNumbers already read; no event is raised
    // for the loaded value.
    value_ = Clean(value_);
}

void Slider::Awake() {
    Selectable::Awake();
    UpdateVisuals();
}

void Slider::LateUpdate() {
    Selectable::LateUpdate();
    // minValue, maxValue and direction are plain fields, so a change to them shows up here rather
    // than through a setter.
    UpdateVisuals();
}

float Slider::Clean(float v) const {
    v = Mathf::Clamp(v, minValue, maxValue);
    return wholeNumbers ? std::round(v) : v;
}

void Slider::SetValue(float v) {
    v = Clean(v);
    // Compared after cleaning: with whole numbers from 0 to 10, a drag from 3.6 to 4.2 stays at 4
    // and notifies nobody.
    if (v == value_) return;
    value_ = v;
    UpdateVisuals();
    onValueChanged.Invoke(value_, name());
}

void Slider::SetValueWithoutNotify(float v) {
    value_ = Clean(v);
    UpdateVisuals();
}

float Slider::normalizedValue() const { return Mathf::InverseLerp(minValue, maxValue, value_); }

void Slider::SetNormalizedValue(float t) { SetValue(Mathf::Lerp(minValue, maxValue, t)); }

void Slider::UpdateVisuals() {
    float t = normalizedValue();
    const bool vertical = direction == Direction::BottomToTop || direction == Direction::TopToBottom;
    const bool reversed = direction == Direction::RightToLeft || direction == Direction::TopToBottom;
    const int axis = vertical ? 1 : 0;
    auto set = [axis](Vector2& v, float x) { (axis ? v.y : v.x) = x; };
    if (fillRect) {
        // The fill spans from the starting end to the value: at 0.3 its anchors are 0 to 0.3, or
        // 0.7 to 1 when reversed.
        Vector2 mn = fillRect->anchorMin, mx = fillRect->anchorMax;
        set(mn, reversed ? 1.0f - t : 0.0f);
        set(mx, reversed ? 1.0f : t);
        // SetAnchors marks the transform changed and refreshes it, so it is skipped when nothing
        // moved; this runs every frame.
        if (mn != fillRect->anchorMin || mx != fillRect->anchorMax) fillRect->SetAnchors(mn, mx);
    }
    if (handleRect) {
        // Flipped only now, as the fill above needs the unflipped fraction.
        if (reversed) t = 1.0f - t;
        Vector2 mn = handleRect->anchorMin, mx = handleRect->anchorMax;
        set(mn, t);
        set(mx, t);
        if (mn != handleRect->anchorMin || mx != handleRect->anchorMax) handleRect->SetAnchors(mn, mx);
    }
}

void Slider::SetFromPointer(Vector2 canvasPoint) {
    // The handle moves inside its parent (the slide area); without one, the slider's own rectangle.
    RectTransform* area = nullptr;
    if (handleRect && handleRect->transform().parent())
        area = handleRect->transform().parent()->gameObject()->GetComponent<RectTransform>();
    if (!area && fillRect && fillRect->transform().parent())
        area = fillRect->transform().parent()->gameObject()->GetComponent<RectTransform>();
    if (!area) area = gameObject()->GetComponent<RectTransform>();
    if (!area) return;
    const Rect r = area->rect();
    const Vector2 local = area->CanvasToLocal(canvasPoint);
    const bool vertical = direction == Direction::BottomToTop || direction == Direction::TopToBottom;
    const bool reversed = direction == Direction::RightToLeft || direction == Direction::TopToBottom;
    // The area's own space has its pivot at the origin, so its near edge is subtracted first: 200
    // wide from x -100, a press at local 50 gives 150 / 200 = 0.75. An area without extent gives 0
    // before any reversal.
    float t = vertical ? (r.height > 0 ? (local.y - r.y) / r.height : 0.0f) : (r.width > 0 ? (local.x - r.x) / r.width : 0.0f);
    t = Mathf::Clamp01(t);
    SetNormalizedValue(reversed ? 1.0f - t : t);
}

void Slider::OnPointerDown(const PointerEvent& e) {
    Selectable::OnPointerDown(e);
    if (IsInteractable()) SetFromPointer(e.position);
}

void Slider::OnDrag(const PointerEvent& e) {
    if (IsInteractable()) SetFromPointer(e.position);
}

}  // namespace engine
