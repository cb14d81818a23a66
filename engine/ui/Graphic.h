#pragma once
#include <string>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace engine {

class RectTransform;
struct Sprite;

/// Something the interface draws in its object's rectangle; also what pointers hit
/// (raycastTarget). Widgets colour it for their state through stateTint, which multiplies color.
class Graphic : public Component {
public:
    Graphic() : Component(kUiGraphic) {}
    Color color = Color::white();
    bool raycastTarget = true;
    /// Set by buttons and other widgets for press and disabled looks.
    Color stateTint = Color::white();

    void Read(Fields& f) override;
    RectTransform* rectTransform() const;

    /// Draws with the alpha of the canvas groups above multiplied in.
    virtual void DrawGraphic(float groupAlpha) = 0;
    /// Whether a canvas point hits it (the rectangle by default).
    virtual bool HitTest(Vector2 canvasPoint) const;

protected:
    Color FinalColor(float groupAlpha) const;
    /// The rectangle as the renderer wants it (top-left corner, y down), unturned, with the
    /// turn in degrees for the renderer.
    Rect DrawRect(float* rotationDegrees) const;
};

/// A sprite from the atlas by name, stretched over the rectangle, nine-sliced, or filled part
/// way (bars). Without a sprite it is a plain rectangle of its colour.
class Image : public Graphic {
public:
    enum class Type { Simple,
                      Sliced,
                      Filled };
    std::string sprite;
    Type type = Type::Simple;
    /// Filled: how much shows, 0..1, from the left (or from the bottom when vertical).
    float fillAmount = 1.0f;
    bool fillVertical = false;
    /// Canvas pixels per sprite pixel for sliced borders (the pixel-art look at 1080 x 1920).
    float borderScale = 4.0f;
    /// Keeps the sprite's proportions inside the rectangle (Simple only).
    bool preserveAspect = false;
    /// Shown instead of sprite while set (pressed and disabled looks of buttons).
    std::string overrideSprite;

    void Read(Fields& f) override;
    void DrawGraphic(float groupAlpha) override;
    /// The sprite's size in canvas pixels at borderScale (for sizing to the picture).
    Vector2 NativeSize() const;

private:
    const Sprite* Resolve(const std::string& name) const;
    mutable std::string cachedName_;
    mutable const Sprite* cached_ = nullptr;
};

}  // namespace engine
