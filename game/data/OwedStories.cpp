/*
 * Keeps a list of owed stories per account in a JSON file, where an entry holds a character, a
 * stage and the items already given. The queries read the file afresh at each call, and the
 * changes go through Update, which reads, alters and writes back in one step. An entry starts with
 * Owe, collects items through MarkGiven and disappears with Settle, so that order of calls
 * matters.
 */
#include "game/data/OwedStories.h"

#include <algorithm>
#include <vector>

#include "engine/core/Json.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/StaticReset.h"
#include "game/data/DataFile.h"
#include "game/data/NickName.h"

using namespace engine;

namespace {
// The given items live and die with the entry: once a story is settled, nothing remembers what it
// gave.
struct Entry {
    int32_t character = 0;
    int32_t stage = 0;
    std::vector<std::string> given;
};

const StaticReset resetPlaying([] { OwedStories::playing = 0; });

// A missing file owes nothing; one that cannot be read is reported, owes nothing, and is never
// written over (nullopt).
std::optional<std::vector<Entry>> Read(const std::string& path) {
    try {
        std::vector<Entry> entries;
        const std::optional<std::string> text = DataFile::ReadTextIfPresent(path);
        if (!text) return entries;
        const Json json = DataFile::Parse(*text, path);
        // Tested before the list is looked up, so a file holding, say, a bare list is reported as
        // such.
        if (!json.is_object()) throw DataFileError(path, "top level", "expected a JSON object with \"owed\"");
        const RecordReader root(json, path);
        for (const RecordReader& r : root.Array("owed")) {
            if (!r.node().is_object()) r.Fail("", "expected an object");
            Entry e;
            r.Get("character", e.character);
            r.Get("stage", e.stage);
            for (const RecordReader& g : r.Array("given")) {
                if (!g.node().is_string()) g.Fail("", "expected an item name");
                e.given.push_back(g.node().get<std::string>());
            }
            entries.push_back(std::move(e));
        }
        return entries;
    } catch (const DataFileError& e) {
        Log::Error(std::string("Owed stories not read: ") + e.what());
        // Not the same as an empty list: Update goes on with an empty list and may write it, but
        // stops here.
        return std::nullopt;
    }
}

void Write(const std::string& path, const std::vector<Entry>& entries) {
    Json owed = Json::array();
    for (const Entry& e : entries) {
        Json given = Json::array();
        for (const std::string& g : e.given) given.push_back(g);
        owed.push_back({{"character", e.character}, {"stage", e.stage}, {"given", given}});
    }
    DataFile::Write(path, Json{{"owed", owed}});
}

// The change callback edits the list in place and returns whether it altered anything; on false
// the file is not rewritten. When the file cannot be read the callback is not run, so the request
// has no effect beyond the logged error.
template <class Change>
void Update(const std::string& nickName, Change&& change) {
    const std::string path = OwedStories::FilePathOf(nickName);
    std::optional<std::vector<Entry>> entries = Read(path);
    if (!entries) return;
    if (change(*entries)) Write(path, *entries);
}
}  // namespace

namespace OwedStories {
std::string FilePathOf(const std::string& nickName) {
    if (!NickName::IsSafe(nickName)) throw NickNameError(nickName);
    return Files::Join(Files::DataFolder(), "StoryOwed_" + nickName + ".json");
}

std::optional<int32_t> Owed(const std::string& nickName, int32_t character) {
    const std::optional<std::vector<Entry>> entries = Read(FilePathOf(nickName));
    std::optional<int32_t> lowest;
    // Entries stand in the order they were added, so the whole list is searched: with stages 5 and
    // 3 owed, the answer is 3. An unreadable file gives the same answer as no debt.
    if (entries)
        for (const Entry& e : *entries)
            if (e.character == character && (!lowest || e.stage < *lowest)) lowest = e.stage;
    return lowest;
}

void Owe(const std::string& nickName, int32_t character, int32_t stage) {
    Update(nickName, [&](std::vector<Entry>& entries) {
        // Owing the same story again keeps the existing entry with its given items; a second,
        // blank entry would break the one-entry-per-story rule that WasGiven relies on when it
        // stops at the first match.
        for (const Entry& e : entries)
            if (e.character == character && e.stage == stage) return false;
        entries.push_back({character, stage, {}});
        return true;
    });
}

void Settle(const std::string& nickName, int32_t character, int32_t stage) {
    Update(nickName, [&](std::vector<Entry>& entries) {
        const size_t before = entries.size();
        std::erase_if(entries, [&](const Entry& e) { return e.character == character && e.stage == stage; });
        // An unchanged size means nothing was owed, and the write is skipped.
        return entries.size() != before;
    });
}

bool WasGiven(const std::string& nickName, int32_t character, int32_t stage, const std::string& item) {
    const std::optional<std::vector<Entry>> entries = Read(FilePathOf(nickName));
    if (entries)
        for (const Entry& e : *entries)
            if (e.character == character && e.stage == stage)
                return std::find(e.given.begin(), e.given.end(), item) != e.given.end();
    return false;
}

void MarkGiven(const std::string& nickName, int32_t character, int32_t stage, const std::string& item) {
    Update(nickName, [&](std::vector<Entry>& entries) {
        // Taken by reference so that the item lands in the list Update writes. Without an entry
        // for the stage nothing is marked, so Owe has to come first. The item is added without
        // looking for an earlier mark; a repeated one does not change WasGiven's answer.
        for (Entry& e : entries)
            if (e.character == character && e.stage == stage) {
                e.given.push_back(item);
                return true;
            }
        return false;
    });
}
}  // namespace OwedStories
