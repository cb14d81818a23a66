/*
 * Moves interface objects in two ways: one component places its object each late update over a
 * world object's canvas position, the other follows pointer drags. The drag handlers rely on their
 * order: the begin event records the grip, drag events move and then limit the object, and the end
 * event may send it home. Distances are measured from the anchored position saved in Awake.
 */
#include "engine/ui/WorldFollower.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Fields.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace engine {

JISANG_COMPONENT(WorldFollower);
JISANG_COMPONENT(Draggable);

void WorldFollower::Read(Fields& f) {
    f.GetRef("target", target);
    f.Get("targetName", targetName);
    f.Get("worldOffset", worldOffset);
    f.Get("canvasOffset", canvasOffset);
    f.Get("hideWhenLost", hideWhenLost);
}

void WorldFollower::LateUpdate() {
    if (!targetTaken_) {
        target_.Reset(target);
        targetTaken_ = true;
    }
    GameObject* t = target_.get();
    // While there is no target the name is looked up again on each update, so an object created
    // later is still picked up.
    if (!t && !targetName.empty()) {
        t = GameObject::Find(targetName);
        target_.Reset(t);
    }
    if (!t) {
        if (hideWhenLost && targetTaken_) gameObject()->SetActive(false);
        return;
    }
    RectTransform* rt = gameObject()->GetComponent<RectTransform>();
    Vector2 at;
    if (rt && UiWorldToCanvas(t->transform().position() + Vector3(worldOffset), at)) rt->SetPosition(at + canvasOffset);
}

void Draggable::Read(Fields& f) {
    f.Get("maxDistance", maxDistance);
    f.Get("clampToParent", clampToParent);
    f.Get("returnOnRelease", returnOnRelease);
    f.Get("onMoved", onMoved.persistent);
}

RectTransform* Draggable::Rect_() const { return gameObject()->GetComponent<RectTransform>(); }

void Draggable::Awake() {
    if (RectTransform* rt = Rect_()) {
        home_ = rt->anchoredPosition;
        homeTaken_ = true;
    }
}

Vector2 Draggable::offset() const {
    const RectTransform* rt = Rect_();
    return rt ? rt->anchoredPosition - home_ : Vector2{};
}

// Keeps the gap between object and press point: position (100, 50) pressed at (90, 45) gives (10,
// 5), so a pointer at (120, 45) puts the object at (130, 50).
void Draggable::OnBeginDrag(const PointerEvent& e) {
    RectTransform* rt = Rect_();
    if (!rt) return;
    if (!homeTaken_) Awake();
    dragging_ = true;
    // Where in the knob the finger took hold: the knob keeps that point under the finger.
    grab_ = rt->position() - e.pressPosition;
}

void Draggable::OnDrag(const PointerEvent& e) {
    RectTransform* rt = Rect_();
    if (!rt || !dragging_) return;
    rt->SetPosition(e.position + grab_);
    Vector2 off = rt->anchoredPosition - home_;
    // With maxDistance 50, an offset of (60, 80) has length 100 and is cut to (30, 40), keeping
    // its direction.
    if (maxDistance > 0.0f && off.magnitude() > maxDistance) off = off.normalized() * maxDistance;
    rt->SetAnchoredPosition(home_ + off);
    if (clampToParent) {
        Rect pr;
        Matrix2D pm;
        if (UiParentFrame(rt->transform().parent(), pr, pm) && pr.width > 0 && pr.height > 0) {
            // Keep the whole rectangle inside the parent's, in the parent's own space.
            const Rect own = rt->rect();
            const Vector3 lp = rt->transform().localPosition();
            float x = lp.x, y = lp.y;
            // A parent spanning 0..200 and an own rectangle of -20..20 keep x within 20..180. The
            // far edge is applied last, so it wins when the object is larger than its parent.
            x = std::max(x, pr.x - own.x);
            x = std::min(x, pr.xMax() - own.xMax());
            y = std::max(y, pr.y - own.y);
            y = std::min(y, pr.yMax() - own.yMax());
            if (x != lp.x || y != lp.y) rt->SetAnchoredPosition(rt->anchoredPosition + Vector2{x - lp.x, y - lp.y});
        }
    }
    onMoved.Invoke(name());
}

void Draggable::OnEndDrag(const PointerEvent&) {
    dragging_ = false;
    if (returnOnRelease) {
        if (RectTransform* rt = Rect_()) rt->SetAnchoredPosition(home_);
        onMoved.Invoke(name());
    }
}

}  // namespace engine
