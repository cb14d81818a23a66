#pragma once
#include <string>

#include "engine/scene/Component.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/UIEvent.h"

namespace engine {

class RectTransform;

/// Keeps an interface object over a world object as the main camera sees it (a name tag, a
/// marker). The target is a reference, or found by name while it has none. (Bars that belong to
/// a creature's template are simpler as a world canvas under the creature; see Canvas.)
class WorldFollower : public Component {
public:
    GameObject* target = nullptr;
    std::string targetName;
    /// Added to the target's position, world units.
    Vector2 worldOffset{};
    /// Added on the canvas, pixels.
    Vector2 canvasOffset{};
    /// Deactivates this object when the target is gone.
    bool hideWhenLost = false;

    void Read(Fields& f) override;
    void LateUpdate() override;
    void SetTarget(GameObject* go) { target_.Reset(go); }

private:
    WeakRef<GameObject> target_;
    bool targetTaken_ = false;
};

/// Lets the player drag an interface object (a knob, a piece): it follows the pointer from where
/// it was grabbed, stays within maxDistance of where it started (0: anywhere) and inside its
/// parent's rectangle when clampToParent, and goes home on release when returnOnRelease.
/// onMoved reports the offset from home in canvas pixels.
class Draggable : public Component, public IBeginDragHandler, public IDragHandler, public IEndDragHandler {
public:
    float maxDistance = 0.0f;
    bool clampToParent = true;
    bool returnOnRelease = false;
    UIEvent<> onMoved;

    void Read(Fields& f) override;
    void Awake() override;
    void OnBeginDrag(const PointerEvent& e) override;
    void OnDrag(const PointerEvent& e) override;
    void OnEndDrag(const PointerEvent& e) override;

    /// Offset of the pivot from its starting place, in the parent's space (canvas pixels).
    Vector2 offset() const;
    bool isDragging() const { return dragging_; }

private:
    RectTransform* Rect_() const;
    Vector2 home_{};
    Vector2 grab_{};
    bool homeTaken_ = false;
    bool dragging_ = false;
};

}  // namespace engine
