#pragma once
// The daily floor's attempt under way: which day and floor, and whether it counts. The lobby arms
// it before starting the floor; the map is then built from the day's seed, and the clear is
// written into the daily file. It lasts one stage scene.
#include <optional>
#include <string>

#include "game/data/DailyRecords.h"

struct DailyAttempt {
    std::string date;
    DailyFloor floor;
    bool counted = false;
};

class StageDaily {
public:
    static void Arm(const DailyAttempt& attempt);
    static const DailyAttempt* current();
    static void Disarm();
    /// A stage scene ends: the attempt it played is over (one armed for the next is kept).
    static void OnStageGone();
    /// The stage the attempt is on is building its map: the day's seed goes into the generator.
    static void OnMapBuild(int32_t stage);
    /// The clear's time into the daily file; the line the clear pop-up shows about it.
    static std::string OnClear(float seconds);
};
