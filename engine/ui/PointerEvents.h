#pragma once
#include "engine/core/Math.h"

namespace engine {

class GameObject;

/// What a widget learns about a pointer. Positions are canvas pixels (origin bottom left, y up).
struct PointerEvent {
    int pointerId = 0;                   ///< -1 the mouse, 0 and up fingers
    Vector2 position;                    ///< where the pointer is now
    Vector2 delta;                       ///< moved since the last event of this pointer
    Vector2 pressPosition;               ///< where it went down
    bool dragging = false;               ///< a drag has begun (moved past the drag threshold)
    Vector2 scrollDelta;                 ///< wheel steps, scroll events only
    GameObject* hit = nullptr;           ///< the topmost raycast target under the pointer (may be null)
    GameObject* pointerPress = nullptr;  ///< the object that took the press
    GameObject* pointerDrag = nullptr;   ///< the object that takes the drag
};

// A component receives pointer events by implementing these. Events go to the topmost object
// under the pointer that has an enabled component wanting them, searching from the hit object
// up through its parents.
struct IPointerDownHandler {
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(const PointerEvent& e) = 0;
};
struct IPointerUpHandler {
    virtual ~IPointerUpHandler() = default;
    /// Sent to the object that took the press, wherever the pointer is now.
    virtual void OnPointerUp(const PointerEvent& e) = 0;
};
struct IPointerClickHandler {
    virtual ~IPointerClickHandler() = default;
    /// Down and up on the same object, with no drag in between that someone else took.
    virtual void OnPointerClick(const PointerEvent& e) = 0;
};
struct IBeginDragHandler {
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(const PointerEvent& e) = 0;
};
struct IDragHandler {
    virtual ~IDragHandler() = default;
    /// Every pointer move while dragging; this interface decides who takes a drag.
    virtual void OnDrag(const PointerEvent& e) = 0;
};
struct IEndDragHandler {
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(const PointerEvent& e) = 0;
};
struct IScrollHandler {
    virtual ~IScrollHandler() = default;
    virtual void OnScroll(const PointerEvent& e) = 0;
};
/// Focus: a press selects the nearest selectable object under the pointer and deselects the last.
struct ISelectHandler {
    virtual ~ISelectHandler() = default;
    virtual void OnSelect() = 0;
};
struct IDeselectHandler {
    virtual ~IDeselectHandler() = default;
    virtual void OnDeselect() = 0;
};

}  // namespace engine
