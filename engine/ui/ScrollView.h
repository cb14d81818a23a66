#pragma once
#include "engine/scene/Component.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/UIEvent.h"

namespace engine {

class RectTransform;

/// Scrolls a content rectangle inside a viewport by dragging (with a little glide after the
/// finger lets go) and by the mouse wheel. The content is kept from leaving gaps: a content
/// shorter than the viewport sits at its top (or left). The viewport clips what it shows; it
/// gets a RectMask when it has none.
class ScrollView : public Component, public IBeginDragHandler, public IDragHandler, public IEndDragHandler, public IScrollHandler {
public:
    RectTransform* content = nullptr;
    /// The visible window; this object's own rectangle when not set.
    RectTransform* viewport = nullptr;
    bool horizontal = false;
    bool vertical = true;
    bool inertia = true;
    /// Fraction of the glide speed left after one second.
    float decelerationRate = 0.135f;
    /// Canvas pixels per wheel step.
    float scrollSensitivity = 80.0f;
    UIEvent<> onValueChanged;

    void Read(Fields& f) override;
    void Awake() override;
    void LateUpdate() override;
    void OnBeginDrag(const PointerEvent& e) override;
    void OnDrag(const PointerEvent& e) override;
    void OnEndDrag(const PointerEvent& e) override;
    void OnScroll(const PointerEvent& e) override;

    /// 0 at the top (vertical) / left (horizontal), 1 at the other end.
    float verticalNormalizedPosition() const;
    void SetVerticalNormalizedPosition(float t);
    float horizontalNormalizedPosition() const;
    void SetHorizontalNormalizedPosition(float t);
    /// Scrolls just enough that an item of the content lies wholly in the visible window (the
    /// keys' focus moving down a list).
    void ScrollToShow(RectTransform* item);
    RectTransform* View() const;
    Vector2 velocity() const { return velocity_; }
    void StopMovement() { velocity_ = {}; }

private:
    /// Moves the content by a canvas-pixel offset along the allowed axes, kept in bounds.
    void MoveContent(Vector2 delta);
    Vector2 Overshoot() const;
    Vector2 velocity_{};
    bool dragging_ = false;
};

}  // namespace engine
