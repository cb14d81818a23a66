/*
 * Draws one floor per chapter from a hash of the date and keeps an account's daily results in a
 * JSON book. Begin and RecordClear each read the whole book, change or add the entry for one date
 * and chapter, and write the whole book back, so no results stay in memory between calls. OfferFor
 * only reads; Begin decides again from the file whether an attempt counts, so an earlier offer
 * reserves nothing. The one shared state is the date override that Today looks at first.
 */
#include "game/data/DailyRecords.h"

#include <chrono>
#include <cmath>
#include <ctime>

#include "engine/core/Json.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/StaticReset.h"
#include "game/data/DataFile.h"
#include "game/data/NickName.h"

using namespace engine;

namespace {
std::optional<std::string>& FixedToday() {
    static std::optional<std::string> date;
    return date;
}
const StaticReset resetToday([] { FixedToday().reset(); });

// Mixes in one byte at a time with unsigned 64-bit arithmetic, which wraps the same way on every
// platform. Floors and map seeds come from this value, so a change to a constant or a step gives
// every date different floors and maps.
uint64_t Hash(const std::string& text) {
    uint64_t h = 0xcbf29ce484222325ull;
    for (const unsigned char c : text) {
        h ^= c;
        h *= 0x100000001b3ull;
    }
    // One more mix so neighbouring dates land far apart.
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdull;
    h ^= h >> 33;
    return h;
}

// Checks the shape only: four digits, two and two, joined by dashes. With the width fixed and the
// year first, comparing two such strings with < follows the calendar, which the lastDate checks
// below rely on.
bool IsDate(const std::string& s) {
    if (s.size() != 10 || s[4] != '-' || s[7] != '-') return false;
    for (size_t i : {0u, 1u, 2u, 3u, 5u, 6u, 8u, 9u})
        if (s[i] < '0' || s[i] > '9') return false;
    return true;
}

// A missing file gives an empty book, while one bad value throws for the whole file. Callers
// therefore never reach WriteBook with a partly read book that would replace the full one.
DailyBook ReadBook(const std::string& path) {
    DailyBook book;
    const std::optional<std::string> text = Files::ReadAllText(path);
    if (!text) return book;
    const Json json = DataFile::Parse(*text, path);
    const RecordReader root(json, path);
    root.Get("lastDate", book.lastDate);
    if (!book.lastDate.empty() && !IsDate(book.lastDate)) root.Fail("lastDate", "needs a date like 2027-01-05");
    for (const RecordReader& entry : root.Array("days")) {
        DailyResult r;
        entry.Get("date", r.date);
        entry.Get("chapter", r.chapter);
        entry.Get("stage", r.stage);
        entry.Get("character", r.character);
        entry.Get("countedStarted", r.countedStarted);
        entry.Get("countedCleared", r.countedCleared);
        entry.Get("countedSeconds", r.countedSeconds);
        entry.Get("best", r.best);
        entry.Get("practices", r.practices);
        // Get leaves the default when a member is absent, so an entry without a date (""), chapter
        // (0) or stage (0) is refused by these checks as well.
        if (!IsDate(r.date)) entry.Fail("date", "needs a date like 2027-01-05");
        if (r.chapter < 1 || r.chapter > 4) entry.Fail("chapter", "needs a chapter from 1 to 4");
        if (r.stage < 1) entry.Fail("stage", "needs a stage number of at least 1");
        if (r.best < 0.0f || !std::isfinite(r.best) || r.countedSeconds < 0.0f || !std::isfinite(r.countedSeconds))
            entry.Fail("best", "needs a time of 0 seconds or more");
        if (r.practices < 0) entry.Fail("practices", "needs a count of 0 or more");
        book.days.push_back(r);
    }
    return book;
}

void WriteBook(const std::string& path, const DailyBook& book) {
    Json days = Json::array();
    for (const DailyResult& r : book.days)
        days.push_back({{"date", r.date},
                        {"chapter", r.chapter},
                        {"stage", r.stage},
                        {"character", r.character},
                        {"countedStarted", r.countedStarted},
                        {"countedCleared", r.countedCleared},
                        {"countedSeconds", DataFile::FloatForJson(r.countedSeconds)},
                        {"best", DataFile::FloatForJson(r.best)},
                        {"practices", r.practices}});
    DataFile::Write(path, Json{{"lastDate", book.lastDate}, {"days", days}});
}

// Finds the entry for this date and chapter or appends an empty one. The reference points into
// book.days, so it is good only until the vector next grows. An existing entry keeps its stored
// stage; floor.stage is used for a new one only.
DailyResult& Entry(DailyBook& book, const std::string& date, const DailyFloor& floor) {
    for (DailyResult& r : book.days)
        if (r.date == date && r.chapter == floor.chapter) return r;
    DailyResult r;
    r.date = date;
    r.chapter = floor.chapter;
    r.stage = floor.stage;
    book.days.push_back(r);
    return book.days.back();
}
}  // namespace

// The pointer leads into days and is good only while that vector is left unchanged; nullptr means
// there is no entry yet.
const DailyResult* DailyBook::Find(const std::string& date, int32_t chapter) const {
    for (const DailyResult& r : days)
        if (r.date == date && r.chapter == chapter) return &r;
    return nullptr;
}

namespace Daily {
std::string Today() {
    if (FixedToday()) return *FixedToday();
    // The calendar in Korea: the day turns at midnight there for everyone.
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now() + std::chrono::hours(9));
    // The nine hours are already added, so formatting as UTC gives the Korean date whatever the
    // device's time zone is: 15:30 UTC on 2027-01-04 becomes 00:30 and prints as 2027-01-05.
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[16];
    std::strftime(text, sizeof text, "%Y-%m-%d", &utc);
    return text;
}

// Passing nullopt hands the date back to the clock.
void SetToday(std::optional<std::string> date) { FixedToday() = std::move(date); }

std::vector<DailyFloor> FloorsOf(const std::string& date, const std::vector<std::pair<int32_t, int32_t>>& chapterStages) {
    std::vector<DailyFloor> floors;
    for (size_t c = 0; c < chapterStages.size(); ++c) {
        const auto [first, last] = chapterStages[c];
        // An empty range has no floor to draw, and skipping it also keeps the modulo below from
        // dividing by zero. Later chapters keep their own numbers, because the number comes from
        // the index and not from how many floors were added.
        if (last < first) continue;
        DailyFloor f;
        f.chapter = static_cast<int32_t>(c + 1);
        const uint64_t h = Hash("daily " + date + " chapter " + std::to_string(f.chapter));
        // The remainder picks an offset into the range. For floors 11 to 20 there are 10 choices,
        // so a hash ending in the digit 7 gives 11 + 7 = stage 18. A different range in the
        // catalogue changes the draw for the same date.
        f.stage = first + static_cast<int32_t>(h % static_cast<uint64_t>(last - first + 1));
        f.seed = Hash("daily map " + date + " stage " + std::to_string(f.stage));
        floors.push_back(f);
    }
    return floors;
}

std::string FilePathOf(const std::string& nickName) {
    if (!NickName::IsSafe(nickName)) throw NickNameError(nickName);
    return Files::Join(Files::DataFolder(), "Daily_" + nickName + ".json");
}

DailyBook Read(const std::string& nickName) { return ReadBook(FilePathOf(nickName)); }

DailyOffer OfferFor(const std::string& nickName, const std::string& today, int32_t chapter) {
    DailyOffer offer;
    try {
        const DailyBook book = Read(nickName);
        // Only a day strictly before lastDate is turned away; the same day passes on to the entry
        // check. With lastDate 2027-01-06, a clock showing 2027-01-05 gets practice only.
        if (!book.lastDate.empty() && today < book.lastDate) {
            offer.why = "기기 시계가 " + book.lastDate + "보다 앞으로 돌아가 있어 연습만 할 수 있습니다";
            return offer;
        }
        if (const DailyResult* r = book.Find(today, chapter); r && r->countedStarted) {
            offer.why = "오늘의 도전은 했습니다. 내일 다시 도전할 수 있어요";
            return offer;
        }
        // Reached only when the file was read and neither check refused, so an exception leaves
        // counted false.
        offer.counted = true;
    } catch (const std::exception& e) {
        Log::Error(std::string("Daily : ") + e.what());
        offer.why = "오늘의 층 기록 파일을 읽지 못해 그대로 두었습니다. 연습만 할 수 있습니다";
    }
    return offer;
}

bool Begin(const std::string& nickName, const std::string& today, const DailyFloor& floor, int32_t character, bool wantCounted,
           std::string& problem) {
    problem.clear();
    try {
        const std::string path = FilePathOf(nickName);
        DailyBook book = ReadBook(path);
        const bool clockBack = !book.lastDate.empty() && today < book.lastDate;
        DailyResult& r = Entry(book, today, floor);
        // All three must hold. A second Begin on the same day and chapter finds countedStarted
        // set, returns false and adds to practices instead.
        const bool counted = wantCounted && !clockBack && !r.countedStarted;
        if (counted) {
            r.countedStarted = true;
            r.character = character;
        } else {
            ++r.practices;
        }
        // lastDate never moves back. Otherwise one start under an earlier date would erase the
        // sign that the clock was set back.
        if (!clockBack) book.lastDate = today;
        // The spent mark is written before true is returned; if the write throws, the handler
        // below returns false and the run is practice.
        WriteBook(path, book);
        return counted;
    } catch (const std::exception& e) {
        problem = e.what();
        Log::Error("Daily : the attempt is practice, the file is left as it is: " + problem);
        return false;
    }
}

// Files the clear under the date passed in and not under Today(), so a run that ends after
// midnight can still go to the day it began. lastDate is not touched.
float RecordClear(const std::string& nickName, const std::string& date, const DailyFloor& floor, bool counted, float seconds,
                  std::string& problem) {
    problem.clear();
    try {
        const std::string path = FilePathOf(nickName);
        DailyBook book = ReadBook(path);
        DailyResult& r = Entry(book, date, floor);
        if (counted) {
            r.countedCleared = true;
            r.countedSeconds = seconds;
        }
        // A best of 0 means no clear yet, so the first time is taken as it is: 95.5 is stored, 88
        // then replaces it, and 90 after that changes nothing.
        if (r.best <= 0.0f || seconds < r.best) r.best = seconds;
        WriteBook(path, book);
        return r.best;
    } catch (const std::exception& e) {
        problem = e.what();
        Log::Error("Daily : the result is not kept, the file is left as it is: " + problem);
        return 0.0f;
    }
}
}  // namespace Daily
