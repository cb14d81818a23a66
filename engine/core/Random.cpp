/*
 * Turns one shared four-word state into reproducible random numbers. Next is the only step that
 * advances it, and each draw in Random goes through it, so the same seed and the same order of
 * calls give the same results.
 */
#include "engine/core/Random.h"

#include "engine/core/StaticReset.h"

namespace engine {
namespace {
// xoshiro128** seeded through splitmix64: small, fast and identical everywhere.
struct Generator {
    uint32_t s[4];
    void Seed(uint64_t seed) {
        for (uint32_t& word : s) {
            seed += 0x9E3779B97F4A7C15ull;
            uint64_t z = seed;
            z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
            z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
            word = static_cast<uint32_t>((z ^ (z >> 31)) >> 16);
        }
        // Next only shifts, rotates, multiplies and xors, so an all-zero state would return 0
        // forever.
        if ((s[0] | s[1] | s[2] | s[3]) == 0) s[0] = 1;
    }
    static uint32_t Rotl(uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }
    uint32_t Next() {
        const uint32_t result = Rotl(s[1] * 5, 7) * 9;
        const uint32_t t = s[1] << 9;
        s[2] ^= s[0];
        s[3] ^= s[1];
        s[1] ^= s[2];
        s[0] ^= s[3];
        s[2] ^= t;
        s[3] = Rotl(s[3], 11);
        return result;
    }
};
constexpr uint64_t kDefaultSeed = 0x5EED;
Generator& Gen() {
    static Generator g = [] {
        Generator fresh{};
        fresh.Seed(kDefaultSeed);
        return fresh;
    }();
    return g;
}
const StaticReset resetRandom([] { Gen().Seed(kDefaultSeed); });
}  // namespace

namespace Random {
void InitState(uint64_t seed) { Gen().Seed(seed); }
uint32_t NextUInt() { return Gen().Next(); }
State GetState() {
    State state;
    for (int i = 0; i < 4; ++i) state.words[i] = Gen().s[i];
    return state;
}
void SetState(const State& state) {
    for (int i = 0; i < 4; ++i) Gen().s[i] = state.words[i];
    if ((state.words[0] | state.words[1] | state.words[2] | state.words[3]) == 0) Gen().Seed(0);
}
float Value() {
    // 24 random bits over 2^24 - 1 steps, so 0 and 1 are both reachable.
    return static_cast<float>(Gen().Next() >> 8) / static_cast<float>((1u << 24) - 1u);
}
float Range(float min, float max) { return min + (max - min) * Value(); }
int Range(int min, int max) {
    // An empty range takes no draw, so the sequence stays where it was.
    if (max <= min) return min;
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - min);
    // Scales 32 random bits onto span by keeping the high half of the product. With min -2 and max
    // 3, span is 5 and a draw of 0x80000000 gives 2, so the result is 0. The 64-bit types hold
    // even INT_MIN to INT_MAX.
    return static_cast<int>(min + static_cast<int64_t>((static_cast<uint64_t>(Gen().Next()) * span) >> 32));
}
}  // namespace Random

}  // namespace engine
