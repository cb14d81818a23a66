#pragma once

namespace content::synth {

/// Basic wave shapes. Saw, Square and Pulse are band-limited (PolyBLEP) so high notes do not
/// alias into harsh tones at our low sample rate.
enum class Waveform { Sine, Triangle, Saw, Square, Pulse };

/// A phase-continuous oscillator: the frequency may change every sample (sweeps, vibrato) without
/// a jump in the wave.
class Oscillator {
public:
    explicit Oscillator(Waveform wave = Waveform::Sine, float pulseWidth = 0.25f, float startPhase = 0.0f)
        : wave_(wave), pulseWidth_(pulseWidth), phase_(startPhase) {}

    /// Next sample in [-1, 1] at `hz`, then advances the phase by one sample.
    float Next(float hz, int sampleRate);

    /// Phase in cycles, [0, 1).
    float Phase() const { return phase_; }

private:
    Waveform wave_;
    float pulseWidth_;  ///< fraction of the cycle a Pulse spends high
    float phase_;
};

/// sin(2 pi cycles) from a table: the oscillators call it millions of times at start-up.
float SineOfPhase(float cycles);

/// One sample of `wave` at phase `phase` (cycles) without band-limiting; for slow modulators.
float WaveAt(Waveform wave, float phase);

}  // namespace content::synth
