#pragma once
#include <span>

#include "content/art/Canvas.h"

namespace content::art {

/// Threshold of the 4x4 Bayer matrix at (x, y), in (0, 1): ordered dithering that keeps its
/// regular crosshatch look when pictures tile.
float BayerThreshold(int x, int y);

/// Colour of a ramp for a value v in [0, 1], dithered between neighbouring steps so a smooth
/// value becomes a few flat colours with a checker band between them.
Color RampDither(std::span<const Color> ramp, float v, int x, int y);

/// Fill the whole canvas from a ramp with tiling value noise (period = canvas width).
/// `contrast` stretches the noise around its middle.
void FillNoise(Canvas& c, std::span<const Color> ramp, uint32_t seed, float contrast = 1.0f, float bias = 0.0f);

/// Block edges: the top row and left column lighter, the bottom row and right column darker,
/// corners knocked back to `corner` so blocks read as separate stones.
void Bevel(Canvas& c, float light, float dark, Color corner);

/// Tiling stone pattern: `count` random cells (Voronoi on a torus, so the picture tiles), each
/// filled by `stone(index, x, y)`; pixels on the borders between cells get `gap`.
void Cobbles(Canvas& c, int count, uint32_t seed, Color gap,
             const std::function<Color(int, int, int)>& stone);

/// Nearest-neighbour enlargement, so composed pictures keep the same chunky pixels.
Canvas Scaled(const Canvas& src, int factor);

/// Rows y0 to y1 from `top` to `bottom`, the steps broken up by a little ordered dither.
void VerticalGradient(Canvas& c, int y0, int y1, Color top, Color bottom);

}  // namespace content::art
