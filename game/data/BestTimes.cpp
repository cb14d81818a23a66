/*
 * Keeps each player's fastest time per stage and character in a JSON file named after the
 * nickname. Record reads the whole table, compares, and writes it all back only for a first or
 * faster time; Best just looks one up. Helpers report trouble by throwing, and these two functions
 * turn standard exceptions into a result, so callers need not catch them.
 */
#include "game/data/BestTimes.h"

#include <cmath>
#include <map>
#include <utility>

#include "engine/core/Json.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "game/data/DataFile.h"
#include "game/data/NickName.h"

using namespace engine;

namespace {
using Key = std::pair<int32_t, int32_t>;  // stage, character
using Table = std::map<Key, float>;

// The whole file; a missing file is an empty table. Anything else that is not a table of
// positive times throws DataFileError (or FileError when it cannot be read at all).
Table ReadTable(const std::string& path) {
    Table table;
    const std::optional<std::string> text = DataFile::ReadTextIfPresent(path);
    if (!text) return table;
    const Json json = DataFile::Parse(*text, path);
    if (!json.is_object()) throw DataFileError(path, "top level", "expected a JSON object with \"bestTimes\"");
    const RecordReader root(json, path);
    for (const RecordReader& entry : root.Array("bestTimes")) {
        int32_t stage = 0, character = 0;
        // The starting values lie outside the accepted ranges, so a field that Get leaves unset is
        // rejected below.
        float seconds = -1.0f;
        entry.Get("stage", stage);
        entry.Get("character", character);
        entry.Get("seconds", seconds);
        if (stage < 1) entry.Fail("stage", "needs a stage number of at least 1");
        if (character < 1) entry.Fail("character", "needs a character number of at least 1");
        // Written as a negated comparison so that NaN fails too; infinity is caught by isfinite.
        if (!(seconds > 0.0f) || !std::isfinite(seconds)) entry.Fail("seconds", "needs a time above 0 seconds");
        // If a pair is listed twice, the later entry wins.
        table[{stage, character}] = seconds;
    }
    return table;
}

void WriteTable(const std::string& path, const Table& table) {
    Json entries = Json::array();
    for (const auto& [key, seconds] : table)
        entries.push_back({{"stage", key.first}, {"character", key.second}, {"seconds", DataFile::FloatForJson(seconds)}});
    DataFile::Write(path, Json{{"bestTimes", entries}});
}
}  // namespace

namespace BestTimes {
std::string FilePathOf(const std::string& nickName) {
    // The name becomes part of a file name, so it is checked before the path is built.
    if (!NickName::IsSafe(nickName)) throw NickNameError(nickName);
    return Files::Join(Files::DataFolder(), "BestTimes_" + nickName + ".json");
}

BestTimeResult Record(const std::string& nickName, int32_t stage, int32_t character, float seconds) {
    BestTimeResult result;
    result.best = seconds;
    std::string path;
    try {
        path = FilePathOf(nickName);
        Table table = ReadTable(path);
        if (const auto it = table.find({stage, character}); it != table.end()) {
            result.hadRecord = true;
            result.previous = it->second;
            // Equalling the old time is not a record: 12.5 against a stored 12.5 returns with
            // hadRecord set, recorded unset and the file untouched.
            if (seconds >= it->second) {
                result.best = it->second;
                return result;
            }
            result.beaten = true;
        }
        table[{stage, character}] = seconds;
        WriteTable(path, table);
        result.recorded = true;
    } catch (const std::exception& e) {
        // The file stays as it was: a record is not worth more than whatever the file still holds.
        result = BestTimeResult{};
        // The result was cleared because hadRecord, previous and beaten may already have been set
        // when the write failed.
        result.best = seconds;
        result.problem = e.what();
        Log::Error("Best times not kept: " + result.problem);
    }
    return result;
}

float Best(const std::string& nickName, int32_t stage, int32_t character) {
    try {
        const Table table = ReadTable(FilePathOf(nickName));
        const auto it = table.find({stage, character});
        return it == table.end() ? -1.0f : it->second;
    } catch (const std::exception&) {
        // An unreadable file or refused name looks the same as no record. Stored times are above
        // 0, so -1 cannot be mistaken for one.
        return -1.0f;
    }
}
}  // namespace BestTimes
