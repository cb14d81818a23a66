#pragma once
#include <string_view>

namespace content::synth {

/// Frequency in hertz of a MIDI note number (69 is A4 = 440 Hz); fractions give cents between.
float MidiToHz(float midi);

/// MIDI note number of a written note: a letter A-G, any number of '#' or 'b', an octave number
/// ("C4" is 60, "F#5" is 78, "Bb3" is 58). Throws std::invalid_argument naming the text when it
/// is not a note.
int ParseNoteName(std::string_view text);

/// Pitch class 0-11 (C = 0) of a letter with accidentals and no octave ("Eb" is 3). Returns the
/// number of characters used in `used`, or throws std::invalid_argument like ParseNoteName.
int ParsePitchClass(std::string_view text, int& used);

}  // namespace content::synth
