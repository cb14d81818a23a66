/*
 * Keeps the list of enabled canvases and works out the frames in which interface rectangles are
 * laid out. Each canvas computes a root rectangle and a map to canvas pixels, then hands both to
 * the RectTransform on its object, if there is one. UiParentFrame climbs from a parent to the
 * nearest frame and places a canvas root before reading it. Canvas groups have their own list,
 * which NoticeChanges polls for altered fields.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/StaticReset.h"
#include "engine/input/CanvasSpace.h"
#include "engine/render/Camera.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Fields.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace engine {

JISANG_COMPONENT(Canvas);
JISANG_COMPONENT(CanvasGroup);
JISANG_COMPONENT(RectMask);

namespace {
struct CanvasList {
    std::vector<Canvas*> canvases;
    uint64_t nextOrder = 1;
};
CanvasList& L() {
    static CanvasList s;
    return s;
}
const StaticReset resetCanvases([] { L() = CanvasList{}; });
}  // namespace

void Canvas::Read(Fields& f) {
    f.GetEnum("renderMode", renderMode, {{"ScreenSpace", RenderMode::ScreenSpace}, {"WorldSpace", RenderMode::WorldSpace}});
    f.Get("sortingOrder", sortingOrder);
    f.Get("worldOffset", worldOffset);
}

void Canvas::Awake() { PlaceRoot(); }

// The number is taken afresh each time, so a canvas disabled and enabled again moves behind its
// equals in sortingOrder.
void Canvas::OnEnable() {
    enableOrder_ = L().nextOrder++;
    L().canvases.push_back(this);
    PlaceRoot();
}

void Canvas::OnDisable() { std::erase(L().canvases, this); }

const std::vector<Canvas*>& Canvas::All() { return L().canvases; }

void Canvas::PlaceRoot() {
    RectTransform* rt = gameObject()->GetComponent<RectTransform>();
    if (renderMode == RenderMode::ScreenSpace) {
        // The origin is the middle of the screen: with 1080 x 1920, local (-540, -960) maps to
        // canvas pixel (0, 0).
        rect_ = {-CanvasSpace::kWidth * 0.5f, -CanvasSpace::kHeight * 0.5f, CanvasSpace::kWidth, CanvasSpace::kHeight};
        map_ = Matrix2D{};
        map_.tx = CanvasSpace::kWidth * 0.5f;
        map_.ty = CanvasSpace::kHeight * 0.5f;
        onScreen_ = true;
        // Game code reads interface positions from transforms: keep the root where the
        // canvas centre is, so every child's world position is its canvas position.
        const Vector3 p = transform().position();
        if (std::fabs(p.x - map_.tx) > 1e-3f || std::fabs(p.y - map_.ty) > 1e-3f) transform().SetPosition({map_.tx, map_.ty, p.z});
    } else {
        const Vector2 size = rt ? rt->sizeDelta : Vector2{};
        const Vector2 pivot = rt ? rt->pivot : Vector2{0.5f, 0.5f};
        // The pivot lies at the local origin: size 200 x 40 with pivot (0.5, 0) gives x from -100
        // to 100 and y from 0 to 40.
        rect_ = {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
        Vector2 at;
        // Without a main camera the point comes back as (0, 0), so check onScreen() before
        // trusting the map.
        onScreen_ = UiWorldToCanvas(transform().position() + Vector3(worldOffset), at);
        map_ = Matrix2D{};
        map_.tx = at.x;
        map_.ty = at.y;
    }
    if (rt) rt->PlaceAsRoot(rect_, map_);
}

namespace {
std::vector<CanvasGroup*>& Groups() {
    static std::vector<CanvasGroup*> groups;
    return groups;
}
}  // namespace

// Registration follows the object's lifetime, not its enabled state, so disabled groups are
// watched too.
CanvasGroup::CanvasGroup() : Component(kUiCanvasGroup) { Groups().push_back(this); }

CanvasGroup::~CanvasGroup() { std::erase(Groups(), this); }

void CanvasGroup::NoticeChanges() {
    for (CanvasGroup* g : Groups()) {
        // A change to interactable needs no mark, because UiGroupsAllowInteraction reads it afresh
        // on every call.
        if (g->alpha == g->seenAlpha_ && g->blocksRaycasts == g->seenBlocks_) continue;
        g->seenAlpha_ = g->alpha;
        g->seenBlocks_ = g->blocksRaycasts;
        if (GameObject* go = g->gameObject()) go->transform().MarkChanged();
    }
}

void CanvasGroup::Read(Fields& f) {
    f.Get("alpha", alpha);
    f.Get("interactable", interactable);
    f.Get("blocksRaycasts", blocksRaycasts);
}

bool UiParentFrame(Transform* parent, Rect& rect, Matrix2D& toCanvas) {
    if (!parent) return false;
    GameObject* go = parent->gameObject();
    // Canvas comes first because its object may also hold a RectTransform, whose placement depends
    // on PlaceRoot.
    if (Canvas* c = go->GetComponent<Canvas>()) {
        c->PlaceRoot();
        rect = c->rootRect();
        toCanvas = c->toCanvas();
        return true;
    }
    if (RectTransform* rt = go->GetComponent<RectTransform>()) {
        rt->Refresh();
        rect = rt->rect();
        toCanvas = rt->localToCanvas();
        return true;
    }
    Rect above{};
    Matrix2D aboveMap{};
    if (!UiParentFrame(parent->parent(), above, aboveMap)) return false;
    const Vector3 p = parent->localPosition();
    rect = {};
    // The parent's own matrix applies first, then the map from above; the empty rectangle leaves
    // children a point to anchor to.
    toCanvas = aboveMap * UiLocalMatrix(*parent, {p.x, p.y}, 1.0f);
    return true;
}

bool UiWorldToCanvas(Vector3 world, Vector2& canvasPoint) {
    if (Camera* cam = Camera::main()) {
        canvasPoint = CanvasSpace::FromDrawCanvas(cam->WorldToCanvasPoint(world));
        return true;
    }
    canvasPoint = {};
    return false;
}

bool UiGroupsAllowInteraction(const GameObject* go) {
    for (const Transform* t = go ? &go->transform() : nullptr; t; t = t->parent()) {
        for (CanvasGroup* g : t->gameObject()->GetComponents<CanvasGroup>())
            if (g->enabled() && !g->interactable) return false;
        // Tested after the groups, so those on the canvas object still count while those above it
        // do not.
        if (t->gameObject()->GetComponent<Canvas>()) break;
    }
    return true;
}

}  // namespace engine
