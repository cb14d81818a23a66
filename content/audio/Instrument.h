#pragma once
#include <vector>

#include "content/audio/Envelope.h"
#include "content/audio/MixBuffer.h"
#include "content/audio/Oscillator.h"

namespace content::synth {

/// A pitched voice: the recipe for how one note sounds. Fields are the knobs of a small
/// subtractive/FM synthesiser; the defaults give a plain sine with a short envelope.
struct Instrument {
    Waveform wave = Waveform::Sine;  ///< shape of each oscillator (ignored when fmRatio > 0)
    float pulseWidth = 0.25f;        ///< duty cycle for Waveform::Pulse
    Adsr envelope;                   ///< loudness over the note
    int voices = 1;                  ///< unison oscillators per note (thickens pads and leads)
    float detuneCents = 0.0f;        ///< spread of the unison oscillators, total, in cents
    float vibratoHz = 0.0f;          ///< vibrato rate
    float vibratoCents = 0.0f;       ///< vibrato depth either side
    float vibratoDelay = 0.2f;       ///< seconds before the vibrato fades in
    float fmRatio = 0.0f;            ///< > 0 makes the voice a sine carrier phase-modulated at this ratio
    float fmIndex = 0.0f;            ///< modulation depth at the note's start (bright, bell-like)
    float fmIndexDecay = 0.5f;       ///< seconds for the modulation depth to fall away
    float cutoffHz = 0.0f;           ///< low-pass cutoff; 0 leaves the tone unfiltered
    float cutoffEnvHz = 0.0f;        ///< extra cutoff at the note's start, decaying (a pluck)
    float cutoffEnvDecay = 0.2f;     ///< seconds for that extra cutoff to fall away
    float resonance = 0.707f;        ///< filter Q
    float subOctave = 0.0f;          ///< level of a sine an octave below (weight for basses)
    float gain = 1.0f;               ///< overall level

    /// Adds one note of `hz`, held `gateSeconds` (it then rings for the release), starting at
    /// sample `start`, with `velocity` 0-1.
    void Play(MixBuffer& out, long start, float gateSeconds, float hz, float velocity) const;
    /// Adds several notes struck together (a chord). Sounds like one Play per note, but the notes
    /// share one envelope and one filter, which is what makes long pads cheap to render.
    void PlayChord(MixBuffer& out, long start, float gateSeconds, const std::vector<float>& hz, float velocity) const;
};

}  // namespace content::synth
