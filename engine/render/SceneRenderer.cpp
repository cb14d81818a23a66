/*
 * Turns what a camera sees into a DrawList of quads, and keeps the low-sorted sprites as pixel
 * tiles that are redrawn only when they change. BuildFrame has CollectVisible cull and sort the
 * sprites, then emits them as quads; given a StaticLayer, it hands the low ones to Update and
 * emits only the rest. Update marks tiles stale by comparing each sprite with its remembered look,
 * and redraws the stale ones under the canvas. CopyRows puts them into the frame, so it must come
 * after Update. Statistics and working vectors are static, so frames must be built one at a time.
 */
#include "engine/render/SceneRenderer.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Camera.h"
#include "engine/render/Draw.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/render/SoftwareRasterizer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/StaticLayer.h"
#include "engine/scene/GameObject.h"

namespace engine::render {
namespace {
// CollectVisible writes the drawn and culled counts even when it is called outside BuildFrame,
// replacing those of the last frame.
FrameStats lastStats;
bool staticCache = true;

// The sort keys are copied out once, so comparisons need not go back to the transform and the game
// object.
struct Entry {
    int order;
    float z;
    uint64_t id;
    SpriteRenderer* renderer;
};

// World to frame pixels for one camera: x right, y down, k pixels per world unit.
struct WorldToFrame {
    // The world point (camX, camY) lands on the frame pixel (cx, cy). With k 100, cx 270 and camX
    // 1, world x 1.5 gives 270 + 0.5 * 100 = 320.
    float k, cx, cy, camX, camY;
    Vector2 Point(Vector2 w) const { return {cx + (w.x - camX) * k, cy - (w.y - camY) * k}; }
    Vector2 Vector(Vector2 v) const { return {v.x * k, -v.y * k}; }
};

// A piece of the sprite's local rectangle and the texels it shows, through the object's map.
void EmitPiece(DrawList& list, const WorldToFrame& view, const Matrix2D& m, uint32_t texture, float x0, float y0,
               float x1, float y1, float u0, float v0, float u1, float v1, const Quad& style) {
    Quad q = style;
    q.texture = texture;
    // The texture's top row is the piece's top edge (world y up, texture rows down).
    const Vector2 o = view.Point(m.Apply({x0, y1}));
    const Vector2 a = view.Vector(m.ApplyVector({x1 - x0, 0.0f}));
    // The edge runs down the piece, so its world y is negative and Vector's sign change makes it
    // positive in the frame: unrotated, 2 units at k 100 give (0, 200).
    const Vector2 b = view.Vector(m.ApplyVector({0.0f, y0 - y1}));
    q.ox = o.x, q.oy = o.y, q.ax = a.x, q.ay = a.y, q.bx = b.x, q.by = b.y;
    q.u0 = u0, q.v0 = v0, q.u1 = u1, q.v1 = v1;
    list.Add(q);
}

// The renderer must have a sprite; CollectVisible drops those without one. Tiles and direct
// drawing both go through here, so a sprite looks the same either way.
void EmitRenderer(DrawList& list, const WorldToFrame& view, SpriteRenderer& r, uint32_t clip) {
    const Sprite* s = r.sprite();
    Matrix2D m = r.transform().localToWorld();
    // Negating the x axis mirrors about the object's local origin and leaves the translation
    // alone. The outline uses the same matrix and so flips along.
    if (r.flipX) m.a = -m.a, m.b = -m.b;
    if (r.flipY) m.c = -m.c, m.d = -m.d;
    const Rect local = r.localRect();
    const uint32_t page = SpriteAtlas::pageTexture(s->page).id;
    const float sx = static_cast<float>(s->x), sy = static_cast<float>(s->y);
    const float sw = static_cast<float>(s->width), sh = static_cast<float>(s->height);

    Quad style;
    style.clip = clip;
    SetTint(style, r.color);

    if (r.drawMode == SpriteDrawMode::Simple) {
        if (r.outline()) {
            // The thickness is in texels, rounded before it is capped: 2.4 becomes 2, while 0.4
            // becomes 0 and asks for no mask.
            const int t = std::min(static_cast<int>(std::lround(r.outlineThickness())),
                                   SpriteRenderer::kMaxOutlineThickness);
            const Draw::TextureId mask = t > 0 ? SpriteAtlas::OutlineMask(*s, t) : Draw::TextureId{};
            if (mask) {
                // Texels to world units: 2 texels at 100 pixels per unit widen the rectangle by
                // 0.02 on each side. The mask is read 2 texels wider on each side too, so a sprite
                // 32 wide reads 36.
                const float pad = t / s->pixelsPerUnit;
                Color c = r.outlineColor();
                c.a *= r.color.a;
                // Added before the sprite's own quad, so that the sprite covers the inside of its
                // outline.
                Quad outline = style;
                SetTint(outline, c);
                if (outline.a > 0)
                    EmitPiece(list, view, m, mask.id, local.xMin() - pad, local.yMin() - pad, local.xMax() + pad,
                              local.yMax() + pad, 0.0f, 0.0f, sw + 2.0f * t, sh + 2.0f * t, outline);
            }
        }
        EmitPiece(list, view, m, page, local.xMin(), local.yMin(), local.xMax(), local.yMax(), sx, sy, sx + sw, sy + sh,
                  style);
        return;
    }

    // Sliced: borders keep their size in world units, the middle stretches to fill `size`.
    const float ppu = s->pixelsPerUnit;
    float l = s->borderLeft / ppu, rr = s->borderRight / ppu, t = s->borderTop / ppu, b = s->borderBottom / ppu;
    // Borders that do not fit shrink in proportion: 0.3 and 0.1 in a width of 0.2 are halved to
    // 0.15 and 0.05, which leaves the middle no width.
    if (l + rr > std::fabs(local.width) && l + rr > 0.0f) {
        const float k = std::fabs(local.width) / (l + rr);
        l *= k, rr *= k;
    }
    if (t + b > std::fabs(local.height) && t + b > 0.0f) {
        const float k = std::fabs(local.height) / (t + b);
        t *= k, b *= k;
    }
    const float xs[4] = {local.xMin(), local.xMin() + l, local.xMax() - rr, local.xMax()};
    const float ys[4] = {local.yMax(), local.yMax() - t, local.yMin() + b, local.yMin()};  // top down
    // Texel borders stay whole even when the world borders above were shrunk, so a squeezed border
    // shows all its texels, only smaller.
    const float us[4] = {sx, sx + s->borderLeft, sx + sw - s->borderRight, sx + sw};
    const float vs[4] = {sy, sy + s->borderTop, sy + sh - s->borderBottom, sy + sh};
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) {
            // Pieces without area, in the world or in the texture, are left out. A sprite with no
            // borders comes down to the centre piece alone.
            if (xs[col + 1] <= xs[col] || ys[row] <= ys[row + 1] || us[col + 1] <= us[col] || vs[row + 1] <= vs[row])
                continue;
            EmitPiece(list, view, m, page, xs[col], ys[row + 1], xs[col + 1], ys[row], us[col], vs[row], us[col + 1],
                      vs[row + 1], style);
        }
}
}  // namespace

void CollectVisible(const Camera& camera, std::vector<SpriteRenderer*>& out) { CollectVisible(camera, camera.worldRect(), out); }

// Replaces out with the visible renderers in drawing order, back to front. The pointers are
// borrowed and last no longer than the renderers.
void CollectVisible(const Camera& camera, const Rect& view, std::vector<SpriteRenderer*>& out) {
    (void)camera;
    out.clear();
    static std::vector<Entry> entries;
    entries.clear();
    int culled = 0;
    for (SpriteRenderer* r : SpriteRenderer::allEnabled()) {
        // These have nothing to draw wherever they are, so they do not count as culled.
        if (r->isDestroyed() || !r->sprite() || r->color.a <= 0.0f) continue;
        if (!view.Overlaps(r->bounds())) {
            ++culled;
            continue;
        }
        r->MarkDrawn();
        entries.push_back({r->sortingOrder, r->transform().localToWorld().z, r->gameObject()->instanceId(), r});
    }
    // The id settles ties in order and depth. std::sort is not stable, so without it overlapping
    // sprites could swap places from one frame to the next.
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        if (a.order != b.order) return a.order < b.order;
        if (a.z != b.z) return a.z > b.z;  // farther from the camera (larger z) first
        return a.id < b.id;
    });
    out.reserve(entries.size());
    for (const Entry& e : entries) out.push_back(e.renderer);
    lastStats.culled = culled;
    lastStats.drawn = static_cast<int>(out.size());
}

// The list keeps a bare pointer to the layer, so rasterise it before the layer is cleared or
// updated again. Without a layer every visible sprite becomes quads.
void BuildFrame(DrawList& list, int width, int height, StaticLayer* layer) {
    list.Reset(width, height);
    const CanvasFit fit = Screen::canvasFitFor(width, height);
    const Rect canvas = fit.FrameRect();
    const uint32_t canvasClip = list.PushClip(canvas);

    Camera* camera = Camera::main();
    // Half a pixel of slack keeps rounding from counting as a bar: a canvas starting at x 0.3
    // shows none, one starting at 1 does.
    const bool barsShow = canvas.x > 0.5f || canvas.y > 0.5f || canvas.xMax() < static_cast<float>(list.width) - 0.5f ||
                          canvas.yMax() < static_cast<float>(list.height) - 0.5f;
    // Filling the frame, the world is drawn over all of it (clip 0 is the whole frame).
    const bool fill = barsShow && Screen::fillsFrame();
    const uint32_t worldClip = fill ? 0 : canvasClip;
    const Color background = camera ? camera->backgroundColor : Color::black();
    if (barsShow) list.Fill({0, 0, static_cast<float>(list.width), static_cast<float>(list.height)}, fill ? background : Color::black(), 0);
    // Forgetting everything while the cache is out of use means that tiles are drawn afresh when
    // it returns, not shown as they were.
    if (layer && (!camera || !staticCache)) layer->Clear();
    // With the cache in use the tiles carry the background themselves, so filling the canvas here
    // would be wasted work.
    if (!layer || !camera || !staticCache) list.Fill(canvas, background, canvasClip);
    if (camera) {
        static std::vector<SpriteRenderer*> visible;
        const Vector3 p = camera->transform().position();
        // orthographicSize is half the canvas height in world units: 960 pixels at size 5 give 96
        // pixels per unit.
        const float k = canvas.height / (2.0f * camera->orthographicSize);
        Rect seen = camera->worldRect();
        if (fill) {
            const float w = static_cast<float>(list.width) / k, h = static_cast<float>(list.height) / k;
            // The frame's centre need not be the canvas's centre, where the camera looks; the
            // difference, in world units, shifts the culling rectangle. Below, y takes the
            // opposite sign because frame rows run downwards.
            const float cx = p.x + (static_cast<float>(list.width) * 0.5f - (canvas.x + canvas.width * 0.5f)) / k;
            const float cy = p.y - (static_cast<float>(list.height) * 0.5f - (canvas.y + canvas.height * 0.5f)) / k;
            seen = {cx - w * 0.5f, cy - h * 0.5f, w, h};
        }
        CollectVisible(*camera, seen, visible);
        WorldToFrame view{k, canvas.x + canvas.width * 0.5f, canvas.y + canvas.height * 0.5f, p.x, p.y};
        size_t first = 0;
        if (layer && staticCache) {
            // The world lands on whole pixels, so that the tiles, drawn once, fit the sprites
            // drawn over them in every frame.
            const int ox = static_cast<int>(std::lround(view.cx - p.x * k));
            const int oy = static_cast<int>(std::lround(view.cy + p.y * k));
            // The camera's position is folded into the rounded offset: with cx 270, k 96 and
            // camera x 1.234 the world's origin falls at 151.536 and is put at 152. Sprites above
            // the cut use this view too, so they shift by the same fraction as the tiles.
            view = {k, static_cast<float>(ox), static_cast<float>(oy), 0.0f, 0.0f};
            static std::vector<SpriteRenderer*> low;
            low.clear();
            // The list is sorted by order first, so the first sprite above the cut ends the tiled
            // part and first is where quads begin.
            while (first < visible.size() && visible[first]->sortingOrder <= StaticLayer::kDefaultCut)
                low.push_back(visible[first++]);
            layer->Update(low, k, ox, oy, list.clips[worldClip], camera->backgroundColor);
            list.layer = layer;
            // The tiles' place in the painting order: the fill behind the bars is already in the
            // list, the other sprites and the overlays follow.
            list.layerAt = list.quads.size();
        }
        for (size_t i = first; i < visible.size(); ++i) EmitRenderer(list, view, *visible[i], worldClip);
    } else {
        lastStats.drawn = lastStats.culled = 0;
    }

    SetCurrentList(&list, fit);
    RunOverlayPasses(canvasClip);
    SetCurrentList(nullptr, fit);
    // Sprites held in tiles add no quads here, though they do count as drawn.
    lastStats.quads = static_cast<int>(list.quads.size());
    lastStats.tilesDrawn = layer && list.layer ? layer->tilesDrawn() : 0;
}

FrameStats LastFrameStats() { return lastStats; }

void SetStaticLayerCache(bool on) { staticCache = on; }
bool StaticLayerCache() { return staticCache; }

}  // namespace engine::render

namespace engine::render {
namespace {
// Tile number of a pixel coordinate, rounding towards minus infinity.
int FloorDiv(int v) { return v >= 0 ? v / StaticLayer::kTile : -((-v + StaticLayer::kTile - 1) / StaticLayer::kTile); }
}  // namespace

// Exact comparison, so the smallest change redraws. Whatever else EmitRenderer comes to read from
// a renderer must be added here and in Update, or tiles will keep the old look.
bool StaticLayer::Look::operator==(const Look& o) const {
    return sprite == o.sprite && std::equal(std::begin(m), std::end(m), std::begin(o.m)) &&
           std::equal(std::begin(color), std::end(color), std::begin(o.color)) && size[0] == o.size[0] &&
           size[1] == o.size[1] && std::equal(std::begin(outlineColor), std::end(outlineColor), std::begin(o.outlineColor)) &&
           outlineThickness == o.outlineThickness && flags == o.flags && order == o.order;
}

// grid_ points into the tiles' pixels, so both must go together; with grid_ empty CopyRows copies
// nothing.
void StaticLayer::Clear() {
    seen_.clear();
    tiles_.clear();
    grid_.clear();
    gridW_ = gridH_ = 0;
    k_ = 0.0f;
    tilesDrawn_ = 0;
}

// The rectangle is in world pixels, without the frame offset, and excludes x1 and y1: one ending
// exactly on a tile border does not touch the next tile.
void StaticLayer::Invalidate(const IRect& r) {
    const int tx0 = FloorDiv(r.x0);
    const int tx1 = FloorDiv(r.x1 - 1);
    const int ty0 = FloorDiv(r.y0);
    const int ty1 = FloorDiv(r.y1 - 1);
    if (static_cast<int64_t>(tx1 - tx0 + 1) * (ty1 - ty0 + 1) > static_cast<int64_t>(tiles_.size())) {
        // Larger than all the tiles held (the map's background): look at each tile instead.
        for (auto& [key, tile] : tiles_) {
            // The cast to 32 bits brings negative tile numbers back: a low half of 0xFFFFFFFF is
            // -1.
            const int tx = static_cast<int32_t>(key >> 32), ty = static_cast<int32_t>(key & 0xFFFFFFFFu);
            if (tx >= tx0 && tx <= tx1 && ty >= ty0 && ty <= ty1) tile.valid = false;
        }
        return;
    }
    for (int ty = ty0; ty <= ty1; ++ty)
        for (int tx = tx0; tx <= tx1; ++tx)
            if (auto it = tiles_.find(Key(tx, ty)); it != tiles_.end()) it->second.valid = false;
}

// rects runs parallel to layer, and layer must be in drawing order, since the sprites are painted
// as they come.
void StaticLayer::DrawTile(int tx, int ty, Tile& tile, const std::vector<SpriteRenderer*>& layer,
                           const std::vector<IRect>& rects) {
    const int x0 = tx * kTile, y0 = ty * kTile;
    scratch_.Reset(kTile, kTile);
    scratch_.Fill({0, 0, static_cast<float>(kTile), static_cast<float>(kTile)}, Color::black(), 0);
    // Laid over black, so a translucent background still gives a defined colour and not leftovers.
    scratch_.Fill({0, 0, static_cast<float>(kTile), static_cast<float>(kTile)}, background_, 0);
    // Shifts the tile's first world pixel to column and row 0: tile 2 starts at 2 * kTile, so its
    // cx is -2 * kTile.
    const WorldToFrame view{k_, static_cast<float>(-x0), static_cast<float>(-y0), 0.0f, 0.0f};
    for (size_t i = 0; i < layer.size(); ++i) {
        const IRect& r = rects[i];
        if (r.x1 <= x0 || r.x0 >= x0 + kTile || r.y1 <= y0 || r.y0 >= y0 + kTile) continue;
        EmitRenderer(scratch_, view, *layer[i], 0);
    }
    tile.pixels.resize(static_cast<size_t>(kTile) * kTile);
    Rasterize(scratch_, {tile.pixels.data(), kTile, kTile, kTile}, 1);
    tile.valid = true;
    ++tilesDrawn_;
}

// The offset is where the world's origin falls in the frame. Scrolling changes only that, so tiles
// are reused; another scale or background changes every pixel and starts over.
void StaticLayer::Update(const std::vector<SpriteRenderer*>& layer, float k, int offsetX, int offsetY,
                         const ClipRect& canvas, Color background) {
    ++frame_;
    tilesDrawn_ = 0;
    if (k != k_ || !(background == background_)) {
        Clear();
        k_ = k;
        background_ = background;
    }
    offsetX_ = offsetX, offsetY_ = offsetY;
    canvas_ = canvas;

    // What each sprite looks like now, against what the tiles hold of it.
    static std::vector<IRect> rects;
    rects.resize(layer.size());
    for (size_t i = 0; i < layer.size(); ++i) {
        SpriteRenderer& r = *layer[i];
        Look look;
        look.sprite = r.sprite();
        const Matrix2D& m = r.transform().localToWorld();
        const float mv[7] = {m.a, m.b, m.c, m.d, m.tx, m.ty, m.z};
        std::copy(std::begin(mv), std::end(mv), look.m);
        look.color[0] = r.color.r, look.color[1] = r.color.g, look.color[2] = r.color.b, look.color[3] = r.color.a;
        look.size[0] = r.size.x, look.size[1] = r.size.y;
        const Color oc = r.outlineColor();
        look.outlineColor[0] = oc.r, look.outlineColor[1] = oc.g, look.outlineColor[2] = oc.b, look.outlineColor[3] = oc.a;
        look.outlineThickness = r.outlineThickness();
        look.flags = (r.flipX ? 1 : 0) | (r.flipY ? 2 : 0) | (r.outline() ? 4 : 0) |
                     (r.drawMode == SpriteDrawMode::Sliced ? 8 : 0);
        look.order = r.sortingOrder;
        const Rect b = r.bounds();
        // World y points up and rows go down, hence the negated, swapped y bounds. With two spare
        // pixels a side, x from 1 to 2 at k 96 gives 94 to 194.
        IRect rect{static_cast<int>(std::floor(b.xMin() * k)) - 2, static_cast<int>(std::floor(-b.yMax() * k)) - 2,
                   static_cast<int>(std::ceil(b.xMax() * k)) + 2, static_cast<int>(std::ceil(-b.yMin() * k)) + 2};
        rects[i] = rect;
        const uint64_t id = r.gameObject()->instanceId();
        auto [it, fresh] = seen_.try_emplace(&r);
        Seen& s = it->second;
        // seen_ is keyed by address, which a new renderer may take over from a destroyed one. The
        // id tells them apart, and the old one's area is redrawn as well.
        if (fresh || s.id != id) {
            if (!fresh) Invalidate(s.rect);
            Invalidate(rect);
        } else if (!(s.look == look)) {
            // Both places are marked: the old one to lose the sprite, the new one to gain it.
            Invalidate(s.rect);
            Invalidate(rect);
        }
        s.id = id;
        s.look = look;
        s.rect = rect;
        s.frame = frame_;
    }
    // Sprites gone from view (switched off, destroyed, moved away) leave their tiles to be drawn
    // again without them.
    for (auto it = seen_.begin(); it != seen_.end();) {
        if (it->second.frame != frame_) {
            Invalidate(it->second.rect);
            it = seen_.erase(it);
        } else {
            ++it;
        }
    }

    // The tiles under the canvas, drawn where they are missing or stale.
    gridX0_ = FloorDiv(canvas.x0 - offsetX);
    gridY0_ = FloorDiv(canvas.y0 - offsetY);
    // Subtracting the offset turns frame pixels into world pixels; the further 1 is there because
    // x1 is excluded.
    const int gx1 = FloorDiv(canvas.x1 - 1 - offsetX);
    const int gy1 = FloorDiv(canvas.y1 - 1 - offsetY);
    gridW_ = std::max(0, gx1 - gridX0_ + 1);
    gridH_ = std::max(0, gy1 - gridY0_ + 1);
    grid_.assign(static_cast<size_t>(gridW_) * gridH_, nullptr);
    for (int gy = 0; gy < gridH_; ++gy)
        for (int gx = 0; gx < gridW_; ++gx) {
            Tile& tile = tiles_[Key(gridX0_ + gx, gridY0_ + gy)];
            if (!tile.valid) DrawTile(gridX0_ + gx, gridY0_ + gy, tile, layer, rects);
            // The stamp keeps this frame's tiles out of the sweep below, so grid_ stays valid. A
            // tile last used in frame 100 goes in frame 240, the first multiple of 60 above 220.
            tile.used = frame_;
            // Taken after DrawTile, whose resize may allocate the buffer.
            grid_[static_cast<size_t>(gy) * gridW_ + gx] = tile.pixels.data();
        }
    // Tiles out of sight for two seconds go: a map is larger than what the tiles should hold.
    if (frame_ % 60 == 0)
        std::erase_if(tiles_, [this](const auto& entry) { return entry.second.used + 120 < frame_; });
}

// Copies rows y0 up to but excluding y1, cut to the canvas and the frame, without blending. It
// changes nothing in the layer, so separate bands of rows can be copied independently.
void StaticLayer::CopyRows(const FrameBuffer& frame, int y0, int y1) const {
    y0 = std::max({y0, canvas_.y0, 0});
    y1 = std::min({y1, canvas_.y1, frame.height});
    const int x0 = std::max(canvas_.x0, 0), x1 = std::min(canvas_.x1, frame.width);
    if (grid_.empty() || x0 >= x1) return;
    for (int y = y0; y < y1; ++y) {
        const int cy = y - offsetY_;
        const int ty = FloorDiv(cy);
        const int gy = ty - gridY0_;
        if (gy < 0 || gy >= gridH_) continue;
        // FloorDiv rounds down, so this lies between 0 and kTile - 1 for negative rows too: row -1
        // is the last row of tile -1.
        const int row = cy - ty * kTile;
        uint32_t* out = frame.pixels + static_cast<size_t>(y) * frame.pitch;
        for (int x = x0; x < x1;) {
            const int cx = x - offsetX_;
            const int tx = FloorDiv(cx);
            const int col = cx - tx * kTile;
            // Each run stops at the tile's right edge or the canvas's, whichever comes first, so
            // one copy never crosses into another tile's buffer.
            const int n = std::min(kTile - col, x1 - x);
            const int gx = tx - gridX0_;
            if (gx >= 0 && gx < gridW_)
                std::copy_n(grid_[static_cast<size_t>(gy) * gridW_ + gx] + static_cast<size_t>(row) * kTile + col, n,
                            out + x);
            x += n;
        }
    }
}

}  // namespace engine::render
