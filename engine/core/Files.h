#pragma once
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace engine {

/// A file operation that failed, naming the path and the reason.
struct FileError : std::runtime_error {
    explicit FileError(const std::string& what) : std::runtime_error(what) {}
};

/// The persistent data folder and whole-file operations on it.
namespace Files {
/// The folder that holds saves, preferences and the log. Set once at start-up from --data-dir or
/// the platform's preference path; it is created if missing. Ends without a separator.
const std::string& DataFolder();
void SetDataFolder(const std::string& path);

/// Takes the data folder for this process, so that two games never write the same saves: an
/// OS lock (flock) on the folder's jisang.lock, held until the process ends. The system drops
/// the lock of a process that was killed, so a stale file never blocks the next start. Returns
/// false, writing nothing, while another process holds it; `holder` then names it (its process
/// number, as the holder wrote it into the file) where known.
bool LockDataFolder(std::string& holder);

/// Writes the whole file at once: a temporary file beside it, flushed to disk, then renamed over
/// the old one. If anything fails the old file stays whole and FileError is thrown.
void WriteAllTextAtomic(const std::string& path, const std::string& text);

/// Called with the file's path after every whole-file write and every deletion has taken
/// effect: where the data folder lives on storage that needs telling (the browser's), app/ sets
/// it. None by default.
void SetAfterChange(void (*hook)(const std::string& path));

/// The file's contents, or nothing when it does not exist. Throws FileError when it exists but
/// cannot be read.
std::optional<std::string> ReadAllText(const std::string& path);

bool Exists(const std::string& path);
bool DirectoryExists(const std::string& path);
/// Creates the folder and its parents; throws FileError on failure.
void CreateDirectory(const std::string& path);
/// Deletes a file; returns false when there was none.
bool Delete(const std::string& path);
/// Regular files directly in a folder (names only), sorted.
std::vector<std::string> ListFiles(const std::string& folder);
/// Joins two path pieces with exactly one '/'.
std::string Join(const std::string& a, const std::string& b);
}  // namespace Files

}  // namespace engine
