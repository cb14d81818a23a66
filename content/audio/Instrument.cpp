#include "content/audio/Instrument.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

#include "content/audio/Filter.h"
#include "content/audio/SynthConstants.h"

namespace content::synth {
namespace {

/// How many samples a swept filter keeps the same coefficients: the sweep is slow next to this.
constexpr int kFilterUpdateSamples = 8;

/// exp2(cents / 1200) is 1 + cents * ln2 / 1200 to well under a cent for vibrato depths.
constexpr float kCentToRatio = 0.000577623f;

/// The oscillators of one note: `voices` unison copies, plus the FM and sub-octave phases.
struct NoteOscillators {
    float hz;
    std::vector<Oscillator> unison;
    std::vector<float> ratios;
    float carrierPhase = 0.0f;
    float modulatorPhase = 0.0f;
    float subPhase = 0.0f;
};

}  // namespace

void Instrument::Play(MixBuffer& out, long start, float gateSeconds, float hz, float velocity) const {
    PlayChord(out, start, gateSeconds, {hz}, velocity);
}

void Instrument::PlayChord(MixBuffer& out, long start, float gateSeconds, const std::vector<float>& hz,
                           float velocity) const {
    const int rate = out.SampleRate();
    const long length = out.At(envelope.Length(gateSeconds));
    const int voiceCount = std::max(1, voices);
    const float invRate = 1.0f / static_cast<float>(rate);
    if (length <= 0 || hz.empty()) return;

    std::vector<NoteOscillators> notes;
    for (const float noteHz : hz) {
        NoteOscillators note{noteHz, {}, {}};
        for (int v = 0; v < voiceCount; ++v) {
            // Unison voices spread evenly across the detune and start at different phases, so
            // they beat gently instead of adding up into one loud click at the note's start.
            const float spread = voiceCount == 1 ? 0.0f : (static_cast<float>(v) / (voiceCount - 1) - 0.5f);
            note.ratios.push_back(std::exp2(spread * detuneCents / 1200.0f));
            note.unison.emplace_back(wave, pulseWidth, static_cast<float>(v) / voiceCount);
        }
        notes.push_back(std::move(note));
    }
    const float voiceGain = 1.0f / std::sqrt(static_cast<float>(voiceCount));

    StateVariableFilter filter;
    const bool filtered = cutoffHz > 0.0f;
    if (filtered) filter.Set(cutoffHz + cutoffEnvHz, resonance, rate);
    AdsrStepper level(envelope, gateSeconds, rate);
    // The FM depth and the filter's pluck both fall exponentially; a per-sample factor saves an exp().
    const float fmFall = std::exp(-6.9f * invRate / std::max(fmIndexDecay, 1e-4f));
    const float cutoffFall = std::exp(-6.9f * invRate / std::max(cutoffEnvDecay, 1e-4f));
    float index = fmIndex / kTwoPi;  // in cycles, as SineOfPhase takes them
    float cutoffBoost = cutoffEnvHz;

    std::vector<float> rendered(static_cast<size_t>(length), 0.0f);
    long used = 0;
    for (long i = 0; i < length && !level.Done(); ++i, ++used) {
        const float t = static_cast<float>(i) * invRate;
        const float envelopeLevel = level.Next();
        float bend = 1.0f;
        if (vibratoCents > 0.0f) {
            const float depth = std::clamp((t - vibratoDelay) / 0.3f, 0.0f, 1.0f) * vibratoCents;
            bend += kCentToRatio * depth * SineOfPhase(vibratoHz * t);
        }

        float sample = 0.0f;
        for (NoteOscillators& note : notes) {
            const float pitch = note.hz * bend;
            if (fmRatio > 0.0f) {
                sample += SineOfPhase(note.carrierPhase + index * SineOfPhase(note.modulatorPhase));
                note.carrierPhase += pitch * invRate;
                note.modulatorPhase += pitch * fmRatio * invRate;
                if (note.carrierPhase >= 1.0f) note.carrierPhase -= 1.0f;
                if (note.modulatorPhase >= 1.0f) note.modulatorPhase -= 1.0f;
            } else {
                float unison = 0.0f;
                for (int v = 0; v < voiceCount; ++v)
                    unison += note.unison[static_cast<size_t>(v)].Next(pitch * note.ratios[static_cast<size_t>(v)], rate);
                sample += unison * voiceGain;
            }
            if (subOctave > 0.0f) {
                sample += subOctave * SineOfPhase(note.subPhase);
                note.subPhase += 0.5f * pitch * invRate;
                if (note.subPhase >= 1.0f) note.subPhase -= 1.0f;
            }
        }
        index *= fmFall;
        if (filtered) {
            if (cutoffEnvHz > 0.0f && i % kFilterUpdateSamples == 0) filter.Set(cutoffHz + cutoffBoost, resonance, rate);
            cutoffBoost *= cutoffFall;
            sample = filter.Process(sample).low;
        }
        rendered[static_cast<size_t>(i)] = sample * envelopeLevel;
    }
    out.AddSpan(start, rendered.data(), used, velocity * gain);
}

}  // namespace content::synth
