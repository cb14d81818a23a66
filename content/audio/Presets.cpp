/*
 * Builds each voice from a default Instrument and overrides just the settings that give it its
 * character, so whatever a function leaves out follows the Instrument defaults. Voices are
 * returned by value, which lets a caller adjust its own copy, as some effects do with vibrato and
 * envelopes, without changing the rack. Envelopes are written as attack, decay, sustain, release:
 * times in seconds, sustain as a level.
 */
#include "content/audio/Presets.h"

namespace content::synth::presets {

// Zero sustain lets a note die away over its 1.1 s decay even while it is still held.
Instrument MusicBox() {
    Instrument v;
    v.fmRatio = 4.0f;
    v.fmIndex = 1.6f;
    v.fmIndexDecay = 0.35f;
    v.envelope = {0.002f, 1.1f, 0.0f, 0.25f};
    return v;
}

// The ratio of 3.5 is not whole, so FM puts partials between the harmonics, unlike MusicBox with
// its ratio of 4.
Instrument CrystalBell() {
    Instrument v;
    v.fmRatio = 3.5f;
    v.fmIndex = 2.2f;
    v.fmIndexDecay = 0.6f;
    v.envelope = {0.002f, 1.8f, 0.0f, 0.5f};
    return v;
}

Instrument ElectricPiano() {
    Instrument v;
    v.fmRatio = 1.0f;
    v.fmIndex = 1.4f;
    v.fmIndexDecay = 0.5f;
    v.envelope = {0.004f, 1.2f, 0.25f, 0.2f};
    return v;
}

Instrument SoftLead() {
    Instrument v;
    v.wave = Waveform::Triangle;
    v.voices = 2;
    v.detuneCents = 8.0f;
    v.vibratoHz = 5.0f;
    v.vibratoCents = 14.0f;
    v.envelope = {0.02f, 0.25f, 0.8f, 0.12f};
    v.cutoffHz = 3200.0f;
    return v;
}

Instrument ChipLead() {
    Instrument v;
    v.wave = Waveform::Pulse;
    v.pulseWidth = 0.25f;
    v.vibratoHz = 6.0f;
    v.vibratoCents = 18.0f;
    v.vibratoDelay = 0.15f;
    v.envelope = {0.004f, 0.12f, 0.7f, 0.06f};
    v.cutoffHz = 3600.0f;
    v.gain = 0.6f;
    return v;
}

Instrument SquareLead() {
    Instrument v;
    v.wave = Waveform::Square;
    v.envelope = {0.003f, 0.15f, 0.6f, 0.08f};
    v.cutoffHz = 2200.0f;
    v.cutoffEnvHz = 2400.0f;
    v.cutoffEnvDecay = 0.15f;
    v.gain = 0.6f;
    return v;
}

Instrument Flute() {
    Instrument v;
    v.wave = Waveform::Triangle;
    v.vibratoHz = 4.5f;
    v.vibratoCents = 12.0f;
    v.vibratoDelay = 0.25f;
    v.envelope = {0.06f, 0.3f, 0.85f, 0.2f};
    v.cutoffHz = 2000.0f;
    return v;
}

// Most of the brightness comes from the filter envelope: its 3200 Hz amount is over six times the
// 500 Hz cutoff and fades with a 0.18 s decay.
Instrument Pluck() {
    Instrument v;
    v.wave = Waveform::Saw;
    v.envelope = {0.002f, 0.6f, 0.0f, 0.1f};
    v.cutoffHz = 500.0f;
    v.cutoffEnvHz = 3200.0f;
    v.cutoffEnvDecay = 0.18f;
    v.resonance = 0.9f;
    v.gain = 0.8f;
    return v;
}

Instrument SawBass() {
    Instrument v;
    v.wave = Waveform::Saw;
    v.envelope = {0.004f, 0.3f, 0.6f, 0.06f};
    v.cutoffHz = 320.0f;
    v.cutoffEnvHz = 900.0f;
    v.cutoffEnvDecay = 0.12f;
    v.resonance = 1.1f;
    v.subOctave = 0.3f;
    return v;
}

Instrument SoftBass() {
    Instrument v;
    v.wave = Waveform::Triangle;
    v.envelope = {0.01f, 0.3f, 0.7f, 0.1f};
    v.cutoffHz = 900.0f;
    v.subOctave = 0.35f;
    return v;
}

// The attack takes 0.45 s, so shorter notes end before reaching full level; BuffDespair replaces
// the envelope for its short chord.
Instrument WarmPad() {
    Instrument v;
    v.wave = Waveform::Saw;
    v.voices = 3;
    v.detuneCents = 16.0f;
    v.envelope = {0.45f, 0.6f, 0.8f, 0.7f};
    v.cutoffHz = 1100.0f;
    return v;
}

Instrument GlassPad() {
    Instrument v;
    v.wave = Waveform::Triangle;
    v.voices = 3;
    v.detuneCents = 12.0f;
    v.envelope = {0.6f, 0.8f, 0.85f, 0.9f};
    v.cutoffHz = 3000.0f;
    return v;
}

Instrument Brass() {
    Instrument v;
    v.wave = Waveform::Saw;
    v.voices = 2;
    v.detuneCents = 7.0f;
    v.envelope = {0.03f, 0.25f, 0.75f, 0.18f};
    v.cutoffHz = 900.0f;
    v.cutoffEnvHz = 2400.0f;
    v.cutoffEnvDecay = 0.3f;
    v.vibratoHz = 5.5f;
    v.vibratoCents = 8.0f;
    v.vibratoDelay = 0.3f;
    return v;
}

}  // namespace content::synth::presets
