#pragma once
#include <cstdint>
#include <string_view>

namespace content::art {

/// Small local generator for texture noise and scatter. Every sprite seeds its own from its name,
/// so adding or reordering sprites never changes how the others look, and nothing touches the
/// game's shared random generator.
class ArtRandom {
public:
    explicit ArtRandom(uint64_t seed) : state_(seed ? seed : 0x9E3779B97F4A7C15ull) {}
    explicit ArtRandom(std::string_view name) : ArtRandom(HashName(name)) {}

    /// FNV-1a over the bytes of a name.
    static uint64_t HashName(std::string_view name) {
        uint64_t h = 1469598103934665603ull;
        for (unsigned char c : name) {
            h ^= c;
            h *= 1099511628211ull;
        }
        return h;
    }

    /// Next raw 32 bits (xorshift64*).
    uint32_t Next() {
        state_ ^= state_ >> 12;
        state_ ^= state_ << 25;
        state_ ^= state_ >> 27;
        return uint32_t((state_ * 2685821657736338717ull) >> 32);
    }
    /// Integer in [lo, hi): the upper end is excluded.
    int Range(int lo, int hi) { return hi <= lo ? lo : lo + int(Next() % uint32_t(hi - lo)); }
    /// Float in [0, 1).
    float Unit() { return (Next() >> 8) * (1.0f / 16777216.0f); }
    float Range(float lo, float hi) { return lo + (hi - lo) * Unit(); }
    /// True with the given probability.
    bool Chance(float p) { return Unit() < p; }

private:
    uint64_t state_;
};

/// Smooth value noise at integer-lattice frequency, deterministic for a seed; result in [0, 1].
float ValueNoise(float x, float y, uint32_t seed);
/// Two octaves of value noise that wrap every `period` pixels, for textures that tile.
float TilingNoise(int x, int y, int period, uint32_t seed);

}  // namespace content::art
