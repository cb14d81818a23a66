#pragma once
// Runs the real game binary, as the README, tools and CI do, and collects what it prints.
#include <array>
#include <cstdio>
#include <string>
#include <sys/wait.h>

struct GameRun {
    int status = -1;     ///< exit status, or -1 when it did not exit normally
    std::string output;  ///< stdout and stderr together
};

/// `jisang ARGS` with stderr folded into the output.
inline GameRun RunGame(const std::string& args) {
    GameRun run;
    FILE* pipe = popen((std::string(JISANG_BINARY) + " " + args + " 2>&1").c_str(), "r");
    if (!pipe) return run;
    std::array<char, 4096> buf{};
    while (size_t n = fread(buf.data(), 1, buf.size(), pipe)) run.output.append(buf.data(), n);
    const int raw = pclose(pipe);
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return run;
}
