/*
 * Builds percussion hits from two generators, a sine with falling pitch and a burst of filtered
 * noise, both added into the mix buffer. PlayDrum chooses which to layer for a drum and scales the
 * velocity to balance the layers. Oscillator phase and filter state start fresh in each burst, but
 * the noise comes from the caller's generator, so the order of hits affects the noise that later
 * ones get.
 */
#include "content/audio/Drum.h"

#include <cmath>

#include "content/audio/Envelope.h"
#include "content/audio/Filter.h"
#include "content/audio/SynthConstants.h"

namespace content::synth {
namespace {

/// A sine whose pitch falls from `fromHz` to `toHz` (time constant `sweep` s), fading over `decay` s.
void PitchedThump(MixBuffer& out, long start, float velocity, float fromHz, float toHz, float sweep, float decay) {
    const int rate = out.SampleRate();
    const long length = out.At(decay);
    float phase = 0.0f;
    for (long i = 0; i < length; ++i) {
        const float t = static_cast<float>(i) / rate;
        // Starts at fromHz and closes 63 % of the gap every `sweep` seconds. The kick begins at
        // 160 Hz and is near 48 + 112 * 0.37 = 89 Hz after 0.03 s.
        const float hz = toHz + (fromHz - toHz) * std::exp(-t / sweep);
        // Squared fall, so the hit reaches exactly zero at its end.
        const float left = 1.0f - static_cast<float>(i) / length;
        out.Add(start + i, velocity * std::sin(kTwoPi * phase) * DecayAt(t, decay) * left);
        // Phase is summed in cycles because the pitch keeps changing; computing it as hz * t would
        // bend the sweep. Dropping whole cycles keeps the float small and precise.
        phase += hz / rate;
        phase -= std::floor(phase);
    }
}

/// Filtered noise: band-pass around `centreHz` (or high-pass when `highPass`), with an attack.
void NoiseBurst(MixBuffer& out, long start, float velocity, float centreHz, float q, bool highPass, float attack,
                float decay, Rng& rng) {
    const int rate = out.SampleRate();
    const long length = out.At(attack + decay);
    StateVariableFilter filter;
    // The centre stays fixed for the whole burst, so one setup before the loop is enough.
    filter.Set(centreHz, q, rate);
    for (long i = 0; i < length; ++i) {
        const float t = static_cast<float>(i) / rate;
        const auto o = filter.Process(rng.Bipolar());
        const float shaped = highPass ? o.high : o.band;
        // A linear rise to 1, then the decay timed from the attack's end, so the two meet at 1.
        // With a zero attack the division is never reached.
        const float env = t < attack ? t / attack : DecayAt(t - attack, decay);
        const float left = 1.0f - static_cast<float>(i) / length;
        out.Add(start + i, velocity * shaped * env * left);
    }
}

}  // namespace

void PlayDrum(MixBuffer& out, long start, Drum drum, float velocity, Rng& rng) {
    const long ms = out.At(0.001f);
    switch (drum) {
        case Drum::Kick:
            PitchedThump(out, start, velocity, 160.0f, 48.0f, 0.03f, 0.4f);
            // A quiet noise click of 6.5 ms over the thump marks the onset.
            NoiseBurst(out, start, 0.25f * velocity, 3000.0f, 0.7f, false, 0.0005f, 0.006f, rng);
            break;
        case Drum::Snare:
            PitchedThump(out, start, 0.45f * velocity, 240.0f, 180.0f, 0.02f, 0.12f);
            NoiseBurst(out, start, 0.9f * velocity, 1800.0f, 0.6f, true, 0.001f, 0.2f, rng);
            break;
        case Drum::Clap:
            // A clap is a few hands not quite together: three short bursts, then the room.
            for (int k = 0; k < 3; ++k) NoiseBurst(out, start + k * 9 * ms, 0.7f * velocity, 1300.0f, 1.2f, false, 0.001f, 0.012f, rng);
            // Starts 27 ms in, one more 9 ms gap after the third burst. Each short burst lasts 13
            // ms, so neighbours overlap by about 4 ms.
            NoiseBurst(out, start + 27 * ms, 0.6f * velocity, 1300.0f, 1.0f, false, 0.001f, 0.16f, rng);
            break;
        case Drum::HiHat: NoiseBurst(out, start, 0.5f * velocity, 7500.0f, 0.7f, true, 0.0005f, 0.045f, rng); break;
        case Drum::OpenHat: NoiseBurst(out, start, 0.4f * velocity, 7000.0f, 0.7f, true, 0.001f, 0.3f, rng); break;
        case Drum::Shaker: NoiseBurst(out, start, 0.5f * velocity, 6000.0f, 1.2f, false, 0.012f, 0.07f, rng); break;
        case Drum::TomLow: PitchedThump(out, start, 0.9f * velocity, 150.0f, 95.0f, 0.05f, 0.35f); break;
        case Drum::TomHigh: PitchedThump(out, start, 0.8f * velocity, 240.0f, 165.0f, 0.05f, 0.28f); break;
        // The 15 ms attack, against 1 ms or less for the snare and hats, gives a soft onset.
        case Drum::Brush: NoiseBurst(out, start, 0.6f * velocity, 3500.0f, 0.6f, false, 0.015f, 0.16f, rng); break;
    }
}

}  // namespace content::synth
