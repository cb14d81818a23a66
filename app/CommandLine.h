#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

/// What the command line asked for. Unknown flags and bad values are errors (exit status 2).
struct CommandLine {
    bool headless = false;
    bool help = false;
    bool version = false;
    std::string dataDir;
    std::string assetsDir;
    std::string scene;
    std::optional<uint64_t> seed;
    std::optional<int64_t> frames;

    /// Parses argv; on error returns false and sets error to a message naming the flag.
    bool Parse(const std::vector<std::string>& args, std::string& error);
    static std::string Usage();
};
