#pragma once
#include <cstdint>
#include <vector>

#include "engine/Engine.h"
#include "engine/core/Math.h"
#include "engine/input/Input.h"

namespace engine {

class GameObject;
class Graphic;

/// The interface as a whole: layout of every canvas, drawing, pointer hits and the routing of
/// pointer events to widgets (Unity's event system, in short).
///
/// Routing, per pointer: a press goes to the topmost raycast target under the pointer; from it
/// the first object up the parents with an enabled IPointerDownHandler takes the press, the
/// first with IPointerClickHandler may get the click, the first with IDragHandler may get the
/// drag. Moving past dragThreshold begins the drag (OnBeginDrag, then OnDrag on every move);
/// when the drag taker is not the press taker the press is cancelled (OnPointerUp, no click),
/// which is how a list scrolls without clicking the button under the finger. Release sends
/// OnPointerUp to the press taker, OnPointerClick when the click taker under the pointer is the
/// one found at the press, and OnEndDrag to a drag in progress.
namespace UI {
/// Lays out every canvas and rebuilds the draw and hit lists. The module marks them out of date
/// at the start of each frame; they are laid out again before pointers are routed (when there
/// are any), before a raycast that finds them out of date, and before drawing.
void Layout();
/// Lays out only when the lists are out of date: for code that reads them between frames' draws
/// (the keys' routing, when a key or a controller button went down).
void LayoutIfStale();
/// Only what changed is laid out again: an interface object's subtree whose objects did not change
/// (a move, a setter, a component or child coming, going or switched, a canvas group's values)
/// and whose parent's rectangle stayed put keeps its places and draw items from the last layout.
/// How many subtrees were laid out and how many kept, since the process started.
struct LayoutCounts {
    int64_t laidOut = 0;
    int64_t kept = 0;
};
LayoutCounts layoutCounts();
/// Lays out every object again, nothing kept (to check the kept layout against).
void LayoutAfresh();
/// The draw list as the last layout left it, bottom first: graphic, alpha, the clip of the masks
/// above it (when clipped) and whether pointers may reach it.
struct LaidOutItem {
    Graphic* graphic = nullptr;
    float alpha = 1.0f;
    Rect clip{};
    bool clipped = false;
    bool blocks = true;
};
std::vector<LaidOutItem> LaidOut();
/// The topmost raycast target under a canvas point (laid out first when the lists are out of
/// date, else as of the last Layout), or null.
GameObject* Raycast(Vector2 canvasPoint);
/// Routes pointer happenings to widgets (the module passes Input::pointerActions()).
void HandlePointers(const std::vector<PointerAction>& actions);
/// Draws every canvas, lowest sorting order first (the module's overlay pass).
void DrawAll();

/// Pointer movement, canvas pixels, before a press becomes a drag.
float dragThreshold();
void SetDragThreshold(float pixels);

/// The focused object (an input field being typed into), or null.
GameObject* selected();
/// Moves the focus: OnDeselect to the old object, OnSelect to the new.
void SetSelected(GameObject* go);

/// Keys on the interface, routed after the pointers each frame. Enter, Space and a controller's
/// south button press the key focus, or else the topmost shown Submit button; Escape and the
/// east button press the topmost shown Cancel button; the arrows and the d-pad move a visible
/// focus among the shown, usable, uncovered widgets (scrolling a list to bring one into view).
/// A key that did something is taken (Input::UseKeyDown), so nothing behind acts on it too. While
/// a text field is being edited, Space, Escape and the side arrows are its own.
void HandleKeys();
/// The widget the arrows put the focus on, or null; a pointer press takes the focus away.
GameObject* keyFocus();
void SetKeyFocus(GameObject* go);
/// The widget drawn as the focus: the key focus, or else, for a player on keys or a controller,
/// the button the main key would press when it is one of several (the arrows start from it).
GameObject* keyFocusShown();
/// The widgets the keys can reach now, bottom first in drawing order.
std::vector<GameObject*> KeyTargets();
/// Objects with a raycast target, in drawing order (bottom first), as of the last Layout.
std::vector<GameObject*> DrawnTargets();
/// Draws the frame round the focus shown (the last thing DrawAll draws).
void DrawKeyFocus();

/// Whether a pointer (-1: any pointer, the mouse included) is over a raycast target or holds
/// a press on one (so a tap on a button is not also a tap on the world behind it).
bool IsPointerOverGameObject(int pointerId = -1);

/// Whether an object is shown: active, and for interface objects under an enabled canvas that
/// is on screen with no fully transparent canvas group above.
bool IsShown(const GameObject* go);
/// The canvas-pixel box of an interface object (refreshed now), or false for objects without a
/// rectangle on a canvas.
bool CanvasRectOf(GameObject* go, Rect& rect);
}  // namespace UI

/// Lays out, routes pointers (after the input module) and draws the interface in an overlay
/// pass at order 100. Install it after InputModule.
class UIModule : public EngineModule {
public:
    UIModule();
    ~UIModule() override;
    void BeginFrame() override;
    void EndFrame() override;
    void CollectGarbage() override;

private:
    int pass_ = 0;
};

}  // namespace engine
