/*
 * Turns the words of each bar into timed events, moving a step cursor along by each word's length.
 * Notes append an event, rests only move the cursor, and holds lengthen the last event in place.
 * Each bar must fill its steps exactly, so events come out in rising step order and no bar can
 * shift the ones after it.
 */
#include "content/audio/Pattern.h"

#include <cstddef>
#include <sstream>
#include <stdexcept>

namespace content::synth {
namespace {

// The limit of 1000 is tested before the next digit is multiplied in, so the int cannot overflow:
// "10009" is the largest value that passes. A bad character gives -1, rejected below along with 0
// and empty text.
int ParseLength(const std::string& word, const std::string& text, int bar) {
    int value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9' || value > 1000) {
            value = -1;
            break;
        }
        value = value * 10 + (c - '0');
    }
    if (text.empty() || value <= 0)
        throw std::invalid_argument("bar " + std::to_string(bar + 1) + ": \"" + word + "\" needs a whole number of steps after ':'");
    return value;
}

}  // namespace

std::vector<StepEvent> ParseSteps(const std::vector<std::string>& bars, int stepsPerBar) {
    std::vector<StepEvent> events;
    // Lives outside the bar loop, so a '-' that opens a bar can hold the last note of the bar
    // before.
    bool previousIsNote = false;  // whether '-' has something to hold
    for (size_t bar = 0; bar < bars.size(); ++bar) {
        const int barIndex = static_cast<int>(bar);
        int step = barIndex * stepsPerBar;
        std::istringstream words(bars[bar]);
        for (std::string word; words >> word;) {
            std::string symbol = word;
            int length = 1;
            if (const size_t colon = word.find(':'); colon != std::string::npos) {
                symbol = word.substr(0, colon);
                length = ParseLength(word, word.substr(colon + 1), barIndex);
            }
            if (symbol == ".") {
                previousIsNote = false;
            } else if (symbol == "-") {
                if (!previousIsNote)
                    throw std::invalid_argument("bar " + std::to_string(bar + 1) + ": '-' has no note before it to hold");
                // previousIsNote is set only after a push_back, so events is not empty here. "A5
                // -:3" gives one event of length 4.
                events.back().length += length;
            } else {
                StepEvent event;
                event.step = step;
                event.length = length;
                event.accent = symbol.size() > 1 && symbol[0] == '>';
                event.symbol = event.accent ? symbol.substr(1) : symbol;
                if (event.symbol.empty() || event.symbol == ">")
                    throw std::invalid_argument("bar " + std::to_string(bar + 1) + ": \"" + word + "\" has nothing to play");
                events.push_back(event);
                previousIsNote = true;
            }
            step += length;
        }
        const int used = step - barIndex * stepsPerBar;
        if (used != stepsPerBar)
            throw std::invalid_argument("bar " + std::to_string(bar + 1) + " \"" + bars[bar] + "\" lasts " + std::to_string(used) +
                                        " steps; a bar has " + std::to_string(stepsPerBar));
    }
    return events;
}

}  // namespace content::synth
