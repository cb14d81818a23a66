#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

enum class LogLevel { Info = 0,
                      Warning = 1,
                      Error = 2 };

/// Diagnostic lines to stderr and, once a data folder is known, to its log file.
namespace Log {
void Info(std::string_view message);
void Warning(std::string_view message);
void Error(std::string_view message);
void Write(LogLevel level, std::string_view message);

/// How large the log file grows before it is rotated: it then becomes PATH.1 (the one old file
/// kept, replacing the one before) and a new file starts. A few hundred KB hold the last
/// sessions' worth of lines, which is what a bug report needs, and keep the browser's storage,
/// where the log lives beside the saves, small.
constexpr size_t kDefaultFileLimit = 256 * 1024;

/// Opens (appends to) the log file, rotating it first when it is already at its limit; until
/// then lines go to stderr only.
void OpenFile(const std::string& path);
/// Changes the limit (tests); the default is kDefaultFileLimit.
void SetFileLimit(size_t bytes);
void CloseFile();
/// Lines below this level are dropped (stderr and file alike).
void SetMinimumLevel(LogLevel level);
/// When false, nothing is echoed to stderr (the file still gets it). Tests use this to stay quiet.
void SetEcho(bool echo);

/// Test hook: every line written is also handed here, with its level.
using Listener = void (*)(LogLevel, std::string_view, void* user);
void SetListener(Listener listener, void* user);
}  // namespace Log

/// "{0} : {1}" style formatting used throughout the game's log texts.
std::string Format(std::string_view pattern, std::initializer_list<std::string> args);

}  // namespace engine
