/*
 * Ties a scene object to a sprite of the atlas and works out the area it covers in the world. The
 * sprite is remembered by name next to its pointer, and sprite() looks the name up again once the
 * atlas generation has changed. Enabled renderers sit in one shared list: OnEnable adds, OnDisable
 * and the destructor remove, and listIndex_ gives each its place. A driving Animator is told when
 * the sprite is set and may be woken when it is drawn.
 */
#include "engine/render/SpriteRenderer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"
#include "engine/render/Animator.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Fields.h"
#include "engine/scene/GameObject.h"

namespace engine {

JISANG_COMPONENT(SpriteRenderer);

namespace {
std::vector<SpriteRenderer*>& Enabled() {
    static std::vector<SpriteRenderer*> renderers;
    return renderers;
}
}  // namespace

float MaterialPropertyBlock::GetFloat(const std::string& name, float fallback) const {
    const auto it = floats_.find(name);
    return it == floats_.end() ? fallback : it->second;
}

Color MaterialPropertyBlock::GetColor(const std::string& name, Color fallback) const {
    const auto it = colors_.find(name);
    return it == colors_.end() ? fallback : it->second;
}

const Sprite* SpriteRenderer::sprite() const {
    // Looked up again after the atlas is rebuilt, so renderers made before it see their picture.
    if (spriteGeneration_ != SpriteAtlas::generation() || (!sprite_ && !spriteName_.empty())) {
        sprite_ = spriteName_.empty() ? nullptr : Sprites::Get(spriteName_);
        // Read after Get, which may itself cause the first Build and so raise the generation.
        spriteGeneration_ = SpriteAtlas::generation();
    }
    return sprite_;
}

void SpriteRenderer::MarkDrawn() {
    drawnAt_ = Time::frameCount;
    if (driver_ && driver_->asleepHooks()) driver_->WakeHooks();
}

void SpriteRenderer::Touched() {
    if (driver_) driver_->spriteTouched_ = true;
}

// Keeps the name as well, so that the sprite can be found again after a rebuild.
void SpriteRenderer::SetSprite(const Sprite* s) {
    sprite_ = s;
    spriteName_ = s ? s->name : std::string();
    spriteGeneration_ = SpriteAtlas::generation();
    Touched();
}

void SpriteRenderer::SetSprite(const std::string& name) {
    // Setting the current sprite again does nothing and does not flag the driver. After a rebuild
    // the generations differ, so the lookup runs.
    if (name == spriteName_ && sprite_ && spriteGeneration_ == SpriteAtlas::generation()) return;
    spriteName_ = name;
    sprite_ = name.empty() ? nullptr : Sprites::Get(name);
    spriteGeneration_ = SpriteAtlas::generation();
    Touched();
}

// Starts from the kept values and then writes the outline fields over them, so a change made
// through SetOutline wins over an older block.
void SpriteRenderer::GetPropertyBlock(MaterialPropertyBlock& block) const {
    block = otherProperties_;
    block.SetFloat("_Outline", outline_ ? 1.0f : 0.0f);
    block.SetColor("_OutlineColor", outlineColor_);
    block.SetFloat("_OutlineSize", outlineThickness_);
}

// Outline values the block lacks stay as they are, while the kept block is replaced as a whole.
void SpriteRenderer::SetPropertyBlock(const MaterialPropertyBlock& block) {
    otherProperties_ = block;
    if (block.HasFloat("_Outline")) outline_ = block.GetFloat("_Outline") > 0.5f;
    if (block.HasColor("_OutlineColor")) outlineColor_ = block.GetColor("_OutlineColor");
    if (block.HasFloat("_OutlineSize")) outlineThickness_ = block.GetFloat("_OutlineSize");
}

Rect SpriteRenderer::localRect() const {
    const Sprite* s = sprite();
    if (!s) return {};
    // Size 4 x 2 with a centred pivot gives the corner (-2, -1).
    if (drawMode == SpriteDrawMode::Sliced) return {-s->pivotX * size.x, -s->pivotY * size.y, size.x, size.y};
    const Vector2 w = s->worldSize();
    return {-s->pivotX * w.x, -s->pivotY * w.y, w.x, w.y};
}

Rect SpriteRenderer::bounds() const {
    const Matrix2D& m = transform().localToWorld();
    const Sprite* s = sprite();
    if (!s) return {m.tx, m.ty, 0.0f, 0.0f};
    Rect r = localRect();
    if (outline_ && drawMode == SpriteDrawMode::Simple) {
        // Rounded and capped to whole pixels: a thickness of 1.5 counts as 2, which at 16 pixels
        // per unit adds 0.125 on each side.
        const int t = std::min(static_cast<int>(std::lround(outlineThickness_)), kMaxOutlineThickness);
        if (t > 0) {
            const float pad = t / s->pixelsPerUnit;
            r = {r.x - pad, r.y - pad, r.width + 2 * pad, r.height + 2 * pad};
        }
    }
    // Flips mirror about the object's origin.
    if (flipX) r.x = -r.xMax();
    if (flipY) r.y = -r.yMax();
    // With the object turned, any of the corners can be the outermost, so all four are measured.
    const Vector2 corners[4] = {m.Apply({r.xMin(), r.yMin()}), m.Apply({r.xMax(), r.yMin()}),
                                m.Apply({r.xMin(), r.yMax()}), m.Apply({r.xMax(), r.yMax()})};
    float x0 = corners[0].x, x1 = x0, y0 = corners[0].y, y1 = y0;
    for (const Vector2& c : corners) {
        x0 = std::min(x0, c.x), x1 = std::max(x1, c.x);
        y0 = std::min(y0, c.y), y1 = std::max(y1, c.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

const std::vector<SpriteRenderer*>& SpriteRenderer::allEnabled() { return Enabled(); }

void SpriteRenderer::Read(Fields& f) {
    std::string name;
    // Goes through SetSprite so that name, pointer and generation change together.
    if (f.Get("sprite", name)) SetSprite(name);
    f.Get("color", color);
    f.Get("sortingOrder", sortingOrder);
    f.Get("flipX", flipX);
    f.Get("flipY", flipY);
    f.Get("outline", outline_);
    f.Get("outlineColor", outlineColor_);
    f.Get("outlineThickness", outlineThickness_);
    f.GetEnum("drawMode", drawMode, {{"Simple", SpriteDrawMode::Simple}, {"Sliced", SpriteDrawMode::Sliced}});
    f.Get("size", size);
    if (outlineThickness_ < 0.0f) f.Fail("outlineThickness", "must be 0 or more");
}

void SpriteRenderer::OnEnable() {
    // Already listed: a second entry would leave a stale pointer behind after Unlist.
    if (listIndex_ >= 0) return;
    listIndex_ = static_cast<int>(Enabled().size());
    Enabled().push_back(this);
}

void SpriteRenderer::OnDisable() { Unlist(); }

// Unlist does nothing if OnDisable already ran. The driver's pointer is cleared only while it
// still points here, as it may have moved to another renderer.
SpriteRenderer::~SpriteRenderer() {
    Unlist();
    if (driver_ && driver_->renderer_ == this) driver_->renderer_ = nullptr;
}

void SpriteRenderer::Unlist() {
    if (listIndex_ < 0) return;
    auto& list = Enabled();
    // Swap with the last: draw order comes from the sort, not from this list.
    SpriteRenderer* last = list.back();
    list[listIndex_] = last;
    // Removing A from [A, B, C] gives [C, B] with C at index 0. If this renderer is itself the
    // last, the line changes nothing, and -1 has to be set after it.
    last->listIndex_ = listIndex_;
    list.pop_back();
    listIndex_ = -1;
}

}  // namespace engine
