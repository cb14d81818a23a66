#include "content/audio/Pitch.h"

#include <cmath>
#include <stdexcept>
#include <string>

namespace content::synth {
namespace {

/// Semitones above C of the letters A to G.
constexpr int kLetterClass[7] = {9, 11, 0, 2, 4, 5, 7};

}  // namespace

float MidiToHz(float midi) { return 440.0f * std::exp2((midi - 69.0f) / 12.0f); }

int ParsePitchClass(std::string_view text, int& used) {
    if (text.empty() || text[0] < 'A' || text[0] > 'G')
        throw std::invalid_argument("\"" + std::string(text) + "\" does not start with a note letter A-G");
    int pitchClass = kLetterClass[text[0] - 'A'];
    used = 1;
    while (used < static_cast<int>(text.size()) && (text[used] == '#' || text[used] == 'b')) {
        pitchClass += text[used] == '#' ? 1 : -1;
        ++used;
    }
    return ((pitchClass % 12) + 12) % 12;
}

int ParseNoteName(std::string_view text) {
    int used = 0;
    ParsePitchClass(text, used);  // validates the letter and accidentals
    // The octave belongs to the written letter, so "Cb4" is B3 and "B#3" is C4, as musicians read it.
    int semitones = kLetterClass[text[0] - 'A'];
    for (int i = 1; i < used; ++i) semitones += text[i] == '#' ? 1 : -1;
    std::string_view octaveText = text.substr(used);
    const bool negative = !octaveText.empty() && octaveText[0] == '-';
    if (negative) octaveText.remove_prefix(1);
    if (octaveText.empty() || octaveText.size() > 2)
        throw std::invalid_argument("note \"" + std::string(text) + "\" needs an octave number after the letter");
    int octave = 0;
    for (const char c : octaveText) {
        if (c < '0' || c > '9')
            throw std::invalid_argument("note \"" + std::string(text) + "\" has a bad octave number");
        octave = octave * 10 + (c - '0');
    }
    if (negative) octave = -octave;
    return (octave + 1) * 12 + semitones;
}

}  // namespace content::synth
