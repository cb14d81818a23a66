#include "engine/core/Files.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/file.h>
#include <unistd.h>

#include "engine/core/StaticReset.h"

namespace fs = std::filesystem;

namespace engine {
namespace {
std::string& Folder() {
    static std::string folder = ".";
    return folder;
}
const StaticReset resetFolder([] { /* the data folder is chosen once per process; tests set it */ });

void (*afterChange)(const std::string&) = nullptr;
void Changed(const std::string& path) {
    if (afterChange) afterChange(path);
}

std::string Reason() { return std::strerror(errno); }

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
}  // namespace

namespace Files {
const std::string& DataFolder() { return Folder(); }

void SetDataFolder(const std::string& path) {
    std::string p = path;
    while (p.size() > 1 && p.back() == '/') p.pop_back();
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
    const fs::path target(path);
    if (target.has_parent_path() && !fs::exists(target.parent_path())) CreateDirectory(target.parent_path().string());
    const std::string temp = path + ".tmp";
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) throw FileError("cannot write " + path + ": " + Reason());
    size_t written = 0;
    while (written < text.size()) {
        const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
        if (n < 0) {
            if (errno == EINTR) continue;
            const std::string why = Reason();
            ::close(fd);
            ::unlink(temp.c_str());
            throw FileError("cannot write " + path + ": " + why);
        }
        written += static_cast<size_t>(n);
    }
    // The descriptor is closed whatever fsync says; the first failure is the one reported.
    const bool synced = ::fsync(fd) == 0;
    const std::string syncWhy = synced ? std::string() : Reason();
    const bool closed = ::close(fd) == 0;
    if (!synced || !closed) {
        const std::string why = synced ? Reason() : syncWhy;
        ::unlink(temp.c_str());
        throw FileError("cannot write " + path + ": " + why);
    }
    if (std::rename(temp.c_str(), path.c_str()) != 0) {
        const std::string why = Reason();
        ::unlink(temp.c_str());
        throw FileError("cannot replace " + path + ": " + why);
    }
    SyncFolderOf(target);
    Changed(path);
}

void SetAfterChange(void (*hook)(const std::string& path)) { afterChange = hook; }

std::optional<std::string> ReadAllText(const std::string& path) {
    std::error_code ec;
    if (!fs::exists(path, ec)) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) throw FileError("cannot read " + path + ": " + Reason());
    std::ostringstream ss;
    ss << in.rdbuf();
    if (in.bad()) throw FileError("cannot read " + path);
    return ss.str();
}

bool Exists(const std::string& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

bool DirectoryExists(const std::string& path) {
    std::error_code ec;
    return fs::is_directory(path, ec);
}

void CreateDirectory(const std::string& path) {
    std::error_code ec;
    fs::create_directories(path, ec);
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
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        if (entry.is_regular_file()) names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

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

}  // namespace engine
