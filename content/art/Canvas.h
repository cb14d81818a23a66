#pragma once
#include <functional>
#include <vector>

#include "content/art/Color.h"

namespace content::art {

/// A small RGBA picture to paint sprites on. Row 0 is the top, as in the sprite atlas.
/// Every drawing call clips to the canvas, so shapes may hang over the edges.
class Canvas {
public:
    Canvas() = default;
    Canvas(int width, int height, Color fill = kClear);

    int Width() const { return width_; }
    int Height() const { return height_; }
    bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }

    /// The pixel at (x, y); clear outside the canvas.
    Color Get(int x, int y) const;
    bool IsSolid(int x, int y) const { return Get(x, y).a > 0; }
    /// Replace a pixel outright.
    void Set(int x, int y, Color c);
    /// Paint a pixel over what is there (source-over).
    void Plot(int x, int y, Color c);

    void FillRect(int x, int y, int w, int h, Color c);
    /// One-pixel frame of a rectangle.
    void StrokeRect(int x, int y, int w, int h, Color c);
    /// Filled ellipse centred on (cx, cy) with radii rx, ry; half-pixel centres are allowed.
    void FillEllipse(float cx, float cy, float rx, float ry, Color c);
    void FillCircle(float cx, float cy, float r, Color c) { FillEllipse(cx, cy, r, r, c); }
    /// One-pixel ring of an ellipse.
    void StrokeEllipse(float cx, float cy, float rx, float ry, Color c);
    /// Bresenham line, both ends included.
    void Line(int x0, int y0, int x1, int y1, Color c);
    /// Line `thickness` pixels wide (a row of round dabs).
    void ThickLine(float x0, float y0, float x1, float y1, float thickness, Color c);
    /// Filled triangle.
    void FillTriangle(float x0, float y0, float x1, float y1, float x2, float y2, Color c);

    /// Checkerboard of c over a rectangle: (x + y) even pixels when phase is 0, odd when 1.
    void Dither(int x, int y, int w, int h, Color c, int phase = 0);
    /// Paint c over every solid pixel for which pick(x, y) is true.
    void Tint(Color c, const std::function<bool(int, int)>& pick);

    /// Ring of colour c around every solid region, in the clear pixels next to it.
    /// With diagonals the ring also fills corners (a heavier, rounder outline).
    void Outline(Color c, bool diagonals = false);
    /// Outline whose colour is the neighbouring body colour darkened towards `dark` ("sel-out"),
    /// which reads softer than pure black on warm pixel art.
    void SoftOutline(Color dark, float darkness = 0.7f);
    /// Light from the top left: solid pixels whose upper-left neighbour is clear get lighter,
    /// those whose lower-right neighbour is clear get darker.
    void RimShade(float light = 0.25f, float dark = -0.3f);

    /// Paint another canvas over this one with its top-left corner at (x, y).
    void Draw(const Canvas& src, int x = 0, int y = 0, bool flipX = false);
    /// The canvas mirrored left to right.
    Canvas Mirrored() const;
    /// The canvas turned by `degrees` clockwise about (cx, cy), nearest-neighbour, same size.
    Canvas Rotated(float degrees, float cx, float cy) const;
    /// Every pixel of colour `from` (alpha included) becomes `to`.
    void Replace(Color from, Color to);
    /// Multiply every pixel's alpha by f.
    void Fade(float f);
    /// Number of pixels with alpha above zero.
    int SolidCount() const;

    const std::vector<Color>& Pixels() const { return pixels_; }

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<Color> pixels_;
};

}  // namespace content::art
