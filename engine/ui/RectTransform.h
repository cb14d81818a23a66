#pragma once
#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Transform.h"
#include "engine/ui/LayoutCache.h"

namespace engine {

class Canvas;

/// The rectangle of an interface object on the 1080 x 1920 reference canvas (origin bottom
/// left, y up). Anchors are fractions of the parent's rectangle (0,0 its lower left, 1,1 its
/// upper right); the pivot is a fraction of this rectangle; anchoredPosition places the pivot
/// relative to the anchors' reference point; sizeDelta is the size beyond the anchors' span
/// (with equal anchors it is simply the size).
///
/// The object's Transform stays in step, as game code expects: its local position is the pivot
/// relative to the parent's pivot in canvas pixels, so under a screen canvas at the scene root
/// transform().position() is the pivot's place on the canvas. Moving the transform from code
/// (SetPosition, SetLocalPosition) moves the rectangle: the layout notices the change and
/// adjusts anchoredPosition. Scale and the z rotation of the transform scale and turn the
/// rectangle and its children. The setters mark the object changed for the layout; code that
/// writes the fields directly calls transform().MarkChanged() (or a setter) after.
class RectTransform : public Component {
public:
    RectTransform() : Component(kUiRect) {}
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 anchoredPosition{};
    Vector2 sizeDelta{100.0f, 100.0f};
    /// Extra scale for display only (press feedback); children follow it.
    float displayScale = 1.0f;

    void Read(Fields& f) override;
    void Awake() override;

    void SetAnchors(Vector2 min, Vector2 max) {
        anchorMin = min;
        anchorMax = max;
        FieldsChanged();
    }
    void SetAnchoredPosition(Vector2 p) {
        anchoredPosition = p;
        FieldsChanged();
    }
    void SetSizeDelta(Vector2 s) {
        sizeDelta = s;
        FieldsChanged();
    }
    void SetPivot(Vector2 p) {
        pivot = p;
        FieldsChanged();
    }
    void SetDisplayScale(float scale) {
        if (scale == displayScale) return;
        displayScale = scale;
        FieldsChanged();
    }
    /// Sets the width or height to size whatever the anchors span.
    void SetSizeWithCurrentAnchors(bool vertical, float size);

    /// The rectangle in its own space: the pivot at the origin.
    Rect rect() const { return localRect_; }
    Vector2 size() const { return {localRect_.width, localRect_.height}; }
    /// Its own space to canvas pixels.
    const Matrix2D& localToCanvas() const { return matrix_; }
    /// The canvas-pixel box around the rectangle (exact when it is not turned).
    Rect canvasRect() const;
    /// Where the pivot is on the canvas.
    Vector2 position() const { return {matrix_.tx, matrix_.ty}; }
    /// Moves the rectangle so its pivot lands on a canvas point.
    void SetPosition(Vector2 canvasPoint);
    /// Turn of the rectangle on the canvas, degrees counter-clockwise.
    float canvasRotation() const;
    bool ContainsCanvasPoint(Vector2 canvasPoint) const;
    Vector2 CanvasToLocal(Vector2 canvasPoint) const;

    /// Recomputes this rectangle from its parents' now (the layout does it every frame; setters
    /// do it at once so reads right after a change are up to date).
    void Refresh();

    /// Layout: places this rectangle inside its parent's (in the parent's own space) given the
    /// parent's space-to-canvas map. Called top-down by the interface.
    void Place(const Rect& parentRect, const Matrix2D& parentToCanvas);
    /// Layout for a canvas root: the rectangle and map are given.
    void PlaceAsRoot(const Rect& rect, const Matrix2D& toCanvas);

    /// What the layout kept of this subtree (the interface's own).
    UiLayoutCache& layoutCache() { return layoutCache_; }

private:
    void FieldsChanged() {
        transform().MarkChanged();
        Refresh();
    }
    UiLayoutCache layoutCache_;
    Rect localRect_{-50.0f, -50.0f, 100.0f, 100.0f};
    Matrix2D matrix_{};
    Matrix2D parentToCanvas_{};
    Vector2 writtenLocal_{};  // the transform position the layout last wrote
    bool placed_ = false;
};

/// The map from an object's own space to its parent's: translation, z turn and scale (a turn of
/// 180 about y mirrors it), times the display scale of a rectangle.
Matrix2D UiLocalMatrix(const Transform& t, Vector2 translation, float extraScale);

}  // namespace engine
