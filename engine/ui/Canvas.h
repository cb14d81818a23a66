#pragma once
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Transform.h"

namespace engine {

class Transform;

/// The root of an interface tree. A screen canvas covers the whole 1080 x 1920 reference
/// canvas (the renderer scales and letterboxes it into the window); put it at the scene root.
/// A world canvas sits under a world object and follows it on screen: its rectangle (the
/// RectTransform's size and pivot on the same object) is centred on the object's place as the
/// main camera sees it, plus worldOffset in world units. Bars above creatures are world canvases.
/// Canvases draw in sortingOrder, lowest first; equal orders in the order they were enabled.
class Canvas : public Component {
public:
    Canvas() : Component(kUiCanvas) {}
    enum class RenderMode { ScreenSpace,
                            WorldSpace };
    RenderMode renderMode = RenderMode::ScreenSpace;
    int sortingOrder = 0;
    Vector2 worldOffset{};

    void Read(Fields& f) override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    /// Puts the root rectangle in place (every frame for world canvases, as the object moves).
    void PlaceRoot();
    /// The root rectangle in the canvas's own space, and its map to canvas pixels.
    const Rect& rootRect() const { return rect_; }
    const Matrix2D& toCanvas() const { return map_; }
    /// False for a world canvas while no camera shows where its object is.
    bool onScreen() const { return onScreen_; }
    /// Order of enabling, for ties in sortingOrder.
    uint64_t enableOrder() const { return enableOrder_; }

    /// Every enabled canvas, in enabling order.
    static const std::vector<Canvas*>& All();

private:
    Rect rect_{-540.0f, -960.0f, 1080.0f, 1920.0f};
    Matrix2D map_{};
    bool onScreen_ = true;
    uint64_t enableOrder_ = 0;
};

/// Fades and locks a subtree: alpha multiplies every graphic below; interactable false makes
/// the widgets below refuse input; blocksRaycasts false lets pointers through to what is behind.
class CanvasGroup : public Component {
public:
    CanvasGroup();
    ~CanvasGroup() override;
    CanvasGroup(const CanvasGroup&) = delete;
    CanvasGroup& operator=(const CanvasGroup&) = delete;
    /// Written freely (a fade, a pulse): the layout notices a change before it runs.
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;
    void Read(Fields& f) override;

    /// Marks the objects whose groups' alpha or blocking changed since the last call (the layout
    /// calls it first).
    static void NoticeChanges();

private:
    float seenAlpha_ = -1.0f;
    bool seenBlocks_ = true;
};

/// Clips the children to this object's rectangle, drawing and pointer hits alike (scroll views).
class RectMask : public Component {
public:
    RectMask() : Component(kUiRectMask) {}
};

/// The space of a parent for layout: its rectangle and its map to canvas pixels. A parent with
/// neither rectangle nor canvas counts as a point at its own origin. False when there is no
/// canvas above.
bool UiParentFrame(Transform* parent, Rect& rect, Matrix2D& toCanvas);
/// Where a world point shows on the canvas (pixels, y up); false when no camera can tell.
bool UiWorldToCanvas(Vector3 world, Vector2& canvasPoint);
/// Whether an object and all its parents pass a CanvasGroup's interactable flag.
bool UiGroupsAllowInteraction(const GameObject* go);

}  // namespace engine
