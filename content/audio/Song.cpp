/*
 * Turns step patterns into one looping buffer of samples. Each part call repeats its bars to the
 * song's length, parses them into timed events, plays those into a fresh looping buffer as long as
 * the master, and hands that to Send to be mixed in. Chord-based parts take their pitches from the
 * progression built in the constructor. Drum parts draw from the shared generator, so the order of
 * drum calls changes the samples. Finish comes last, because it filters the master in place.
 */
#include "content/audio/Song.h"

#include <cmath>
#include <cstddef>
#include <stdexcept>

#include "content/audio/Echo.h"
#include "content/audio/Filter.h"
#include "content/audio/Pattern.h"
#include "content/audio/Pitch.h"
#include "content/audio/SynthConstants.h"

namespace content::synth {
namespace {

/// Gap left between one note's gate and the next note, so repeated notes are heard as repeats.
constexpr float kArticulationSeconds = 0.012f;

/// Reads a chord degree with its octave marks, e.g. "2", "0'", "1,,". Throws on anything else.
int ChordDegree(const std::string& symbol, const Chord& chord, int octave, const std::string& songName) {
    // Reads an optional minus, then digits, then marks, in that order. "1,," gives degree 1 and
    // shift -2, so the result is chord tone 1 less 24 semitones.
    size_t pos = 0;
    int degree = 0;
    bool negative = false;
    if (pos < symbol.size() && symbol[pos] == '-') {
        negative = true;
        ++pos;
    }
    const size_t digitsStart = pos;
    while (pos < symbol.size() && symbol[pos] >= '0' && symbol[pos] <= '9') degree = degree * 10 + (symbol[pos++] - '0');
    // An empty symbol, or a minus alone, ends up here because no digit was read.
    if (pos == digitsStart)
        throw std::invalid_argument("song \"" + songName + "\": \"" + symbol + "\" is not a chord degree (0, 1, 2... with ' or ,)");
    int shift = 0;
    for (; pos < symbol.size(); ++pos) {
        if (symbol[pos] == '\'')
            ++shift;
        else if (symbol[pos] == ',')
            --shift;
        else
            throw std::invalid_argument("song \"" + songName + "\": \"" + symbol + "\" is not a chord degree (0, 1, 2... with ' or ,)");
    }
    // Marks add up, so ' and , cancel each other; the sign applies to the degree and not to the
    // octave shift.
    return chord.Tone(negative ? -degree : degree, octave) + 12 * shift;
}

}  // namespace

// The member order matters: the bar count is set from `chordBars` before the progression and the
// master buffer are sized from it. Eight 4/4 bars at 120 bpm are 128 steps of 0.125 s, a 16 s
// loop.
Song::Song(const std::string& name, SongTiming timing, const std::vector<std::string>& chordBars, Rng& rng)
    : name_(name),
      timing_([&] {
          timing.bars = static_cast<int>(chordBars.size());
          return timing;
      }()),
      chords_(chordBars, timing_.StepsPerBar()),
      master_(std::lround(timing_.TotalSteps() * timing_.StepSeconds() * kSampleRate), kSampleRate, true),
      rng_(rng) {}

// Two patterns over eight bars alternate; patterns beyond the song's length are dropped. The empty
// check also protects the modulo.
std::vector<std::string> Song::Expand(const std::vector<std::string>& bars) const {
    if (bars.empty()) throw std::invalid_argument("song \"" + name_ + "\": a part needs at least one bar");
    std::vector<std::string> expanded;
    for (int bar = 0; bar < timing_.bars; ++bar) expanded.push_back(bars[static_cast<size_t>(bar) % bars.size()]);
    return expanded;
}

// Rounds from the start of the song each time, so rounding errors do not pile up from step to
// step.
long Song::StepSample(int step) const {
    return std::lround(static_cast<float>(step) * timing_.StepSeconds() * kSampleRate);
}

// The echo is applied to the part before mixing, so parts already in the master stay untouched. At
// 120 bpm, 0.75 beats is a delay of 0.375 s.
void Song::Send(MixBuffer& part, float gain, const EchoSend& echo) {
    if (echo.wet > 0.0f) ApplyEcho(part, echo.beats * timing_.BeatSeconds(), echo.feedback, echo.wet);
    master_.Mix(part, gain);
}

void Song::Melody(const Instrument& voice, const std::vector<std::string>& bars, float gain, EchoSend echo) {
    MixBuffer part(master_.Length(), kSampleRate, true);
    for (const StepEvent& e : ParseSteps(Expand(bars), timing_.StepsPerBar())) {
        int midi = 0;
        try {
            midi = ParseNoteName(e.symbol);
        } catch (const std::invalid_argument& error) {
            throw std::invalid_argument("song \"" + name_ + "\": " + error.what());
        }
        // At 120 bpm a four-step note is held for 0.5 - 0.012 = 0.488 s.
        const float gate = e.length * timing_.StepSeconds() - kArticulationSeconds;
        voice.Play(part, StepSample(e.step), gate, MidiToHz(static_cast<float>(midi)), e.accent ? 1.0f : 0.8f);
    }
    Send(part, gain, echo);
}

void Song::ChordLine(const Instrument& voice, const std::vector<std::string>& bars, int octave, float gain,
                     EchoSend echo) {
    MixBuffer part(master_.Length(), kSampleRate, true);
    for (const StepEvent& e : ParseSteps(Expand(bars), timing_.StepsPerBar())) {
        // The chord is looked up once, at the note's start, so a note held across a chord change
        // keeps its pitch.
        const int midi = ChordDegree(e.symbol, chords_.At(e.step), octave, name_);
        const float gate = e.length * timing_.StepSeconds() - kArticulationSeconds;
        voice.Play(part, StepSample(e.step), gate, MidiToHz(static_cast<float>(midi)), e.accent ? 1.0f : 0.8f);
    }
    Send(part, gain, echo);
}

void Song::Pad(const Instrument& voice, int low, float gain) {
    MixBuffer part(master_.Length(), kSampleRate, true);
    for (const ChordProgression::Change& change : chords_.Changes()) {
        // No articulation gap here: each chord is held right up to the next change.
        const float gate = change.length * timing_.StepSeconds();
        std::vector<float> hz;
        for (const int midi : change.chord.Voicing(low)) hz.push_back(MidiToHz(static_cast<float>(midi)));
        voice.PlayChord(part, StepSample(change.step), gate, hz, 0.6f);
    }
    Send(part, gain, {});
}

void Song::Drums(Drum drum, const std::vector<std::string>& bars, float gain) {
    MixBuffer part(master_.Length(), kSampleRate, true);
    for (const StepEvent& e : ParseSteps(Expand(bars), timing_.StepsPerBar())) {
        // Accents count for "x" only; a soft hit stays at 0.4 before the random spread.
        float velocity = 0.0f;
        if (e.symbol == "x")
            velocity = e.accent ? 1.0f : 0.8f;
        else if (e.symbol == "o")
            velocity = 0.4f;
        else
            throw std::invalid_argument("song \"" + name_ + "\": drum mark \"" + e.symbol + "\" is neither x nor o");
        // A drummer never hits twice alike: a little spread in strength keeps hats from ticking like a clock.
        velocity *= rng_.Range(0.88f, 1.0f);
        PlayDrum(part, StepSample(e.step), drum, velocity, rng_);
    }
    Send(part, gain, {});
}

std::vector<float> Song::Finish() {
    // Take out any offset and the rumble below hearing, without a jump at the seam.
    OnePoleHighPass dcBlock;
    // The filtering happens in place, so a second call would filter the loop again. The caller
    // gets a copy of the samples.
    dcBlock.Set(25.0f, kSampleRate);
    ProcessCircular(master_.Samples(), [&](float x) { return dcBlock.Process(x); });
    return master_.Samples();
}

}  // namespace content::synth
