#pragma once
#include <vector>

namespace content::synth {

/// Resonant state-variable filter (topology-preserving form: stable while the cutoff sweeps
/// every sample). One input gives low-, band- and high-pass outputs at once.
class StateVariableFilter {
public:
    struct Output {
        float low;
        float band;
        float high;
    };

    /// Cutoff in hertz (kept below the Nyquist frequency) and resonance Q (0.707 is flat).
    void Set(float cutoffHz, float q, int sampleRate);
    Output Process(float x) {
        const float v3 = x - ic2_;
        const float v1 = a1_ * ic1_ + a2_ * v3;
        const float v2 = ic2_ + a2_ * ic1_ + a3_ * v3;
        ic1_ = 2.0f * v1 - ic1_;
        ic2_ = 2.0f * v2 - ic2_;
        return {v2, v1, x - k_ * v1 - v2};
    }

private:
    float a1_ = 0, a2_ = 0, a3_ = 0, k_ = 1.414f;
    float ic1_ = 0, ic2_ = 0;
};

/// First-order low-pass: gentle 6 dB per octave smoothing, cheap enough for every voice.
class OnePoleLowPass {
public:
    void Set(float cutoffHz, int sampleRate);
    float Process(float x) { return state_ += coeff_ * (x - state_); }

private:
    float coeff_ = 1.0f;
    float state_ = 0.0f;
};

/// First-order high-pass; also removes any offset from zero.
class OnePoleHighPass {
public:
    void Set(float cutoffHz, int sampleRate) { low_.Set(cutoffHz, sampleRate); }
    float Process(float x) { return x - low_.Process(x); }

private:
    OnePoleLowPass low_;
};

/// Runs a stateful per-sample step over a looping buffer. The first turn only warms the state
/// up; the second writes the output, so the state at the seam is what it would be after playing
/// the loop once and the seam shows no jump.
template <typename Step>
void ProcessCircular(std::vector<float>& samples, Step&& step) {
    for (const float x : samples) step(x);
    for (float& x : samples) x = step(x);
}

}  // namespace content::synth
