/*
 * Turns a cutoff in hertz into the coefficients the filters' per-sample steps use, leaving their
 * running state untouched so that a sweep can call Set in the middle of a note.
 */
#include "content/audio/Filter.h"

#include <algorithm>
#include <cmath>

#include "content/audio/SynthConstants.h"

namespace content::synth {

void StateVariableFilter::Set(float cutoffHz, float q, int sampleRate) {
    // tan() shoots up towards half the sample rate; stopping at 0.45 of the rate keeps g at about
    // 6.3 or less.
    const float nyquistSafe = 0.45f * static_cast<float>(sampleRate);
    const float fc = std::clamp(cutoffHz, 10.0f, nyquistSafe);
    const float g = std::tan(kPi * fc / static_cast<float>(sampleRate));
    k_ = 1.0f / std::max(q, 0.1f);
    a1_ = 1.0f / (1.0f + g * (g + k_));
    a2_ = g * a1_;
    a3_ = g * a2_;
}

void OnePoleLowPass::Set(float cutoffHz, int sampleRate) {
    const float fc = std::clamp(cutoffHz, 1.0f, 0.45f * static_cast<float>(sampleRate));
    coeff_ = 1.0f - std::exp(-kTwoPi * fc / static_cast<float>(sampleRate));
}

}  // namespace content::synth
