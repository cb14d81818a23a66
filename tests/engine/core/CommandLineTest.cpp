// The game binary as tests, tools and the README use it.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>

namespace {
struct RunResult {
    int status;
    std::string output;
};
RunResult Jisang(const std::string& args) {
    const std::string cmd = std::string(JISANG_BINARY) + " " + args + " 2>&1";
    FILE* pipe = popen(cmd.c_str(), "r");
    std::string out;
    std::array<char, 4096> buf{};
    while (size_t n = fread(buf.data(), 1, buf.size(), pipe)) out.append(buf.data(), n);
    const int raw = pclose(pipe);
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, out};
}
std::string Scratch() {
    return "/tmp/jisang-cli-" + std::to_string(::getpid());
}
}  // namespace

TEST(CommandLine, HeadlessDemoRunsItsFramesAndExitsZero) {
    const RunResult r = Jisang("--headless --scene Demo --frames 600 --seed 1 --data-dir " + Scratch());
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
    };
    for (const Case& c : cases) {
        const RunResult r = Jisang(c.args);
        EXPECT_EQ(r.status, 2) << c.args;
        EXPECT_NE(r.output.find(c.mention), std::string::npos) << c.args << ": " << r.output;
    }
}

TEST(CommandLine, HelpAndVersion) {
    const RunResult help = Jisang("--help");
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.output.find("--headless"), std::string::npos);
    const RunResult version = Jisang("--version");
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.output.rfind("jisang ", 0), 0u);
}
