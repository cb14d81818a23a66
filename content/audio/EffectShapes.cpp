/*
 * Renders the gliding tones, sweeping noise and short phrases that sound effects are made of,
 * adding them to the mix buffer. Both sweeps take the release out of their total length to get the
 * gate, then shape each sample with the envelope. Glides work by frequency ratio, so both end
 * frequencies must be above zero.
 */
#include "content/audio/EffectShapes.h"

#include <algorithm>
#include <cmath>

#include "content/audio/Filter.h"
#include "content/audio/Pitch.h"
#include "content/audio/SynthConstants.h"

namespace content::synth {
namespace {

/// Value `t` of the way along an exponential glide (equal ratios in equal times, as the ear hears pitch).
float Glide(float from, float to, float t) { return from * std::pow(to / from, std::clamp(t, 0.0f, 1.0f)); }

}  // namespace

void ToneSweep::Play(MixBuffer& out, long start) const {
    const int rate = out.SampleRate();
    const long length = out.At(seconds);
    const float gate = seconds - envelope.release;
    Oscillator osc(wave);
    for (long i = 0; i < length; ++i) {
        const float t = static_cast<float>(i) / rate;
        // The glide ends with the gate and the release holds toHz. From 400 to 1600 Hz with a 0.2
        // s gate, t = 0.1 gives 800 Hz. Without a positive gate, the tone stays at toHz.
        float hz = Glide(fromHz, toHz, gate > 0.0f ? t / gate : 1.0f);
        if (vibratoDepth > 0.0f) hz *= 1.0f + vibratoDepth * std::sin(kTwoPi * vibratoHz * t);
        out.Add(start + i, level * envelope.At(t, gate) * osc.Next(hz, rate));
    }
}

void NoiseSweep::Play(MixBuffer& out, long start, Rng& rng) const {
    const int rate = out.SampleRate();
    const long length = out.At(seconds);
    const float gate = seconds - envelope.release;
    StateVariableFilter filter;
    for (long i = 0; i < length; ++i) {
        const float t = static_cast<float>(i) / rate;
        // Updating every eighth sample saves work, and i = 0 sets the filter before its first use.
        if (i % 8 == 0) filter.Set(Glide(fromHz, toHz, t / seconds), q, rate);
        const auto o = filter.Process(rng.Bipolar());
        const float shaped = pass == Pass::Low ? o.low : (pass == Pass::Band ? o.band : o.high);
        out.Add(start + i, level * envelope.At(t, gate) * shaped);
    }
}

void PlayPhrase(MixBuffer& out, const Instrument& voice, std::initializer_list<PhraseNote> notes, float velocity) {
    for (const PhraseNote& n : notes)
        voice.Play(out, out.At(n.at), n.gate, MidiToHz(static_cast<float>(ParseNoteName(n.note))), velocity);
}

}  // namespace content::synth
