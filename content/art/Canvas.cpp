/*
 * Paints shapes pixel by pixel into a row-major colour array and reworks the finished picture.
 * Shape calls end in Plot, which clips and blends, while passes that must replace a pixel, such as
 * the outlines and the rim light, use Set. Get answers clear for positions off the picture, so
 * neighbour tests can run past the border without checks of their own. Passes that read neighbours
 * while writing work from a copy, and ThickLine gathers its overlapping dabs on a scratch canvas
 * so that a translucent colour is blended once per pixel.
 */
#include "content/art/Canvas.h"

#include <cmath>
#include <cstdlib>

namespace content::art {

// Both sizes must be zero or more, since a negative one would turn into a huge size_t in the
// product.
Canvas::Canvas(int width, int height, Color fill)
    : width_(width), height_(height), pixels_(size_t(width) * size_t(height), fill) {}

Color Canvas::Get(int x, int y) const {
    return Inside(x, y) ? pixels_[size_t(y) * width_ + x] : kClear;
}

void Canvas::Set(int x, int y, Color c) {
    if (Inside(x, y)) pixels_[size_t(y) * width_ + x] = c;
}

void Canvas::Plot(int x, int y, Color c) {
    if (Inside(x, y)) {
        Color& p = pixels_[size_t(y) * width_ + x];
        p = Over(p, c);
    }
}

void Canvas::FillRect(int x, int y, int w, int h, Color c) {
    for (int j = y; j < y + h; ++j)
        for (int i = x; i < x + w; ++i) Plot(i, j, c);
}

void Canvas::StrokeRect(int x, int y, int w, int h, Color c) {
    if (w <= 0 || h <= 0) return;
    for (int i = x; i < x + w; ++i) {
        Plot(i, y, c);
        // This guard, the one on w below and the shortened column loop give each frame pixel a
        // single Plot. Without them a translucent colour would be blended twice at the corners or
        // on a frame one pixel high or wide.
        if (h > 1) Plot(i, y + h - 1, c);
    }
    for (int j = y + 1; j < y + h - 1; ++j) {
        Plot(x, j, c);
        if (w > 1) Plot(x + w - 1, j, c);
    }
}

void Canvas::FillEllipse(float cx, float cy, float rx, float ry, Color c) {
    if (rx <= 0 || ry <= 0) return;
    const int x0 = int(std::floor(cx - rx)), x1 = int(std::ceil(cx + rx));
    const int y0 = int(std::floor(cy - ry)), y1 = int(std::ceil(cy + ry));
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            // Sample at the pixel centre; the small bias rounds off the one-pixel nubs at the poles.
            const float dx = (x + 0.5f - cx) / rx, dy = (y + 0.5f - cy) / ry;
            // For a circle of radius 2 at (10, 10) the limit is 1.04. Pixel (8, 9) gives 0.5625 +
            // 0.0625 and is painted, pixel (8, 8) gives 1.125 and is not, so the result is a 4 by
            // 4 block without its corners.
            if (dx * dx + dy * dy <= 1.0f + 0.08f / std::max(1.0f, std::min(rx, ry))) Plot(x, y, c);
        }
}

void Canvas::StrokeEllipse(float cx, float cy, float rx, float ry, Color c) {
    // The filled shape serves as a mask, and the ring is made of its pixels that have a clear
    // neighbour on one of the four sides. Off-canvas counts as clear, so a clipped ellipse is
    // closed along the border.
    Canvas inner(width_, height_);
    inner.FillEllipse(cx, cy, rx, ry, Color{255, 255, 255, 255});
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x)
            if (inner.IsSolid(x, y) && (!inner.IsSolid(x - 1, y) || !inner.IsSolid(x + 1, y) ||
                                        !inner.IsSolid(x, y - 1) || !inner.IsSolid(x, y + 1)))
                Plot(x, y, c);
}

void Canvas::Line(int x0, int y0, int x1, int y1, Color c) {
    const int dx = std::abs(x1 - x0), sx = x0 < x1 ? 1 : -1;
    const int dy = -std::abs(y1 - y0), sy = y0 < y1 ? 1 : -1;
    // With dy kept negative, one error term serves every direction. From (0, 0) to (3, 1) err
    // starts at 2 and the pixels are (0, 0), (1, 0), (2, 1) and (3, 1).
    int err = dx + dy;
    for (;;) {
        Plot(x0, y0, c);
        if (x0 == x1 && y0 == y1) break;
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x0 += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y0 += sy;
        }
    }
}

void Canvas::ThickLine(float x0, float y0, float x1, float y1, float thickness, Color c) {
    if (thickness <= 1.0f) {
        Line(int(std::floor(x0)), int(std::floor(y0)), int(std::floor(x1)), int(std::floor(y1)), c);
        return;
    }
    Canvas stamp(width_, height_);
    const float len = std::hypot(x1 - x0, y1 - y0);
    // Two dabs per pixel of length leave no gaps. The minimum of one step avoids dividing by zero
    // when both ends coincide, which then gives a single round dab.
    const int steps = std::max(1, int(len * 2));
    for (int i = 0; i <= steps; ++i) {
        const float t = float(i) / steps;
        stamp.FillCircle(x0 + (x1 - x0) * t, y0 + (y1 - y0) * t, thickness * 0.5f, Color{255, 255, 255, 255});
    }
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x)
            if (stamp.IsSolid(x, y)) Plot(x, y, c);
}

void Canvas::FillTriangle(float x0, float y0, float x1, float y1, float x2, float y2, Color c) {
    const int minX = int(std::floor(std::min({x0, x1, x2}))), maxX = int(std::ceil(std::max({x0, x1, x2})));
    const int minY = int(std::floor(std::min({y0, y1, y2}))), maxY = int(std::ceil(std::max({y0, y1, y2})));
    auto edge = [](float ax, float ay, float bx, float by, float px, float py) {
        return (bx - ax) * (py - ay) - (by - ay) * (px - ax);
    };
    const float area = edge(x0, y0, x1, y1, x2, y2);
    // Corners in one line enclose nothing, so a flat triangle paints no pixel at all.
    if (std::fabs(area) < 1e-6f) return;
    for (int y = minY; y <= maxY; ++y)
        for (int x = minX; x <= maxX; ++x) {
            const float px = x + 0.5f, py = y + 0.5f;
            float w0 = edge(x1, y1, x2, y2, px, py), w1 = edge(x2, y2, x0, y0, px, py), w2 = edge(x0, y0, x1, y1, px, py);
            // The sign of the area tells which way round the corners were given. Flipping the
            // weights lets callers pass them in either order.
            if (area < 0) {
                w0 = -w0;
                w1 = -w1;
                w2 = -w2;
            }
            if (w0 >= 0 && w1 >= 0 && w2 >= 0) Plot(x, y, c);
        }
}

void Canvas::Dither(int x, int y, int w, int h, Color c, int phase) {
    for (int j = y; j < y + h; ++j)
        for (int i = x; i < x + w; ++i)
            if (((i + j) & 1) == (phase & 1)) Plot(i, j, c);
}

void Canvas::Tint(Color c, const std::function<bool(int, int)>& pick) {
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x)
            if (IsSolid(x, y) && pick(x, y)) Plot(x, y, c);
}

void Canvas::Outline(Color c, bool diagonals) {
    // Neighbours are read from the copy. Read from the live picture, each new outline pixel would
    // count as solid and the ring would spread right and down during the scan.
    const Canvas src = *this;
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) {
            if (src.IsSolid(x, y)) continue;
            bool edge = src.IsSolid(x - 1, y) || src.IsSolid(x + 1, y) || src.IsSolid(x, y - 1) || src.IsSolid(x, y + 1);
            if (!edge && diagonals)
                edge = src.IsSolid(x - 1, y - 1) || src.IsSolid(x + 1, y - 1) || src.IsSolid(x - 1, y + 1) ||
                       src.IsSolid(x + 1, y + 1);
            if (edge) Set(x, y, c);
        }
}

void Canvas::SoftOutline(Color dark, float darkness) {
    const Canvas src = *this;
    const int dx[4] = {-1, 1, 0, 0}, dy[4] = {0, 0, -1, 1};
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) {
            if (src.IsSolid(x, y)) continue;
            for (int k = 0; k < 4; ++k) {
                const Color n = src.Get(x + dx[k], y + dy[k]);
                // This test is stricter than IsSolid: pixels with alpha 1 to 128 get no outline of
                // their own, yet are not overwritten either. The first neighbour that passes, in
                // the order left, right, up, down, supplies the colour.
                if (n.a > 128) {
                    Color o = Mix(n, dark, darkness);
                    o.a = 255;
                    Set(x, y, o);
                    break;
                }
            }
        }
}

void Canvas::RimShade(float light, float dark) {
    const Canvas src = *this;
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) {
            const Color p = src.Get(x, y);
            if (p.a == 0) continue;
            const bool lit = !src.IsSolid(x, y - 1) || !src.IsSolid(x - 1, y);
            const bool shadow = !src.IsSolid(x, y + 1) || !src.IsSolid(x + 1, y);
            // Shadow wins over light, so a part one pixel thick comes out dark. The canvas border
            // counts as clear and is shaded as an edge.
            if (shadow)
                Set(x, y, Shade(p, dark));
            else if (lit)
                Set(x, y, Shade(p, light));
        }
}

void Canvas::Draw(const Canvas& src, int x, int y, bool flipX) {
    for (int j = 0; j < src.height_; ++j)
        for (int i = 0; i < src.width_; ++i) {
            const Color c = src.Get(flipX ? src.width_ - 1 - i : i, j);
            if (c.a) Plot(x + i, y + j, c);
        }
}

Canvas Canvas::Mirrored() const {
    Canvas out(width_, height_);
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) out.Set(width_ - 1 - x, y, Get(x, y));
    return out;
}

Canvas Canvas::Rotated(float degrees, float cx, float cy) const {
    Canvas out(width_, height_);
    const float rad = degrees * 3.14159265f / 180.0f;
    const float cs = std::cos(rad), sn = std::sin(rad);
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) {
            // Inverse map each destination pixel centre back into the source.
            const float px = x + 0.5f - cx, py = y + 0.5f - cy;
            // At 90 degrees the pixel just right of the centre reads the one just above it, which
            // is a clockwise turn because y grows downwards. Going from target to source leaves no
            // holes.
            const float sx = cs * px + sn * py + cx, sy = -sn * px + cs * py + cy;
            out.Set(x, y, Get(int(std::floor(sx)), int(std::floor(sy))));
        }
    return out;
}

void Canvas::Replace(Color from, Color to) {
    for (Color& p : pixels_)
        if (p == from) p = to;
}

void Canvas::Fade(float f) {
    for (Color& p : pixels_) p.a = ClampByte(p.a * f);
}

int Canvas::SolidCount() const {
    int n = 0;
    for (const Color& p : pixels_) n += p.a > 0;
    return n;
}

}  // namespace content::art
