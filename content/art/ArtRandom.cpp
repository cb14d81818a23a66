/*
 * Makes repeatable noise from 0 to 1 with no stored state: integer lattice points are hashed with
 * a seed, then blended smoothly between neighbours. ValueNoise leaves the lattice unbounded, while
 * TilingNoise wraps it so textures repeat without a seam.
 */
#include "content/art/ArtRandom.h"

#include <cmath>

namespace content::art {
namespace {

float LatticeValue(int x, int y, uint32_t seed) {
    uint32_t h = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return (h & 0xFFFFFF) / float(0xFFFFFF);
}

float Smooth(float t) { return t * t * (3.0f - 2.0f * t); }

float WrappedNoise(float x, float y, int period, uint32_t seed) {
    const int x0 = int(std::floor(x)), y0 = int(std::floor(y));
    const float fx = Smooth(x - x0), fy = Smooth(y - y0);
    auto v = [&](int ix, int iy) {
        if (period > 0) {
            // The second modulo handles negatives: with period 4, -1 gives -1, then 3.
            ix = ((ix % period) + period) % period;
            iy = ((iy % period) + period) % period;
        }
        return LatticeValue(ix, iy, seed);
    };
    const float a = v(x0, y0) + (v(x0 + 1, y0) - v(x0, y0)) * fx;
    const float b = v(x0, y0 + 1) + (v(x0 + 1, y0 + 1) - v(x0, y0 + 1)) * fx;
    return a + (b - a) * fy;
}

}  // namespace

float ValueNoise(float x, float y, uint32_t seed) { return WrappedNoise(x, y, 0, seed); }

float TilingNoise(int x, int y, int period, uint32_t seed) {
    // Lattice cells of 4 and 2 pixels; both divide the period of every texture we make (16, 32, 48).
    const float coarse = WrappedNoise(x / 4.0f, y / 4.0f, period / 4, seed);
    // The offset seed keeps both layers from sharing lattice values; the weights sum to 1, keeping
    // the result within 0 to 1.
    const float fine = WrappedNoise(x / 2.0f, y / 2.0f, period / 2, seed + 77u);
    return coarse * 0.65f + fine * 0.35f;
}

}  // namespace content::art
