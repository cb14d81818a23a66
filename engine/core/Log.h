#pragma once
#include <string>
#include <string_view>

namespace engine {

enum class LogLevel { Info = 0, Warning = 1, Error = 2 };

/// Diagnostic lines to stderr and, once a data folder is known, to its log file.
namespace Log {
void Info(std::string_view message);
void Warning(std::string_view message);
void Error(std::string_view message);
void Write(LogLevel level, std::string_view message);

/// Opens (appends to) the log file; until then lines go to stderr only.
void OpenFile(const std::string& path);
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
