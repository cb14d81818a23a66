#include "content/audio/Noise.h"

namespace content::synth {

uint64_t Rng::SeedFrom(std::string_view text) {
    uint64_t hash = 14695981039346656037ull;
    for (unsigned char c : text) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    return hash;
}

uint64_t Rng::NextU64() {
    state_ += 0x9E3779B97F4A7C15ull;
    uint64_t z = state_;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

float Rng::Uniform() {
    // 24 random bits fill a float mantissa exactly, so the result never rounds up to 1.
    return static_cast<float>(NextU64() >> 40) * (1.0f / 16777216.0f);
}

}  // namespace content::synth
