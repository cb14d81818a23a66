#pragma once
#include <cstdint>
#include <string_view>

namespace content::synth {

/// A small seeded generator (SplitMix64). Each clip owns one, seeded from its name, so a clip
/// sounds the same on every run and on every machine whatever else was generated before it.
class Rng {
public:
    explicit Rng(uint64_t seed) : state_(seed) {}

    /// Seed derived from a text (FNV-1a), e.g. the clip name.
    static uint64_t SeedFrom(std::string_view text);

    uint64_t NextU64();
    /// Uniform in [0, 1).
    float Uniform();
    /// Uniform in [-1, 1): one sample of white noise.
    float Bipolar() { return 2.0f * Uniform() - 1.0f; }
    /// Uniform in [lo, hi).
    float Range(float lo, float hi) { return lo + (hi - lo) * Uniform(); }

private:
    uint64_t state_;
};

}  // namespace content::synth
