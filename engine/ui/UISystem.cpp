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

struct DrawItem {
    Graphic* graphic = nullptr;
    float alpha = 1.0f;
    int clip = 0;  // index into clips; 0 is "no clip"
    bool hittable = true;
};
struct CanvasBatch {
    Canvas* canvas = nullptr;
    std::vector<DrawItem> items;
};
struct PointerState {
    PointerEvent ev;
    WeakRef<GameObject> press, click, drag;
    bool down = false;
};
struct UiState {
    std::vector<CanvasBatch> batches;
    std::vector<Rect> clips{Rect{}};
    std::map<int, PointerState> pointers;
    WeakRef<GameObject> selected;
    float dragThreshold = 10.0f;
    // The lists above are from before this frame's changes: laid out again before they are read.
    bool stale = true;
};
UiState& S() {
    static UiState s;
    return s;
}
const StaticReset resetUi([] { S() = UiState{}; });

Rect Intersect(const Rect& a, const Rect& b) {
    const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const float x1 = std::min(a.xMax(), b.xMax()), y1 = std::min(a.yMax(), b.yMax());
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

struct Walk {
    float alpha = 1.0f;
    bool blocks = true;
    int clip = 0;
};

void Visit(GameObject* go, const Rect& parentRect, const Matrix2D& parentMap, Walk w, CanvasBatch& batch);

void VisitChildren(GameObject* go, const Rect& rect, const Matrix2D& map, const Walk& w, CanvasBatch& batch) {
    for (Transform* child : go->transform().children()) {
        GameObject* c = child->gameObject();
        if (!c->activeSelf() || c->isDestroyed()) continue;
        Visit(c, rect, map, w, batch);
    }
}

void Visit(GameObject* go, const Rect& parentRect, const Matrix2D& parentMap, Walk w, CanvasBatch& batch) {
    RectTransform* rt = nullptr;
    Graphic* graphic = nullptr;
    bool mask = false;
    for (const auto& comp : go->components()) {
        Component* c = comp.get();
        const Component::UiRole role = c->uiRole();
        if (role == Component::kUiNone || c->isDestroyed()) continue;
        switch (role) {
            case Component::kUiCanvas:
                if (c->enabled()) return;  // a canvas of its own draws by itself
                break;
            case Component::kUiRect: rt = static_cast<RectTransform*>(c); break;
            case Component::kUiGraphic:
                if (!graphic) graphic = static_cast<Graphic*>(c);
                break;
            case Component::kUiCanvasGroup:
                if (c->enabled()) {
                    const auto* grp = static_cast<CanvasGroup*>(c);
                    w.alpha *= grp->alpha;
                    w.blocks = w.blocks && grp->blocksRaycasts;
                }
                break;
            case Component::kUiRectMask: mask = mask || c->enabled(); break;
            case Component::kUiNone: break;
        }
    }
    Rect rect{};
    Matrix2D map;
    if (rt) {
        rt->Place(parentRect, parentMap);
        rect = rt->rect();
        map = rt->localToCanvas();
    } else {
        const Vector3 p = go->transform().localPosition();
        map = parentMap * UiLocalMatrix(go->transform(), {p.x, p.y}, 1.0f);
    }
    if (graphic && graphic->enabled()) batch.items.push_back({graphic, w.alpha, w.clip, w.blocks && graphic->raycastTarget});
    if (mask && rt) {
        const Rect own = rt->canvasRect();
        S().clips.push_back(w.clip ? Intersect(S().clips[static_cast<size_t>(w.clip)], own) : own);
        w.clip = static_cast<int>(S().clips.size()) - 1;
    }
    VisitChildren(go, rect, map, w, batch);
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

template <class I>
GameObject* FindHandler(GameObject* from) {
    for (Transform* t = from ? &from->transform() : nullptr; t; t = t->parent())
        if (!HandlersOn<I>(t->gameObject()).empty()) return t->gameObject();
    return nullptr;
}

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
    ev.delta = pos - ev.position;
    ev.position = pos;
    if (!p.down) return;
    ev.hit = UI::Raycast(pos);
    GameObject* drag = p.drag.get();
    if (!drag) return;
    if (!ev.dragging && (pos - ev.pressPosition).magnitude() >= S().dragThreshold) {
        ev.dragging = true;
        ev.pointerDrag = drag;
        Send<IBeginDragHandler>(drag, [&](IBeginDragHandler* h) { h->OnBeginDrag(ev); });
        // Someone else took the drag: the press is over, and no click will come of it.
        if (GameObject* press = p.press.get(); press && press != drag) {
            Send<IPointerUpHandler>(press, [&](IPointerUpHandler* h) { h->OnPointerUp(ev); });
            p.press.Reset(nullptr);
            p.click.Reset(nullptr);
            ev.pointerPress = nullptr;
        }
    }
    if (ev.dragging) Send<IDragHandler>(drag, [&](IDragHandler* h) { h->OnDrag(ev); });
}

void PointerUp(PointerState& p, Vector2 pos) {
    PointerEvent& ev = p.ev;
    if (!p.down) return;
    if (pos != ev.position) PointerMove(p, pos);
    ev.position = pos;
    ev.hit = UI::Raycast(pos);
    if (GameObject* press = p.press.get()) Send<IPointerUpHandler>(press, [&](IPointerUpHandler* h) { h->OnPointerUp(ev); });
    if (GameObject* click = p.click.get(); click && click == FindHandler<IPointerClickHandler>(ev.hit))
        Send<IPointerClickHandler>(click, [&](IPointerClickHandler* h) { h->OnPointerClick(ev); });
    if (GameObject* drag = p.drag.get(); drag && ev.dragging)
        Send<IEndDragHandler>(drag, [&](IEndDragHandler* h) { h->OnEndDrag(ev); });
    p.down = false;
    p.press.Reset(nullptr);
    p.click.Reset(nullptr);
    p.drag.Reset(nullptr);
    ev.dragging = false;
    ev.pointerPress = ev.pointerDrag = nullptr;
}
}  // namespace

namespace UI {
// The layout itself; Layout times it for the frame's figures.
static void LayOutCanvases();
void Layout() {
    const auto started = std::chrono::steady_clock::now();
    LayOutCanvases();
    Engine::CountUiLayout(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count());
}

static void LayOutCanvases() {
    UiState& s = S();
    s.stale = false;
    s.batches.clear();
    s.clips.assign(1, Rect{});
    std::vector<Canvas*> canvases = Canvas::All();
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
        Walk w;
        for (CanvasGroup* g : go->GetComponents<CanvasGroup>())
            if (g->enabled()) {
                w.alpha *= g->alpha;
                w.blocks = w.blocks && g->blocksRaycasts;
            }
        if (Graphic* g = go->GetComponent<Graphic>(); g && g->enabled())
            batch.items.push_back({g, w.alpha, 0, w.blocks && g->raycastTarget});
        VisitChildren(go, canvas->rootRect(), canvas->toCanvas(), w, batch);
        s.batches.push_back(std::move(batch));
    }
}

void LayoutIfStale() {
    if (S().stale) Layout();
}

GameObject* Raycast(Vector2 p) {
    if (S().stale) Layout();
    const UiState& s = S();
    for (auto b = s.batches.rbegin(); b != s.batches.rend(); ++b) {
        for (auto it = b->items.rbegin(); it != b->items.rend(); ++it) {
            if (!it->hittable || it->graphic->isDestroyed()) continue;
            if (it->clip && !s.clips[static_cast<size_t>(it->clip)].Contains(p)) continue;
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
    Layout();
    const UiState& s = S();
    int current = 0;
    for (const CanvasBatch& b : s.batches) {
        for (const DrawItem& item : b.items) {
            if (item.clip != current) {
                if (current) Draw::PopClip();
                if (item.clip) Draw::PushClip(CanvasSpace::ToDrawRect(s.clips[static_cast<size_t>(item.clip)]));
                current = item.clip;
            }
            try {
                item.graphic->DrawGraphic(item.alpha);
            } catch (const std::exception& e) {
                Log::Error("drawing " + item.graphic->name() + ": " + e.what());
            }
        }
    }
    if (current) Draw::PopClip();
    DrawKeyFocus();
}

std::vector<GameObject*> DrawnTargets() {
    std::vector<GameObject*> out;
    for (const CanvasBatch& b : S().batches)
        for (const DrawItem& item : b.items)
            if (item.hittable && !item.graphic->isDestroyed()) out.push_back(item.graphic->gameObject());
    return out;
}

float dragThreshold() { return S().dragThreshold; }
void SetDragThreshold(float pixels) { S().dragThreshold = pixels; }

GameObject* selected() { return S().selected.get(); }

void SetSelected(GameObject* go) {
    GameObject* old = S().selected.get();
    if (old == go) return;
    S().selected.Reset(go);
    if (old) Send<IDeselectHandler>(old, [](IDeselectHandler* h) { h->OnDeselect(); });
    if (go) Send<ISelectHandler>(go, [](ISelectHandler* h) { h->OnSelect(); });
}

bool IsPointerOverGameObject(int pointerId) {
    for (const auto& [id, p] : S().pointers) {
        if (pointerId != -1 && id != pointerId) continue;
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
        if (const Canvas* c = o->GetComponent<Canvas>()) return c->enabled() && c->onScreen();
    }
    return true;
}

bool CanvasRectOf(GameObject* go, Rect& rect) {
    RectTransform* rt = go ? go->GetComponent<RectTransform>() : nullptr;
    Rect r;
    Matrix2D m;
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
    TextCache::Trim(TextCache::kPixelBudget);
}

void UIModule::CollectGarbage() { TextCache::Sweep(1); }

}  // namespace engine
