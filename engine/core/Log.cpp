/*
 * Filters, de-duplicates and writes diagnostic lines to stderr and to a size-limited log file.
 * Info, Warning and Error all go through Write, which takes the mutex, drops lines below the
 * minimum level, decides whether a repeated line is written or just counted, and passes what
 * remains to Emit. Emit stamps the line and has Rotate swap the file when the next line would not
 * fit. One shared state holds the stream, its byte count and the current run of repeats. Format is
 * separate and touches none of that state.
 */
#include "engine/core/Log.h"

#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <mutex>
#include <string>

namespace engine {
namespace {
struct LogState {
    std::ofstream file;
    std::string path;
    // Kept by adding up the lines written, so no write has to ask the file system for the size.
    size_t fileBytes = 0;  // what the open file holds
    size_t fileLimit = Log::kDefaultFileLimit;
    LogLevel minimum = LogLevel::Info;
    bool echo = true;
    Log::Listener listener = nullptr;
    void* listenerUser = nullptr;
    std::mutex mutex;  // the connectivity probe logs from its worker thread
    // A copy of its own: the message arrives as a view whose text may be gone by the next call.
    std::string lastLine;
    LogLevel lastLevel = LogLevel::Info;
    long repeats = 0;
};
// With 3 and 1000, a line sent 2500 times in a row is written on times 1, 2, 3, 1000 and 2000.
constexpr long kRepeatsWritten = 3;
constexpr long kRepeatsCounted = 1000;
// The static is built on the first call, so logging works even from another file's static
// initialisers.
LogState& State() {
    static LogState state;
    return state;
}
const char* LevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    // Reached only by a value cast from outside the enum.
    return "?";
}
// The open file has grown past its limit: it becomes the one old file kept (replacing the one
// before it) and a new file starts. Mutex held.
void Rotate(LogState& s) {
    if (s.file.is_open()) s.file.close();
    std::error_code ec;
    std::filesystem::rename(s.path, s.path + ".1", ec);
    if (ec) std::filesystem::remove(s.path, ec);  // a full log is worth less than the game going on
    // Truncating gives an empty file even if both the rename and the removal failed, which keeps
    // the zero count below true.
    s.file.open(s.path, std::ios::trunc);
    s.fileBytes = 0;
    // Goes straight to stderr: Write would lock the mutex this thread already holds.
    if (!s.file) std::cerr << "[warning] cannot open log file " << s.path << '\n';
}
}  // namespace

namespace Log {
// Expects the mutex held. Echo and file are independent, so either can be off.
void Emit(LogState& s, LogLevel level, std::string_view message) {
    if (s.echo) {
        std::cerr << "[" << LevelName(level) << "] " << message << '\n';
    }
    if (s.file.is_open()) {
        char stamp[32];
        const std::time_t now = std::time(nullptr);
        std::tm tm{};
        localtime_r(&now, &tm);
        std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &tm);
        // The 5 is the space and two brackets, the space after them, and the line break. A
        // 10-character info message takes 19 + 4 + 5 + 10 = 38 bytes.
        const size_t bytes = std::strlen(stamp) + std::strlen(LevelName(level)) + 5 + message.size();
        // An empty file is never rotated, so a single line longer than the limit is still written
        // whole and does not push out the old file for nothing.
        if (s.fileBytes > 0 && s.fileBytes + bytes > s.fileLimit) Rotate(s);
        s.file << stamp << " [" << LevelName(level) << "] " << message << '\n';
        // Flushed per line, so the last lines before a crash have already left the process.
        s.file.flush();
        s.fileBytes += bytes;
    }
}

// The listener is called with the mutex held, so it must not log or call the functions here that
// lock. It gets each message that passes the level check, including repeats kept out of the file,
// but not the bracketed counting notes. Lines dropped by level return before the comparison and so
// do not break a run.
void Write(LogLevel level, std::string_view message) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    if (level < s.minimum) return;
    // A line repeated back to back (a step failing every frame) is written a few times, then
    // counted: the log says how often it came, and cannot grow without bound.
    if (message == s.lastLine && level == s.lastLevel) {
        ++s.repeats;
        if (s.repeats > kRepeatsWritten && s.repeats % kRepeatsCounted != 0) {
            if (s.listener) s.listener(level, message, s.listenerUser);
            return;
        }
        if (s.repeats > kRepeatsWritten)
            Emit(s, level, "(the line below came " + std::to_string(s.repeats) + " times in a row so far)");
    } else {
        // A run of 3 or fewer was written in full and needs no total. After 5 equal lines, three
        // stand in the log and this note gives the 5, under the level of the old line.
        if (s.repeats > kRepeatsWritten)
            Emit(s, s.lastLevel, "(the line before came " + std::to_string(s.repeats) + " times in a row in all)");
        s.lastLine.assign(message);
        s.lastLevel = level;
        s.repeats = 1;
    }
    Emit(s, level, message);
    if (s.listener) s.listener(level, message, s.listenerUser);
}
void Info(std::string_view m) { Write(LogLevel::Info, m); }
void Warning(std::string_view m) { Write(LogLevel::Warning, m); }
void Error(std::string_view m) { Write(LogLevel::Error, m); }

void OpenFile(const std::string& path) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    // An ofstream that is already open refuses a second open, so the old one is closed first.
    if (s.file.is_open()) s.file.close();
    s.path = path;
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    // A missing file makes file_size report an error, which counts as empty.
    s.fileBytes = ec ? 0 : static_cast<size_t>(size);
    if (s.fileBytes >= s.fileLimit) {
        // Rotate opens the fresh file itself, hence the return.
        Rotate(s);
        return;
    }
    s.file.open(path, std::ios::app);
    if (!s.file) std::cerr << "[warning] cannot open log file " << path << '\n';
}
void SetFileLimit(size_t bytes) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    // Takes effect at the next write or OpenFile; nothing is rotated here.
    s.fileLimit = bytes;
}
void CloseFile() {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    if (s.file.is_open()) s.file.close();
}
void SetMinimumLevel(LogLevel level) { State().minimum = level; }
void SetEcho(bool echo) { State().echo = echo; }
void SetListener(Listener listener, void* user) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    s.listener = listener;
    s.listenerUser = user;
}
}  // namespace Log

// Replaces each {number} with the argument at that index, so "{1}-{0}" with a, b gives "b-a".
// Anything else in braces stays as typed: "{}", "{x}", or an index with no argument. Inserted text
// is not scanned again, so braces inside an argument are harmless.
std::string Format(std::string_view pattern, std::initializer_list<std::string> args) {
    std::string out;
    out.reserve(pattern.size() + 16);
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == '{') {
            const size_t close = pattern.find('}', i);
            if (close != std::string_view::npos && close > i + 1) {
                bool digits = true;
                size_t index = 0;
                for (size_t k = i + 1; k < close; ++k) {
                    if (pattern[k] < '0' || pattern[k] > '9') {
                        digits = false;
                        break;
                    }
                    index = index * 10 + static_cast<size_t>(pattern[k] - '0');
                }
                if (digits && index < args.size()) {
                    out += *(args.begin() + index);
                    // The loop's own increment then steps past the closing brace.
                    i = close;
                    continue;
                }
            }
        }
        // Only this one character is copied when a brace is no placeholder, so a real one further
        // on is still found: "{a{0}" keeps "{a" and fills in {0}.
        out += pattern[i];
    }
    return out;
}

}  // namespace engine
