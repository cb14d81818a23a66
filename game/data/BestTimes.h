#pragma once
// The best clear time of each stage for each character, kept in a small file of its own beside
// the account's records ("BestTimes_{nickname}.json" in the data folder), so the player file
// keeps its form. A file that cannot be read is left exactly as it is and reported; no time is
// recorded over it.
#include <cstdint>
#include <string>

/// What one clear did to the record.
struct BestTimeResult {
    /// The clear's time was written (a first time or a better one).
    bool recorded = false;
    /// A record stood before and this clear beat it.
    bool beaten = false;
    /// A record stood before this clear.
    bool hadRecord = false;
    /// The best time now (this clear's when recorded), seconds.
    float best = 0.0f;
    /// The record that stood before, seconds (when hadRecord).
    float previous = 0.0f;
    /// Why nothing could be read or written (the file is named); empty when all went well.
    std::string problem;
};

namespace BestTimes {
/// The file of an account (the nickname must be one the saved files accept).
std::string FilePathOf(const std::string& nickName);
/// Compares a clear with the stored best of that stage and character and keeps the better.
BestTimeResult Record(const std::string& nickName, int32_t stage, int32_t character, float seconds);
/// The stored best, or a negative number when there is none (or the file cannot be read).
float Best(const std::string& nickName, int32_t stage, int32_t character);
}  // namespace BestTimes
