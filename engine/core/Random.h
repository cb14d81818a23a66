#pragma once
#include <cstdint>

namespace engine {

/// The one shared generator. Float draws include both ends; integer draws exclude the upper end.
/// The sequence depends only on the seed, on every platform.
namespace Random {
void InitState(uint64_t seed);
/// Uniform in [min, max], both ends included.
float Range(float min, float max);
/// Uniform in [min, max), the upper end excluded; returns min when max <= min.
int Range(int min, int max);
/// Uniform in [0, 1], both ends included.
float Value();
/// The raw next 32 bits.
uint32_t NextUInt();
/// The generator's whole state, to put back later (a recorded run starts from where it was).
struct State {
    uint32_t words[4] = {0, 0, 0, 0};
    bool operator==(const State&) const = default;
};
State GetState();
/// Puts a state back; an all-zero one (which the generator cannot leave) is refused as a seed of 0.
void SetState(const State& state);
}  // namespace Random

}  // namespace engine
