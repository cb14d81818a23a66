/*
 * Turns chord symbols into roots and intervals, turns those into MIDI notes, and lays a song's
 * bars out on a grid of steps. The ChordProgression constructor parses each word of each bar
 * through ParseChord and fills two tables in step: the list of changes and, for each step, an
 * index into that list. At then finds a chord by plain lookup, without parsing again.
 */
#include "content/audio/Chord.h"

#include <algorithm>
#include <cstddef>
#include <sstream>
#include <stdexcept>

#include "content/audio/Pitch.h"

namespace content::synth {

int Chord::Tone(int degree, int octave) const {
    const int count = static_cast<int>(intervals.size());
    const int base = (octave + 1) * 12 + root;
    // Floor division, so negative degrees step down through the chord below the root.
    const int wraps = degree >= 0 ? degree / count : -((-degree + count - 1) / count);
    // Lands in 0 to count - 1. For a C major triad in octave 4, degree -1 gives wraps -1 and index
    // 2, so the result is 60 - 12 + 7 = 55, the G below the root.
    const int index = degree - wraps * count;
    return base + 12 * wraps + intervals[static_cast<size_t>(index)];
}

std::vector<int> Chord::Voicing(int low) const {
    std::vector<int> notes;
    for (const int interval : intervals) {
        int note = root + interval;
        while (note < low) note += 12;
        while (note >= low + 12) note -= 12;
        notes.push_back(note);
    }
    // Folding can break the ascending order: A minor with low 60 yields 69, 60, 64, sorted here to
    // 60, 64, 69.
    std::sort(notes.begin(), notes.end());
    return notes;
}

Chord ParseChord(std::string_view symbol) {
    struct Quality {
        std::string_view suffix;
        std::vector<int> intervals;
    };
    static const Quality kQualities[] = {
        {"", {0, 4, 7}},
        {"m", {0, 3, 7}},
        {"7", {0, 4, 7, 10}},
        {"m7", {0, 3, 7, 10}},
        {"maj7", {0, 4, 7, 11}},
        {"sus2", {0, 2, 7}},
        {"sus4", {0, 5, 7}},
        {"dim", {0, 3, 6}},
        {"add9", {0, 4, 7, 14}},
    };
    int used = 0;
    Chord chord;
    try {
        chord.root = ParsePitchClass(symbol, used);
    } catch (const std::invalid_argument&) {
        throw std::invalid_argument("chord \"" + std::string(symbol) + "\" does not start with a note letter A-G");
    }
    const std::string_view suffix = symbol.substr(static_cast<size_t>(used));
    // The whole remainder must match, so "m7" is never taken for "m" and the table's order doesn't
    // matter.
    for (const Quality& quality : kQualities) {
        if (quality.suffix == suffix) {
            chord.intervals = quality.intervals;
            return chord;
        }
    }
    throw std::invalid_argument("chord \"" + std::string(symbol) + "\" has an unknown quality \"" + std::string(suffix) +
                                "\" (known: major, m, 7, m7, maj7, sus2, sus4, dim, add9)");
}

ChordProgression::ChordProgression(const std::vector<std::string>& bars, int stepsPerBar) {
    if (bars.empty()) throw std::invalid_argument("a chord progression needs at least one bar");
    for (size_t bar = 0; bar < bars.size(); ++bar) {
        std::istringstream words(bars[bar]);
        std::vector<std::string> symbols;
        for (std::string word; words >> word;) symbols.push_back(word);
        const int count = static_cast<int>(symbols.size());
        // The zero test comes first because count is the divisor. With 16 steps, two chords get 8
        // each, while three are rejected.
        if (count == 0 || stepsPerBar % count != 0)
            throw std::invalid_argument("chord bar " + std::to_string(bar + 1) + " \"" + bars[bar] + "\" must hold " +
                                        "a number of chords that divides its " + std::to_string(stepsPerBar) + " steps");
        for (int k = 0; k < count; ++k) {
            const int length = stepsPerBar / count;
            changes_.push_back({static_cast<int>(bar) * stepsPerBar + k * length, length, ParseChord(symbols[static_cast<size_t>(k)])});
            // Repeats the index of the change just added, once per step it lasts.
            chordAtStep_.insert(chordAtStep_.end(), static_cast<size_t>(length), static_cast<int>(changes_.size()) - 1);
        }
    }
}

const Chord& ChordProgression::At(int step) const {
    const int total = static_cast<int>(chordAtStep_.size());
    // In C++ the remainder of a negative step is negative or zero, hence the added total: of 32
    // steps, -1 becomes 31.
    const int wrapped = ((step % total) + total) % total;
    return changes_[static_cast<size_t>(chordAtStep_[static_cast<size_t>(wrapped)])].chord;
}

}  // namespace content::synth
