/*
 * Keeps the preferences as one JSON object in memory and mirrors it to a file. The first access
 * loads the file through EnsureLoaded; getters then read from memory, while setters and deletes
 * change memory and call Changed, which saves the whole object when write-through is on. File and
 * parse errors end up in the log and do not reach the caller.
 */
#include "engine/core/Prefs.h"

#include "engine/core/Files.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/core/StaticReset.h"

namespace engine {
namespace {
struct Store {
    Json values = Json::object();
    bool loaded = false;
    bool writeThrough = true;
};
Store& S() {
    static Store s;
    return s;
}
// A reset also clears the loaded flag, so the next access reads the file again, and it turns
// write-through back on.
const StaticReset resetPrefs([] { S() = Store{}; });

void EnsureLoaded() {
    if (!S().loaded) Prefs::Load();
}
void Changed() {
    if (S().writeThrough) Prefs::Save();
}
}  // namespace

namespace Prefs {
std::string FilePath() { return Files::Join(Files::DataFolder(), "prefs.json"); }

void Load() {
    Store& s = S();
    // Set before anything can fail: a missing or unreadable file counts as loaded and empty, so
    // EnsureLoaded does not retry it on every access.
    s.loaded = true;
    s.values = Json::object();
    const std::string path = FilePath();
    std::optional<std::string> text;
    try {
        text = Files::ReadAllText(path);
    } catch (const FileError& e) {
        Log::Error(e.what());
        return;
    }
    if (!text) return;
    try {
        Json parsed = ParseJson(*text, path);
        // Thrown into the catch below, so valid JSON of the wrong shape, such as [1], is handled
        // like text that does not parse.
        if (!parsed.is_object()) throw JsonError(path, 0, "the preferences must be a JSON object");
        s.values = std::move(parsed);
    } catch (const JsonError& e) {
        Log::Error(std::string(e.what()) + " (kept as prefs.json.bad, starting with defaults)");
        try {
            Files::WriteAllTextAtomic(path + ".bad", *text);
        } catch (const FileError& fe) {
            // Without the copy aside the file stays as it is: nothing of it is lost.
            Log::Error(fe.what());
            return;
        }
        // A file that cannot be used is replaced at once, so the next start does not meet it again.
        Save();
    }
}

void Save() {
    try {
        Files::WriteAllTextAtomic(FilePath(), WriteCompactJson(S().values, FilePath()));
    } catch (const std::exception& e) {
        // Catches every standard exception, so a value that cannot be serialized is logged just
        // like a failed write.
        Log::Error(e.what());
    }
}

bool HasKey(const std::string& key) {
    EnsureLoaded();
    return S().values.contains(key);
}

int GetInt(const std::string& key, int fallback) {
    EnsureLoaded();
    const auto it = S().values.find(key);
    if (it == S().values.end() || !it->is_number()) return fallback;
    // A stored fraction is cut toward zero: 2.7 reads as 2 and -2.7 as -2.
    return it->is_number_integer() ? it->get<int>() : static_cast<int>(it->get<double>());
}

float GetFloat(const std::string& key, float fallback) {
    EnsureLoaded();
    const auto it = S().values.find(key);
    if (it == S().values.end() || !it->is_number()) return fallback;
    return it->get<float>();
}

std::string GetString(const std::string& key, const std::string& fallback) {
    EnsureLoaded();
    const auto it = S().values.find(key);
    if (it == S().values.end() || !it->is_string()) return fallback;
    return it->get<std::string>();
}

void SetInt(const std::string& key, int value) {
    EnsureLoaded();
    S().values[key] = value;
    Changed();
}
void SetFloat(const std::string& key, float value) {
    EnsureLoaded();
    S().values[key] = value;
    Changed();
}
void SetString(const std::string& key, const std::string& value) {
    EnsureLoaded();
    S().values[key] = value;
    Changed();
}
void DeleteKey(const std::string& key) {
    EnsureLoaded();
    S().values.erase(key);
    Changed();
}
void DeleteAll() {
    EnsureLoaded();
    S().values = Json::object();
    Changed();
}
void SetWriteThrough(bool on) { S().writeThrough = on; }
}  // namespace Prefs

}  // namespace engine
