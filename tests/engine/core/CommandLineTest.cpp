// The game binary as tests, tools and the README use it.
#include <gtest/gtest.h>

#include "support/RunGame.h"

#include <array>
#include <cstdlib>
#include <filesystem>
#include <cstdio>
#include <string>
#include <vector>

namespace {
// Runs the built game as a separate program and judges it by its exit status and the text it
// prints. Every command line passes through Jisang to RunGame, and the tests read the status and
// output of the GameRun that comes back. Most tests walk a table of rows and stream the row and
// the output into each expectation, so a failure shows what the game said. Refused command lines
// must end with 2, authored data the game cannot start on with 1, and good runs with 0.
GameRun Jisang(const std::string& args) { return RunGame(args); }
// Gives the same path on every call within one test process and another in a process running
// beside it. The folder is not created here; tests that need their own add a suffix. The path
// holds no space, so it can be joined into a command line as one word.
std::string Scratch() {
    return "/tmp/jisang-cli-" + std::to_string(::getpid());
}
}  // namespace

TEST(CommandLine, HeadlessDemoRunsItsFramesAndExitsZero) {
    // The frame count makes the run end by itself, and the fixed seed keeps it repeatable.
    const GameRun r = Jisang("--headless --scene Demo --frames 600 --seed 1 --data-dir " + Scratch());
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("after 600 frames"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("passed the gate"), std::string::npos) << r.output;
}

TEST(CommandLine, BadFlagsExitTwoNamingTheProblem) {
    // The mention is searched for as a substring, so a row may pin a whole message or just the
    // word that must appear in it.
    struct Case {
        const char* args;
        const char* mention;
    };
    // Several rows sit one step past a limit: 18446744073709551616 is 2^64, one more than a 64-bit
    // seed holds, 2147483648 is one more than a 32-bit int holds, and 4321 is one over the widest
    // screen. "--seed --help" shows that a following option is not swallowed as a value, while
    // "--frames -1" shows that a negative number is read as one and then refused.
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
        {"-x", "unknown option \"-x\""},
        {"--help=1", "--help takes no value"},
        {"--seed 18446744073709551616", "--seed needs a whole number from 0 to 18446744073709551615, not \"18446744073709551616\""},
        {"--seed --help", "--seed needs a value"},
        {"--frames -1", "--frames needs a whole number of at least 1, not \"-1\""},
        {"--data-dir=", "--data-dir needs a folder"},
        {"--screenshot-dir=", "--screenshot-dir needs a folder"},
        {"--script=", "--script needs a file"},
        {"--probe-url=", "--probe-url needs a value"},
        {"--map-preview 0", "--map-preview needs a stage number of at least 1, not \"0\""},
        {"--map-preview 2147483648 --screenshot-dir /tmp", "--map-preview needs a stage number of at least 1, not \"2147483648\""},
        {"--map-preview 3", "--map-preview needs --screenshot-dir DIR"},
        {"--autoplay --nickname=", "--nickname needs a name"},
        {"--autoplay --stages 3-1", "--stages 3-1 runs backwards"},
        {"--autoplay --stages 3-", "--stages needs a range of stages like 1-16, or one stage like 3, not \"3-\""},
        {"--autoplay --bot-choices maybe", "--bot-choices needs first, second or random, not \"maybe\""},
        {"--autoplay --characters Mice,Mice", "--characters needs \"all\" or character names like Mice,Laila"},
        {"--screen-size 4321x7680", "--screen-size needs a size like 1080x1920 (90x160 to 4320x7680), not \"4321x7680\""},
        {"--screen-size 1080x1920x3", "not \"1080x1920x3\""},
        {"--headless --record-audio a.wav --record-scene=", "--record-scene needs a scene name"},
        {"--headless --record-audio a.wav --record-seconds 2147483648", "--record-seconds needs a whole number of seconds"},
        {"--replay=", "--replay needs a file"},
        {"--bot-upgrades", "--bot-upgrades is for the demo bot: add --autoplay"},
        {"--script s --autoplay", "--autoplay and --script both drive the game"},
        {"--replay r.json --scene Demo", "--replay plays a kept run by itself: leave out --scene"},
    };
    for (const Case& c : cases) {
        const GameRun r = Jisang(c.args);
        EXPECT_EQ(r.status, 2) << c.args;
        EXPECT_NE(r.output.find(c.mention), std::string::npos) << c.args << ": " << r.output;
    }
}

// Good command lines, every option among them: with --help added each prints the help and exits 0
// before anything runs.
TEST(CommandLine, GoodLinesAreRead) {
    // The limits themselves are accepted: the largest 64-bit seed, and both ends of the screen
    // size range. Values come both as "--frames=5" and as a separate word, and "--assets-dir=" and
    // "--signed-in-user=" may be empty where "--data-dir=" is refused.
    const char* const good[] = {
        "--headless --offline --frames=5 --seed 18446744073709551615",
        "--data-dir /tmp/x --screenshot-dir /tmp/y --script s.script --scene Demo --assets-dir=",
        "--developer-nickname 개발자 --probe-url http://localhost/ --probe-marker ok --signed-in-user=",
        "--map-preview 3 --screenshot-dir /tmp",
        "--autoplay --nickname 봇 --stages 3 --bot-choices random --bot-upgrades --characters Mice,Laila",
        "--autoplay --stages 1-16 --characters all --bot-keyboard --bot-watch-ads --ads-fail-to-load",
        "--screen-size 90x160",
        "--screen-size 4320x7680",
        "--headless --record-audio mix.wav --record-scene Stage --record-seconds 3",
        "--record-seconds 60",
        "--replay run.json --headless",
        "--version",
        "--developer-tools --scene MapLab",
        "-h",
    };
    for (const char* args : good) {
        // The help flag goes last, so a row ending in an option without its value would fail here
        // just as "--seed --help" does among the bad flags.
        const GameRun r = Jisang(std::string(args) + " --help");
        EXPECT_EQ(r.status, 0) << args << ": " << r.output;
        // Searching backwards from position 0 can match only at the very start, so the usage line
        // must be the first thing printed.
        EXPECT_EQ(r.output.rfind("usage: jisang", 0), 0u) << args << ": " << r.output;
    }
}

// The help lists the options that tests, tools and the README rely on, each once.
TEST(CommandLine, TheHelpListsTheStableOptionsOnce) {
    const std::string help = Jisang("--help").output;
    for (const char* name : {"--headless", "--data-dir", "--seed", "--frames", "--offline", "--screenshot-dir", "--script",
                             "--autoplay", "--nickname", "--stages", "--map-preview", "--scene", "--assets-dir",
                             "--developer-nickname", "--replay", "--screen-size", "--record-audio", "--version", "--help"}) {
        // The line break and two spaces tie the match to the option's own entry rather than a
        // mention in another's text, and the space after the name keeps a longer option with the
        // same beginning from counting.
        const std::string listed = std::string("\n  ") + name + " ";
        const size_t at = help.find(listed);
        EXPECT_NE(at, std::string::npos) << name << " is not listed: " << help;
        // If the name was not found, at + 1 wraps round to 0 and this search also finds nothing,
        // so a missing option is reported once and not as a duplicate too.
        EXPECT_EQ(help.find(listed, at + 1), std::string::npos) << name << " is listed twice: " << help;
    }
}

// Values that read well as flags but name nothing usable: each exits 2 naming what is wrong.
TEST(CommandLine, ValuesThatNameNothingUsableExitTwo) {
    const std::string dir = Scratch() + "-values";
    std::filesystem::create_directories(dir);
    // An empty regular file, to be given as --data-dir where a folder is needed.
    std::FILE* f = std::fopen((dir + "/a-file").c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    const std::string run = "--headless --frames 2 --seed 1 ";
    const std::string data = "--data-dir " + dir + "/data ";
    struct Case {
        std::string args;
        std::string mention;
    };
    // The a-file row leaves out the shared data prefix so that --data-dir is given just once. The
    // folder itself serves as the script that is not a regular file.
    const Case cases[] = {
        {run + data + "--scene NoSuchScene", "--scene NoSuchScene: no such scene"},
        {run + data + "--map-preview 17 --screenshot-dir " + dir, "no map description for stage 17"},
        {run + "--data-dir " + dir + "/a-file --scene Demo", "--data-dir: "},
        {run + data + "--scene Demo --script " + dir, "not a regular file (a folder)"},
        {run + data + "--scene Demo --script " + dir + "/none.script", "none.script\" not found"},
        {run + data + "--scene Demo --assets-dir " + dir + "/none", dir + "/none (--assets-dir) does not exist"},
    };
    for (const Case& c : cases) {
        const GameRun r = Jisang(c.args);
        EXPECT_EQ(r.status, 2) << c.args << ": " << r.output;
        EXPECT_NE(r.output.find(c.mention), std::string::npos) << c.args << ": " << r.output;
    }
    std::filesystem::remove_all(dir);
}

namespace {
// A copy of the real assets (links to its files) with one file left out or replaced.
std::string AssetsWith(const std::string& root, const std::string& relative, const char* replacement) {
    namespace fs = std::filesystem;
    const fs::path real = JISANG_ASSETS_DIR;
    // Each row builds its copy at the same root, and create_symlink throws if the name is already
    // taken. Removing the old copy deletes the links, not the assets they point to.
    fs::remove_all(root);
    const fs::path changed = fs::path(relative);
    // The iterator reaches a folder before its contents, so the parent of each link is already
    // there.
    for (auto it = fs::recursive_directory_iterator(real); it != fs::recursive_directory_iterator(); ++it) {
        const fs::path rel = fs::relative(it->path(), real);
        if (it->is_directory()) {
            fs::create_directories(root / rel);
        } else if (rel != changed) {
            // The changed file must not be linked: opening a link for writing below would follow
            // it and overwrite the real asset.
            fs::create_symlink(it->path(), root / rel);
        }
    }
    if (replacement) {
        std::FILE* f = std::fopen((root / changed).string().c_str(), "w");
        std::fputs(replacement, f);
        std::fclose(f);
    }
    return root;
}
}  // namespace

// Authored data the game cannot start on: it stops at once (status 1), naming the file and the field.
TEST(CommandLine, AuthoredDataItCannotStartOnIsAnErrorNamingTheFile) {
    const std::string dir = Scratch() + "-authored";
    struct Case {
        const char* relative;
        const char* replacement;  // null: the file is left out
        std::string mention;
    };
    // 1e30 is a valid number outside the 0 to 60 range, so the message names the field. 1e400 is
    // too large for a double, and that row asks only for the file's path.
    const Case cases[] = {
        {"scenes/Boot.json", nullptr, "the boot scene is missing: " + dir + "/assets/scenes/Boot.json"},
        {"settings/Configuration.json", R"({"adsInitialiseDelay": 1e30})",
         dir + "/assets/settings/Configuration.json: adsInitialiseDelay: expected a number of seconds from 0 to 60"},
        {"settings/Configuration.json", R"({"probeTimeout": 1e400})", dir + "/assets/settings/Configuration.json"},
        {"settings/Layers.json", nullptr, "the layer table is missing: " + dir + "/assets/settings/Layers.json"},
    };
    for (const Case& c : cases) {
        const std::string assets = AssetsWith(dir + "/assets", c.relative, c.replacement);
        // The frame limit ends the run even if the game does start on the bad data.
        const GameRun r = Jisang("--headless --offline --frames 400 --seed 1 --data-dir " + dir + "/data --assets-dir " + assets);
        EXPECT_EQ(r.status, 1) << c.relative << ": " << r.output;
        EXPECT_NE(r.output.find(c.mention), std::string::npos) << c.relative << ": " << r.output;
    }
    std::filesystem::remove_all(dir);
}

TEST(CommandLine, HelpAndVersion) {
    const GameRun help = Jisang("--help");
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.output.find("--headless"), std::string::npos);
    const GameRun version = Jisang("--version");
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.output.rfind("jisang ", 0), 0u);
}

// The assets folder is chosen, never guessed: the flag, else the environment, else assets/ beside
// the binary (in the build tree a link to the source folder). The choice is logged at start-up;
// a folder without game data stops the game with a message naming it and where it came from.
TEST(CommandLine, TheAssetsFolderIsChosenExplicitlyAndAMissingOneIsAClearError) {
    const std::string empty = Scratch() + "-empty-assets";
    std::filesystem::create_directories(empty);
    struct Case {
        const char* name;
        const char* environment;  // JISANG_ASSETS_DIR, or null for unset
        std::string flag;         // --assets-dir, or "" for none
        int status;
        std::vector<std::string> mentions;
    };
    // The rows keep bare pointers into this string and into the empty folder's path, so both must
    // outlive the table.
    const std::string real = JISANG_ASSETS_DIR;
    // In the third row the environment names the empty folder, which the last row shows is refused
    // with 2; a status of 0 therefore proves that the flag won.
    const std::vector<Case> cases = {
        {"beside the binary", nullptr, "", 0, {"app/assets (beside the binary)"}},
        {"the environment", real.c_str(), "", 0, {real + " ($JISANG_ASSETS_DIR)"}},
        {"the flag over the environment", empty.c_str(), real, 0, {real + " (--assets-dir)"}},
        {"a flag naming no folder", nullptr, "/nonexistent/jisang-assets", 2, {"/nonexistent/jisang-assets (--assets-dir) does not exist", "--assets-dir DIR"}},
        {"an environment naming an empty folder", empty.c_str(), "", 2, {empty + " ($JISANG_ASSETS_DIR) holds no game data"}},
    };
    for (const Case& c : cases) {
        // The variable is set in the test's own process for the game to inherit. Rows without one
        // clear it, so a value from the shell that started the tests cannot decide the outcome.
        if (c.environment)
            ::setenv("JISANG_ASSETS_DIR", c.environment, 1);
        else
            ::unsetenv("JISANG_ASSETS_DIR");
        const GameRun r = Jisang("--headless --scene Demo --frames 2 --seed 1 --data-dir " + Scratch() +
                                 (c.flag.empty() ? "" : " --assets-dir " + c.flag));
        ::unsetenv("JISANG_ASSETS_DIR");
        EXPECT_EQ(r.status, c.status) << c.name << ": " << r.output;
        for (const std::string& m : c.mentions) EXPECT_NE(r.output.find(m), std::string::npos) << c.name << ": " << m << "\n"
                                                                                               << r.output;
    }
    std::filesystem::remove_all(empty);
}
