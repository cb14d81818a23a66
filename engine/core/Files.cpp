#include "engine/core/Files.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <algorithm>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>
#include <csignal>
#include <cstdlib>
#include <map>
#include <utility>
#include <vector>

#include "engine/core/Log.h"

#include "engine/core/StaticReset.h"

namespace fs = std::filesystem;

namespace engine {
namespace {
// Holds "." until SetDataFolder runs. DataFolder hands out a reference to this same string, so a
// kept reference sees later changes.
std::string& Folder() {
    static std::string folder = ".";
    return folder;
}
const StaticReset resetFolder([] { /* the data folder is chosen once per process; tests set it */ });

void (*afterChange)(const std::string&) = nullptr;
void Changed(const std::string& path) {
    if (afterChange) afterChange(path);
}

// Must be called straight after the failing call, since any later library call may overwrite
// errno.
std::string Reason() { return std::strerror(errno); }

// Test hooks for the crash-point test, read once from the environment: the k-th write of a
// file's bytes fails (JISANG_TEST_FAIL_WRITE=k), the k-th rename fails (JISANG_TEST_FAIL_RENAME=k),
// or the process kills itself just before its k-th rename (JISANG_TEST_KILL_AT_RENAME=k). A
// failure is EIO, or ENOSPC with JISANG_TEST_FAIL_ERRNO=ENOSPC. Without them nothing changes.
struct TestHooks {
    long failWrite = 0, failRename = 0, killAtRename = 0;
    int failErrno = EIO;
    long writes = 0, renames = 0;
    TestHooks() {
        if (const char* v = std::getenv("JISANG_TEST_FAIL_WRITE")) failWrite = std::atol(v);
        if (const char* v = std::getenv("JISANG_TEST_FAIL_RENAME")) failRename = std::atol(v);
        if (const char* v = std::getenv("JISANG_TEST_KILL_AT_RENAME")) killAtRename = std::atol(v);
        if (const char* v = std::getenv("JISANG_TEST_FAIL_ERRNO"); v && std::strcmp(v, "ENOSPC") == 0) failErrno = ENOSPC;
    }
};
TestHooks& Hooks() {
    static TestHooks hooks;
    return hooks;
}
// False (errno set) when this write is the one a test asked to fail.
bool WriteAllowed() {
    TestHooks& h = Hooks();
    if (++h.writes == h.failWrite) {
        errno = h.failErrno;
        return false;
    }
    return true;
}
int Rename(const char* from, const char* to) {
    TestHooks& h = Hooks();
    if (++h.renames == h.killAtRename) ::kill(::getpid(), SIGKILL);
    if (h.renames == h.failRename) {
        errno = h.failErrno;
        return -1;
    }
    return std::rename(from, to);
}

// Writes a file's bytes to disk under this exact name (no rename). False with errno set.
bool WriteDurably(const std::string& path, const std::string& text) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    size_t written = 0;
    while (written < text.size()) {
        const ssize_t n = WriteAllowed() ? ::write(fd, text.data() + written, text.size() - written) : -1;
        if (n < 0) {
            if (errno == EINTR) continue;
            const int why = errno;
            ::close(fd);
            errno = why;
            return false;
        }
        written += static_cast<size_t>(n);
    }
    if (text.empty() && !WriteAllowed()) {
        const int why = errno;
        ::close(fd);
        errno = why;
        return false;
    }
    // The descriptor is closed whatever fsync says; the first failure is the one reported.
    const bool synced = ::fsync(fd) == 0;
    const int syncWhy = errno;
    const bool closed = ::close(fd) == 0;
    if (!synced) errno = syncWhy;
    return synced && closed;
}

std::string KindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a plain file";
}

// The rename is only durable once the folder's entry is on disk too: without this a power cut
// right after a save may bring back the old file. The new file is whole either way, so a
// folder that cannot be synced is not an error.
void SyncFolderOf(const fs::path& file) {
    const std::string folder = file.has_parent_path() ? file.parent_path().string() : ".";
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

void SyncFolderOfPath(const std::string& path) { SyncFolderOf(fs::path(path)); }

// One file, alone: a temporary beside it, then the rename.
void WriteOne(const std::string& path, const std::string& text) {
    const fs::path target(path);
    if (target.has_parent_path() && !fs::exists(target.parent_path())) Files::CreateDirectory(target.parent_path().string());
    const std::string temp = path + ".tmp";
    if (!WriteDurably(temp, text)) {
        const std::string why = Reason();
        ::unlink(temp.c_str());
        throw FileError("cannot write " + path + ": " + why);
    }
    if (Rename(temp.c_str(), path.c_str()) != 0) {
        const std::string why = Reason();
        ::unlink(temp.c_str());
        throw FileError("cannot replace " + path + ": " + why);
    }
    SyncFolderOf(target);
    Changed(path);
}

// --- Commits of several files --------------------------------------------------------------------

constexpr const char* kJournal = "commit.journal";
constexpr const char* kCommitSuffix = ".commit";

int& BatchDepth() {
    static int depth = 0;
    return depth;
}
// The texts of the open batch and of a commit that failed, in the order first written.
std::vector<std::pair<std::string, std::string>>& Waiting() {
    static std::vector<std::pair<std::string, std::string>> texts;
    return texts;
}
// Single writes that failed, each retried on its own (a file that can never be written holds
// up nothing else).
std::map<std::string, std::string>& Unsaved() {
    static std::map<std::string, std::string> texts;
    return texts;
}
const StaticReset resetWaiting([] {
    Waiting().clear();
    Unsaved().clear();
    BatchDepth() = 0;
});

void Keep(const std::string& path, const std::string& text) {
    Unsaved().erase(path);  // this text is newer
    for (auto& [p, t] : Waiting())
        if (p == path) {
            t = text;
            return;
        }
    Waiting().emplace_back(path, text);
}
const std::string* Kept(const std::string& path) {
    for (const auto& [p, t] : Waiting())
        if (p == path) return &t;
    const auto it = Unsaved().find(path);
    return it != Unsaved().end() ? &it->second : nullptr;
}

std::string Relative(const std::string& path) {
    const std::string& folder = Folder();
    if (path.size() > folder.size() + 1 && path.compare(0, folder.size(), folder) == 0 && path[folder.size()] == '/')
        return path.substr(folder.size() + 1);
    return path;
}

// A short fingerprint of a file's bytes for the log: the crash-point test compares the files
// on disk with the last commit the log names.
std::string Fingerprint(const std::string& text) {
    uint32_t h = 2166136261u;
    for (const unsigned char c : text) h = (h ^ c) * 16777619u;
    char out[9];
    std::snprintf(out, sizeof out, "%08x", h);
    return out;
}

void CommitWaiting() {
    auto& texts = Waiting();
    if (texts.empty()) return;
    if (texts.size() == 1) {
        // One file needs no journal: its own rename is all or nothing.
        WriteOne(texts[0].first, texts[0].second);
        Log::Info("Files : committed " + Relative(texts[0].first) + " #" + Fingerprint(texts[0].second));
        texts.clear();
        return;
    }
    const std::string journal = Files::JournalPath();
    std::vector<std::string> written;
    auto undo = [&](const std::string& what) {
        const std::string why = Reason();
        for (const std::string& w : written) ::unlink(w.c_str());
        ::unlink((journal + ".tmp").c_str());
        throw FileError(what + ": " + why);
    };
    std::string list;
    for (const auto& [path, text] : texts) {
        const fs::path target(path);
        if (target.has_parent_path() && !fs::exists(target.parent_path())) Files::CreateDirectory(target.parent_path().string());
        const std::string staged = path + kCommitSuffix;
        written.push_back(staged);
        if (!WriteDurably(staged, text)) undo("cannot write " + path);
        list += path + "\n";
    }
    if (!WriteDurably(journal + ".tmp", list)) undo("cannot write " + journal);
    for (const std::string& w : written) SyncFolderOfPath(w);
    // Logged just before the moment of commit: whoever reads the log after a kill knows the
    // commit went through when the journal stands or its new files are gone, and not otherwise.
    std::string names;
    for (const auto& [path, text] : texts) names += " " + Relative(path) + " #" + Fingerprint(text);
    Log::Info("Files : committing" + names);
    // The moment of commit: from here a kill is finished by RollForward.
    if (Rename((journal + ".tmp").c_str(), journal.c_str()) != 0) undo("cannot write " + journal);
    SyncFolderOfPath(journal);
    for (const auto& [path, text] : texts) {
        if (Rename((path + kCommitSuffix).c_str(), path.c_str()) != 0)
            throw FileError("cannot replace " + path + ": " + Reason() + " (finished at the next start)");
        SyncFolderOfPath(path);
    }
    ::unlink(journal.c_str());
    SyncFolderOfPath(journal);
    for (const auto& [path, text] : texts) Changed(path);
    texts.clear();
}

void RemoveLeftovers(const fs::path& folder, int depth) {
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        const std::string name = entry.path().filename().string();
        if (entry.is_directory(ec) && !entry.is_symlink(ec)) {
            if (depth > 0) RemoveLeftovers(entry.path(), depth - 1);
        } else if (name.size() > 7 && name.compare(name.size() - 7, 7, kCommitSuffix) == 0 && entry.is_regular_file(ec)) {
            fs::remove(entry.path(), ec);
        }
    }
}

// Reads back the staged files a journal names, from the line at `from` on, as a waiting commit.
void KeepStagedFrom(const std::string& list, size_t from) {
    while (from < list.size()) {
        size_t end = list.find('\n', from);
        if (end == std::string::npos) end = list.size();
        const std::string path = list.substr(from, end - from);
        from = end + 1;
        if (path.empty()) continue;
        try {
            if (const std::optional<std::string> text = Files::ReadAllText(path + kCommitSuffix)) Keep(path, *text);
        } catch (const FileError& e) {
            Log::Error(std::string(e.what()) + " (left for the next start)");
        }
    }
}

}  // namespace

namespace Files {
const std::string& DataFolder() { return Folder(); }

// Trailing slashes are stripped, so "/data//" becomes "/data", but a lone "/" is kept as the root.
void SetDataFolder(const std::string& path) {
    std::string p = path;
    while (p.size() > 1 && p.back() == '/') p.pop_back();
    // Created before the assignment, so a FileError leaves the previous data folder in force.
    CreateDirectory(p);
    Folder() = p;
}

bool LockDataFolder(std::string& holder) {
    holder.clear();
    const std::string path = Join(Folder(), "jisang.lock");
    // Opened without truncating: the holder's number stays readable to the one turned away.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return true;  // a folder that cannot hold the lock (read-only) still plays
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int why = errno;
        if (why != EWOULDBLOCK && why != EAGAIN) {  // a folder without locks: only a held lock turns away
            ::close(fd);
            return true;
        }
        char number[32] = {};
        const ssize_t n = ::pread(fd, number, sizeof number - 1, 0);
        if (n > 0) holder = std::string(number, static_cast<size_t>(n));
        while (!holder.empty() && (holder.back() == '\n' || holder.back() == ' ')) holder.pop_back();
        ::close(fd);
        return false;
    }
    // Held until the process ends: the descriptor is never closed.
    const std::string mine = std::to_string(::getpid()) + "\n";
    // The number is only for the message of a second start; the lock is what counts.
    if (::ftruncate(fd, 0) == 0) (void)!::pwrite(fd, mine.data(), mine.size(), 0);
    return true;
}

void WriteAllTextAtomic(const std::string& path, const std::string& text) {
    if (BatchDepth() > 0 || !Waiting().empty()) {
        // Kept with the batch; outside one, a write after a failed commit goes out with it, so
        // the files of that commit still reach the disk together.
        Keep(path, text);
        if (BatchDepth() == 0) CommitWaiting();
        return;
    }
    try {
        WriteOne(path, text);
        Unsaved().erase(path);
    } catch (const FileError&) {
        // Kept for RetryWaiting, and for reads, until a write of it goes through.
        Unsaved()[path] = text;
        throw;
    }
}

void SetAfterChange(void (*hook)(const std::string& path)) { afterChange = hook; }

std::optional<std::string> ReadAllText(const std::string& path, size_t maxSize) {
    if (const std::string* kept = Kept(path)) return *kept;
    struct stat link {};
    if (::lstat(path.c_str(), &link) != 0) {
        if (errno == ENOENT || errno == ENOTDIR) return std::nullopt;
        throw FileError("cannot read " + path + ": " + Reason());
    }
    // Non-blocking, so a FIFO put where a save belongs cannot hold the game at the open.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (S_ISLNK(link.st_mode) && errno == ENOENT) throw FileError("cannot read " + path + ": a link to nothing");
        throw FileError("cannot read " + path + ": " + Reason());
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        const std::string why = Reason();
        ::close(fd);
        throw FileError("cannot read " + path + ": " + why);
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        throw FileError("cannot read " + path + ": not a regular file (" + KindOf(st.st_mode) + ")");
    }
    if (static_cast<uintmax_t>(st.st_size) > maxSize) {
        ::close(fd);
        throw FileError("cannot read " + path + ": " + std::to_string(st.st_size) + " bytes, more than the " +
                        std::to_string(maxSize) + " a file of the game may have");
    }
    std::string text;
    text.resize(static_cast<size_t>(st.st_size));
    size_t got = 0;
    while (true) {
        // One byte more than the limit shows a file that grew while it was read.
        if (got == text.size()) {
            if (text.size() > maxSize) break;
            text.resize(std::min(maxSize + 1, text.size() + 4096));
        }
        const ssize_t n = ::read(fd, text.data() + got, text.size() - got);
        if (n < 0) {
            if (errno == EINTR) continue;
            const std::string why = Reason();
            ::close(fd);
            throw FileError("cannot read " + path + ": " + why);
        }
        if (n == 0) break;
        got += static_cast<size_t>(n);
    }
    ::close(fd);
    if (got > maxSize) throw FileError("cannot read " + path + ": more than the " + std::to_string(maxSize) + " bytes a file of the game may have");
    text.resize(got);
    return text;
}

bool Exists(const std::string& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

bool Present(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

bool DirectoryExists(const std::string& path) {
    std::error_code ec;
    return fs::is_directory(path, ec);
}

void CreateDirectory(const std::string& path) {
    std::error_code ec;
    fs::create_directories(path, ec);
    // An error is ignored when the folder is there anyway, for example because another process has
    // just made it.
    if (ec && !fs::is_directory(path)) throw FileError("cannot create folder " + path + ": " + ec.message());
}

bool Delete(const std::string& path) {
    std::error_code ec;
    const bool removed = fs::remove(path, ec);
    if (removed) Changed(path);
    return removed;
}

std::vector<std::string> ListFiles(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    // A folder that cannot be opened gives an end iterator, and so an empty list.
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        if (entry.is_regular_file()) names.push_back(entry.path().filename().string());
    }
    // Directory iteration has no defined order.
    std::sort(names.begin(), names.end());
    return names;
}

std::string JournalPath() { return Join(Folder(), kJournal); }

long RenamesSoFar() { return Hooks().renames; }

bool HasWaiting() { return BatchDepth() == 0 && (!Waiting().empty() || !Unsaved().empty()); }

bool RetryWaiting() {
    if (BatchDepth() > 0) return false;
    if (Waiting().empty() && Unsaved().empty()) return true;
    bool all = true;
    try {
        CommitWaiting();
    } catch (const FileError&) {
        all = false;
    }
    for (auto it = Unsaved().begin(); it != Unsaved().end();) {
        try {
            WriteOne(it->first, it->second);
            it = Unsaved().erase(it);
        } catch (const FileError&) {
            all = false;
            ++it;
        }
    }
    if (all) Log::Info("Files : what could not be saved before is saved now");
    return all;
}

void RollForward() {
    const std::string journal = JournalPath();
    const std::optional<std::string> list = [&]() -> std::optional<std::string> {
        try {
            return ReadAllText(journal);
        } catch (const FileError& e) {
            Log::Error(std::string(e.what()) + " (the commit it names is dropped: the saves stay as they were before it)");
            return std::nullopt;
        }
    }();
    if (!list) {
        // A commit interrupted before its journal stood, or one whose journal cannot be read (an
        // odd file put in its place): its new files are dropped and the old stay, a whole set.
        RemoveLeftovers(Folder(), 2);
        ::unlink((journal + ".tmp").c_str());
        return;
    }
    size_t named = 0, renamed = 0;
    size_t start = 0;
    while (start < list->size()) {
        const size_t lineStart = start;
        size_t end = list->find('\n', start);
        if (end == std::string::npos) end = list->size();
        const std::string path = list->substr(start, end - start);
        start = end + 1;
        if (path.empty()) continue;
        ++named;
        const std::string staged = path + kCommitSuffix;
        if (Exists(staged)) {
            if (Rename(staged.c_str(), path.c_str()) != 0) {
                Log::Error("Files : cannot finish the commit of " + path + ": " + Reason() +
                           " (its new files are kept in memory and written again as one commit)");
                // The game must not play on from the old file while the new one waits beside
                // it (a later start would put the stale commit over newer saves): the rest of
                // the commit is read back and waits like one the disk refused. The journal stays
                // until that commit goes through.
                KeepStagedFrom(*list, lineStart);
                return;
            }
            SyncFolderOfPath(path);
            Changed(path);
            ++renamed;
        }
    }
    ::unlink(journal.c_str());
    SyncFolderOfPath(journal);
    Log::Info("Files : rolled forward a commit of " + std::to_string(named) + " files (" + std::to_string(renamed) +
              " renamed now)");
}

// "a/" with "/b" and "a" with "b" both give "a/b". An empty piece adds no slash.
std::string Join(const std::string& a, const std::string& b) {
    if (a.empty()) return b;
    if (b.empty()) return a;
    const bool aSlash = a.back() == '/';
    const bool bSlash = b.front() == '/';
    if (aSlash && bSlash) return a + b.substr(1);
    if (aSlash || bSlash) return a + b;
    return a + "/" + b;
}
}  // namespace Files

Batch::Batch() { ++BatchDepth(); }

Batch::~Batch() {
    // Its texts are kept either way: left uncommitted (an exception on the way, a refused
    // commit), they wait and go out with the next commit.
    if (open_ && BatchDepth() > 0) --BatchDepth();
}

void Batch::Commit() {
    if (!open_ || BatchDepth() > 1) return;  // an outer batch commits
    --BatchDepth();
    try {
        CommitWaiting();
    } catch (...) {
        ++BatchDepth();
        throw;
    }
    open_ = false;
}

}  // namespace engine
