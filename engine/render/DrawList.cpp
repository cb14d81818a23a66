/*
 * Turns canvas drawing calls into quads and clip rectangles in frame pixels, gathered in order in
 * the current DrawList. SetCurrentList picks that list and the canvas placement; while it is null,
 * the calls that emit quads or clips do nothing. Sprites, textures and fills from Draw pass
 * through EmitCanvasRect, which applies tint, rotation, placement and the clip current at that
 * moment. Quads refer to clips by index, so they keep theirs after the clip stack has moved on.
 * RunOverlayPasses runs the registered callbacks, whose Draw calls land in the same list. This
 * state is global and has no lock.
 */
#include "engine/render/DrawList.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <utility>

#include "engine/core/Log.h"
#include "engine/render/Draw.h"
#include "engine/render/Screen.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/render/TextureStore.h"

namespace engine::render {
namespace {
// Not owned: a list must outlive its time here, until SetCurrentList replaces it.
DrawList* currentList = nullptr;
CanvasFit currentFit;

struct OverlayPass {
    int order;
    int id;
    std::function<void()> pass;
};
// Passes belong to the modules that added them (the interface), so a reset keeps them.
std::vector<OverlayPass>& Passes() {
    // Built on first use, so a pass can be added even while other globals are still being
    // constructed.
    static std::vector<OverlayPass> passes;
    return passes;
}
int nextPassId = 1;

// Clamps before scaling, so the cast cannot wrap; halves round up: 0.5 gives 127.5 and is stored
// as 128.
uint8_t Channel(float v) { return static_cast<uint8_t>(std::lround(Mathf::Clamp01(v) * 255.0f)); }

// Rounds the far edges rather than the size, so rectangles that share an edge neither overlap nor
// leave a gap: one ending at 10.8 and one starting at 10.8 both meet at pixel 11.
ClipRect ToClip(const Rect& r) {
    return {static_cast<int>(std::lround(r.x)), static_cast<int>(std::lround(r.y)),
            static_cast<int>(std::lround(r.x + r.width)), static_cast<int>(std::lround(r.y + r.height))};
}

// A rectangle on the canvas, turned about `pivot` by degrees counter-clockwise on screen, as a
// quad in frame pixels.
void EmitCanvasRect(uint32_t texture, const Rect& dst, float u0, float v0, float u1, float v1, Color tint,
                    float degrees, Vector2 pivot) {
    DrawList* list = currentList;
    // Only an exact zero size is dropped; a negative width or height goes on and gives a mirrored
    // quad.
    if (!list || dst.width == 0.0f || dst.height == 0.0f) return;
    const CanvasFit& fit = currentFit;
    Quad q;
    q.texture = texture;
    q.u0 = u0, q.v0 = v0, q.u1 = u1, q.v1 = v1;
    SetTint(q, tint);
    // Tested after rounding to a byte, so a tint too faint to reach 1 of 255 costs no quad either.
    if (q.a == 0) return;
    q.clip = list->currentClip();
    Vector2 o{dst.x, dst.y}, a{dst.width, 0.0f}, b{0.0f, dst.height};
    if (degrees != 0.0f) {
        // The canvas is y down, so a turn that looks counter-clockwise is clockwise in its numbers.
        const float rad = degrees * Mathf::Deg2Rad, c = std::cos(rad), s = std::sin(rad);
        auto turn = [c, s](Vector2 v) { return Vector2{v.x * c + v.y * s, -v.x * s + v.y * c}; };
        // The corner is a point and turns about the pivot; the two edges are directions and only
        // turn. At 90 degrees the edge (1, 0) becomes (0, -1), which is up on screen.
        o = pivot + turn(o - pivot);
        a = turn(a);
        b = turn(b);
    }
    const Vector2 of = fit.ToFrame(o);
    q.ox = of.x, q.oy = of.y;
    // Edges take the scale alone, since the placement's offset is already in the corner.
    q.ax = a.x * fit.scale, q.ay = a.y * fit.scale;
    q.bx = b.x * fit.scale, q.by = b.y * fit.scale;
    list->Add(q);
}

uint32_t PageOf(const Sprite* sprite) { return SpriteAtlas::pageTexture(sprite->page).id; }
}  // namespace

void DrawList::Reset(int w, int h) {
    width = std::max(w, 1);
    height = std::max(h, 1);
    quads.clear();
    clips.clear();
    clipStack_.clear();
    // Must be the first entry: currentClip() answers 0 for an empty stack and PushWholeFrame
    // pushes 0, both meaning this rectangle.
    clips.push_back({0, 0, width, height});
    layer = nullptr;
    layerAt = 0;
}

// Takes frame pixels and an explicit clip index, so neither the canvas placement nor the clip
// stack affects it. The texture stays 0, a solid colour.
void DrawList::Fill(const Rect& r, Color color, uint32_t clip) {
    Quad q;
    q.ox = r.x, q.oy = r.y;
    q.ax = r.width;
    q.by = r.height;
    SetTint(q, color);
    q.clip = clip;
    Add(q);
}

uint32_t DrawList::AddClip(const ClipRect& c) {
    clips.push_back(c);
    return static_cast<uint32_t>(clips.size() - 1);
}

uint32_t DrawList::PushClip(const Rect& frameRect) {
    const ClipRect outer = clips[currentClip()];
    ClipRect c = ToClip(frameRect);
    c.x0 = std::max(c.x0, outer.x0), c.y0 = std::max(c.y0, outer.y0);
    // Keeps the far edge from falling below the near one when the rectangles do not meet: 150..200
    // inside 0..100 becomes the empty 150..150, not a negative span.
    c.x1 = std::max(std::min(c.x1, outer.x1), c.x0), c.y1 = std::max(std::min(c.y1, outer.y1), c.y0);
    const uint32_t index = AddClip(c);
    clipStack_.push_back(index);
    return index;
}

void DrawList::PushWholeFrame() { clipStack_.push_back(0); }

void DrawList::PopClip() {
    // A pop on an empty stack is ignored, and currentClip() then gives the whole frame.
    if (!clipStack_.empty()) clipStack_.pop_back();
}

void DrawList::ResetClip(uint32_t clip) {
    clipStack_.clear();
    clipStack_.push_back(clip);
}

void SetTint(Quad& q, Color c) {
    q.r = Channel(c.r), q.g = Channel(c.g), q.b = Channel(c.b), q.a = Channel(c.a);
}

DrawList* CurrentList() { return currentList; }
const CanvasFit& CurrentFit() { return currentFit; }
void SetCurrentList(DrawList* list, const CanvasFit& fit) {
    currentList = list;
    currentFit = fit;
}

void RunOverlayPasses(uint32_t canvasClip) {
    DrawList* list = currentList;
    if (!list) return;
    // A copy: a pass may add or remove passes.
    const std::vector<OverlayPass> passes = Passes();
    // Changes to the passes take effect from the next run: one removed during this loop is still
    // called, one added waits.
    for (const OverlayPass& p : passes) {
        list->ResetClip(canvasClip);
        // A pass that throws a standard exception is logged and the following passes still run;
        // the quads it had added stay in the list.
        try {
            p.pass();
        } catch (const std::exception& e) {
            Log::Error(std::string("overlay pass ") + std::to_string(p.order) + ": " + e.what());
        }
    }
    list->ResetClip(canvasClip);
}

}  // namespace engine::render

namespace engine::Draw {
using render::currentFit;
using render::currentList;

void SpriteRect(const Sprite* sprite, const Rect& dst, Color tint, float rotationDegrees, bool sliced,
                float borderScale) {
    if (!sprite || !currentList) return;
    const uint32_t tex = render::PageOf(sprite);
    const float sx = static_cast<float>(sprite->x), sy = static_cast<float>(sprite->y);
    const float sw = static_cast<float>(sprite->width), sh = static_cast<float>(sprite->height);
    // All nine pieces turn about this one centre, so a rotated sliced sprite stays in one piece.
    const Vector2 pivot = dst.center();
    const bool hasBorders = sprite->borderLeft || sprite->borderRight || sprite->borderTop || sprite->borderBottom;
    if (!sliced || !hasBorders) {
        render::EmitCanvasRect(tex, dst, sx, sy, sx + sw, sy + sh, tint, rotationDegrees, pivot);
        return;
    }
    // Nine pieces: corners keep their size, edges stretch one way, the middle both ways. When the
    // rectangle is smaller than its borders, the borders shrink in proportion.
    float l = sprite->borderLeft * borderScale, r = sprite->borderRight * borderScale;
    float t = sprite->borderTop * borderScale, b = sprite->borderBottom * borderScale;
    const float fw = std::fabs(dst.width), fh = std::fabs(dst.height);
    // With borders of 32 and 32 on a width of 40, k is 0.625 and each becomes 20; the middle
    // column is then empty and is skipped below.
    if (l + r > fw && l + r > 0.0f) {
        const float k = fw / (l + r);
        l *= k, r *= k;
    }
    if (t + b > fh && t + b > 0.0f) {
        const float k = fh / (t + b);
        t *= k, b *= k;
    }
    const float xs[4] = {dst.x, dst.x + l, dst.x + dst.width - r, dst.x + dst.width};
    const float ys[4] = {dst.y, dst.y + t, dst.y + dst.height - b, dst.y + dst.height};
    // Texture cuts use the borders in sprite pixels, without borderScale or the shrinking above;
    // only the drawn size changes.
    const float us[4] = {sx, sx + sprite->borderLeft, sx + sw - sprite->borderRight, sx + sw};
    const float vs[4] = {sy, sy + sprite->borderTop, sy + sh - sprite->borderBottom, sy + sh};
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) {
            const Rect piece{xs[col], ys[row], xs[col + 1] - xs[col], ys[row + 1] - ys[row]};
            // Also drops the row or column of a border that is zero, where there are no texels to
            // show.
            if (piece.width <= 0.0f || piece.height <= 0.0f || us[col + 1] <= us[col] || vs[row + 1] <= vs[row])
                continue;
            render::EmitCanvasRect(tex, piece, us[col], vs[row], us[col + 1], vs[row + 1], tint, rotationDegrees,
                                   pivot);
        }
}

void SpriteFilled(const Sprite* sprite, const Rect& dst, Color tint, float fillAmount, bool horizontal) {
    if (!sprite || !currentList) return;
    const float f = Mathf::Clamp01(fillAmount);
    if (f <= 0.0f) return;
    const float sx = static_cast<float>(sprite->x), sy = static_cast<float>(sprite->y);
    const float sw = static_cast<float>(sprite->width), sh = static_cast<float>(sprite->height);
    // Destination and texels are cut by the same fraction, so the picture is uncovered rather than
    // squeezed: at 0.25 a sprite 40 pixels wide shows its first 10.
    if (horizontal) {
        render::EmitCanvasRect(render::PageOf(sprite), {dst.x, dst.y, dst.width * f, dst.height}, sx, sy, sx + sw * f,
                               sy + sh, tint, 0.0f, {});
    } else {
        // Vertical bars fill from the bottom up.
        render::EmitCanvasRect(render::PageOf(sprite), {dst.x, dst.y + dst.height * (1.0f - f), dst.width, dst.height * f},
                               sx, sy + sh * (1.0f - f), sx + sw, sy + sh, tint, 0.0f, {});
    }
}

void Texture(TextureId texture, const Rect& src, const Rect& dst, Color tint) {
    const render::TextureData* t = render::TextureStore::Find(texture.id);
    if (!t || !currentList) return;
    Rect s = src;
    // A zero height counts as an empty src too.
    if (s.width == 0.0f || s.height == 0.0f) s = {0, 0, static_cast<float>(t->width), static_cast<float>(t->height)};
    render::EmitCanvasRect(texture.id, dst, s.x, s.y, s.x + s.width, s.y + s.height, tint, 0.0f, {});
}

void FillRect(const Rect& dst, Color color) { render::EmitCanvasRect(0, dst, 0, 0, 0, 0, color, 0.0f, {}); }

namespace {
// The colours along a backdrop's four edges (left, top, right, bottom): the average of its
// outermost sixteenth on each side, where the bars carry the picture on. Kept per sprite until
// the atlas is built again.
struct EdgeColours {
    Color side[4];
};
// The returned reference survives later insertions, as map nodes do not move; it ends when a call
// after an atlas rebuild clears the cache.
const EdgeColours& EdgesOf(const Sprite& sprite) {
    static std::map<const Sprite*, EdgeColours> cache;
    static uint32_t generation = 0;
    if (generation != SpriteAtlas::generation()) {
        cache.clear();
        generation = SpriteAtlas::generation();
    }
    if (const auto it = cache.find(&sprite); it != cache.end()) return it->second;
    const SpriteImage px = SpriteAtlas::Pixels(sprite);
    EdgeColours edges;
    // Bands are at least one pixel: 160 wide gives 10, while 8 wide would give 0 and is raised to
    // 1.
    const int w = px.width, h = px.height, bandX = std::max(1, w / 16), bandY = std::max(1, h / 16);
    const int boxes[4][4] = {{0, 0, bandX, h}, {0, 0, w, bandY}, {w - bandX, 0, w, h}, {0, h - bandY, w, h}};
    for (int s = 0; s < 4; ++s) {
        double sum[3] = {0, 0, 0}, weight = 0;
        for (int y = boxes[s][1]; y < boxes[s][3]; ++y)
            for (int x = boxes[s][0]; x < boxes[s][2]; ++x) {
                const uint8_t* p = &px.rgba[static_cast<size_t>((y * w + x) * 4)];
                const double a = p[3] / 255.0;
                for (int c = 0; c < 3; ++c) sum[c] += a * p[c] / 255.0;
                // Weighting by alpha keeps transparent pixels from darkening the average: one
                // opaque red pixel among three clear ones still gives full red. An edge with no
                // opacity at all comes out black.
                weight += a;
            }
        const double k = weight > 0 ? 1.0 / weight : 0.0;
        edges.side[s] = {static_cast<float>(sum[0] * k), static_cast<float>(sum[1] * k), static_cast<float>(sum[2] * k), 1.0f};
    }
    return cache.emplace(&sprite, edges).first->second;
}
}  // namespace

void BackdropBeyondCanvas(const Sprite* sprite, Color tint) {
    if (!currentList || !Screen::fillsFrame()) return;
    const CanvasFit& fit = currentFit;
    const float W = kCanvasWidth, H = kCanvasHeight;
    // Bar widths in canvas pixels. A frame 1200 wide at scale 1 with offset 60 has left 60 and
    // right 1200 - 60 - 1080 = 60.
    const float left = fit.offsetX / fit.scale, top = fit.offsetY / fit.scale;
    const float right = static_cast<float>(currentList->width) / fit.scale - left - W;
    const float bottom = static_cast<float>(currentList->height) / fit.scale - top - H;
    if (left < 0.5f && top < 0.5f && right < 0.5f && bottom < 0.5f) return;
    // The canvas clip would cut the bars away. The early returns stand before this push, so it is
    // always matched by the pop at the end.
    currentList->PushWholeFrame();
    if (!sprite) {
        const Rect all{-left, -top, W + left + right, H + top + bottom};
        render::EmitCanvasRect(0, all, 0, 0, 0, 0, tint, 0.0f, {});
    } else {
        // Each bar in the colour of the picture's edge beside it (the corners go with the bars
        // above and below).
        const EdgeColours& edges = EdgesOf(*sprite);
        const auto tinted = [&](int side) {
            const Color c = edges.side[side];
            return Color{c.r * tint.r, c.g * tint.g, c.b * tint.b, tint.a};
        };
        // Side bars span only the canvas height, so a translucent tint is not blended twice in the
        // corners.
        if (left >= 0.5f) render::EmitCanvasRect(0, {-left, 0, left, H}, 0, 0, 0, 0, tinted(0), 0.0f, {});
        if (right >= 0.5f) render::EmitCanvasRect(0, {W, 0, right, H}, 0, 0, 0, 0, tinted(2), 0.0f, {});
        if (top >= 0.5f) render::EmitCanvasRect(0, {-left, -top, W + left + right, top}, 0, 0, 0, 0, tinted(1), 0.0f, {});
        if (bottom >= 0.5f) render::EmitCanvasRect(0, {-left, H, W + left + right, bottom}, 0, 0, 0, 0, tinted(3), 0.0f, {});
    }
    currentList->PopClip();
}

void PushClip(const Rect& clip) {
    if (!currentList) return;
    const Vector2 o = currentFit.ToFrame({clip.x, clip.y});
    currentList->PushClip({o.x, o.y, clip.width * currentFit.scale, clip.height * currentFit.scale});
}

void PopClip() {
    if (currentList) currentList->PopClip();
}

int AddOverlayPass(int order, std::function<void()> pass) {
    auto& passes = render::Passes();
    // Ids count up and are not reused after a removal, so an old id cannot remove a newer pass.
    const int id = render::nextPassId++;
    // Stable: passes of equal order run in the order they were added.
    const auto at = std::upper_bound(passes.begin(), passes.end(), order,
                                     [](int o, const render::OverlayPass& p) { return o < p.order; });
    passes.insert(at, render::OverlayPass{order, id, std::move(pass)});
    return id;
}

void RemoveOverlayPass(int id) {
    std::erase_if(render::Passes(), [id](const render::OverlayPass& p) { return p.id == id; });
}

// These three read the placement from Screen, not the current list's, so they do not need a frame
// being built.
Vector2 WindowToCanvas(Vector2 windowPixel) { return Screen::canvasFit().ToCanvas(windowPixel); }
Vector2 CanvasToWindow(Vector2 canvasPixel) { return Screen::canvasFit().ToFrame(canvasPixel); }
float CanvasScale() { return Screen::canvasFit().scale; }
}  // namespace engine::Draw
