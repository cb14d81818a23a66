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

}  // namespace Files

/// Several files that must reach the disk together or not at all (a stage clear writes the
/// inventory, the player file and the best times). While a Batch lives, WriteAllTextAtomic only
/// keeps the texts (and ReadAllText sees them); Commit then writes them all as one step: each
/// new file beside its old one, a journal naming them (its rename is the moment of commit), the
/// renames, the journal removed. A kill at any point leaves either every old file or, once the
/// journal stands, every new one after RollForward at the next start.
///
/// A commit that fails (a full disk, a read-only folder) keeps its texts waiting in memory and
/// throws FileError: later writes join them, and RetryWaiting (or the next write) tries them all
/// again as one commit. Nothing that failed is forgotten while the process lives.
class Batch {
public:
    Batch();
    ~Batch();  // an uncommitted batch's texts join the waiting ones
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;
    /// Writes everything kept (with whatever was waiting) as one commit, and ends the batch:
    /// writes after it go out on their own. Throws FileError, and the batch stays open.
    void Commit();

private:
    bool open_ = true;
};

namespace Files {
/// Finishes a commit that a kill interrupted after its journal was written; removes the
/// leftovers of one interrupted before. Call once the data folder is set (and the log open).
void RollForward();
/// Writes whatever a failed commit left waiting, as one commit. True when nothing waits now.
bool RetryWaiting();
/// Whether the texts of a failed commit are still waiting for the disk.
bool HasWaiting();
/// The journal's path (in the data folder).
std::string JournalPath();
/// Renames done by this process (the crash-point test counts a whole game's).
long RenamesSoFar();

/// Called with the file's path after every whole-file write and every deletion has taken
/// effect: where the data folder lives on storage that needs telling (the browser's), app/ sets
/// it. None by default.
void SetAfterChange(void (*hook)(const std::string& path));

/// The most any file of the game is read to: saves and preferences are a few kilobytes, the
/// authored files under a megabyte. Anything larger is refused rather than read into memory.
constexpr size_t kMaxReadSize = 4u * 1024u * 1024u;

/// The file's contents, or nothing when nothing at all is at the path. Throws FileError, naming
/// the path, when something is there that is not a regular file of at most maxSize bytes (a
/// folder, a FIFO, a device such as /dev/zero, a link to nothing) or cannot be read; such a file
/// is never opened for writing or changed.
std::optional<std::string> ReadAllText(const std::string& path, size_t maxSize = kMaxReadSize);

/// A regular file (or a link to one) is at the path.
bool Exists(const std::string& path);
/// Anything is at the path, even a dangling link or a FIFO: a save whose path is taken by
/// something odd is to be refused, not taken for a missing one and written over.
bool Present(const std::string& path);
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
