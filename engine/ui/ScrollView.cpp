/*
 * Moves a content rectangle behind a viewport, working in canvas pixels. Drags, the wheel,
 * ScrollToShow and the normalized setters end in MoveContent, which drops the locked axes, applies
 * the offset and pulls the content back by what Overshoot returns. A drag also feeds velocity_,
 * which LateUpdate turns into a fading glide once dragging_ is false. With no glide or drag
 * running, LateUpdate still corrects the bounds.
 */
#include "engine/ui/ScrollView.h"

#include <cmath>

#include "engine/core/Time.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Fields.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace engine {

JISANG_COMPONENT(ScrollView);

void ScrollView::Read(Fields& f) {
    f.GetRef("content", content);
    f.GetRef("viewport", viewport);
    f.Get("horizontal", horizontal);
    f.Get("vertical", vertical);
    f.Get("inertia", inertia);
    f.Get("decelerationRate", decelerationRate);
    f.Get("scrollSensitivity", scrollSensitivity);
}

RectTransform* ScrollView::View() const { return viewport ? viewport : gameObject()->GetComponent<RectTransform>(); }

void ScrollView::Awake() {
    if (RectTransform* v = View(); v && !v->gameObject()->GetComponent<RectMask>()) v->gameObject()->AddComponent<RectMask>();
}

// How far the content must move (canvas pixels) to sit back in bounds.
Vector2 ScrollView::Overshoot() const {
    RectTransform* v = View();
    if (!content || !v) return {};
    const Rect vr = v->canvasRect(), cr = content->canvasRect();
    Vector2 fix;
    if (horizontal) {
        // Content no larger than the viewport takes the first branch wherever it is, which pins it
        // to the left (and, below, to the top). Larger content is moved only when a gap shows: in
        // a viewport from x 0 to 400, content from -700 to 300 gets fix.x = 100.
        if (cr.width <= vr.width || cr.x > vr.x)
            fix.x = vr.x - cr.x;
        else if (cr.xMax() < vr.xMax())
            fix.x = vr.xMax() - cr.xMax();
    }
    if (vertical) {
        if (cr.height <= vr.height || cr.yMax() < vr.yMax())
            fix.y = vr.yMax() - cr.yMax();
        else if (cr.y > vr.y)
            fix.y = vr.y - cr.y;
    }
    return fix;
}

void ScrollView::ScrollToShow(RectTransform* item) {
    RectTransform* v = View();
    if (!item || !v || !content) return;
    // Both boxes are read from stored matrices, so they are recomputed first; an outdated one
    // would give a wrong offset.
    v->Refresh();
    item->Refresh();
    const Rect view = v->canvasRect(), r = item->canvasRect();
    Vector2 delta;
    // The top is tested before the bottom, so an item sticking out both ways is aligned by its
    // top. An item from y 50 to 130 in a view from 100 to 600 gives delta.y = 50.
    if (r.yMax() > view.yMax())
        delta.y = view.yMax() - r.yMax();
    else if (r.y < view.y)
        delta.y = view.y - r.y;
    if (r.x < view.x)
        delta.x = view.x - r.x;
    else if (r.xMax() > view.xMax())
        delta.x = view.xMax() - r.xMax();
    StopMovement();
    MoveContent(delta);
}

void ScrollView::MoveContent(Vector2 delta) {
    if (!content) return;
    if (!horizontal) delta.x = 0;
    if (!vertical) delta.y = 0;
    const Vector2 before = content->position();
    content->SetPosition(before + delta);
    const Vector2 fix = Overshoot();
    if (fix.x != 0.0f || fix.y != 0.0f) {
        content->SetPosition(content->position() + fix);
        // Hitting the end stops the glide along that axis.
        if (fix.x != 0.0f) velocity_.x = 0;
        if (fix.y != 0.0f) velocity_.y = 0;
    }
    // Compared after the correction, so pushing against an end that leaves the content in place
    // raises no event.
    if (content->position() != before) onValueChanged.Invoke(name());
}

void ScrollView::OnBeginDrag(const PointerEvent&) {
    dragging_ = true;
    velocity_ = {};
}

void ScrollView::OnDrag(const PointerEvent& e) {
    MoveContent(e.delta);
    // A frame time of zero would divide by zero below.
    const float dt = Time::unscaledDeltaTime > 0 ? Time::unscaledDeltaTime : Time::kFrameOf60Hz;
    // Smoothed, so the glide follows the last few moves rather than the very last one.
    velocity_ = Vector2::Lerp(velocity_, e.delta / dt, 0.5f);
}

void ScrollView::OnEndDrag(const PointerEvent&) {
    dragging_ = false;
    if (!inertia) velocity_ = {};
}

void ScrollView::OnScroll(const PointerEvent& e) {
    velocity_ = {};
    // A wheel turned up shows what is above: the content moves down.
    MoveContent({e.scrollDelta.x * scrollSensitivity, -e.scrollDelta.y * scrollSensitivity});
}

void ScrollView::LateUpdate() {
    if (!content) return;
    const float dt = Time::unscaledDeltaTime;
    if (!dragging_ && inertia && velocity_.sqrMagnitude() > 1.0f && dt > 0.0f) {
        // The power of dt makes the fade independent of the frame rate: 0.135 over 1/60 s keeps
        // about 0.967 of the speed.
        velocity_ *= std::pow(decelerationRate, dt);
        MoveContent(velocity_ * dt);
    } else if (!dragging_) {
        velocity_ = {};
        const Vector2 fix = Overshoot();  // the content changed size or the list was refilled
        // Bypasses MoveContent, so this correction raises no onValueChanged.
        if (fix.x != 0.0f || fix.y != 0.0f) content->SetPosition(content->position() + fix);
    }
}

float ScrollView::verticalNormalizedPosition() const {
    RectTransform* v = View();
    if (!content || !v) return 0.0f;
    const Rect vr = v->canvasRect(), cr = content->canvasRect();
    const float range = cr.height - vr.height;
    return range > 0 ? Mathf::Clamp01((cr.yMax() - vr.yMax()) / range) : 0.0f;
}

void ScrollView::SetVerticalNormalizedPosition(float t) {
    RectTransform* v = View();
    if (!content || !v) return;
    const Rect vr = v->canvasRect(), cr = content->canvasRect();
    const float range = std::max(0.0f, cr.height - vr.height);
    // Scrolling down lifts the content, so its top ends above the viewport's: 1000 high in a view
    // of 400, t = 0.25 wants it 150 higher.
    const float wantTop = vr.yMax() + Mathf::Clamp01(t) * range;
    MoveContent({0.0f, wantTop - cr.yMax()});
}

float ScrollView::horizontalNormalizedPosition() const {
    RectTransform* v = View();
    if (!content || !v) return 0.0f;
    const Rect vr = v->canvasRect(), cr = content->canvasRect();
    const float range = cr.width - vr.width;
    return range > 0 ? Mathf::Clamp01((vr.x - cr.x) / range) : 0.0f;
}

void ScrollView::SetHorizontalNormalizedPosition(float t) {
    RectTransform* v = View();
    if (!content || !v) return;
    const Rect vr = v->canvasRect(), cr = content->canvasRect();
    const float range = std::max(0.0f, cr.width - vr.width);
    const float wantLeft = vr.x - Mathf::Clamp01(t) * range;
    MoveContent({wantLeft - cr.x, 0.0f});
}

}  // namespace engine
