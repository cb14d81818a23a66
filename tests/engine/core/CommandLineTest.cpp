// The game binary as tests, tools and the README use it.
#include <gtest/gtest.h>

#include "support/RunGame.h"

#include <array>
#include <cstdio>
#include <string>

namespace {
GameRun Jisang(const std::string& args) { return RunGame(args); }
std::string Scratch() {
    return "/tmp/jisang-cli-" + std::to_string(::getpid());
}
}  // namespace

TEST(CommandLine, HeadlessDemoRunsItsFramesAndExitsZero) {
    const GameRun r = Jisang("--headless --scene Demo --frames 600 --seed 1 --data-dir " + Scratch());
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("after 600 frames"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("passed the gate"), std::string::npos) << r.output;
}

TEST(CommandLine, BadFlagsExitTwoNamingTheProblem) {
    struct Case {
        const char* args;
        const char* mention;
    };
    const Case cases[] = {
        {"--bogus", "--bogus"},
        {"--frames", "--frames needs a value"},
        {"--frames abc", "abc"},
        {"--frames 0", "at least 1"},
        {"--seed -3", "-3"},
        {"--headless=yes", "takes no value"},
        {"--record-audio mix.wav", "needs --headless"},
        {"--headless --record-scene Stage", "go with --record-audio"},
        {"--headless --record-audio mix.wav --record-seconds 0", "at least 1"},
    };
    for (const Case& c : cases) {
        const GameRun r = Jisang(c.args);
        EXPECT_EQ(r.status, 2) << c.args;
        EXPECT_NE(r.output.find(c.mention), std::string::npos) << c.args << ": " << r.output;
    }
}

TEST(CommandLine, HelpAndVersion) {
    const GameRun help = Jisang("--help");
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.output.find("--headless"), std::string::npos);
    const GameRun version = Jisang("--version");
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.output.rfind("jisang ", 0), 0u);
}
