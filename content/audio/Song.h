#pragma once
#include <string>
#include <vector>

#include "content/audio/Chord.h"
#include "content/audio/Drum.h"
#include "content/audio/Instrument.h"
#include "content/audio/MixBuffer.h"
#include "content/audio/Noise.h"

namespace content::synth {

/// Tempo and shape of a loop. The grid is steps: four to a beat, so a 4/4 bar has 16.
struct SongTiming {
    float bpm = 120.0f;    ///< beats per minute
    int beatsPerBar = 4;   ///< 4 for 4/4, 3 for a waltz
    int stepsPerBeat = 4;  ///< 4 makes a step a sixteenth note
    int bars = 8;          ///< length of the loop

    int StepsPerBar() const { return beatsPerBar * stepsPerBeat; }
    int TotalSteps() const { return bars * StepsPerBar(); }
    float StepSeconds() const { return 60.0f / (bpm * static_cast<float>(stepsPerBeat)); }
    float BeatSeconds() const { return 60.0f / bpm; }
};

/// Echo sent from one part of a song, timed in beats so it sits on the groove.
struct EchoSend {
    float wet = 0.0f;        ///< level of the repeats; 0 means no echo
    float feedback = 0.35f;  ///< each repeat this much softer
    float beats = 0.75f;     ///< delay; a dotted eighth by default
};

/// A tiny step sequencer: a song is built part by part (melody, bass, arpeggio, pad, drums),
/// each written as step patterns over a chord progression, and rendered into one looping
/// buffer. Patterns shorter than the song repeat. Notes that ring past the last bar wrap onto
/// the first, so the loop plays on without a seam.
class Song {
public:
    /// `chordBars`: one entry per bar (see ChordProgression); it sets the song's length. `rng`
    /// (the clip's own generator) feeds the drums' noise and must outlive the song.
    Song(const std::string& name, SongTiming timing, const std::vector<std::string>& chordBars, Rng& rng);

    /// A line of written notes ("E5:4 G5:2 ...").
    void Melody(const Instrument& voice, const std::vector<std::string>& bars, float gain, EchoSend echo = {});
    /// A line of chord tones ("0:2 2:2 0':4": root, fifth, root an octave up), following the
    /// harmony; degree 0 is the root of the chord sounding at each note's start, counted from
    /// `octave`. A trailing ' raises a note an octave, a trailing , lowers it.
    void ChordLine(const Instrument& voice, const std::vector<std::string>& bars, int octave, float gain,
                   EchoSend echo = {});
    /// Every chord held for its whole length, voiced close above MIDI note `low`.
    void Pad(const Instrument& voice, int low, float gain);
    /// One drum: "x" a full hit, "o" a soft one, ">x" an accented one.
    void Drums(Drum drum, const std::vector<std::string>& bars, float gain);

    /// The finished loop (float samples, not yet levelled).
    std::vector<float> Finish();

    const SongTiming& Timing() const { return timing_; }

private:
    std::vector<std::string> Expand(const std::vector<std::string>& bars) const;
    long StepSample(int step) const;
    void Send(MixBuffer& part, float gain, const EchoSend& echo);

    std::string name_;
    SongTiming timing_;
    ChordProgression chords_;
    MixBuffer master_;
    Rng& rng_;
};

}  // namespace content::synth
