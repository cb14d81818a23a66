#pragma once
#include <initializer_list>
#include <string_view>

#include "content/audio/Envelope.h"
#include "content/audio/Instrument.h"
#include "content/audio/MixBuffer.h"
#include "content/audio/Noise.h"
#include "content/audio/Oscillator.h"

// The gestures sound effects are built from: a tone that glides, a band of noise that sweeps,
// and a short run of notes on an instrument.

namespace content::synth {

/// A tone gliding exponentially from `fromHz` to `toHz` over its gate (seconds - release).
struct ToneSweep {
    Waveform wave = Waveform::Sine;
    float fromHz = 440.0f;
    float toHz = 440.0f;
    float seconds = 0.2f;  ///< whole length, release included
    Adsr envelope{0.002f, 0.1f, 0.6f, 0.05f};
    float vibratoHz = 0.0f;     ///< wobble rate
    float vibratoDepth = 0.0f;  ///< wobble as a fraction of the pitch (0.05 = 5 %)
    float level = 1.0f;

    void Play(MixBuffer& out, long start) const;
};

/// Filtered white noise whose cutoff glides from `fromHz` to `toHz` over the whole length.
struct NoiseSweep {
    enum class Pass { Low,
                      Band,
                      High };
    Pass pass = Pass::Band;
    float fromHz = 1000.0f;
    float toHz = 1000.0f;
    float q = 1.0f;
    float seconds = 0.2f;  ///< whole length, release included
    Adsr envelope{0.002f, 0.1f, 0.5f, 0.05f};
    float level = 1.0f;

    void Play(MixBuffer& out, long start, Rng& rng) const;
};

/// One note of a short phrase: when it starts (seconds), what it is, and how long it is held.
struct PhraseNote {
    float at;
    std::string_view note;  ///< written note, e.g. "C#5"
    float gate;
};

/// Plays `notes` on `voice` at `velocity`.
void PlayPhrase(MixBuffer& out, const Instrument& voice, std::initializer_list<PhraseNote> notes, float velocity = 0.8f);

}  // namespace content::synth
