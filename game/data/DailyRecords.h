#pragma once
// The daily floor: each day (by the calendar in Korea, the same for every player) one floor of
// each chapter is drawn from the date, and its map from the date too, so everyone digs the same
// maps that day. Each of the day's floors has one counted attempt, spent when it starts (a run
// given up or lost is still the day's attempt); more runs are practice and marked so. The day's
// results live in a small file of their own, "Daily_{nickname}.json" in the data folder. A clock
// set back behind the latest day the file has seen grants no counted attempt; a file that cannot
// be read is left as it is and reported, and only practice is offered.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

/// One of the day's floors.
struct DailyFloor {
    int32_t chapter = 0;
    int32_t stage = 0;
    /// The map's seed: the same for every player on that day.
    uint64_t seed = 0;
};

/// What the file holds of one floor of one day.
struct DailyResult {
    std::string date;
    int32_t chapter = 0;
    int32_t stage = 0;
    int32_t character = 0;
    /// The counted attempt: started (spent), and cleared in how many seconds.
    bool countedStarted = false;
    bool countedCleared = false;
    float countedSeconds = 0.0f;
    /// The day's best clear of that floor, practice included (0: none yet).
    float best = 0.0f;
    int32_t practices = 0;
    bool operator==(const DailyResult&) const = default;
};

struct DailyBook {
    /// The latest day a daily was started on (a clock behind it was set back).
    std::string lastDate;
    std::vector<DailyResult> days;
    const DailyResult* Find(const std::string& date, int32_t chapter) const;
};

/// What the lobby may offer for one of the day's floors.
struct DailyOffer {
    bool counted = false;
    /// Why the counted attempt is not offered (Korean, for the screen), when it is not.
    std::string why;
};

namespace Daily {
/// Today by the calendar in Korea ("2027-01-05"); a test or a tool may set the date instead.
std::string Today();
void SetToday(std::optional<std::string> date);
/// The day's floors, one per chapter 1..4, drawn from the date among each chapter's floors
/// (firstStage[c] .. lastStage[c], from the stage catalogue).
std::vector<DailyFloor> FloorsOf(const std::string& date, const std::vector<std::pair<int32_t, int32_t>>& chapterStages);

std::string FilePathOf(const std::string& nickName);
/// The file; empty when missing. DataFileError (or FileError) when it cannot be used.
DailyBook Read(const std::string& nickName);
/// Whether today's attempt at a chapter's floor would count, and why not.
DailyOffer OfferFor(const std::string& nickName, const std::string& today, int32_t chapter);
/// An attempt starts: counted when asked for and still open today (the file then marks it
/// spent at once), else practice. Returns whether it counts; problem says why the file could
/// not be used (then it is practice and nothing is written).
bool Begin(const std::string& nickName, const std::string& today, const DailyFloor& floor, int32_t character, bool wantCounted,
           std::string& problem);
/// A daily run was cleared in `seconds`; the day's best and, for the counted one, its result.
/// Returns the day's best after it (0 when the file could not be used).
float RecordClear(const std::string& nickName, const std::string& date, const DailyFloor& floor, bool counted, float seconds,
                  std::string& problem);
}  // namespace Daily
