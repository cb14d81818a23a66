// The game binary with the demo bot at the controls, as the README and tools/bot_sweep.sh run it:
// its flags, and the whole game cleared headless for a handful of seeds (tools/bot_sweep.sh
// runs twenty and more).
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

namespace {
struct BotRun {
    int status = -1;
    std::string out;  // standard output: the bot's lines
    std::string all;  // both streams
};

BotRun Jisang(const std::string& args) {
    namespace fs = std::filesystem;
    static int counter = 0;
    const fs::path err = fs::temp_directory_path() / ("jisang-bot-" + std::to_string(::getpid()) + "-" + std::to_string(++counter) + ".err");
    const std::string cmd = std::string(JISANG_BINARY) + " " + args + " 2>" + err.string();
    BotRun r;
    FILE* pipe = popen(cmd.c_str(), "r");
    if (!pipe) return r;
    std::array<char, 4096> buf{};
    while (size_t n = fread(buf.data(), 1, buf.size(), pipe)) r.out.append(buf.data(), n);
    const int raw = pclose(pipe);
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    std::FILE* e = std::fopen(err.string().c_str(), "rb");
    std::string errText;
    if (e) {
        while (size_t n = std::fread(buf.data(), 1, buf.size(), e)) errText.append(buf.data(), n);
        std::fclose(e);
    }
    fs::remove(err);
    r.all = r.out + errText;
    return r;
}

std::string ScratchDir(const std::string& name) {
    const auto dir = std::filesystem::temp_directory_path() / ("jisang-bot-" + std::to_string(::getpid()) + "-" + name);
    std::filesystem::remove_all(dir);
    return dir.string();
}

int Count(const std::string& text, const std::string& what) {
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}
}  // namespace

TEST(BotBinary, BadBotFlagsAreRefusedByName) {
    struct Case {
        const char* args;
        const char* says;
    };
    const Case cases[] = {
        {"--headless --nickname 봇", "--nickname is for the demo bot: add --autoplay"},
        {"--headless --stages 1-3", "--stages is for the demo bot: add --autoplay"},
        {"--headless --bot-keyboard", "--bot-keyboard is for the demo bot: add --autoplay"},
        {"--headless --autoplay --stages 3-1", "--stages 3-1 runs backwards"},
        {"--headless --autoplay --stages one-two", "--stages needs a range of stages like 1-16"},
        {"--headless --autoplay --stages 0-2", "--stages needs a range of stages like 1-16"},
        {"--headless --autoplay --nickname", "--nickname needs a value"},
        {"--headless --autoplay --script x.txt", "--autoplay and --script both drive the game"},
        {"--headless --offline --autoplay --stages 1-17", "stage 17 is not in the stage catalogue"},
        {"--headless --offline --autoplay --nickname ../x", "would refuse the nickname"},
        {"--headless --bot-choices first", "--bot-choices is for the demo bot: add --autoplay"},
        {"--headless --autoplay --bot-choices third", "--bot-choices needs first, second or random"},
        {"--headless --bot-upgrades", "--bot-upgrades is for the demo bot: add --autoplay"},
        {"--headless --bot-watch-ads", "--bot-watch-ads is for the demo bot: add --autoplay"},
        {"--headless --characters all", "--characters is for the demo bot: add --autoplay"},
        {"--headless --autoplay --characters Mice,Bob", "--characters needs \"all\" or character names"},
        {"--headless --autoplay --characters Mice,Mice", "--characters needs \"all\" or character names"},
        {"--headless --screen-size 1080", "--screen-size needs a size like 1080x1920"},
    };
    for (const Case& c : cases) {
        const BotRun r = Jisang(c.args);
        EXPECT_EQ(r.status, 2) << c.args << "\n"
                               << r.all;
        EXPECT_NE(r.all.find(c.says), std::string::npos) << c.args << "\n"
                                                         << r.all;
    }
}

TEST(BotBinary, AStoppedRunIsNotASuccess) {
    // The frame limit ends the run long before stage 1 is over: the bot has not finished.
    const BotRun r = Jisang("--headless --offline --autoplay --stages 1 --frames 200 --data-dir " + ScratchDir("short"));
    EXPECT_EQ(r.status, 1) << r.all;
    EXPECT_NE(r.all.find("the bot had not finished"), std::string::npos) << r.all;
}

// With the keys instead of the touch controls (arrows, Space, Enter on the clear pop-up): the same
// bot, the same first floors cleared, and the best times kept.
TEST(BotBinary, WithTheKeysTheBotClearsTheFirstFloors) {
    const std::string dir = ScratchDir("keys");
    const BotRun r = Jisang("--headless --offline --autoplay --bot-keyboard --nickname 봇 --stages 1-3 --seed 7 --data-dir " + dir);
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("bot: 3 of 3 stages cleared"), std::string::npos) << r.out;
    EXPECT_TRUE(std::filesystem::exists(dir + "/BestTimes_봇.json"));
    std::filesystem::remove_all(dir);
}

class BotSweep : public ::testing::TestWithParam<int> {};

// The whole game, chasers and lasers included, for a fresh account: the bot plays all sixteen
// stages in order. tools/bot_sweep.sh runs the same over many seeds at once.
TEST_P(BotSweep, AFreshAccountClearsTheWholeGame) {
    const int seed = GetParam();
    const std::string dir = ScratchDir("sweep-" + std::to_string(seed));
    const BotRun r = Jisang("--headless --offline --autoplay --nickname 봇 --stages 1-16 --data-dir " + dir + " --seed " +
                            std::to_string(seed));
    EXPECT_EQ(r.status, 0) << "seed " << seed << ":\n"
                           << r.out;
    EXPECT_EQ(Count(r.out, ": clear, "), 16) << r.out;
    EXPECT_NE(r.out.find("bot: 16 of 16 stages cleared"), std::string::npos) << r.out;
    std::filesystem::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(Seeds, BotSweep, ::testing::Values(101, 202));
