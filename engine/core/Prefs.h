#pragma once
#include <string>

namespace engine {

/// The device's key-value preference store, kept as one JSON file in the data folder.
/// Every Set writes the file through (atomically), so nothing is lost when the app is killed.
namespace Prefs {
bool HasKey(const std::string& key);
int GetInt(const std::string& key, int fallback = 0);
float GetFloat(const std::string& key, float fallback = 0.0f);
std::string GetString(const std::string& key, const std::string& fallback = "");
void SetInt(const std::string& key, int value);
void SetFloat(const std::string& key, float value);
void SetString(const std::string& key, const std::string& value);
void DeleteKey(const std::string& key);
void DeleteAll();
/// Writes the store now (Set already does; kept for callers that batch).
void Save();
/// Reads the store from the data folder. A malformed file is logged, kept aside as
/// "prefs.json.bad", and the store starts empty rather than losing the game.
void Load();
/// The file the store lives in.
std::string FilePath();
/// When false, Set keeps values in memory only until Save (used by benchmarks).
void SetWriteThrough(bool on);
/// Called with the error when the disk refuses a write of the store (full, read-only). The file
/// layer keeps the text and writes it with its next retry; the game tells the player. Without a
/// hook the error is only logged.
void SetOnSaveFailed(void (*hook)(const std::string& error));
}  // namespace Prefs

}  // namespace engine
