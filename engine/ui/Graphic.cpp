/*
 * Turns a graphic's layout and colours into draw calls, and answers pointer hits from the same
 * RectTransform. Image::DrawGraphic combines the tint, asks DrawRect for a renderer rectangle and
 * angle, resolves the sprite, then draws according to the image type. Nothing is drawn when the
 * tint is fully transparent or the rectangle is empty.
 */
#include "engine/ui/Graphic.h"

#include <cmath>

#include "engine/input/CanvasSpace.h"
#include "engine/render/Draw.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Fields.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace engine {

JISANG_COMPONENT(Image);

void Graphic::Read(Fields& f) {
    f.Get("color", color);
    f.Get("raycastTarget", raycastTarget);
}

RectTransform* Graphic::rectTransform() const { return gameObject()->GetComponent<RectTransform>(); }

bool Graphic::HitTest(Vector2 canvasPoint) const {
    const RectTransform* rt = rectTransform();
    return rt && rt->ContainsCanvasPoint(canvasPoint);
}

// Factors multiply: alpha 0.8 with a state tint of 0.5 and a group alpha of 0.5 gives 0.2.
Color Graphic::FinalColor(float groupAlpha) const {
    return {color.r * stateTint.r, color.g * stateTint.g, color.b * stateTint.b, color.a * stateTint.a * groupAlpha};
}

// The result is the unturned rectangle around the mapped centre, with the turn returned
// separately. Without a RectTransform it is empty and rotationDegrees is left untouched, so
// callers should initialise it.
Rect Graphic::DrawRect(float* rotationDegrees) const {
    const RectTransform* rt = rectTransform();
    if (!rt) return {};
    const Matrix2D& m = rt->localToCanvas();
    const Rect local = rt->rect();
    // Column lengths give the scale whatever the turn: a = 0, b = 2 still yields sx = 2.
    const float sx = std::sqrt(m.a * m.a + m.b * m.b), sy = std::sqrt(m.c * m.c + m.d * m.d);
    const Vector2 centre = m.Apply(local.center());
    const float w = local.width * sx, h = local.height * sy;
    // y up on the canvas, y down for the renderer: a counter-clockwise turn becomes negative.
    if (rotationDegrees) *rotationDegrees = -rt->canvasRotation();
    return CanvasSpace::ToDrawRect({centre.x - w * 0.5f, centre.y - h * 0.5f, w, h});
}

void Image::Read(Fields& f) {
    Graphic::Read(f);
    f.Get("sprite", sprite);
    f.GetEnum("imageType", type, {{"Simple", Type::Simple}, {"Sliced", Type::Sliced}, {"Filled", Type::Filled}});
    f.Get("fillAmount", fillAmount);
    f.Get("fillVertical", fillVertical);
    f.Get("borderScale", borderScale);
    f.Get("preserveAspect", preserveAspect);
}

const Sprite* Image::Resolve(const std::string& name) const {
    if (name.empty()) return nullptr;
    // Only the last name is remembered, and a null result is looked up again on the next call, so
    // a sprite that becomes available later is picked up.
    if (name != cachedName_ || !cached_) {
        cachedName_ = name;
        cached_ = Sprites::Get(name);
    }
    return cached_;
}

Vector2 Image::NativeSize() const {
    const Sprite* s = Resolve(overrideSprite.empty() ? sprite : overrideSprite);
    return s ? Vector2{s->width * borderScale, s->height * borderScale} : Vector2{};
}

void Image::DrawGraphic(float groupAlpha) {
    const Color tint = FinalColor(groupAlpha);
    if (tint.a <= 0.0f) return;
    float rotation = 0.0f;
    Rect dst = DrawRect(&rotation);
    if (dst.width <= 0.0f || dst.height <= 0.0f) return;
    const Sprite* s = Resolve(overrideSprite.empty() ? sprite : overrideSprite);
    // A backdrop over the whole canvas (a screen's picture, a pop-up's dimming) covers the whole
    // screen where the frame is taller or wider than the canvas.
    const bool wholeCanvas = rotation == 0.0f && std::fabs(dst.x) < 0.5f && std::fabs(dst.y) < 0.5f &&
                             std::fabs(dst.width - Draw::kCanvasWidth) < 0.5f && std::fabs(dst.height - Draw::kCanvasHeight) < 0.5f;
    // Drawn first so the image itself lands on top. A filled sprite is left out because it may
    // cover only part of its rectangle; without a sprite the type has no effect.
    if (wholeCanvas && (!s || type != Type::Filled)) Draw::BackdropBeyondCanvas(s, tint);
    if (!s) {
        Draw::FillRect(dst, tint);
        return;
    }
    switch (type) {
        case Type::Simple:
            if (preserveAspect && s->width > 0 && s->height > 0) {
                // The smaller ratio fits both sides: a 200 x 100 sprite in a 300 x 300 box gets k
                // = 1.5, becomes 300 x 150 and moves 75 along y to stay centred. The size check
                // above prevents division by zero.
                const float k = std::min(dst.width / s->width, dst.height / s->height);
                const float w = s->width * k, h = s->height * k;
                dst = {dst.x + (dst.width - w) * 0.5f, dst.y + (dst.height - h) * 0.5f, w, h};
            }
            Draw::SpriteRect(s, dst, tint, rotation);
            break;
        case Type::Sliced: Draw::SpriteRect(s, dst, tint, rotation, true, borderScale); break;
        // Clamping lets game code store a fillAmount outside 0 to 1, such as 1.2, which draws as
        // full.
        case Type::Filled: Draw::SpriteFilled(s, dst, tint, Mathf::Clamp01(fillAmount), !fillVertical); break;
    }
}

}  // namespace engine
