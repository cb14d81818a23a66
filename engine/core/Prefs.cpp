#include "engine/core/Prefs.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <limits>

#include "engine/core/Files.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/core/StaticReset.h"

namespace engine {
namespace {
// A device's preferences are a few hundred bytes.
constexpr size_t kMaxPrefsSize = 1024 * 1024;

struct Store {
    Json values = Json::object();
    bool loaded = false;
    bool writeThrough = true;
    // The file could not be read and is not to be replaced (see Load).
    bool refused = false;
};
Store& S() {
    static Store s;
    return s;
}
// A reset also clears the loaded flag, so the next access reads the file again, and it turns
// write-through back on.
const StaticReset resetPrefs([] { S() = Store{}; });

void (*onSaveFailed)(const std::string&) = nullptr;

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
    s.loaded = true;
    s.refused = false;
    s.values = Json::object();
    const std::string path = FilePath();
    std::optional<std::string> text;
    try {
        text = Files::ReadAllText(path, kMaxPrefsSize);
    } catch (const FileError& e) {
        if (Files::Exists(path)) {
            // A plain file that cannot be used (too large, unreadable) is moved aside whole.
            if (std::rename(path.c_str(), (path + ".bad").c_str()) == 0) {
                Log::Error(std::string(e.what()) + " (moved aside as prefs.json.bad, starting with defaults)");
                return;
            }
        }
        // Anything else there (a FIFO, a device, a link to nothing) is left exactly as it is, and
        // nothing is written over it: the settings of this run stay in memory.
        Log::Error(std::string(e.what()) + " (left as it is; the settings of this run are not saved)");
        s.refused = true;
        return;
    }
    if (!text) return;
    try {
        Json parsed = ParseJson(*text, path);
        if (!parsed.is_object()) throw JsonError(path, 0, "the preferences must be a JSON object");
        s.values = std::move(parsed);
    } catch (const JsonError& e) {
        Log::Error(std::string(e.what()) + " (kept as prefs.json.bad, starting with defaults)");
        try {
            Files::WriteAllTextAtomic(path + ".bad", *text);
        } catch (const FileError& fe) {
            // Without the copy aside the file stays as it is: nothing of it is lost.
            Log::Error(fe.what());
            s.refused = true;
            return;
        }
        // A file that cannot be used is replaced at once, so the next start does not meet it again.
        Save();
    }
}

void Save() {
    if (S().refused) return;
    try {
        Files::WriteAllTextAtomic(FilePath(), WriteCompactJson(S().values, FilePath()));
    } catch (const FileError& e) {
        if (onSaveFailed)
            onSaveFailed(e.what());
        else
            Log::Error(e.what());
    } catch (const std::exception& e) {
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
    // A number no int can hold (hand-edited: 1e300, 2^64) counts as absent.
    const double d = it->get<double>();
    if (!(d >= static_cast<double>(INT_MIN) && d <= static_cast<double>(INT_MAX))) {
        Log::Warning(FilePath() + ": " + key + ": " + it->dump() + " is out of range, using " + std::to_string(fallback));
        return fallback;
    }
    return it->is_number_integer() ? static_cast<int>(it->get<int64_t>()) : static_cast<int>(d);
}

float GetFloat(const std::string& key, float fallback) {
    EnsureLoaded();
    const auto it = S().values.find(key);
    if (it == S().values.end() || !it->is_number()) return fallback;
    const double d = it->get<double>();
    if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max()) {
        Log::Warning(FilePath() + ": " + key + ": " + it->dump() + " is out of range, using " + std::to_string(fallback));
        return fallback;
    }
    return static_cast<float>(d);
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
void SetOnSaveFailed(void (*hook)(const std::string& error)) { onSaveFailed = hook; }
}  // namespace Prefs

}  // namespace engine
