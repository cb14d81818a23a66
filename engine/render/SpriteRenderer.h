#pragma once
#include <map>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Draw.h"
#include "engine/scene/Component.h"

namespace engine {

class Animator;

/// Per-renderer material values by name, like a shader's properties. A sprite renderer
/// understands "_Outline" (float, 1 on, 0 off), "_OutlineColor" (colour) and "_OutlineSize"
/// (float, sprite pixels); other names are kept and handed back unchanged.
class MaterialPropertyBlock {
public:
    void SetFloat(const std::string& name, float value) { floats_[name] = value; }
    void SetColor(const std::string& name, Color value) { colors_[name] = value; }
    float GetFloat(const std::string& name, float fallback = 0.0f) const;
    Color GetColor(const std::string& name, Color fallback = Color::white()) const;
    bool HasFloat(const std::string& name) const { return floats_.count(name) != 0; }
    bool HasColor(const std::string& name) const { return colors_.count(name) != 0; }
    bool isEmpty() const { return floats_.empty() && colors_.empty(); }
    void Clear() {
        floats_.clear();
        colors_.clear();
    }

private:
    std::map<std::string, float> floats_;
    std::map<std::string, Color> colors_;
};

enum class SpriteDrawMode { Simple,
                            Sliced };

/// Draws a sprite at its object's place in the world: pivot at the object's position, one world
/// unit per pixelsPerUnit pixels, turned, scaled and mirrored with the object (a 180 degree turn
/// about y, or a negative scale, mirrors left to right). Drawn in order of sortingOrder, then
/// farther z first, then creation order; skipped when outside the camera's view.
///
/// Authored fields: "sprite" (name), "color", "sortingOrder", "flipX", "flipY", "outline",
/// "outlineColor", "outlineThickness" (sprite pixels), "drawMode" ("Simple" | "Sliced"),
/// "size" ([w, h] world units, for Sliced).
class SpriteRenderer : public Component {
public:
    /// The sprite drawn, or null for none. A name the atlas lacks shows the "missing" sprite.
    const Sprite* sprite() const;
    /// The sprite's name as set ("" for none).
    const std::string& spriteName() const { return spriteName_; }
    void SetSprite(const Sprite* sprite);
    void SetSprite(const std::string& name);

    /// Multiplies the sprite's pixels; alpha fades it.
    Color color = Color::white();
    int sortingOrder = 0;
    /// Mirrors the picture about the object's origin.
    bool flipX = false;
    bool flipY = false;
    SpriteDrawMode drawMode = SpriteDrawMode::Simple;
    /// Drawn size in world units in Sliced mode (borders keep their size, the middle stretches).
    Vector2 size{1.0f, 1.0f};

    // Per-renderer properties: the outline around the sprite's silhouette.
    void SetOutline(bool on) { outline_ = on; }
    void SetOutlineColor(Color color) { outlineColor_ = color; }
    /// In the sprite's own pixels (rounded; drawn up to kMaxOutlineThickness).
    void SetOutlineThickness(float pixels) { outlineThickness_ = pixels; }
    bool outline() const { return outline_; }
    Color outlineColor() const { return outlineColor_; }
    float outlineThickness() const { return outlineThickness_; }
    static constexpr int kMaxOutlineThickness = 16;

    /// The same values through names: "_Outline", "_OutlineColor", "_OutlineSize".
    void GetPropertyBlock(MaterialPropertyBlock& block) const;
    void SetPropertyBlock(const MaterialPropertyBlock& block);

    /// The world rectangle the sprite covers (outline included), or an empty one at the object's
    /// position when there is no sprite.
    Rect bounds() const;
    /// The sprite's quad in local units: lower-left corner and size (flips not applied).
    Rect localRect() const;

    /// Every enabled renderer on an active object, in no particular order.
    static const std::vector<SpriteRenderer*>& allEnabled();
    /// The scene renderer draws it this frame (an animator that stands still while its renderer
    /// is not drawn goes on).
    void MarkDrawn();

    void Read(Fields& fields) override;
    void OnEnable() override;
    void OnDisable() override;
    ~SpriteRenderer() override;

private:
    friend class Animator;
    void Unlist();
    void Touched();

    Animator* driver_ = nullptr;  // the animator that gives it its frames, told of other changes
    int64_t drawnAt_ = -1;        // the last frame it was drawn in (Time::frameCount)
    std::string spriteName_;
    mutable const Sprite* sprite_ = nullptr;
    mutable uint32_t spriteGeneration_ = 0;
    bool outline_ = false;
    Color outlineColor_ = Color::white();
    float outlineThickness_ = 1.0f;
    MaterialPropertyBlock otherProperties_;
    int listIndex_ = -1;
};

}  // namespace engine
