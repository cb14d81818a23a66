/*
 * Turns the enabled canvases into flat lists of draw items, one batch per canvas and bottom first,
 * and uses the same lists for drawing (walked forwards) and for pointer hits (walked backwards).
 * Each frame BeginFrame marks the lists stale and routes pointers, then keys; the overlay pass
 * later lays out again and draws. Visit builds the items down the object tree, reusing a
 * rectangle's kept items when nothing about it changed. The batches, the state of each pointer and
 * the focus live in one UiState that the functions here share.
 */
#include <algorithm>
#include <chrono>
#include <map>

#include "engine/core/Log.h"
#include "engine/core/StaticReset.h"
#include "engine/core/Time.h"
#include "engine/input/CanvasSpace.h"
#include "engine/render/Draw.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UI.h"

namespace engine {
namespace {

struct CanvasBatch {
    Canvas* canvas = nullptr;
    std::vector<UiDrawItem> items;
};
// One pointer from press to release. The event is kept between actions because delta and the drag
// distance are measured from its earlier positions. The takers are weak references because a
// handler may destroy them in mid-press.
struct PointerState {
    PointerEvent ev;
    WeakRef<GameObject> press, click, drag;
    bool down = false;
};
struct UiState {
    std::vector<CanvasBatch> batches;
    std::map<int, PointerState> pointers;
    WeakRef<GameObject> selected;
    float dragThreshold = 10.0f;
    // The lists above are from before this frame's changes: laid out again before they are read.
    bool stale = true;
    UI::LayoutCounts counts;
};
UiState& S() {
    static UiState s;
    return s;
}
const StaticReset resetUi([] { S() = UiState{}; });

// Rectangles that do not meet give a zero width or height, never a negative one. {0,0,100,100}
// with {80,50,100,100} gives {80,50,20,50}.
Rect Intersect(const Rect& a, const Rect& b) {
    const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const float x1 = std::min(a.xMax(), b.xMax()), y1 = std::min(a.yMax(), b.yMax());
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

bool SameRect(const Rect& a, const Rect& b) { return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height; }
bool SameMap(const Matrix2D& a, const Matrix2D& b) {
    return a.a == b.a && a.b == b.b && a.c == b.c && a.d == b.d && a.tx == b.tx && a.ty == b.ty && a.z == b.z;
}
// An unclipped walk's clip has no meaning, so it is compared only when clipping is on.
bool SameWalk(const UiWalk& a, const UiWalk& b) {
    return a.alpha == b.alpha && a.blocks == b.blocks && a.clipped == b.clipped && (!a.clipped || SameRect(a.clip, b.clip));
}

// Laying out everything afresh, caches ignored (to check the kept layout against).
bool afresh = false;

void Visit(GameObject* go, const Rect& parentRect, const Matrix2D& parentMap, UiWalk w, std::vector<UiDrawItem>& items);

// Children go in sibling order, so a later sibling is drawn over an earlier one and is hit first.
void VisitChildren(GameObject* go, const Rect& rect, const Matrix2D& map, const UiWalk& w, std::vector<UiDrawItem>& items) {
    for (Transform* child : go->transform().children()) {
        GameObject* c = child->gameObject();
        if (!c->activeSelf() || c->isDestroyed()) continue;
        Visit(c, rect, map, w, items);
    }
}

// Lays out an object and its subtree from its parent's rectangle, map and walk, adding the
// subtree's draw items. A rectangle whose subtree did not change since it was last laid out
// from the same place gives the items it kept.
void Visit(GameObject* go, const Rect& parentRect, const Matrix2D& parentMap, UiWalk w, std::vector<UiDrawItem>& items) {
    RectTransform* rt = nullptr;
    Graphic* graphic = nullptr;
    bool mask = false;
    Transform& t = go->transform();
    for (const auto& comp : go->components()) {
        Component* c = comp.get();
        const Component::UiRole role = c->uiRole();
        if (role == Component::kUiNone || c->isDestroyed()) continue;
        switch (role) {
            case Component::kUiCanvas:
                // Returning here leaves the whole subtree out of the outer canvas's batch. A
                // disabled canvas does not stop the walk, and its children are laid out as part of
                // the outer one.
                if (c->enabled()) return;  // a canvas of its own draws by itself
                break;
            case Component::kUiRect: rt = static_cast<RectTransform*>(c); break;
            case Component::kUiGraphic:
                // Only the first graphic counts; if it is disabled, a second one on the object is
                // not drawn in its place.
                if (!graphic) graphic = static_cast<Graphic*>(c);
                break;
            case Component::kUiCanvasGroup:
                if (c->enabled()) {
                    const auto* grp = static_cast<CanvasGroup*>(c);
                    // Groups multiply on the way down: 0.5 inside 0.5 draws at 0.25. Blocking can
                    // be switched off below but not on again. w is this call's own copy, so
                    // siblings are unaffected.
                    w.alpha *= grp->alpha;
                    w.blocks = w.blocks && grp->blocksRaycasts;
                }
                break;
            case Component::kUiRectMask: mask = mask || c->enabled(); break;
            case Component::kUiNone: break;
        }
    }
    UiLayoutCache* kept = rt ? &rt->layoutCache() : nullptr;
    // The object's own canvas groups are already folded into w here, so a changed alpha fails the
    // comparison and forces a new layout.
    if (kept && kept->valid && !afresh && !t.changedSinceLook() && !t.changedBelowSinceLook() && SameRect(kept->parentRect, parentRect) &&
        SameMap(kept->parentMap, parentMap) && SameWalk(kept->walk, w)) {
        items.insert(items.end(), kept->items.begin(), kept->items.end());
        ++S().counts.kept;
        return;
    }
    ++S().counts.laidOut;
    // items is shared by the whole canvas; this index marks where the subtree's part begins, so
    // that only that part is kept at the end.
    const size_t first = items.size();
    // Saved before the object's own mask narrows the clip, because the check above compares
    // against the walk as it stands at that point.
    const UiWalk from = w;
    Rect rect{};
    Matrix2D map;
    if (rt) {
        rt->Place(parentRect, parentMap);
        rect = rt->rect();
        map = rt->localToCanvas();
    } else {
        // An object without a rectangle passes its position on through the map, and its children
        // are placed in an empty parent rectangle.
        const Vector3 p = t.localPosition();
        map = parentMap * UiLocalMatrix(t, {p.x, p.y}, 1.0f);
    }
    // Added before the children, so they draw on top of it, and before the mask below is applied,
    // so a mask does not clip its own object's graphic.
    if (graphic && graphic->enabled()) items.push_back({graphic, w.alpha, w.clipped, w.clip, w.blocks});
    if (mask && rt) {
        const Rect own = rt->canvasRect();
        // Nested masks can only narrow the clip. Each item ends up with one final rectangle, which
        // spares drawing and hit tests from looking at the parents.
        w.clip = w.clipped ? Intersect(w.clip, own) : own;
        w.clipped = true;
    }
    VisitChildren(go, rect, map, w, items);
    // Placing the rectangle may have moved its transform, which marks it: the marks are taken
    // together with the layout they led to.
    t.LookedAt();
    if (kept) {
        kept->valid = true;
        kept->parentRect = parentRect;
        kept->parentMap = parentMap;
        kept->walk = from;
        kept->items.assign(items.begin() + static_cast<std::ptrdiff_t>(first), items.end());
    }
}

// Components of one object that implement an event interface and may take it now.
template <class I>
std::vector<I*> HandlersOn(GameObject* go) {
    std::vector<I*> out;
    if (!go || go->isDestroyed() || !go->activeInHierarchy()) return out;
    for (const auto& comp : go->components())
        if (auto* h = dynamic_cast<I*>(comp.get()); h && comp->isActiveAndEnabled() && !comp->isDestroyed()) out.push_back(h);
    return out;
}

// Starts at the object itself and goes up. An object whose handlers are all disabled is passed
// over, so an enabled one further up can take the event.
template <class I>
GameObject* FindHandler(GameObject* from) {
    for (Transform* t = from ? &from->transform() : nullptr; t; t = t->parent())
        if (!HandlersOn<I>(t->gameObject()).empty()) return t->gameObject();
    return nullptr;
}

// The handlers are gathered before the first call, so a handler that adds or removes components
// does not disturb the loop.
template <class I, class F>
bool Send(GameObject* go, F&& call) {
    const auto handlers = HandlersOn<I>(go);
    for (I* h : handlers) call(h);
    return !handlers.empty();
}

void PointerDown(PointerState& p, Vector2 pos) {
    PointerEvent& ev = p.ev;
    ev.position = ev.pressPosition = pos;
    ev.delta = {};
    ev.dragging = false;
    ev.hit = UI::Raycast(pos);
    // Focus moves to what was pressed (or nowhere): a press outside a text field ends its editing.
    GameObject* selectable = FindHandler<ISelectHandler>(ev.hit);
    if (selectable != S().selected.get()) UI::SetSelected(selectable);

    GameObject* downTaker = FindHandler<IPointerDownHandler>(ev.hit);
    GameObject* clickTaker = FindHandler<IPointerClickHandler>(ev.hit);
    GameObject* dragTaker = FindHandler<IDragHandler>(ev.hit);
    // With no down handler the click taker stands in as the press taker, so the pointer still
    // counts as holding something; OnPointerDown itself goes only to a real down handler.
    p.press = downTaker ? downTaker : clickTaker;
    p.click = clickTaker;
    p.drag = dragTaker;
    p.down = true;
    ev.pointerPress = p.press.get();
    ev.pointerDrag = p.drag.get();
    if (downTaker) Send<IPointerDownHandler>(downTaker, [&](IPointerDownHandler* h) { h->OnPointerDown(ev); });
}

void PointerMove(PointerState& p, Vector2 pos) {
    PointerEvent& ev = p.ev;
    // Must come before position is overwritten. Both are updated without a press too, since
    // IsPointerOverGameObject reads the last position.
    ev.delta = pos - ev.position;
    ev.position = pos;
    if (!p.down) return;
    ev.hit = UI::Raycast(pos);
    GameObject* drag = p.drag.get();
    if (!drag) return;
    // Measured from the press and not from the last move, so slow movement adds up: with a
    // threshold of 10, three moves of 4 pixels in one direction begin the drag at the third (12).
    if (!ev.dragging && (pos - ev.pressPosition).magnitude() >= S().dragThreshold) {
        ev.dragging = true;
        ev.pointerDrag = drag;
        Send<IBeginDragHandler>(drag, [&](IBeginDragHandler* h) { h->OnBeginDrag(ev); });
        // Someone else took the drag: the press is over, and no click will come of it.
        if (GameObject* press = p.press.get(); press && press != drag) {
            Send<IPointerUpHandler>(press, [&](IPointerUpHandler* h) { h->OnPointerUp(ev); });
            // Clearing both references is what makes PointerUp skip this object later. When the
            // press taker is also the drag taker they stay, and a release over it can still click.
            p.press.Reset(nullptr);
            p.click.Reset(nullptr);
            ev.pointerPress = nullptr;
        }
    }
    // The move that begins the drag also sends its first OnDrag.
    if (ev.dragging) Send<IDragHandler>(drag, [&](IDragHandler* h) { h->OnDrag(ev); });
}

void PointerUp(PointerState& p, Vector2 pos) {
    PointerEvent& ev = p.ev;
    if (!p.down) return;
    // A release at a new place counts as a last move first, so a press at (0,0) released at (30,0)
    // with no move between still begins a drag before it ends.
    if (pos != ev.position) PointerMove(p, pos);
    ev.position = pos;
    ev.hit = UI::Raycast(pos);
    if (GameObject* press = p.press.get()) Send<IPointerUpHandler>(press, [&](IPointerUpHandler* h) { h->OnPointerUp(ev); });
    // The click taker is looked up again from what is under the release, so press and release may
    // hit different children of the same button.
    if (GameObject* click = p.click.get(); click && click == FindHandler<IPointerClickHandler>(ev.hit))
        Send<IPointerClickHandler>(click, [&](IPointerClickHandler* h) { h->OnPointerClick(ev); });
    if (GameObject* drag = p.drag.get(); drag && ev.dragging)
        Send<IEndDragHandler>(drag, [&](IEndDragHandler* h) { h->OnEndDrag(ev); });
    // Reset only after the handlers above have run, so OnPointerUp and OnPointerClick can still
    // see from ev.dragging that this was a drag.
    p.down = false;
    p.press.Reset(nullptr);
    p.click.Reset(nullptr);
    p.drag.Reset(nullptr);
    ev.dragging = false;
    ev.pointerPress = ev.pointerDrag = nullptr;
}
}  // namespace

namespace UI {
// The layout itself; Layout times it for the frame's figures (kept out of line, so that a
// profile shows it apart).
[[gnu::noinline]] static void LayOutCanvases();
void Layout() {
    const auto started = std::chrono::steady_clock::now();
    LayOutCanvases();
    Engine::CountUiLayout(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count());
}

[[gnu::noinline]] static void LayOutCanvases() {
    UiState& s = S();
    s.stale = false;
    s.batches.clear();
    CanvasGroup::NoticeChanges();
    std::vector<Canvas*> canvases = Canvas::All();
    // Lowest first, so later batches draw on top. Canvases of equal sorting order go by when they
    // were enabled, the later one above.
    std::stable_sort(canvases.begin(), canvases.end(), [](const Canvas* a, const Canvas* b) {
        return a->sortingOrder != b->sortingOrder ? a->sortingOrder < b->sortingOrder : a->enableOrder() < b->enableOrder();
    });
    for (Canvas* canvas : canvases) {
        GameObject* go = canvas->gameObject();
        if (!canvas->isActiveAndEnabled() || go->isDestroyed()) continue;
        canvas->PlaceRoot();
        if (!canvas->onScreen()) continue;
        CanvasBatch batch;
        batch.canvas = canvas;
        UiWalk w;
        Graphic* graphic = nullptr;
        // The canvas object's own groups and graphic are read here because Visit returns at an
        // enabled canvas; only its children go through Visit.
        for (const auto& comp : go->components()) {
            Component* c = comp.get();
            if (c->isDestroyed()) continue;
            if (c->uiRole() == Component::kUiCanvasGroup && c->enabled()) {
                const auto* g = static_cast<CanvasGroup*>(c);
                w.alpha *= g->alpha;
                w.blocks = w.blocks && g->blocksRaycasts;
            } else if (c->uiRole() == Component::kUiGraphic && !graphic) {
                graphic = static_cast<Graphic*>(c);
            }
        }
        if (graphic && graphic->enabled()) batch.items.push_back({graphic, w.alpha, false, {}, w.blocks});
        VisitChildren(go, canvas->rootRect(), canvas->toCanvas(), w, batch.items);
        go->transform().LookedAt();
        s.batches.push_back(std::move(batch));
    }
}

// The kept items are ignored but still rewritten, so later layouts build on this fresh result.
void LayoutAfresh() {
    afresh = true;
    Layout();
    afresh = false;
}

LayoutCounts layoutCounts() { return S().counts; }

std::vector<LaidOutItem> LaidOut() {
    std::vector<LaidOutItem> out;
    for (const CanvasBatch& b : S().batches)
        for (const UiDrawItem& item : b.items) out.push_back({item.graphic, item.alpha, item.clipped ? item.clip : Rect{}, item.clipped, item.blocks});
    return out;
}

void LayoutIfStale() {
    if (S().stale) Layout();
}

GameObject* Raycast(Vector2 p) {
    if (S().stale) Layout();
    const UiState& s = S();
    // Backwards through canvases and items, so the first hit is the topmost. An item may have been
    // destroyed since the layout, hence the check. Alpha plays no part: a transparent graphic
    // still takes hits.
    for (auto b = s.batches.rbegin(); b != s.batches.rend(); ++b) {
        for (auto it = b->items.rbegin(); it != b->items.rend(); ++it) {
            if (!it->blocks || it->graphic->isDestroyed() || !it->graphic->raycastTarget) continue;
            if (it->clipped && !it->clip.Contains(p)) continue;
            if (it->graphic->HitTest(p)) return it->graphic->gameObject();
        }
    }
    return nullptr;
}

void HandlePointers(const std::vector<PointerAction>& actions) {
    if (!actions.empty() && S().stale) Layout();
    for (const PointerAction& a : actions) {
        PointerState& p = S().pointers[a.pointerId];
        p.ev.pointerId = a.pointerId;
        switch (a.kind) {
            case PointerAction::Down:
                if (p.down) PointerUp(p, p.ev.position);  // a lost release: finish the old press first
                PointerDown(p, a.position);
                break;
            case PointerAction::Move: PointerMove(p, a.position); break;
            case PointerAction::Up: PointerUp(p, a.position); break;
            case PointerAction::Scroll: {
                // A copy, so that scrolling during a press does not shift the position from which
                // the next move's delta is taken.
                PointerEvent ev = p.ev;
                ev.position = a.position;
                ev.scrollDelta = a.scrollDelta;
                ev.hit = Raycast(a.position);
                if (GameObject* taker = FindHandler<IScrollHandler>(ev.hit))
                    Send<IScrollHandler>(taker, [&](IScrollHandler* h) { h->OnScroll(ev); });
                break;
            }
        }
    }
}

void DrawAll() {
    // Laid out even when not stale, because objects may have changed since the pointers were
    // routed; unchanged subtrees come from their kept items.
    Layout();
    const UiState& s = S();
    bool clipping = false;
    Rect current{};
    for (const CanvasBatch& b : s.batches) {
        for (const UiDrawItem& item : b.items) {
            // The clip changes only when the next item's differs, so ten rows under one mask cost
            // one push and one pop. One level is enough, as item clips are already intersected.
            if (item.clipped != clipping || (clipping && !SameRect(item.clip, current))) {
                if (clipping) Draw::PopClip();
                if (item.clipped) Draw::PushClip(CanvasSpace::ToDrawRect(item.clip));
                clipping = item.clipped;
                current = item.clip;
            }
            try {
                item.graphic->DrawGraphic(item.alpha);
            } catch (const std::exception& e) {
                Log::Error("drawing " + item.graphic->name() + ": " + e.what());
            }
        }
    }
    // Popped before the focus frame is drawn, or the last item's mask would cut it.
    if (clipping) Draw::PopClip();
    DrawKeyFocus();
}

std::vector<GameObject*> DrawnTargets() {
    std::vector<GameObject*> out;
    for (const CanvasBatch& b : S().batches)
        for (const UiDrawItem& item : b.items)
            if (item.blocks && !item.graphic->isDestroyed() && item.graphic->raycastTarget) out.push_back(item.graphic->gameObject());
    return out;
}

float dragThreshold() { return S().dragThreshold; }
void SetDragThreshold(float pixels) { S().dragThreshold = pixels; }

GameObject* selected() { return S().selected.get(); }

void SetSelected(GameObject* go) {
    GameObject* old = S().selected.get();
    if (old == go) return;
    // Stored before the callbacks, so a handler that asks for selected() already sees the new
    // object.
    S().selected.Reset(go);
    if (old) Send<IDeselectHandler>(old, [](IDeselectHandler* h) { h->OnDeselect(); });
    if (go) Send<ISelectHandler>(go, [](ISelectHandler* h) { h->OnSelect(); });
}

bool IsPointerOverGameObject(int pointerId) {
    for (const auto& [id, p] : S().pointers) {
        if (pointerId != -1 && id != pointerId) continue;
        // A held press counts even after the pointer has slid off the widget.
        if (p.down && (p.press.get() || p.drag.get())) return true;
        if (Raycast(p.ev.position)) return true;
    }
    return false;
}

bool IsShown(const GameObject* go) {
    if (!go || go->isDestroyed() || !go->activeInHierarchy()) return false;
    for (const Transform* t = &go->transform(); t; t = t->parent()) {
        const GameObject* o = t->gameObject();
        for (const CanvasGroup* g : o->GetComponents<CanvasGroup>())
            if (g->enabled() && g->alpha <= 0.0f) return false;
        // The search ends at the nearest canvas, after the groups on that object were checked;
        // groups above it are not looked at. With no canvas above, being active is enough.
        if (const Canvas* c = o->GetComponent<Canvas>()) return c->enabled() && c->onScreen();
    }
    return true;
}

bool CanvasRectOf(GameObject* go, Rect& rect) {
    RectTransform* rt = go ? go->GetComponent<RectTransform>() : nullptr;
    Rect r;
    Matrix2D m;
    // An object with no rectangle, or no parent frame to place it in, can still answer if it is a
    // canvas itself. On false, rect is left untouched.
    if (!rt || !UiParentFrame(go->transform().parent(), r, m)) {
        if (Canvas* c = go ? go->GetComponent<Canvas>() : nullptr) {
            c->PlaceRoot();
            const Rect& root = c->rootRect();
            const Vector2 a = c->toCanvas().Apply({root.x, root.y});
            rect = {a.x, a.y, root.width, root.height};
            return true;
        }
        return false;
    }
    rt->Refresh();
    rect = rt->canvasRect();
    return true;
}
}  // namespace UI

UIModule::UIModule() {
    pass_ = Draw::AddOverlayPass(100, [] { UI::DrawAll(); });
}

UIModule::~UIModule() {
    if (pass_) Draw::RemoveOverlayPass(pass_);
}

void UIModule::BeginFrame() {
    // Laid out when something reads the lists: a pointer's press, a raycast, the drawing. A
    // headless frame without a touch lays nothing out.
    S().stale = true;
    UI::HandlePointers(Input::pointerActions());
    UI::HandleKeys();
}

void UIModule::EndFrame() {
    // Text pictures unseen for two seconds go; scrolling lists bring them back quickly enough.
    if (Time::frameCount % 60 == 0) TextCache::Sweep(120);
    // Every frame, unlike the sweep, since a burst of new text can pass the budget between two
    // sweeps.
    TextCache::Trim(TextCache::kPixelBudget);
}

void UIModule::CollectGarbage() { TextCache::Sweep(1); }

}  // namespace engine
