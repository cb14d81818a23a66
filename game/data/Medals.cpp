/*
 * Keeps the medals and best capsule counts of an account in one JSON file, as a table keyed by
 * stage and character. Record reads the whole table, merges one clear into its entry and writes
 * the whole table back; no copy stays in memory between calls. Failures inside Record are turned
 * into a message in the result, while Read lets them reach its caller.
 */
#include "game/data/Medals.h"

#include "engine/core/Json.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "game/data/DataFile.h"
#include "game/data/NickName.h"

using namespace engine;

namespace {
Medals::Table ReadTable(const std::string& path) {
    Medals::Table table;
    const std::optional<std::string> text = Files::ReadAllText(path);
    if (!text) return table;
    const Json json = DataFile::Parse(*text, path);
    const RecordReader root(json, path);
    for (const RecordReader& entry : root.Array("medals")) {
        // Both start at 0, below the lowest number accepted, so an entry that lacks one is refused
        // further down.
        int32_t stage = 0, character = 0;
        MedalRecord record;
        entry.Get("stage", stage);
        entry.Get("character", character);
        entry.Get("time", record.medals.time);
        entry.Get("capsules", record.medals.capsules);
        entry.Get("unhurt", record.medals.unhurt);
        entry.Get("capsulesFound", record.capsulesFound);
        entry.Get("capsulesInAll", record.capsulesInAll);
        if (stage < 1) entry.Fail("stage", "needs a stage number of at least 1");
        if (character < 1) entry.Fail("character", "needs a character number of at least 1");
        if (record.capsulesInAll < 0 || record.capsulesFound < 0 || record.capsulesFound > record.capsulesInAll)
            entry.Fail("capsulesFound", "needs a count from 0 to capsulesInAll");
        // When two entries have the same stage and character, the later one replaces the earlier.
        table[{stage, character}] = record;
    }
    return table;
}

void WriteTable(const std::string& path, const Medals::Table& table) {
    Json entries = Json::array();
    for (const auto& [key, r] : table)
        entries.push_back({{"stage", key.first},
                           {"character", key.second},
                           {"time", r.medals.time},
                           {"capsules", r.medals.capsules},
                           {"unhurt", r.medals.unhurt},
                           {"capsulesFound", r.capsulesFound},
                           {"capsulesInAll", r.capsulesInAll}});
    DataFile::Write(path, Json{{"medals", entries}});
}
}  // namespace

namespace Medals {
std::string FilePathOf(const std::string& nickName) {
    if (!NickName::IsSafe(nickName)) throw NickNameError(nickName);
    return Files::Join(Files::DataFolder(), "Medals_" + nickName + ".json");
}

Table Read(const std::string& nickName) { return ReadTable(FilePathOf(nickName)); }

MedalsResult Record(const std::string& nickName, int32_t stage, int32_t character, const MedalSet& won, int32_t capsulesFound,
                    int32_t capsulesInAll) {
    MedalsResult result;
    // Set before anything can fail, so that even an unreadable file leaves the clear's own medals
    // to show.
    result.held = won;
    try {
        const std::string path = FilePathOf(nickName);
        Table table = ReadTable(path);
        // Creates a blank record on the first clear of this pair, so what is won then counts as
        // fresh.
        MedalRecord& r = table[{stage, character}];
        // Must come before the merge below, which overwrites the earlier medals. With time held
        // and time and unhurt won, fresh is unhurt alone and held becomes both.
        result.fresh = {won.time && !r.medals.time, won.capsules && !r.medals.capsules, won.unhurt && !r.medals.unhurt};
        r.medals = {r.medals.time || won.time, r.medals.capsules || won.capsules, r.medals.unhurt || won.unhurt};
        // A tie takes the newer map's total: after 3 of 5, a clear with 3 of 6 replaces it and one
        // with 2 of 4 does not. A map without capsules leaves the record alone.
        if (capsulesInAll > 0 && capsulesFound >= r.capsulesFound) {
            r.capsulesFound = capsulesFound;
            r.capsulesInAll = capsulesInAll;
        }
        result.held = r.medals;
        WriteTable(path, table);
    } catch (const std::exception& e) {
        // The file stays as it was: this clear's medals are shown, not kept.
        result.fresh = {};
        result.problem = e.what();
        Log::Error("Medals not kept: " + result.problem);
    }
    return result;
}
}  // namespace Medals
