/*
 * Sets the level of a finished buffer in place by measuring it and scaling by target over
 * measurement. Music is measured by its RMS and then soft-limited; effects and loops are measured
 * by their largest absolute sample. A silent buffer is left as it is, because its measurement of
 * zero cannot be divided by.
 */
#include "content/audio/Loudness.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "content/audio/SynthConstants.h"

namespace content::synth {
namespace {

float PeakOf(const std::vector<float>& samples) {
    float peak = 0.0f;
    for (const float x : samples) peak = std::max(peak, std::fabs(x));
    return peak;
}

void Scale(std::vector<float>& samples, float gain) {
    for (float& x : samples) x *= gain;
}

}  // namespace

void LevelMusic(std::vector<float>& samples, float rms, float knee, float ceiling) {
    if (samples.empty()) return;
    double energy = 0.0;
    for (const float x : samples) energy += static_cast<double>(x) * x;
    const float current = static_cast<float>(std::sqrt(energy / samples.size()));
    if (current <= 0.0f) return;
    Scale(samples, rms / current);
    // Above the knee the curve follows tanh: it leaves the straight line with the same slope (no
    // kink to hear) and can never reach the ceiling.
    const float room = ceiling - knee;
    // Runs after the scaling, since knee and ceiling refer to final levels. With knee 0.8 and
    // ceiling 1.0, a sample of 1.0 becomes 0.8 + 0.2 * tanh(1), about 0.95.
    for (float& x : samples) {
        const float magnitude = std::fabs(x);
        if (magnitude > knee) x = std::copysign(knee + room * std::tanh((magnitude - knee) / room), x);
    }
}

void LevelEffect(std::vector<float>& samples, float peak, int sampleRate) {
    const float loudest = PeakOf(samples);
    if (loudest <= 0.0f) return;
    Scale(samples, peak / loudest);
    // The + 1 keeps the divisor above zero even when the fade rounds down to no samples.
    const size_t head = std::min(samples.size(), static_cast<size_t>(kHeadFadeSeconds * sampleRate) + 1);
    const size_t tail = std::min(samples.size(), static_cast<size_t>(kTailFadeSeconds * sampleRate) + 1);
    // The gain starts at exactly 0: a head of 5 gives 0, 0.2, 0.4, 0.6, 0.8. In a clip shorter
    // than both fades, the two gains multiply.
    for (size_t i = 0; i < head; ++i) samples[i] *= static_cast<float>(i) / head;
    for (size_t i = 0; i < tail; ++i) samples[samples.size() - 1 - i] *= static_cast<float>(i) / tail;
}

void LevelLoop(std::vector<float>& samples, float peak) {
    const float loudest = PeakOf(samples);
    if (loudest > 0.0f) Scale(samples, peak / loudest);
}

}  // namespace content::synth
