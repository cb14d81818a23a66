/*
 * Generates periodic waves from a phase counted in cycles. WaveAt is a plain lookup of the shape
 * with hard edges and a pulse fixed at a quarter cycle, whereas Oscillator::Next keeps its own
 * phase and smooths the jumps of saw, square and pulse to reduce aliasing. Sines in both come from
 * one shared interpolated table.
 */
#include "content/audio/Oscillator.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>

#include "content/audio/SynthConstants.h"

namespace content::synth {
namespace {

/// Correction that rounds off a step in the wave at phase 0 (t in cycles, dt the phase step).
float PolyBlep(float t, float dt) {
    // Just after the step the correction climbs from -1 to 0 over one phase step; just before it,
    // the other branch climbs from 0 to 1. A jump from -1 to 1 therefore meets at 0 from both
    // sides.
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0f;
    }
    if (t > 1.0f - dt) {
        t = (t - 1.0f) / dt;
        return t * t + t + t + 1.0f;
    }
    return 0.0f;
}

float Wrap(float phase) { return phase - std::floor(phase); }

constexpr int kSineTableSize = 2048;

/// One cycle of a sine, plus one extra entry so interpolation never reads past the end.
const std::array<float, kSineTableSize + 1>& SineTable() {
    // Filled once, on the first call, and shared by later callers.
    static const std::array<float, kSineTableSize + 1> table = [] {
        std::array<float, kSineTableSize + 1> t{};
        for (int i = 0; i <= kSineTableSize; ++i) t[static_cast<size_t>(i)] = static_cast<float>(std::sin(2.0 * 3.14159265358979323846 * i / kSineTableSize));
        return t;
    }();
    return table;
}

}  // namespace

float SineOfPhase(float cycles) {
    const float position = Wrap(cycles) * kSineTableSize;
    // A tiny negative phase can round up to exactly 1 in Wrap, giving position 2048. The index
    // then stays at 2047 with fraction 1, which reads the extra last entry.
    const int index = std::min(static_cast<int>(position), kSineTableSize - 1);
    const float fraction = position - static_cast<float>(index);
    const auto& table = SineTable();
    return table[static_cast<size_t>(index)] + fraction * (table[static_cast<size_t>(index) + 1] - table[static_cast<size_t>(index)]);
}

float WaveAt(Waveform wave, float phase) {
    phase = Wrap(phase);
    switch (wave) {
        case Waveform::Sine: return SineOfPhase(phase);
        case Waveform::Triangle: return 1.0f - 4.0f * std::fabs(phase - 0.5f);
        case Waveform::Saw: return 2.0f * phase - 1.0f;
        case Waveform::Square: return phase < 0.5f ? 1.0f : -1.0f;
        case Waveform::Pulse: return phase < 0.25f ? 1.0f : -1.0f;
    }
    return 0.0f;
}

float Oscillator::Next(float hz, int sampleRate) {
    // The absolute value keeps the step positive, as PolyBlep divides by it and compares against
    // it.
    const float dt = std::fabs(hz) / static_cast<float>(sampleRate);
    float value = 0.0f;
    switch (wave_) {
        case Waveform::Sine: value = SineOfPhase(phase_); break;
        case Waveform::Triangle: value = 1.0f - 4.0f * std::fabs(phase_ - 0.5f); break;
        // The saw drops at the wrap instead of rising, so the correction is subtracted.
        case Waveform::Saw: value = 2.0f * phase_ - 1.0f - PolyBlep(phase_, dt); break;
        case Waveform::Square:
        case Waveform::Pulse: {
            const float width = wave_ == Waveform::Square ? 0.5f : pulseWidth_;
            value = phase_ < width ? 1.0f : -1.0f;
            value += PolyBlep(phase_, dt);
            // Shifts the phase so that the falling edge sits at 0: with width 0.25, phase 0.25
            // becomes 1.0 and wraps to 0.
            value -= PolyBlep(Wrap(phase_ + 1.0f - width), dt);
            // A narrow pulse is lopsided; removing its mean keeps it centred on zero.
            value -= 2.0f * width - 1.0f;
            break;
        }
    }
    // Advancing after the value is computed lets the first sample use the starting phase.
    phase_ = Wrap(phase_ + dt);
    return value;
}

}  // namespace content::synth
