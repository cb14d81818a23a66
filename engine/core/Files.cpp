#include "engine/core/Files.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <algorithm>
#include <filesystem>
#include <sys/stat.h>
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

void (*afterChange)() = nullptr;
void Changed() {
    if (afterChange) afterChange();
}

std::string Reason() { return std::strerror(errno); }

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
}  // namespace

namespace Files {
const std::string& DataFolder() { return Folder(); }

void SetDataFolder(const std::string& path) {
    std::string p = path;
    while (p.size() > 1 && p.back() == '/') p.pop_back();
    CreateDirectory(p);
    Folder() = p;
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
    Changed();
}

void SetAfterChange(void (*hook)()) { afterChange = hook; }

std::optional<std::string> ReadAllText(const std::string& path, size_t maxSize) {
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
    if (ec && !fs::is_directory(path)) throw FileError("cannot create folder " + path + ": " + ec.message());
}

bool Delete(const std::string& path) {
    std::error_code ec;
    const bool removed = fs::remove(path, ec);
    if (removed) Changed();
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
