// The sound effects. Each is a short recipe of gestures (gliding tones, swept noise, little
// phrases on the instrument rack). Lengths are kept tight: most of them fire many times a minute.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>

#include "content/audio/Drum.h"
#include "content/audio/Echo.h"
#include "content/audio/EffectShapes.h"
#include "content/audio/Filter.h"
#include "content/audio/Presets.h"
#include "content/audio/Recipe.h"
#include "content/audio/SynthConstants.h"

namespace content::synth {
namespace {

using Pass = NoiseSweep::Pass;

// The last argument is the looping flag: false here, true for the one loop in this catalogue,
// TracerRumble.
MixBuffer OneShot(float seconds) { return MixBuffer(std::lround(seconds * kSampleRate), kSampleRate, false); }

/// Scattered grains of band-passed noise: bits of earth and stone falling.
void Rubble(MixBuffer& out, Rng& rng, int grains, float from, float until, float lowHz, float highHz, float level) {
    // A grain may start as late as `until` and then last up to 0.06 s, so callers leave at least
    // that much buffer after it. Every random value comes from the clip's own generator in a fixed
    // order; adding or moving a draw changes all later ones for the same seed.
    for (int g = 0; g < grains; ++g) {
        NoiseSweep grain;
        grain.fromHz = rng.Range(lowHz, highHz);
        // Each grain drops to 70% of its starting pitch, for example from 2000 to 1400 Hz.
        grain.toHz = grain.fromHz * 0.7f;
        grain.q = 2.0f;
        grain.seconds = rng.Range(0.02f, 0.06f);
        // Attack, decay and release fit inside the grain: at 0.04 s they add up to 0.001 + 0.02 +
        // 0.016 = 0.037 s. With a sustain of zero the grain has no held part.
        grain.envelope = {0.001f, grain.seconds * 0.5f, 0.0f, grain.seconds * 0.4f};
        grain.level = level * rng.Range(0.5f, 1.0f);
        grain.Play(out, out.At(rng.Range(from, until)), rng);
    }
}

// Three layers: falling noise for the scrape, a falling sine for the knock, and four grains for
// debris. Grains start by 0.12 s and end by 0.18 s, inside the 0.2 s buffer. The layer levels set
// the balance between them; the loudness of the clip is the recipe's peak.
std::vector<float> PlayerDig(Rng& rng) {
    MixBuffer out = OneShot(0.2f);
    NoiseSweep{Pass::Band, 1400.0f, 600.0f, 1.2f, 0.16f, {0.001f, 0.09f, 0.0f, 0.05f}, 1.0f}.Play(out, 0, rng);
    ToneSweep{Waveform::Sine, 180.0f, 70.0f, 0.12f, {0.001f, 0.06f, 0.2f, 0.04f}, 0, 0, 0.7f}.Play(out, 0);
    Rubble(out, rng, 4, 0.02f, 0.12f, 1800.0f, 3200.0f, 0.5f);
    return out.Samples();
}

// The same three layers as PlayerDig, pitched higher, shorter and with one grain fewer, so the two
// digs stay related but distinct. The last grain ends by 0.15 s of 0.16 s.
std::vector<float> CreatureDig(Rng& rng) {
    MixBuffer out = OneShot(0.16f);
    NoiseSweep{Pass::Band, 2000.0f, 900.0f, 1.5f, 0.12f, {0.001f, 0.07f, 0.0f, 0.04f}, 1.0f}.Play(out, 0, rng);
    ToneSweep{Waveform::Sine, 240.0f, 120.0f, 0.1f, {0.001f, 0.05f, 0.2f, 0.03f}, 0, 0, 0.5f}.Play(out, 0);
    Rubble(out, rng, 3, 0.01f, 0.09f, 2200.0f, 3600.0f, 0.4f);
    return out.Samples();
}

// The noise decays in 0.015 s to a sustain of zero, so it is heard as the click at the front of
// the triangle knock rather than as a hiss beside it.
std::vector<float> MapTileHit(Rng& rng) {
    MixBuffer out = OneShot(0.12f);
    ToneSweep{Waveform::Triangle, 420.0f, 260.0f, 0.09f, {0.001f, 0.04f, 0.1f, 0.03f}, 0, 0, 0.9f}.Play(out, 0);
    NoiseSweep{Pass::Band, 3000.0f, 2200.0f, 2.0f, 0.04f, {0.0005f, 0.015f, 0.0f, 0.01f}, 0.8f}.Play(out, 0, rng);
    return out.Samples();
}

// A push against rock that will not give: a dull low thud with a short scrape, lower and softer
// than a dig's knock, so the ear tells "this one holds" from "this one cracks".
std::vector<float> PlayerBump(Rng& rng) {
    // The sine runs from 110 to 60 Hz where PlayerDig's starts at 180 Hz, and the noise is
    // low-passed instead of band-passed. The softness comes from the lower peak in the table, 0.6
    // against 0.7, since the levels here only balance the layers.
    MixBuffer out = OneShot(0.16f);
    ToneSweep{Waveform::Sine, 110.0f, 60.0f, 0.12f, {0.001f, 0.05f, 0.15f, 0.05f}, 0, 0, 1.0f}.Play(out, 0);
    NoiseSweep{Pass::Low, 900.0f, 300.0f, 0.9f, 0.08f, {0.001f, 0.03f, 0.0f, 0.03f}, 0.5f}.Play(out, 0, rng);
    return out.Samples();
}

// A deep thud and a darkening low-passed burst start together, then nine grains scatter over the
// tail. The grains start by 0.38 s and end by 0.44 s, which leaves room in the 0.5 s buffer.
std::vector<float> MapTileBreak(Rng& rng) {
    MixBuffer out = OneShot(0.5f);
    ToneSweep{Waveform::Sine, 120.0f, 45.0f, 0.3f, {0.001f, 0.12f, 0.2f, 0.12f}, 0, 0, 1.0f}.Play(out, 0);
    NoiseSweep{Pass::Low, 2500.0f, 400.0f, 0.8f, 0.38f, {0.001f, 0.15f, 0.2f, 0.15f}, 0.9f}.Play(out, 0, rng);
    Rubble(out, rng, 9, 0.03f, 0.38f, 700.0f, 3000.0f, 0.6f);
    return out.Samples();
}

// Both sweeps rise, and their attacks of 0.07 and 0.06 s replace the 0.001 s used for knocks. That
// slow swell makes a swing of air; a short attack would turn it into a hit.
std::vector<float> PlayerAttack(Rng& rng) {
    MixBuffer out = OneShot(0.25f);
    NoiseSweep{Pass::Band, 500.0f, 3000.0f, 2.5f, 0.24f, {0.07f, 0.1f, 0.0f, 0.08f}, 1.0f}.Play(out, 0, rng);
    ToneSweep{Waveform::Sine, 300.0f, 600.0f, 0.18f, {0.06f, 0.06f, 0.0f, 0.05f}, 0, 0, 0.15f}.Play(out, 0);
    return out.Samples();
}

// The square sweep carries the cry and the sine beneath it the weight of the blow, at twice the
// level. The noise lasts only 0.05 s and marks the contact.
std::vector<float> CreatureHurt(Rng& rng) {
    MixBuffer out = OneShot(0.18f);
    ToneSweep{Waveform::Square, 520.0f, 160.0f, 0.13f, {0.001f, 0.06f, 0.3f, 0.04f}, 0, 0, 0.4f}.Play(out, 0);
    ToneSweep{Waveform::Sine, 150.0f, 60.0f, 0.15f, {0.001f, 0.06f, 0.2f, 0.06f}, 0, 0, 0.8f}.Play(out, 0);
    NoiseSweep{Pass::Band, 1500.0f, 1000.0f, 1.0f, 0.05f, {0.0005f, 0.02f, 0.0f, 0.02f}, 0.9f}.Play(out, 0, rng);
    return out.Samples();
}

// The noise enters 0.15 s into the falling square, so the cry is heard first and the collapse
// after it. It ends at 0.5 s of a 0.55 s buffer.
std::vector<float> CreatureDeath(Rng& rng) {
    MixBuffer out = OneShot(0.55f);
    ToneSweep{Waveform::Square, 900.0f, 120.0f, 0.42f, {0.002f, 0.2f, 0.5f, 0.1f}, 18.0f, 0.08f, 0.35f}.Play(out, 0);
    NoiseSweep{Pass::Low, 3000.0f, 300.0f, 0.7f, 0.35f, {0.01f, 0.15f, 0.2f, 0.15f}, 0.8f}.Play(out, out.At(0.15f), rng);
    return out.Samples();
}

// The triangle and the square share pitch range, length and modulation values, so they fuse into
// one voice and the square only adds edge. Change those values in both or they drift apart.
std::vector<float> PlayerHurt(Rng& rng) {
    MixBuffer out = OneShot(0.32f);
    ToneSweep{Waveform::Triangle, 620.0f, 240.0f, 0.28f, {0.003f, 0.1f, 0.6f, 0.08f}, 12.0f, 0.04f, 0.9f}.Play(out, 0);
    ToneSweep{Waveform::Square, 620.0f, 240.0f, 0.28f, {0.003f, 0.1f, 0.4f, 0.08f}, 12.0f, 0.04f, 0.2f}.Play(out, 0);
    NoiseSweep{Pass::Low, 1200.0f, 300.0f, 0.7f, 0.08f, {0.001f, 0.03f, 0.0f, 0.03f}, 0.7f}.Play(out, 0, rng);
    return out.Samples();
}

std::vector<float> PlayerDie(Rng& rng) {
    MixBuffer out = OneShot(1.4f);
    Instrument voice = presets::SoftLead();
    // The preset is returned by value, so this changes only this clip's voice and not the rack.
    voice.vibratoCents = 25.0f;
    PlayPhrase(out, voice, {{0.0f, "G5", 0.16f}, {0.18f, "Eb5", 0.16f}, {0.36f, "C5", 0.16f}, {0.54f, "G4", 0.3f}});
    // Starts on about C4 while the last note, held from 0.54 to 0.84 s, is still sounding, so the
    // fall grows out of the phrase. It ends at 1.38 s, just inside the 1.4 s buffer.
    ToneSweep{Waveform::Triangle, 261.6f, 110.0f, 0.6f, {0.02f, 0.2f, 0.7f, 0.25f}, 6.0f, 0.02f, 0.6f}.Play(out, out.At(0.78f));
    NoiseSweep{Pass::Low, 800.0f, 200.0f, 0.7f, 0.4f, {0.01f, 0.2f, 0.3f, 0.15f}, 0.3f}.Play(out, out.At(0.78f), rng);
    return out.Samples();
}

// The notes of a C major arpeggio start 0.07 s apart but are held for 0.1 s, so each overlaps the
// next by 0.03 s and the run sounds joined. The high noise is kept at 0.06, a shimmer behind the
// bells.
std::vector<float> PlayerHeal(Rng& rng) {
    MixBuffer out = OneShot(0.8f);
    PlayPhrase(out, presets::MusicBox(), {{0.0f, "C5", 0.1f}, {0.07f, "E5", 0.1f}, {0.14f, "G5", 0.1f}, {0.21f, "C6", 0.3f}});
    ToneSweep{Waveform::Sine, 800.0f, 1600.0f, 0.45f, {0.05f, 0.2f, 0.4f, 0.2f}, 9.0f, 0.02f, 0.2f}.Play(out, 0);
    NoiseSweep{Pass::High, 5000.0f, 8000.0f, 0.7f, 0.5f, {0.1f, 0.2f, 0.3f, 0.2f}, 0.06f}.Play(out, 0, rng);
    return out.Samples();
}

// The rising tone and noise both end at 0.5 s. Three notes of the E major bell chord come in at
// 0.45 s, just before that, and the top E6 lands exactly on the end of the rise. Moving one of
// these times means moving the others.
std::vector<float> PlayerRespawn(Rng& rng) {
    MixBuffer out = OneShot(1.0f);
    ToneSweep{Waveform::Sine, 200.0f, 1200.0f, 0.5f, {0.05f, 0.3f, 0.6f, 0.1f}, 0, 0, 0.4f}.Play(out, 0);
    NoiseSweep{Pass::Band, 400.0f, 4000.0f, 1.5f, 0.5f, {0.2f, 0.2f, 0.3f, 0.1f}, 0.25f}.Play(out, 0, rng);
    PlayPhrase(out, presets::CrystalBell(), {{0.45f, "E5", 0.3f}, {0.45f, "G#5", 0.3f}, {0.45f, "B5", 0.3f}, {0.5f, "E6", 0.3f}});
    return out.Samples();
}

// The generator is not needed, but the parameter has to stay: the recipe's function pointer fixes
// the signature. The same holds for the other recipes with an unnamed parameter.
std::vector<float> ItemPickUp(Rng&) {
    MixBuffer out = OneShot(0.22f);
    Instrument blip = presets::ChipLead();
    // The vibrato is switched off because the blips are too short to carry it. The second note is
    // released at 0.16 s and fades over 0.04 s, within the 0.22 s buffer.
    blip.vibratoCents = 0.0f;
    blip.envelope = {0.002f, 0.05f, 0.5f, 0.04f};
    PlayPhrase(out, blip, {{0.0f, "B5", 0.05f}, {0.06f, "E6", 0.1f}});
    return out.Samples();
}

std::vector<float> TimeCapsuleOpen(Rng& rng) {
    MixBuffer out = OneShot(1.3f);
    // The lid: a click and a hollow clack.
    NoiseSweep{Pass::Band, 2500.0f, 1800.0f, 2.0f, 0.03f, {0.0005f, 0.01f, 0.0f, 0.01f}, 0.8f}.Play(out, 0, rng);
    // The hollow clack follows the click by 0.05 s, far enough for the ear to hear two separate
    // events.
    ToneSweep{Waveform::Triangle, 330.0f, 260.0f, 0.08f, {0.001f, 0.03f, 0.1f, 0.03f}, 0, 0, 0.6f}.Play(out, out.At(0.05f));
    // With a start at 0.1 s and an attack of 0.15 s, this rising whoosh is fullest at 0.25 s, just
    // as the bell run, which begins at 0.2 s, gets going.
    NoiseSweep{Pass::Band, 800.0f, 5000.0f, 1.2f, 0.4f, {0.15f, 0.1f, 0.3f, 0.15f}, 0.25f}.Play(out, out.At(0.1f), rng);
    PlayPhrase(out, presets::CrystalBell(),
               {{0.2f, "D5", 0.2f}, {0.27f, "F#5", 0.2f}, {0.34f, "A5", 0.2f}, {0.41f, "D6", 0.25f}, {0.48f, "F#6", 0.4f}},
               0.7f);
    // The echo comes last so that it covers every layer above; anything added after it would stay
    // dry. The buffer runs well past the last note, held until 0.88 s, to leave room for the
    // repeats.
    ApplyEcho(out, 0.12f, 0.35f, 0.3f);
    return out.Samples();
}

std::vector<float> FluidLava(Rng& rng) {
    MixBuffer out = OneShot(0.8f);
    // Sizzle: hissing noise broken up by crackles.
    StateVariableFilter hiss;
    // The filter is set once, outside the loop, and keeps its state from sample to sample; only
    // its high output is used.
    hiss.Set(3500.0f, 0.7f, kSampleRate);
    // The 0.5 s gate and the 0.3 s release add up to the 0.8 s buffer, so the hiss fades out
    // exactly at the end.
    const Adsr env{0.02f, 0.3f, 0.4f, 0.3f};
    const float gate = 0.5f;
    float crackle = 0.0f;
    for (long i = 0; i < out.Length(); ++i) {
        const float t = static_cast<float>(i) / kSampleRate;
        // This chance is taken per sample, about one crackle in 250 samples, and the decay below
        // is per sample too: 0.995 halves a crackle in about 138 samples. Both therefore depend on
        // the sample rate. A new crackle replaces the old one instead of adding to it.
        if (rng.Uniform() < 0.004f) crackle = rng.Range(0.5f, 1.0f);
        crackle *= 0.995f;
        const float noise = hiss.Process(rng.Bipolar()).high;
        // The constant 0.35 keeps the hiss audible between crackles, while a fresh crackle lifts
        // the factor to between 0.85 and 1.35.
        out.Add(i, env.At(t, gate) * noise * (0.35f + crackle));
    }
    // Lava bubbles: small rising plops.
    for (int b = 0; b < 3; ++b) {
        // Each bubble rises by a factor of 2.2, so one starting at 200 Hz ends at 440 Hz. The
        // pitch is drawn before the start time.
        const float from = rng.Range(180.0f, 260.0f);
        ToneSweep{Waveform::Sine, from, from * 2.2f, 0.06f, {0.003f, 0.03f, 0.3f, 0.02f}, 0, 0, 0.5f}.Play(
            out, out.At(rng.Range(0.05f, 0.6f)));
    }
    return out.Samples();
}

std::vector<float> TrapHit(Rng& rng) {
    MixBuffer out = OneShot(0.4f);
    Instrument metal;
    // A modulator at 1.41 times the carrier gives partials that are not whole multiples of the
    // pitch, which the ear takes for metal. The modulation dies away faster than the tone, so the
    // clang is brightest at the strike.
    metal.fmRatio = 1.41f;
    metal.fmIndex = 4.0f;
    metal.fmIndexDecay = 0.12f;
    metal.envelope = {0.001f, 0.3f, 0.0f, 0.08f};
    metal.Play(out, 0, 0.25f, 330.0f, 0.8f);
    // The second strike is about 2.69 times the first, again not a harmonic, so the two do not
    // merge into one musical note.
    metal.Play(out, 0, 0.2f, 887.0f, 0.4f);
    NoiseSweep{Pass::High, 4000.0f, 3000.0f, 0.7f, 0.03f, {0.0005f, 0.01f, 0.0f, 0.01f}, 0.7f}.Play(out, 0, rng);
    return out.Samples();
}

// A looping grind under the chaser. Every periodic part fits a whole number of cycles into the
// loop and the noise is filtered round the loop, so it can repeat for as long as the chase lasts.
std::vector<float> TracerRumble(Rng& rng) {
    // Frequencies in this loop must give a whole number of cycles over this length. At 2 s, 38 Hz
    // gives 76 cycles; a length of 1.25 s would give 47.5 and a click at the seam.
    constexpr float kSeconds = 2.0f;
    MixBuffer out(std::lround(kSeconds * kSampleRate), kSampleRate, true);
    std::vector<float>& s = out.Samples();
    for (float& x : s) x = rng.Bipolar();
    // Two one-pole filters in a row cut twice as steeply above 140 Hz as one would, leaving a
    // rumble with little hiss.
    OnePoleLowPass first, second;
    first.Set(140.0f, kSampleRate);
    second.Set(140.0f, kSampleRate);
    ProcessCircular(s, [&](float x) { return second.Process(first.Process(x)); });
    // Low-passing removes most of the noise's energy, so its peak is measured and divided out
    // below. That fixes the balance with the tonal body, whatever the random draw.
    float noisePeak = 0.0f;
    for (const float x : s) noisePeak = std::max(noisePeak, std::fabs(x));
    for (long i = 0; i < out.Length(); ++i) {
        const float t = static_cast<float>(i) / kSampleRate;
        // 2 Hz throb (four per loop), 38 and 55 Hz body (76 and 110 cycles per loop).
        const float throb = 0.75f + 0.25f * std::sin(kTwoPi * 2.0f * t);
        const float body = 0.5f * std::sin(kTwoPi * 38.0f * t) + 0.3f * std::sin(kTwoPi * 55.0f * t);
        // The throb runs from 0.5 to 1 and scales noise and body alike. The noise reaches 1 and
        // the body at most 0.8, so a sample may pass 1 here; the buffer holds floats and the final
        // level is a matter for the recipe's peak.
        s[static_cast<size_t>(i)] = throb * (s[static_cast<size_t>(i)] / noisePeak + body);
    }
    // Stones grinding in the mass, wrapped into the loop like everything else.
    for (int g = 0; g < 10; ++g) {
        // The grains go in after the loop above, which rewrites every sample; added earlier, they
        // would be scaled by the noise peak and throbbed too.
        NoiseSweep grain{Pass::Band, rng.Range(400.0f, 1200.0f), 300.0f, 1.5f, 0.08f, {0.005f, 0.04f, 0.0f, 0.03f}, 0.25f};
        // A grain may start close to the end of the loop, and its tail then relies on the buffer
        // having been built as a looping one.
        grain.Play(out, out.At(rng.Range(0.0f, kSeconds)), rng);
    }
    return out.Samples();
}

std::vector<float> LasorShot(Rng&) {
    // Sine and triangle rather than saw or square: a 2 kHz square sweep at our sample rate folds its
    // upper harmonics back down into a hash of wrong pitches.
    MixBuffer out = OneShot(0.35f);
    // The triangle and the sine an octave below it fall by the same ratio in the same time, so
    // they stay an octave apart all the way down. The top sine covers the same ratio in 0.2 s
    // instead of 0.3 s, so it drops away from the octave and is gone first.
    ToneSweep{Waveform::Triangle, 2200.0f, 280.0f, 0.3f, {0.002f, 0.1f, 0.5f, 0.08f}, 0, 0, 0.6f}.Play(out, 0);
    ToneSweep{Waveform::Sine, 1100.0f, 140.0f, 0.3f, {0.002f, 0.1f, 0.5f, 0.08f}, 0, 0, 0.5f}.Play(out, 0);
    ToneSweep{Waveform::Sine, 4400.0f, 560.0f, 0.2f, {0.002f, 0.05f, 0.3f, 0.05f}, 0, 0, 0.15f}.Play(out, 0);
    return out.Samples();
}

std::vector<float> BuffBurn(Rng& rng) {
    MixBuffer out = OneShot(0.65f);
    NoiseSweep{Pass::Low, 400.0f, 2500.0f, 1.0f, 0.6f, {0.12f, 0.2f, 0.5f, 0.25f}, 1.0f}.Play(out, 0, rng);
    Rubble(out, rng, 7, 0.1f, 0.5f, 2500.0f, 5000.0f, 0.35f);
    return out.Samples();
}

// The bell notes come out of pitch order and at growing gaps of 0.04, 0.05 and 0.06 s, which
// sounds like ice crystals forming rather than a tune. The high-pass noise slides down from 7000
// to 2500 Hz, letting in more body as it goes.
std::vector<float> BuffFreeze(Rng& rng) {
    MixBuffer out = OneShot(0.8f);
    PlayPhrase(out, presets::CrystalBell(), {{0.0f, "B6", 0.2f}, {0.04f, "E6", 0.2f}, {0.09f, "G6", 0.2f}, {0.15f, "D6", 0.3f}},
               0.6f);
    NoiseSweep{Pass::High, 7000.0f, 2500.0f, 0.8f, 0.6f, {0.02f, 0.2f, 0.3f, 0.25f}, 0.25f}.Play(out, 0, rng);
    return out.Samples();
}

std::vector<float> BuffShock(Rng& rng) {
    MixBuffer out = OneShot(0.45f);
    Oscillator saw(Waveform::Saw);
    const Adsr env{0.002f, 0.1f, 0.6f, 0.1f};
    // This value is never heard: the first pass of the loop has index 0, so it draws a new pitch
    // before the first sample.
    float hz = 200.0f;
    // The pitch jumps every 15 ms, 30 times over the 0.45 s clip. The count is a divisor in the
    // loop, so the interval must stay at least one sample long.
    const long jump = out.At(0.015f);
    for (long i = 0; i < out.Length(); ++i) {
        if (i % jump == 0) hz = rng.Range(80.0f, 400.0f);  // the arc jumps about
        const float t = static_cast<float>(i) / kSampleRate;
        // The buzz swings between 0.2 and 1.0 sixty times a second, so the tone flutters but does
        // not cut out.
        const float buzz = 0.6f + 0.4f * std::sin(kTwoPi * 60.0f * t);
        // One oscillator runs through the whole clip, and only its frequency changes at a jump.
        // The 0.35 s gate and the 0.1 s release end together with the buffer.
        out.Add(i, 0.5f * env.At(t, 0.35f) * buzz * saw.Next(hz, kSampleRate));
    }
    Rubble(out, rng, 8, 0.0f, 0.35f, 4000.0f, 7000.0f, 0.4f);
    return out.Samples();
}

std::vector<float> BuffDespair(Rng&) {
    MixBuffer out = OneShot(1.1f);
    Instrument pad = presets::WarmPad();
    // The envelope is replaced to fit this short clip: a quicker swell, and a release that ends
    // before the buffer does.
    pad.envelope = {0.15f, 0.4f, 0.7f, 0.35f};
    PlayPhrase(out, pad, {{0.0f, "A3", 0.7f}, {0.0f, "C4", 0.7f}, {0.0f, "E4", 0.7f}});
    ToneSweep{Waveform::Sine, 110.0f, 82.0f, 1.0f, {0.1f, 0.3f, 0.7f, 0.3f}, 0, 0, 0.5f}.Play(out, 0);
    return out.Samples();
}

std::vector<float> BuffPoison(Rng& rng) {
    MixBuffer out = OneShot(0.7f);
    // Bubbles sit in slots 0.09 s apart with up to 0.03 s of jitter, so they sound irregular but
    // keep their order. The last one starts by 0.5 s and ends by 0.57 s. Each rises by a factor of
    // 1.6, for example from 300 to 480 Hz.
    for (int b = 0; b < 6; ++b) {
        const float from = rng.Range(200.0f, 500.0f);
        ToneSweep{Waveform::Sine, from, from * 1.6f, 0.07f, {0.003f, 0.03f, 0.4f, 0.03f}, 0, 0, 0.7f}.Play(
            out, out.At(0.02f + 0.09f * b + rng.Range(0.0f, 0.03f)));
    }
    NoiseSweep{Pass::Low, 600.0f, 300.0f, 1.2f, 0.6f, {0.05f, 0.2f, 0.4f, 0.2f}, 0.3f}.Play(out, 0, rng);
    return out.Samples();
}

std::vector<float> BuffStun(Rng& rng) {
    MixBuffer out = OneShot(0.85f);
    // Bonk, then the little birds.
    ToneSweep{Waveform::Sine, 700.0f, 200.0f, 0.12f, {0.001f, 0.05f, 0.3f, 0.04f}, 0, 0, 0.9f}.Play(out, 0);
    NoiseSweep{Pass::Band, 2000.0f, 1500.0f, 1.5f, 0.03f, {0.0005f, 0.01f, 0.0f, 0.01f}, 0.6f}.Play(out, 0, rng);
    // Four chirps at 0.15, 0.30, 0.45 and 0.60 s alternate between 1800 and 1500 Hz, as if two
    // birds were circling. Each lasts 0.1 s, so there are 0.05 s of silence between them and the
    // last ends at 0.7 s.
    for (int k = 0; k < 4; ++k) {
        const float hz = k % 2 == 0 ? 1800.0f : 1500.0f;
        ToneSweep{Waveform::Triangle, hz, hz * 1.1f, 0.1f, {0.01f, 0.04f, 0.5f, 0.04f}, 25.0f, 0.03f, 0.35f}.Play(
            out, out.At(0.15f + 0.15f * k));
    }
    return out.Samples();
}

// Noise and tone both sink over almost the whole clip, the noise from 3000 to 200 Hz, so
// brightness drains out of the sound. The sustain of 0.6 keeps them present until the release.
std::vector<float> BuffBlind(Rng& rng) {
    MixBuffer out = OneShot(0.7f);
    NoiseSweep{Pass::Band, 3000.0f, 200.0f, 1.5f, 0.65f, {0.05f, 0.2f, 0.6f, 0.2f}, 1.0f}.Play(out, 0, rng);
    ToneSweep{Waveform::Sine, 400.0f, 100.0f, 0.6f, {0.05f, 0.2f, 0.6f, 0.2f}, 0, 0, 0.3f}.Play(out, 0);
    return out.Samples();
}

// Two notes rising by a fifth; the first is held 0.01 s into the second, so they join without a
// gap.
std::vector<float> BuffRemove(Rng&) {
    MixBuffer out = OneShot(0.5f);
    PlayPhrase(out, presets::MusicBox(), {{0.0f, "G5", 0.1f}, {0.09f, "D6", 0.25f}});
    return out.Samples();
}

// The held C6 of the fanfare ends at 0.79 s, and the short silence before 0.9 s sets off the full
// chord. Bass and low tom enter with the C6 at 0.39 s and again with the chord, so those start
// times have to move together.
std::vector<float> StageClear(Rng& rng) {
    MixBuffer out = OneShot(2.6f);
    const Instrument brass = presets::Brass();
    // Ta-ta-ta-taaa, then the full chord.
    PlayPhrase(out, brass, {{0.0f, "C5", 0.11f}, {0.13f, "E5", 0.11f}, {0.26f, "G5", 0.11f}, {0.39f, "C6", 0.4f}}, 0.9f);
    // Four notes sound at once here, so the phrase is played at 0.6 instead of the 0.9 used for
    // single notes.
    PlayPhrase(out, brass, {{0.9f, "C5", 1.1f}, {0.9f, "E5", 1.1f}, {0.9f, "G5", 1.1f}, {0.9f, "C6", 1.1f}}, 0.6f);
    PlayPhrase(out, presets::SoftBass(), {{0.39f, "C3", 0.4f}, {0.9f, "C2", 1.1f}}, 0.8f);
    PlayPhrase(out, presets::CrystalBell(),
               {{0.95f, "G5", 0.2f}, {1.02f, "C6", 0.2f}, {1.09f, "E6", 0.2f}, {1.16f, "G6", 0.2f}, {1.23f, "C7", 0.5f}}, 0.4f);
    PlayDrum(out, out.At(0.39f), Drum::TomLow, 0.9f, rng);
    PlayDrum(out, out.At(0.9f), Drum::TomLow, 1.0f, rng);
    PlayDrum(out, out.At(0.9f), Drum::OpenHat, 0.6f, rng);
    // The chord is released at 2.0 s, which leaves 0.6 s of buffer for repeats at 0.18 s spacing.
    // The echo has to follow the drums to include them.
    ApplyEcho(out, 0.18f, 0.3f, 0.2f);
    return out.Samples();
}

// The lead steps down by semitones from G4 to E4 over a held C minor chord. The short notes leave
// 0.07 s between them, and the last one is held for 0.9 s to let the phrase settle.
std::vector<float> StageGameOver(Rng&) {
    MixBuffer out = OneShot(2.6f);
    Instrument voice = presets::SoftLead();
    voice.vibratoCents = 30.0f;
    // With this delay a note of 0.35 s has hardly any time left to waver, so the vibrato is mostly
    // heard on the long last note.
    voice.vibratoDelay = 0.25f;
    PlayPhrase(out, voice, {{0.0f, "G4", 0.35f}, {0.42f, "F#4", 0.35f}, {0.84f, "F4", 0.35f}, {1.26f, "E4", 0.9f}}, 0.9f);
    PlayPhrase(out, presets::WarmPad(), {{0.0f, "C3", 1.9f}, {0.0f, "G3", 1.9f}, {0.0f, "Eb3", 1.9f}}, 0.4f);
    return out.Samples();
}

std::vector<float> StageTimeWarning(Rng&) {
    MixBuffer out = OneShot(0.45f);
    // Built from a plain instrument, not a preset. The filter at 3000 Hz takes the harshest edge
    // off the square, and a sustain of 0.8 keeps each beep flat like an alarm. The second beep is
    // released at 0.3 s.
    Instrument beep;
    beep.wave = Waveform::Square;
    beep.cutoffHz = 3000.0f;
    beep.envelope = {0.003f, 0.05f, 0.8f, 0.03f};
    PlayPhrase(out, beep, {{0.0f, "A5", 0.1f}, {0.2f, "A5", 0.1f}});
    return out.Samples();
}

std::vector<float> UIClick(Rng& rng) {
    MixBuffer out = OneShot(0.05f);
    ToneSweep{Waveform::Sine, 1500.0f, 900.0f, 0.035f, {0.0005f, 0.01f, 0.2f, 0.015f}, 0, 0, 0.9f}.Play(out, 0);
    // Start and end frequency are the same, so the filter stands still; in 0.01 s a sweep could
    // not be heard.
    NoiseSweep{Pass::High, 5000.0f, 5000.0f, 0.7f, 0.01f, {0.0005f, 0.004f, 0.0f, 0.004f}, 0.3f}.Play(out, 0, rng);
    return out.Samples();
}

// Both layers run in step an octave apart, 400 to 900 Hz and 800 to 1800 Hz, so the triangle only
// colours the sine. The rise signals opening, and UIClose answers with a fall.
std::vector<float> UIPopUp(Rng&) {
    MixBuffer out = OneShot(0.2f);
    ToneSweep{Waveform::Sine, 400.0f, 900.0f, 0.15f, {0.005f, 0.06f, 0.5f, 0.05f}, 0, 0, 0.8f}.Play(out, 0);
    ToneSweep{Waveform::Triangle, 800.0f, 1800.0f, 0.15f, {0.005f, 0.06f, 0.3f, 0.05f}, 0, 0, 0.2f}.Play(out, 0);
    return out.Samples();
}

// The counterpart of UIPopUp: close to the same pitch range travelled downwards, a little shorter
// and with a single layer.
std::vector<float> UIClose(Rng&) {
    MixBuffer out = OneShot(0.18f);
    ToneSweep{Waveform::Sine, 800.0f, 350.0f, 0.14f, {0.005f, 0.05f, 0.5f, 0.05f}, 0, 0, 0.8f}.Play(out, 0);
    return out.Samples();
}

std::vector<float> UpgradeSuccess(Rng& rng) {
    MixBuffer out = OneShot(1.2f);
    // The hammer on the tool, then the tool shines.
    Instrument anvil;
    // A ratio that is not a whole number gives the clang of struck metal, as in TrapHit.
    anvil.fmRatio = 2.76f;
    anvil.fmIndex = 3.0f;
    anvil.fmIndexDecay = 0.08f;
    anvil.envelope = {0.001f, 0.25f, 0.0f, 0.05f};
    // The strike is at C6, so the anvil is in tune with the C major run that follows at 0.15 s.
    anvil.Play(out, 0, 0.15f, 1046.5f, 0.7f);
    NoiseSweep{Pass::High, 4000.0f, 3000.0f, 0.7f, 0.02f, {0.0005f, 0.008f, 0.0f, 0.008f}, 0.5f}.Play(out, 0, rng);
    Instrument chime = presets::ChipLead();
    chime.envelope = {0.002f, 0.08f, 0.6f, 0.1f};
    PlayPhrase(out, chime,
               {{0.15f, "C5", 0.06f}, {0.22f, "E5", 0.06f}, {0.29f, "G5", 0.06f}, {0.36f, "C6", 0.06f}, {0.43f, "E6", 0.3f}});
    // The two bells enter with the last chime note, E6; together they complete a C major chord on
    // the final beat.
    PlayPhrase(out, presets::CrystalBell(), {{0.43f, "C6", 0.3f}, {0.43f, "G6", 0.3f}}, 0.5f);
    return out.Samples();
}

// The second note lies a tritone below the first, an interval that sounds unresolved. Two squares
// 30 cents apart beat against each other and make the buzzer rough, and the filter keeps it dull.
std::vector<float> UpgradeFail(Rng&) {
    MixBuffer out = OneShot(0.6f);
    Instrument buzzer;
    buzzer.wave = Waveform::Square;
    buzzer.voices = 2;
    buzzer.detuneCents = 30.0f;
    buzzer.cutoffHz = 1600.0f;
    buzzer.envelope = {0.005f, 0.05f, 0.8f, 0.06f};
    PlayPhrase(out, buzzer, {{0.0f, "Eb4", 0.17f}, {0.21f, "A3", 0.28f}});
    return out.Samples();
}

std::vector<float> StoryType(Rng&) {
    // Fires every 33 ms while story text types out, so it must be over before the next letter.
    MixBuffer out = OneShot(0.03f);
    // The envelope's attack, decay and release take 0.021 s of the 0.025 s tone, and the buffer
    // stops at 0.03 s. Lengthening either must keep the clip under the 33 ms interval.
    ToneSweep{Waveform::Triangle, 1250.0f, 1100.0f, 0.025f, {0.001f, 0.008f, 0.3f, 0.012f}, 0, 0, 1.0f}.Play(out, 0);
    return out.Samples();
}

// The pad holds a D major seventh chord while the bells climb through the same notes and on to D6
// and F#6, so the run stays in harmony throughout. The noise swells slowly over 0.3 s and stays
// very quiet. The echo comes last to cover all three layers.
std::vector<float> EndingCardGet(Rng& rng) {
    MixBuffer out = OneShot(1.8f);
    PlayPhrase(out, presets::GlassPad(), {{0.0f, "D4", 1.0f}, {0.0f, "F#4", 1.0f}, {0.0f, "A4", 1.0f}, {0.0f, "C#5", 1.0f}},
               0.5f);
    PlayPhrase(out, presets::CrystalBell(),
               {{0.1f, "D5", 0.2f}, {0.2f, "F#5", 0.2f}, {0.3f, "A5", 0.2f}, {0.4f, "C#6", 0.2f}, {0.5f, "D6", 0.3f}, {0.6f, "F#6", 0.5f}},
               0.6f);
    NoiseSweep{Pass::High, 6000.0f, 9000.0f, 0.7f, 1.0f, {0.3f, 0.3f, 0.4f, 0.4f}, 0.08f}.Play(out, 0, rng);
    ApplyEcho(out, 0.15f, 0.35f, 0.3f);
    return out.Samples();
}

// The array order is the catalogue order handed to callers. Fields are positional: name, music
// flag, loop flag, peak, renderer. The loop flag must agree with how the renderer builds its
// buffer; only Tracer_Rumble sets it, and only TracerRumble makes a looping one. The peaks set how
// loud effects are against each other, so the story tick at 0.35 sits far below the breaking tile
// at 0.8.
const std::array kEffects = {
    SoundRecipe{"Player_Dig", false, false, 0.7f, PlayerDig},
    SoundRecipe{"Player_Attack", false, false, 0.6f, PlayerAttack},
    SoundRecipe{"Player_Hurt", false, false, 0.75f, PlayerHurt},
    SoundRecipe{"Player_Bump", false, false, 0.6f, PlayerBump},
    SoundRecipe{"Player_Die", false, false, 0.7f, PlayerDie},
    SoundRecipe{"Player_Heal", false, false, 0.6f, PlayerHeal},
    SoundRecipe{"Player_Respawn", false, false, 0.65f, PlayerRespawn},
    SoundRecipe{"Creature_Hurt", false, false, 0.7f, CreatureHurt},
    SoundRecipe{"Creature_Death", false, false, 0.7f, CreatureDeath},
    SoundRecipe{"Creature_Dig", false, false, 0.5f, CreatureDig},
    SoundRecipe{"MapTile_Hit", false, false, 0.55f, MapTileHit},
    SoundRecipe{"MapTile_Break", false, false, 0.8f, MapTileBreak},
    SoundRecipe{"Item_PickUp", false, false, 0.55f, ItemPickUp},
    SoundRecipe{"TimeCapsule_Open", false, false, 0.7f, TimeCapsuleOpen},
    SoundRecipe{"Fluid_Lava", false, false, 0.55f, FluidLava},
    SoundRecipe{"Trap_Hit", false, false, 0.75f, TrapHit},
    SoundRecipe{"Tracer_Rumble", false, true, 0.7f, TracerRumble},
    SoundRecipe{"Lasor_Shot", false, false, 0.55f, LasorShot},
    SoundRecipe{"Buff_Burn", false, false, 0.6f, BuffBurn},
    SoundRecipe{"Buff_Freeze", false, false, 0.55f, BuffFreeze},
    SoundRecipe{"Buff_Shock", false, false, 0.6f, BuffShock},
    SoundRecipe{"Buff_Despair", false, false, 0.55f, BuffDespair},
    SoundRecipe{"Buff_Poison", false, false, 0.55f, BuffPoison},
    SoundRecipe{"Buff_Stun", false, false, 0.6f, BuffStun},
    SoundRecipe{"Buff_Blind", false, false, 0.55f, BuffBlind},
    SoundRecipe{"Buff_Remove", false, false, 0.5f, BuffRemove},
    SoundRecipe{"Stage_Clear", false, false, 0.8f, StageClear},
    SoundRecipe{"Stage_GameOver", false, false, 0.7f, StageGameOver},
    SoundRecipe{"Stage_TimeWarning", false, false, 0.5f, StageTimeWarning},
    SoundRecipe{"UI_Click", false, false, 0.5f, UIClick},
    SoundRecipe{"UI_PopUp", false, false, 0.5f, UIPopUp},
    SoundRecipe{"UI_Close", false, false, 0.45f, UIClose},
    SoundRecipe{"Upgrade_Success", false, false, 0.7f, UpgradeSuccess},
    SoundRecipe{"Upgrade_Fail", false, false, 0.6f, UpgradeFail},
    SoundRecipe{"Story_Type", false, false, 0.35f, StoryType},
    SoundRecipe{"EndingCard_Get", false, false, 0.7f, EndingCardGet},
};

}  // namespace

// The span points into the static array above, so it owns nothing and stays valid after the call.
std::span<const SoundRecipe> EffectRecipes() { return kEffects; }

}  // namespace content::synth
