#include "engine/ui/RectTransform.h"

#include <cmath>

#include "engine/input/CanvasSpace.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Fields.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"

namespace engine {

JISANG_COMPONENT(RectTransform);

namespace {
// Positions closer than this are the same place: the layout writes and reads floats back.
constexpr float kSamePlace = 1e-3f;

bool Differs(Vector2 a, Vector2 b) { return std::fabs(a.x - b.x) > kSamePlace || std::fabs(a.y - b.y) > kSamePlace; }
}  // namespace

Matrix2D UiLocalMatrix(const Transform& t, Vector2 translation, float extraScale) {
    const Vector3 e = t.localEulerAngles();
    const Vector3 s = t.localScale();
    float sx = s.x * extraScale, sy = s.y * extraScale;
    if (std::fabs(std::remainder(e.y, 360.0f)) > 90.0f) sx = -sx;
    if (std::fabs(std::remainder(e.x, 360.0f)) > 90.0f) sy = -sy;
    const float r = e.z * Mathf::Deg2Rad;
    const float cs = std::cos(r), sn = std::sin(r);
    Matrix2D m;
    m.a = cs * sx;
    m.b = sn * sx;
    m.c = -sn * sy;
    m.d = cs * sy;
    m.tx = translation.x;
    m.ty = translation.y;
    return m;
}

void RectTransform::Read(Fields& f) {
    f.Get("anchorMin", anchorMin);
    f.Get("anchorMax", anchorMax);
    // "anchor" sets both at once (a point anchor).
    Vector2 both;
    if (f.Get("anchor", both)) anchorMin = anchorMax = both;
    f.Get("pivot", pivot);
    f.Get("anchoredPosition", anchoredPosition);
    f.Get("sizeDelta", sizeDelta);
    localRect_ = {-pivot.x * sizeDelta.x, -pivot.y * sizeDelta.y, sizeDelta.x, sizeDelta.y};
}

void RectTransform::Awake() { Refresh(); }

void RectTransform::SetSizeWithCurrentAnchors(bool vertical, float size) {
    // The anchors' span is the part of the size that comes from the parent.
    const float span = (vertical ? localRect_.height - sizeDelta.y : localRect_.width - sizeDelta.x);
    if (vertical)
        sizeDelta.y = size - span;
    else
        sizeDelta.x = size - span;
    FieldsChanged();
}

Rect RectTransform::canvasRect() const {
    const Vector2 corners[4] = {matrix_.Apply({localRect_.xMin(), localRect_.yMin()}),
                                matrix_.Apply({localRect_.xMax(), localRect_.yMin()}),
                                matrix_.Apply({localRect_.xMin(), localRect_.yMax()}),
                                matrix_.Apply({localRect_.xMax(), localRect_.yMax()})};
    float x0 = corners[0].x, x1 = x0, y0 = corners[0].y, y1 = y0;
    for (const Vector2& c : corners) {
        x0 = std::min(x0, c.x);
        x1 = std::max(x1, c.x);
        y0 = std::min(y0, c.y);
        y1 = std::max(y1, c.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

void RectTransform::SetPosition(Vector2 canvasPoint) {
    // The move is made in the parent's space, so scaled or turned parents work too.
    if (parentToCanvas_.Determinant() == 0.0f) return;
    anchoredPosition += parentToCanvas_.Inverse().ApplyVector(canvasPoint - position());
    FieldsChanged();
}

float RectTransform::canvasRotation() const { return std::atan2(matrix_.b, matrix_.a) * Mathf::Rad2Deg; }

Vector2 RectTransform::CanvasToLocal(Vector2 canvasPoint) const { return matrix_.Inverse().Apply(canvasPoint); }

bool RectTransform::ContainsCanvasPoint(Vector2 canvasPoint) const {
    if (matrix_.Determinant() == 0.0f) return false;
    return localRect_.Contains(CanvasToLocal(canvasPoint));
}

void RectTransform::Place(const Rect& parentRect, const Matrix2D& parentToCanvas) {
    Transform& t = transform();
    const Vector2 local{t.localPosition().x, t.localPosition().y};
    const float ax0 = parentRect.x + anchorMin.x * parentRect.width;
    const float ax1 = parentRect.x + anchorMax.x * parentRect.width;
    const float ay0 = parentRect.y + anchorMin.y * parentRect.height;
    const float ay1 = parentRect.y + anchorMax.y * parentRect.height;
    const Vector2 reference{ax0 + (ax1 - ax0) * pivot.x, ay0 + (ay1 - ay0) * pivot.y};
    // Code that moved the transform moved the rectangle. Before the first layout a non-zero
    // position is a deliberate placement (Instantiate at a point) and wins over the fields.
    if (placed_) {
        if (Differs(local, writtenLocal_)) anchoredPosition += local - writtenLocal_;
    } else if (Differs(local, {})) {
        anchoredPosition = local - reference;
    }
    const Vector2 sz{ax1 - ax0 + sizeDelta.x, ay1 - ay0 + sizeDelta.y};
    const Vector2 pivotAt = reference + anchoredPosition;
    localRect_ = {-pivot.x * sz.x, -pivot.y * sz.y, sz.x, sz.y};
    if (!placed_ || Differs(local, pivotAt)) t.SetLocalPosition({pivotAt.x, pivotAt.y, t.localPosition().z});
    writtenLocal_ = pivotAt;
    placed_ = true;
    parentToCanvas_ = parentToCanvas;
    matrix_ = parentToCanvas * UiLocalMatrix(t, pivotAt, displayScale);
}

void RectTransform::PlaceAsRoot(const Rect& rect, const Matrix2D& toCanvas) {
    localRect_ = rect;
    matrix_ = toCanvas;
    parentToCanvas_ = {};
    placed_ = true;
    writtenLocal_ = {transform().localPosition().x, transform().localPosition().y};
}

void RectTransform::Refresh() {
    if (!gameObject()) return;
    if (Canvas* c = gameObject()->GetComponent<Canvas>()) {
        c->PlaceRoot();
        return;
    }
    Rect parentRect{};
    Matrix2D parentMap{};
    if (!UiParentFrame(transform().parent(), parentRect, parentMap)) {
        // Not under a canvas (yet): only the size is known, measured against the whole canvas.
        // The transform is left alone, so parenting it under a canvas later places it by its
        // fields (parent it with worldPositionStays false, as for any interface object).
        const float w = (anchorMax.x - anchorMin.x) * CanvasSpace::kWidth + sizeDelta.x;
        const float h = (anchorMax.y - anchorMin.y) * CanvasSpace::kHeight + sizeDelta.y;
        localRect_ = {-pivot.x * w, -pivot.y * h, w, h};
        return;
    }
    Place(parentRect, parentMap);
}

}  // namespace engine
