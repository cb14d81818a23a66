// One game per data folder: a second process on a folder in use turns away without writing, and
// the lock of a killed process does not outlive it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>

#include "support/RunGame.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {
std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Every file of the folder with its contents.
std::map<std::string, std::string> Snapshot(const fs::path& folder) {
    std::map<std::string, std::string> files;
    for (const auto& e : fs::recursive_directory_iterator(folder))
        if (e.is_regular_file()) files[fs::relative(e.path(), folder).string()] = ReadFile(e.path());
    return files;
}

// The game in the background on the folder, a long headless run, until killed.
pid_t StartHolder(const fs::path& data) {
    const std::string folder = data.string();
    const char* argv[] = {JISANG_BINARY, "--headless", "--scene", "Demo", "--frames", "2000000000", "--data-dir", folder.c_str(),
                          nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    const int rc = posix_spawn(&pid, JISANG_BINARY, &actions, nullptr, const_cast<char**>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    return rc == 0 ? pid : -1;
}

bool WaitForStart(const fs::path& data) {
    for (int i = 0; i < 400; ++i) {
        if (fs::exists(data / "jisang.log") && ReadFile(data / "jisang.log").find("starting") != std::string::npos) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    return false;
}
}  // namespace

TEST(DataFolderLock, ASecondGameOnTheSameFolderRefusesToStartAndWritesNothing) {
    const fs::path dir = fs::temp_directory_path() / ("jisang-lock-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    const fs::path data = dir / "data";
    const pid_t holder = StartHolder(data);
    ASSERT_GT(holder, 0);
    ASSERT_TRUE(WaitForStart(data)) << "the first game did not start";
    const auto before = Snapshot(data);

    const GameRun second = RunGame("--headless --offline --autoplay --nickname 봇 --stages 1-1 --data-dir " + data.string());
    EXPECT_EQ(second.status, 1) << second.output;
    EXPECT_NE(second.output.find("is in use by another jisang (process " + std::to_string(holder) + ")"), std::string::npos)
        << second.output;
    EXPECT_EQ(Snapshot(data), before) << "the turned-away game wrote into the folder";

    // Killed, the first game leaves its lock file behind but not its lock: the next one starts.
    ::kill(holder, SIGKILL);
    ::waitpid(holder, nullptr, 0);
    EXPECT_TRUE(fs::exists(data / "jisang.lock"));
    const GameRun next = RunGame("--headless --scene Demo --frames 5 --data-dir " + data.string());
    EXPECT_EQ(next.status, 0) << next.output;
    fs::remove_all(dir);
}
