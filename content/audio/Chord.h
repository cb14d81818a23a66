#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace content::synth {

/// A chord as a root and the intervals of its tones above it.
struct Chord {
    int root = 0;                ///< pitch class 0-11, C = 0
    std::vector<int> intervals;  ///< semitones above the root, ascending, starting with 0

    /// MIDI note of chord tone `degree` (0 the root, 1 the next tone up...) counted from the root
    /// in `octave` (C4 = 60 is octave 4). Degrees past the last tone go on an octave higher.
    int Tone(int degree, int octave) const;
    /// The chord's tones folded into the octave starting at MIDI note `low`: a close voicing that
    /// moves little from chord to chord, for pads.
    std::vector<int> Voicing(int low) const;
};

/// Reads a chord symbol: root letter with '#'/'b', then a quality: "" major, "m", "7", "m7",
/// "maj7", "sus2", "sus4", "dim", "add9" ("Am", "Bb", "F#m7", "Cmaj7"). Throws
/// std::invalid_argument naming the symbol when it is not one of these.
Chord ParseChord(std::string_view symbol);

/// The harmony of a song: for each bar, one or more chord symbols separated by spaces, which
/// share the bar evenly ("Bb C" is two beats each in 4/4).
class ChordProgression {
public:
    ChordProgression(const std::vector<std::string>& bars, int stepsPerBar);

    /// The chord sounding at `step` (counted from the song's start; wraps around the song).
    const Chord& At(int step) const;
    /// Steps at which a new chord starts, with the chord and how many steps it lasts.
    struct Change {
        int step;
        int length;
        Chord chord;
    };
    const std::vector<Change>& Changes() const { return changes_; }

private:
    std::vector<Change> changes_;
    std::vector<int> chordAtStep_;  ///< index into changes_ for every step
};

}  // namespace content::synth
