/*
 * Pixel-level building blocks shared by the art painters: ordered dithering, noise fills, edge
 * shading, stone patterns, enlargement and gradients. A noise value goes into RampDither, which
 * weighs it against BayerThreshold at the same pixel to pick one of two neighbouring colours, so
 * FillNoise leaves only ramp colours on the canvas. VerticalGradient uses the same threshold
 * merely to nudge its blend, so it does produce in-between colours. Nothing is kept between calls,
 * and randomness comes in through seeds alone.
 */
#include "content/art/Texture.h"

#include <cmath>
#include <vector>

#include "content/art/ArtRandom.h"

namespace content::art {

float BayerThreshold(int x, int y) {
    static constexpr int kBayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    // The mask repeats the matrix every four pixels, and the half step keeps results between
    // 0.03125 and 0.96875, so a value of 0 passes no pixel and 1 passes them all.
    return (kBayer[y & 3][x & 3] + 0.5f) / 16.0f;
}

Color RampDither(std::span<const Color> ramp, float v, int x, int y) {
    const int n = int(ramp.size());
    // With three colours, v = 0.75 gives pos 1.5, step 1 and frac 0.5, so t is 0.5 and half the
    // pixels take ramp[2]. The ramp must hold at least one colour.
    const float pos = std::clamp(v, 0.0f, 0.9999f) * (n - 1);
    const int i = int(pos);
    const float frac = pos - i;
    // Only the middle of each step is dithered; the rest stays flat, as a pixel artist would do it.
    const float t = std::clamp((frac - 0.3f) / 0.4f, 0.0f, 1.0f);
    return (t > BayerThreshold(x, y) && i + 1 < n) ? ramp[i + 1] : ramp[i];
}

void FillNoise(Canvas& c, std::span<const Color> ramp, uint32_t seed, float contrast, float bias) {
    for (int y = 0; y < c.Height(); ++y)
        for (int x = 0; x < c.Width(); ++x) {
            const float v = (TilingNoise(x, y, c.Width(), seed) - 0.5f) * contrast + 0.5f + bias;
            c.Set(x, y, RampDither(ramp, v, x, y));
        }
}

void Bevel(Canvas& c, float light, float dark, Color corner) {
    const int w = c.Width(), h = c.Height();
    for (int x = 0; x < w; ++x) {
        c.Set(x, 0, Shade(c.Get(x, 0), light));
        c.Set(x, h - 1, Shade(c.Get(x, h - 1), dark));
    }
    for (int y = 1; y < h - 1; ++y) {
        c.Set(0, y, Shade(c.Get(0, y), light * 0.7f));
        c.Set(w - 1, y, Shade(c.Get(w - 1, y), dark));
    }
    // Corners go last because the top and bottom loop has already shaded them.
    c.Set(0, 0, corner);
    c.Set(w - 1, 0, corner);
    c.Set(0, h - 1, corner);
    c.Set(w - 1, h - 1, corner);
}

void Cobbles(Canvas& c, int count, uint32_t seed, Color gap, const std::function<Color(int, int, int)>& stone) {
    const int w = c.Width(), h = c.Height();
    ArtRandom rng(seed);
    std::vector<std::pair<float, float>> centres;
    for (int i = 0; i < count; ++i) centres.push_back({rng.Range(0.0f, float(w)), rng.Range(0.0f, float(h))});
    std::vector<int> owner(size_t(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            float best = 1e9f;
            int who = 0;
            for (int i = 0; i < count; ++i) {
                float dx = std::fabs(x + 0.5f - centres[i].first), dy = std::fabs(y + 0.5f - centres[i].second);
                // Distance wraps round the edges: at width 16, a pixel at 0.5 and a centre at 15.5
                // are 1 apart, not 15.
                dx = std::min(dx, w - dx);
                dy = std::min(dy, h - dy);
                // Slightly squashed distance: stones lie flatter than they stand.
                const float d = dx * dx + dy * dy * 1.6f;
                if (d < best) {
                    best = d;
                    who = i;
                }
            }
            owner[size_t(y) * w + x] = who;
        }
    // Neighbour checks reach from x - 1 to x + 2, so both ends must wrap; adding w before the
    // second modulo turns -1 into w - 1.
    auto own = [&](int x, int y) { return owner[size_t(((y % h) + h) % h) * w + ((x % w) + w) % w]; };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int o = own(x, y);
            // A border pixel is one whose right or lower neighbour belongs to another stone.
            if (own(x + 1, y) != o || own(x, y + 1) != o)
                c.Set(x, y, gap);
            else {
                Color s = stone(o, x, y);
                // Light from the top left on each stone: the pixel after a gap is lit, the one before a gap shaded.
                if (own(x - 1, y) != o || own(x, y - 1) != o)
                    s = Shade(s, 0.22f);
                else if (own(x + 2, y) != o || own(x, y + 2) != o)
                    s = Shade(s, -0.18f);
                c.Set(x, y, s);
            }
        }
}

Canvas Scaled(const Canvas& src, int factor) {
    Canvas out(src.Width() * factor, src.Height() * factor);
    for (int y = 0; y < out.Height(); ++y)
        for (int x = 0; x < out.Width(); ++x) out.Set(x, y, src.Get(x / factor, y / factor));
    return out;
}

void VerticalGradient(Canvas& c, int y0, int y1, Color top, Color bottom) {
    for (int y = y0; y < y1; ++y)
        for (int x = 0; x < c.Width(); ++x) {
            // y1 is exclusive, so row y1 - 1 reaches t = 1; the max avoids dividing by zero when
            // there is a single row.
            const float t = float(y - y0) / float(std::max(1, y1 - y0 - 1));
            c.Set(x, y, Mix(top, bottom, std::clamp(t + (BayerThreshold(x, y) - 0.5f) * 0.12f, 0.0f, 1.0f)));
        }
}

}  // namespace content::art
