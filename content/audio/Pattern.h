#pragma once
#include <string>
#include <vector>

namespace content::synth {

/// One sounding step of a pattern: what to play, on which step, for how many steps.
struct StepEvent {
    int step = 0;         ///< first step, counted from the pattern's start
    int length = 1;       ///< steps it is held
    std::string symbol;   ///< what the pattern wrote: a note name, a chord degree or a drum mark
    bool accent = false;  ///< written with a leading '>'
};

/// Reads a pattern written bar by bar, one string per bar, words separated by spaces. A word is
/// a symbol held one step, or `symbol:n` held n steps; `>` before a symbol accents it; `.` (or
/// `.:n`) is a rest; `-` (or `-:n`) holds the previous symbol longer. Every bar must add up to
/// `stepsPerBar`. Throws std::invalid_argument naming the bar and word when it does not.
///   {"D5:4 F5:2 A5:2 . A5 - G5:2 F5:4"}
std::vector<StepEvent> ParseSteps(const std::vector<std::string>& bars, int stepsPerBar);

}  // namespace content::synth
