// Kept runs: the demo bot clears floors with every character, each clear keeps its run, and the
// game binary plays each one back headless to the same end (place, time, hit points, earnings).
// A kept run that is cut short, edited, or made under other rules is refused by name.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "engine/core/Resources.h"
#include "game/common/Configuration.h"
#include "game/data/PlayerDataManager.h"
#include "game/data/RunTape.h"
#include "game/stage/StageReplay.h"
#include "platform/Ads.h"
#include "tests/platform/support/TestHttpServer.h"
#include "tests/support/RunGame.h"

namespace fs = std::filesystem;

namespace {
std::string Scratch(const std::string& name) {
    const fs::path dir = fs::temp_directory_path() / ("jisang-replay-" + std::to_string(::getpid()) + "-" + name);
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir.string();
}

// An account with all four characters available and the first floors open (the bot's guest).
void WriteAccount(const std::string& dir) {
    fs::create_directories(dir + "/PlayerDatas");
    std::ofstream(dir + "/PlayerDatas/Player_봇.json")
        << R"({"nickName":"봇","charactersData":[{"type":1,"isAvailable":true,"stageSaved":4},)"
           R"({"type":2,"isAvailable":true,"stageSaved":4},{"type":3,"isAvailable":true,"stageSaved":4},)"
           R"({"type":4,"isAvailable":true,"stageSaved":4}]})";
}

std::string LineAfter(const std::string& text, const std::string& label) {
    const size_t at = text.find(label);
    if (at == std::string::npos) return "";
    return text.substr(at + label.size(), text.find('\n', at) - at - label.size());
}

std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}
void WriteBytes(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

std::string AKeptRun() {
    static std::string path;
    if (!path.empty()) return path;
    const std::string dir = Scratch("one");
    const GameRun bot = RunGame("--headless --offline --seed 4 --data-dir " + dir + " --autoplay --stages 1-1");
    EXPECT_EQ(bot.status, 0) << bot.output;
    path = dir + "/Replays/Run_봇_01_Mice.jsrp";
    return path;
}
}  // namespace

TEST(StageReplay, EveryCharactersClearPlaysBackToTheSameEndForSeveralSeeds) {
    for (const int seed : {3, 8, 21}) {
        const std::string dir = Scratch("seed" + std::to_string(seed));
        WriteAccount(dir);
        const GameRun bot =
            RunGame("--headless --offline --seed " + std::to_string(seed) + " --data-dir " + dir + " --autoplay --stages 2-2 --characters all");
        ASSERT_EQ(bot.status, 0) << bot.output;
        for (const char* who : {"Mice", "Laila", "DrillGgabijo", "Ailey"}) {
            const std::string run = dir + "/Replays/Run_봇_02_" + who + ".jsrp";
            ASSERT_TRUE(fs::exists(run)) << run;
            // Played in a data folder of its own: the replay needs no account.
            const GameRun replay = RunGame("--headless --data-dir " + Scratch("play") + " --replay " + run);
            EXPECT_EQ(replay.status, 0) << who << " seed " << seed << "\n"
                                        << replay.output;
            const std::string recorded = LineAfter(replay.output, "recorded: ");
            EXPECT_NE(recorded, "");
            EXPECT_EQ(LineAfter(replay.output, "replayed: "), recorded) << who << " seed " << seed;
            EXPECT_NE(replay.output.find("the replay ends where the run ended"), std::string::npos);
        }
        // The quickest clear is kept beside the latest; with one clear each they are the same run.
        EXPECT_EQ(ReadBytes(dir + "/Replays/Best_봇_02_Mice.jsrp"), ReadBytes(dir + "/Replays/Run_봇_02_Mice.jsrp"));
    }
}

TEST(StageReplay, AnEditedOrCutReplayIsRefusedByName) {
    const std::string original = ReadBytes(AKeptRun());
    ASSERT_GT(original.size(), 200u);
    const std::string dir = Scratch("bad");
    struct Case {
        const char* name;
        std::string bytes;
        const char* says;
    };
    std::string edited = original;
    edited[edited.size() / 2] = static_cast<char>(edited[edited.size() / 2] ^ 0x10);
    std::string header = original;  // a digit of the header's numbers changed, which still parses
    const size_t digit = header.find("\"startFrame\":") + 13;
    header[digit] = header[digit] == '1' ? '2' : '1';
    const Case cases[] = {
        {"edited.jsrp", edited, "edited"},
        {"header.jsrp", header, "checksum does not match"},
        {"cut.jsrp", original.substr(0, original.size() * 2 / 3), "truncated"},
        {"empty.jsrp", "", "is not a replay file"},
        {"text.jsrp", "{\"bestTimes\":[]}", "is not a replay file"},
    };
    for (const Case& c : cases) {
        const std::string path = dir + "/" + c.name;
        WriteBytes(path, c.bytes);
        const GameRun run = RunGame("--headless --data-dir " + dir + " --replay " + path);
        EXPECT_EQ(run.status, 1) << c.name << "\n"
                                 << run.output;
        EXPECT_NE(run.output.find(path), std::string::npos) << c.name << "\n"
                                                            << run.output;
        EXPECT_NE(run.output.find(c.says), std::string::npos) << c.name << "\n"
                                                              << run.output;
    }
    const GameRun missing = RunGame("--headless --data-dir " + dir + " --replay " + dir + "/none.jsrp");
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.output.find("does not exist"), std::string::npos) << missing.output;
}

TEST(StageReplay, ARunFromOtherRulesIsRefusedRatherThanShownDifferently) {
    engine::Resources::SetRoot(JISANG_ASSETS_DIR);
    RunTape tape = RunTapeFile::Decode(ReadBytes(AKeptRun()), "kept", false);
    EXPECT_EQ(tape.rules, RulesDigest());
    EXPECT_EQ(tape.stage, 1);
    EXPECT_EQ(tape.character, CharacterType::Mice);
    EXPECT_FALSE(tape.frames.empty());
    // Encoding is stable: what was read writes back byte for byte.
    EXPECT_EQ(RunTapeFile::Encode(tape), ReadBytes(AKeptRun()));

    tape.rules = "0123456789abcdef";
    const std::string path = Scratch("rules") + "/old.jsrp";
    WriteBytes(path, RunTapeFile::Encode(tape));
    try {
        RunTapeFile::Read(path);
        ADD_FAILURE() << "a run of other rules was read";
    } catch (const RunTapeError& e) {
        EXPECT_EQ(e.file, path);
        EXPECT_NE(std::string(e.what()).find("another version of the game's rules"), std::string::npos) << e.what();
    }
    const GameRun run = RunGame("--headless --replay " + path + " --data-dir " + Scratch("rules-play"));
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.output.find("another version of the game's rules"), std::string::npos) << run.output;
}

TEST(StageReplay, TheFlagIsInTheHelpAndGoesAlone) {
    EXPECT_NE(RunGame("--help").output.find("--replay FILE"), std::string::npos);
    const GameRun both = RunGame("--headless --replay x.jsrp --autoplay");
    EXPECT_EQ(both.status, 2);
    EXPECT_NE(both.output.find("--replay plays a kept run by itself: leave out --autoplay"), std::string::npos) << both.output;
}

TEST(StageReplay, TheRecordsScreenWatchesAKeptRunToItsEndAndComesBack) {
    // The bot clears floors 1 to 3; docs/records.script then opens the records screen, watches
    // floor 2 (pausing it and speeding it up on the way), and is back on the screen at the end.
    const std::string dir = Scratch("records");
    ASSERT_EQ(RunGame("--headless --offline --seed 5 --data-dir " + dir + " --autoplay --stages 1-3").status, 0);
    const std::string before = ReadBytes(dir + "/PlayerDatas/Player_봇.json") + ReadBytes(dir + "/InventoryDatas/Inventory_Mice_봇.json") +
                               ReadBytes(dir + "/Medals_봇.json") + ReadBytes(dir + "/BestTimes_봇.json");
    const GameRun watch = RunGame("--headless --offline --data-dir " + dir + " --screenshot-dir " + Scratch("records-shots") +
                                  " --script " + JISANG_SOURCE_DIR + "/docs/records.script");
    EXPECT_EQ(watch.status, 0) << watch.output;
    EXPECT_NE(watch.output.find("the replay ends where the run ended"), std::string::npos) << watch.output;
    // Watching saved nothing: the account, the bag, the medals and the times are as they were.
    EXPECT_EQ(ReadBytes(dir + "/PlayerDatas/Player_봇.json") + ReadBytes(dir + "/InventoryDatas/Inventory_Mice_봇.json") +
                  ReadBytes(dir + "/Medals_봇.json") + ReadBytes(dir + "/BestTimes_봇.json"),
              before);
}

// A time capsule's draw favours the pieces the account has not collected, so the playback stands
// in an account with the recording's collection. Volcanic ground dropping more often (flint 22 %,
// golem cores 20 %, corneas 24 %) sends seed 5's floor 2 through a hit and then a capsule whose
// heal, by the drawn piece's rarity, shows in the end's hit points.
TEST(StageReplay, ACapsuleDrawsTheSamePieceOnPlaybackAsForTheAccountThatKeptTheRun) {
    const std::string assets = Scratch("drops-assets");
    fs::copy(fs::path(JISANG_BINARY).parent_path() / "assets", assets, fs::copy_options::recursive);
    const std::map<std::string, std::map<std::string, int>> ratios = {
        {"Ground_Volcano_0", {{"Item_Flint", 22}, {"Item_GolemCore", 20}}},
        {"Ground_Volcano_1", {{"Item_LizardCornea", 24}}},
    };
    for (const auto& [ground, drops] : ratios) {
        const std::string file = assets + "/templates/map/volcano/" + ground + ".json";
        engine::Json tile = engine::Json::parse(ReadBytes(file));
        int changed = 0;
        for (engine::Json& component : tile.at("components")) {
            if (!component.contains("dropItems")) continue;
            for (engine::Json& drop : component.at("dropItems"))
                if (const auto ratio = drops.find(drop.value("itemPrefab", "")); ratio != drops.end()) {
                    drop["dropRatio"] = ratio->second;
                    ++changed;
                }
        }
        ASSERT_EQ(changed, static_cast<int>(drops.size())) << file;
        WriteBytes(file, tile.dump(1));
    }
    const std::string dir = Scratch("drops");
    const GameRun bot = RunGame("--headless --offline --seed 5 --data-dir " + dir + " --assets-dir " + assets + " --autoplay --stages 1-2");
    ASSERT_EQ(bot.status, 0) << bot.output;
    const RunTape tape = RunTapeFile::Decode(ReadBytes(dir + "/Replays/Run_봇_02_Mice.jsrp"), "floor 2", false);
    EXPECT_FALSE(tape.piecesOwned.empty()) << "floor 1's capsule gave the account a piece before floor 2";
    const GameRun replay = RunGame("--headless --data-dir " + Scratch("drops-play") + " --assets-dir " + assets + " --replay " + dir +
                                   "/Replays/Run_봇_02_Mice.jsrp");
    EXPECT_EQ(replay.status, 0) << replay.output;
    EXPECT_EQ(LineAfter(replay.output, "replayed: "), LineAfter(replay.output, "recorded: "));
}

// What the recording device had that no authored file says: the account's story pieces and the
// ads stand-in failing every load. The playback has them while it lasts, and the watcher's own
// come back after it.
TEST(StageReplay, APlaybackHasTheRecordingsPiecesAndFailingAdsUntilItEnds) {
    const std::string dir = Scratch("ads-fail");
    const GameRun bot = RunGame("--headless --offline --ads-fail-to-load --seed 4 --data-dir " + dir + " --autoplay --stages 1-1");
    ASSERT_EQ(bot.status, 0) << bot.output;
    engine::Resources::SetRoot(JISANG_ASSETS_DIR);
    RunTape tape = RunTapeFile::Decode(ReadBytes(dir + "/Replays/Run_봇_01_Mice.jsrp"), "kept", false);
    EXPECT_TRUE(tape.adsFailToLoad);
    EXPECT_FALSE(RunTapeFile::Decode(ReadBytes(AKeptRun()), "kept", false).adsFailToLoad);
    // Written back and read again, the fields stay.
    tape.piecesOwned = {0, 7};
    tape = RunTapeFile::Decode(RunTapeFile::Encode(tape), "again", false);
    EXPECT_EQ(tape.piecesOwned, (std::vector<int32_t>{0, 7}));

    ASSERT_FALSE(platform::Ads::failToLoad());
    StageReplay::Watch(tape);
    EXPECT_TRUE(Configuration::adsFailToLoad);
    EXPECT_TRUE(platform::Ads::failToLoad());
    const std::shared_ptr<PlayerData> stand = PlayerDataManager::current();
    ASSERT_TRUE(stand);
    std::vector<int32_t> owned;
    for (size_t i = 0; i < stand->piecesOfStory.size(); ++i)
        if (stand->piecesOfStory[i]) owned.push_back(static_cast<int32_t>(i));
    EXPECT_EQ(owned, tape.piecesOwned);
    StageReplay::OnStageGone();
    EXPECT_FALSE(StageReplay::playing());
    EXPECT_FALSE(Configuration::adsFailToLoad);
    EXPECT_FALSE(platform::Ads::failToLoad());
}

// A respawn paid for with an ad: the ad's connection check answers after however long the network
// takes, so the playback takes the recorded answer on the recorded frame, and plays to the same
// end with no network at all. Stage 1 is given 30 s here, which the bot runs out of.
TEST(StageReplay, ARunWithARespawnAdPlaysBackToTheSameEndWithoutTheNetwork) {
    const std::string assets = Scratch("assets");
    fs::copy(fs::path(JISANG_BINARY).parent_path() / "assets", assets, fs::copy_options::recursive);
    const std::string stages = assets + "/Assets/StageInfoAssets.json";
    std::string info = ReadBytes(stages);
    const size_t limit = info.find("\"timeLimit\": 150");
    ASSERT_NE(limit, std::string::npos);
    info.replace(limit, 16, "\"timeLimit\": 30");
    WriteBytes(stages, info);

    TestHttpServer probe;
    probe.Set("/", {200, "<title>probe page</title>"});
    const std::string dir = Scratch("respawn");
    const GameRun bot = RunGame("--headless --seed 4 --data-dir " + dir + " --assets-dir " + assets + " --probe-url " + probe.Url("/") +
                                " --probe-marker probe --autoplay --stages 1-1 --bot-watch-ads");
    ASSERT_EQ(bot.status, 0) << bot.output;
    ASSERT_NE(bot.output.find("stage 1: respawning"), std::string::npos) << bot.output;

    const GameRun replay = RunGame("--headless --data-dir " + Scratch("respawn-play") + " --assets-dir " + assets +
                                   " --probe-url http://127.0.0.1:1/ --replay " + dir + "/Replays/Run_봇_01_Mice.jsrp");
    EXPECT_EQ(replay.status, 0) << replay.output;
    EXPECT_NE(LineAfter(replay.output, "recorded: "), "");
    EXPECT_EQ(LineAfter(replay.output, "replayed: "), LineAfter(replay.output, "recorded: "));
}
