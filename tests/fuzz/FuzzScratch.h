#pragma once
// The data folder a fuzz target's inputs are written to: in memory where the system offers it
// (every save is flushed to disk, and the fuzzer makes thousands a second), made once per
// process, with the log kept quiet.
#include <filesystem>
#include <string>
#include <unistd.h>

#include "engine/core/Log.h"

inline const std::string& FuzzScratchFolder(const char* name) {
    static const std::string folder = [name] {
        const std::string root = std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : "/tmp";
        const std::string f = root + "/jisang-fuzz-" + name + "-" + std::to_string(::getpid());
        std::filesystem::create_directories(f);
        engine::Log::SetEcho(false);
        return f;
    }();
    return folder;
}
