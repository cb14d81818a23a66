#pragma once

namespace content::synth {

/// Attack-decay-sustain-release envelope, in seconds and a 0-1 sustain level. The gate is how
/// long the note is held; after it the level falls from wherever it was to exactly 0 over the
/// release, so every note ends silent.
struct Adsr {
    float attack = 0.005f;  ///< seconds from 0 to 1
    float decay = 0.1f;     ///< seconds (about) from 1 to the sustain level
    float sustain = 0.7f;   ///< level held while the gate is open, 0-1
    float release = 0.1f;   ///< seconds from the gate's end to silence

    /// Level at `t` seconds after the note started, for a note held `gate` seconds.
    float At(float t, float gate) const;
    /// Seconds until the note is silent.
    float Length(float gate) const { return gate + release; }
};

/// Walks an Adsr sample by sample with a multiply or an add per step instead of an exp():
/// the same curve as Adsr::At, for voices that run for many thousands of samples.
class AdsrStepper {
public:
    AdsrStepper(const Adsr& env, float gate, int sampleRate);
    /// Level of the current sample; then moves on one sample.
    float Next();
    /// True once the release has ended, or a decay without sustain has faded below hearing.
    bool Done() const { return done_; }

private:
    Adsr env_;
    long gateSamples_;
    long releaseSamples_;
    long attackSamples_;
    long index_ = 0;
    float level_ = 0.0f;        ///< level while the gate is open
    float distance_ = 1.0f;     ///< how far above the sustain level the decay still is
    float decayFactor_ = 1.0f;  ///< per-sample multiplier of distance_
    float releaseFrom_ = 0.0f;
    bool done_ = false;
};

/// Exponential fall from 1 that reaches about 0.001 (-60 dB) after `seconds`; 0 for t < 0.
float DecayAt(float t, float seconds);

}  // namespace content::synth
