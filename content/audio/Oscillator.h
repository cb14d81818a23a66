#pragma once
#include <array>
#include <cstddef>

namespace content::synth {

/// Basic wave shapes. Saw, Square and Pulse are band-limited (PolyBLEP) so high notes do not
/// alias into harsh tones at our low sample rate.
enum class Waveform { Sine,
                      Triangle,
                      Saw,
                      Square,
                      Pulse };

namespace detail {

constexpr int kSineTableSize = 2048;

/// sin(x) for |x| <= pi by its Taylor series, so the table below is built by the compiler.
constexpr double TaylorSine(double x) {
    double term = x, sum = x;
    for (int n = 1; n < 30; ++n) {
        term *= -x * x / ((2.0 * n) * (2.0 * n + 1.0));
        sum += term;
    }
    return sum;
}

/// One cycle of a sine, plus one extra entry so interpolation never reads past the end.
constexpr std::array<float, kSineTableSize + 1> MakeSineTable() {
    std::array<float, kSineTableSize + 1> table{};
    constexpr double pi = 3.14159265358979323846;
    for (int i = 0; i <= kSineTableSize; ++i) {
        const double x = 2.0 * pi * i / kSineTableSize;
        table[static_cast<std::size_t>(i)] = static_cast<float>(x <= pi ? TaylorSine(x) : -TaylorSine(x - pi));
    }
    return table;
}

inline constexpr std::array<float, kSineTableSize + 1> kSineTable = MakeSineTable();

/// Correction that rounds off a step in the wave at phase 0 (t in cycles, dt the phase step).
inline float PolyBlep(float t, float dt) {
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

/// Fractional part, for phases that may be any size or sign.
inline float Wrap(float phase) {
    const float whole = static_cast<float>(static_cast<long>(phase));
    const float fraction = phase - whole;
    return fraction < 0.0f ? fraction + 1.0f : fraction;
}

}  // namespace detail

/// sin(2 pi cycles), from a table: the oscillators call it millions of times at start-up.
inline float SineOfPhase(float cycles) {
    const float position = detail::Wrap(cycles) * detail::kSineTableSize;
    int index = static_cast<int>(position);
    if (index >= detail::kSineTableSize) index = detail::kSineTableSize - 1;
    const float fraction = position - static_cast<float>(index);
    const float a = detail::kSineTable[static_cast<std::size_t>(index)];
    const float b = detail::kSineTable[static_cast<std::size_t>(index) + 1];
    return a + fraction * (b - a);
}

/// A phase-continuous oscillator: the frequency may change every sample (sweeps, vibrato) without
/// a jump in the wave.
class Oscillator {
public:
    explicit Oscillator(Waveform wave = Waveform::Sine, float pulseWidth = 0.25f, float startPhase = 0.0f)
        : wave_(wave), pulseWidth_(wave == Waveform::Square ? 0.5f : pulseWidth), phase_(detail::Wrap(startPhase)) {}

    /// Next sample in [-1, 1] at `hz`, then advances the phase by one sample.
    float Next(float hz, int sampleRate) {
        const float dt = (hz < 0.0f ? -hz : hz) / static_cast<float>(sampleRate);
        float value = 0.0f;
        switch (wave_) {
            case Waveform::Sine: value = SineOfPhase(phase_); break;
            case Waveform::Triangle: value = 1.0f - 4.0f * (phase_ < 0.5f ? 0.5f - phase_ : phase_ - 0.5f); break;
            case Waveform::Saw: value = 2.0f * phase_ - 1.0f - detail::PolyBlep(phase_, dt); break;
            case Waveform::Square:
            case Waveform::Pulse: {
                value = phase_ < pulseWidth_ ? 1.0f : -1.0f;
                value += detail::PolyBlep(phase_, dt);
                float fall = phase_ + 1.0f - pulseWidth_;
                if (fall >= 1.0f) fall -= 1.0f;
                value -= detail::PolyBlep(fall, dt);
                // A narrow pulse is lopsided; removing its mean keeps it centred on zero.
                value -= 2.0f * pulseWidth_ - 1.0f;
                break;
            }
        }
        phase_ += dt;
        if (phase_ >= 1.0f) phase_ = detail::Wrap(phase_);
        return value;
    }

    /// Phase in cycles, [0, 1).
    float Phase() const { return phase_; }

private:
    Waveform wave_;
    float pulseWidth_;  ///< fraction of the cycle spent high (0.5 for Square)
    float phase_;
};

}  // namespace content::synth
