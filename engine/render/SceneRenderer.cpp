#include "engine/render/SceneRenderer.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Camera.h"
#include "engine/render/Draw.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/GameObject.h"

namespace engine::render {
namespace {
FrameStats lastStats;

struct Entry {
    int order;
    float z;
    uint64_t id;
    SpriteRenderer* renderer;
};

// World to frame pixels for one camera: x right, y down, k pixels per world unit.
struct WorldToFrame {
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
    const Vector2 b = view.Vector(m.ApplyVector({0.0f, y0 - y1}));
    q.ox = o.x, q.oy = o.y, q.ax = a.x, q.ay = a.y, q.bx = b.x, q.by = b.y;
    q.u0 = u0, q.v0 = v0, q.u1 = u1, q.v1 = v1;
    list.Add(q);
}

void EmitRenderer(DrawList& list, const WorldToFrame& view, SpriteRenderer& r, uint32_t clip) {
    const Sprite* s = r.sprite();
    Matrix2D m = r.transform().localToWorld();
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
            const int t = std::min(static_cast<int>(std::lround(r.outlineThickness())),
                                   SpriteRenderer::kMaxOutlineThickness);
            const Draw::TextureId mask = t > 0 ? SpriteAtlas::OutlineMask(*s, t) : Draw::TextureId{};
            if (mask) {
                const float pad = t / s->pixelsPerUnit;
                Color c = r.outlineColor();
                c.a *= r.color.a;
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
    const float us[4] = {sx, sx + s->borderLeft, sx + sw - s->borderRight, sx + sw};
    const float vs[4] = {sy, sy + s->borderTop, sy + sh - s->borderBottom, sy + sh};
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) {
            if (xs[col + 1] <= xs[col] || ys[row] <= ys[row + 1] || us[col + 1] <= us[col] || vs[row + 1] <= vs[row])
                continue;
            EmitPiece(list, view, m, page, xs[col], ys[row + 1], xs[col + 1], ys[row], us[col], vs[row], us[col + 1],
                      vs[row + 1], style);
        }
}
}  // namespace

void CollectVisible(const Camera& camera, std::vector<SpriteRenderer*>& out) { CollectVisible(camera, camera.worldRect(), out); }

void CollectVisible(const Camera& camera, const Rect& view, std::vector<SpriteRenderer*>& out) {
    (void)camera;
    out.clear();
    static std::vector<Entry> entries;
    entries.clear();
    int culled = 0;
    for (SpriteRenderer* r : SpriteRenderer::allEnabled()) {
        if (r->isDestroyed() || !r->sprite() || r->color.a <= 0.0f) continue;
        if (!view.Overlaps(r->bounds())) {
            ++culled;
            continue;
        }
        r->MarkDrawn();
        entries.push_back({r->sortingOrder, r->transform().localToWorld().z, r->gameObject()->instanceId(), r});
    }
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

void BuildFrame(DrawList& list, int width, int height) {
    list.Reset(width, height);
    const CanvasFit fit = Screen::canvasFitFor(width, height);
    const Rect canvas = fit.FrameRect();
    const uint32_t canvasClip = list.PushClip(canvas);

    Camera* camera = Camera::main();
    const bool barsShow = canvas.x > 0.5f || canvas.y > 0.5f || canvas.xMax() < static_cast<float>(list.width) - 0.5f ||
                          canvas.yMax() < static_cast<float>(list.height) - 0.5f;
    // Filling the frame, the world is drawn over all of it (clip 0 is the whole frame).
    const bool fill = barsShow && Screen::fillsFrame();
    const uint32_t worldClip = fill ? 0 : canvasClip;
    const Color background = camera ? camera->backgroundColor : Color::black();
    if (barsShow) list.Fill({0, 0, static_cast<float>(list.width), static_cast<float>(list.height)}, fill ? background : Color::black(), 0);
    list.Fill(canvas, background, canvasClip);
    if (camera) {
        static std::vector<SpriteRenderer*> visible;
        const Vector3 p = camera->transform().position();
        const float k = canvas.height / (2.0f * camera->orthographicSize);
        Rect seen = camera->worldRect();
        if (fill) {
            const float w = static_cast<float>(list.width) / k, h = static_cast<float>(list.height) / k;
            const float cx = p.x + (static_cast<float>(list.width) * 0.5f - (canvas.x + canvas.width * 0.5f)) / k;
            const float cy = p.y - (static_cast<float>(list.height) * 0.5f - (canvas.y + canvas.height * 0.5f)) / k;
            seen = {cx - w * 0.5f, cy - h * 0.5f, w, h};
        }
        CollectVisible(*camera, seen, visible);
        const WorldToFrame view{k, canvas.x + canvas.width * 0.5f, canvas.y + canvas.height * 0.5f, p.x, p.y};
        for (SpriteRenderer* r : visible) EmitRenderer(list, view, *r, worldClip);
    } else {
        lastStats.drawn = lastStats.culled = 0;
    }

    SetCurrentList(&list, fit);
    RunOverlayPasses(canvasClip);
    SetCurrentList(nullptr, fit);
    lastStats.quads = static_cast<int>(list.quads.size());
}

FrameStats LastFrameStats() { return lastStats; }

}  // namespace engine::render
