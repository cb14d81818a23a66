// The real game from a fresh data folder to the lobby, driven through the screen as a player
// would, then started again on the same folder; and the game binary driven by a script.
#include <array>
#include <cstdio>

#include "support/RunGame.h"
#include "engine/core/Json.h"
#include "game/flow/LoginManager.h"
#include "game/support/FlowFixture.h"

using namespace engine;

namespace {
// Plays the whole path from the Boot scene to the lobby, by driving the screen inside the test
// process and by running the game binary with a command line. The in-process tests type a
// nickname, follow the flow state by state and then read the account file to see what was stored.
// A restart is played by Engine::ResetAll on an unchanged data folder, so whatever survives it
// must have come from disk. The binary tests judge the exit status, the printed output and the
// files left in the folder they name.
class EndToEndTest : public FlowTest {
protected:
    // Reads the file from disk each time, so it shows what was saved and not what the game holds
    // in memory. The test for blanks needs nicknames without a space.
    Json PlayerFile(const std::string& nick) {
        const std::string text = ReadData("PlayerDatas/Player_" + nick + ".json");
        EXPECT_EQ(text.find(' '), std::string::npos);  // compact
        return ParseJson(text, nick);
    }
    // Finds the record with type 1, wherever it stands in the array, and gives a null Json if
    // there is none.
    Json Mice(const Json& player) {
        for (const Json& c : player["charactersData"])
            if (c["type"] == 1) return c;
        return Json();
    }
};

int RunGame(const std::string& args, std::string& output) {
    // The leading :: is needed: inside this namespace the plain name finds the two-argument
    // function above and the lookup stops there.
    GameRun run = ::RunGame(args);
    output = std::move(run.output);
    return run.status;
}
}  // namespace

TEST_F(EndToEndTest, AGuestWatchesThePrologueOnceAndIsRememberedNextTime) {
    StartIn("Boot");
    // Start-up stays in Idle for about five seconds, so this wait has a far larger limit than the
    // ones after it.
    ASSERT_TRUE(RunUntilState(GameState::WaitForLogin, 600));
    // The flow state can change before the login widgets are there, so the field is awaited
    // separately.
    ASSERT_TRUE(RunUntil([this] { return Named("NickNameField") != nullptr; }, 10));
    TypeInto("NickNameField", "지상탐험가");
    TapWidget("LoginButton");
    ASSERT_TRUE(RunUntilState(GameState::WaitForPrologueFinished, 60));
    // The prologue is shown with the Lobby scene already active; the flow state, not the scene,
    // tells it from the lobby proper.
    EXPECT_EQ(World::ActiveSceneName(), "Lobby");
    ASSERT_TRUE(WatchStoryToTheEnd());
    ASSERT_TRUE(RunUntilState(GameState::OnLobby, 10));

    const Json player = PlayerFile("지상탐험가");
    EXPECT_EQ(player["nickName"], "지상탐험가");
    // Watching the prologue moves stageSaved from 0 to 1. No stage has been played yet, so
    // stageLastPlayed stays 0.
    EXPECT_EQ(Mice(player)["stageSaved"], 1);
    EXPECT_EQ(Mice(player)["stageLastPlayed"], 0);
    EXPECT_EQ(player["endingCards"].size(), 100u);
    for (const char* c : {"Mice", "Laila", "DrillGgabijo", "Ailey"})
        EXPECT_EQ(ReadData(std::string("InventoryDatas/Inventory_") + c + "_지상탐험가.json"), R"({"itemsData":[]})") << c;
    EXPECT_EQ(Files::ListFiles(DataPath("InventoryDatas")).size(), 4u);
    // The condition is never true, so this simply runs to its limit.
    RunUntil([] { return false; }, 150);  // the transition into the lobby ends
    EXPECT_NE(Named("LogOutButton"), nullptr);

    // A second start on the same folder: the same guest, no typing, no prologue.
    Engine::ResetAll();
    // The reset also clears settings made by the test, so offline play has to be chosen again
    // before the second start.
    Configuration::offline = true;
    StartIn("Boot");
    ASSERT_TRUE(RunUntilState(GameState::OnLobby, 600));
    EXPECT_EQ(LoginManager::nickName, "지상탐험가");
    // The answer comes from the saved record: it is true although no StoryPlayer exists in this
    // run.
    EXPECT_TRUE(StoryPlayer::isStoryFinished());
    EXPECT_EQ(StoryPlayer::_instance, nullptr);  // never created
    EXPECT_EQ(Mice(PlayerFile("지상탐험가"))["stageSaved"], 1);
}

TEST_F(EndToEndTest, QuittingDuringThePrologueShowsItAgainNextTime) {
    StartIn("Boot");
    ASSERT_TRUE(RunUntilState(GameState::WaitForLogin, 600));
    ASSERT_TRUE(RunUntil([this] { return Named("NickNameField") != nullptr; }, 10));
    TypeInto("NickNameField", "두더지");
    TapWidget("LoginButton");
    ASSERT_TRUE(RunUntilState(GameState::WaitForPrologueFinished, 60));
    // The account is written before the story ends, still at stage 0. That 0 is what brings the
    // prologue back after a restart.
    EXPECT_EQ(Mice(PlayerFile("두더지"))["stageSaved"], 0);

    Engine::ResetAll();  // the app is closed mid-story
    Configuration::offline = true;
    StartIn("Boot");
    // The flow gets here without typing, so the guest was remembered even though the prologue was
    // not finished.
    ASSERT_TRUE(RunUntilState(GameState::WaitForPrologueFinished, 600));
    EXPECT_EQ(LoginManager::nickName, "두더지");
    EXPECT_FALSE(StoryPlayer::isStoryFinished());
}

TEST_F(EndToEndTest, TheGameBinaryReachesTheLobbyOfflineFromAScript) {
    // Tapping the field comes before typing so that the text goes to it, and the one-frame wait
    // lets the input arrive before the button is tapped. Each page waits for its own NextButton.
    // The final "quit 0" supplies the exit status checked below.
    WriteData("login.script",
              "wait until flow WaitForLogin timeout 30\n"
              "waitfor NickNameField\n"
              "tap NickNameField\n"
              "type 봇\n"
              "wait 1 frames\n"
              "tap LoginButton\n"
              "wait until flow WaitForPrologueFinished timeout 30\n"
              // the prologue's five pages
              "waitfor NextButton\ntap NextButton\nwait 3 frames\n"
              "waitfor NextButton\ntap NextButton\nwait 3 frames\n"
              "waitfor NextButton\ntap NextButton\nwait 3 frames\n"
              "waitfor NextButton\ntap NextButton\nwait 3 frames\n"
              "waitfor NextButton\ntap NextButton\n"
              "wait until flow OnLobby timeout 30\n"
              "quit 0\n");
    // The binary gets a folder of its own below the test's, which keeps its files apart from the
    // script.
    const std::string dir = DataPath("run");
    std::string output;
    const int status = RunGame("--headless --offline --data-dir " + dir + " --frames 2000 --script " +
                                   DataPath("login.script"),
                               output);
    EXPECT_EQ(status, 0) << output;
    // The status alone could not show how far the game came, so the flow's own log line is looked
    // for too.
    EXPECT_NE(output.find("GameManager : OnLobby"), std::string::npos) << output;
    EXPECT_TRUE(std::filesystem::exists(dir + "/PlayerDatas/Player_봇.json"));
    EXPECT_EQ(Files::ListFiles(dir + "/InventoryDatas").size(), 4u);
}

TEST_F(EndToEndTest, BadServiceFlagsAreRefusedByName) {
    std::string output;
    // Bad arguments end with status 2, while a failure during the run gives 1, as in the stage
    // catalogue test. The flag stands last here, so nothing follows that could be its value.
    EXPECT_EQ(RunGame("--headless --probe-url", output), 2);
    EXPECT_NE(output.find("--probe-url needs a value"), std::string::npos) << output;
    EXPECT_EQ(RunGame("--headless --offline=yes", output), 2);
    EXPECT_NE(output.find("--offline takes no value"), std::string::npos) << output;
}

TEST_F(EndToEndTest, TheBotWithAMalformedStageCatalogueExitsWithTheMessage) {
    // The project's assets, but for a broken stage catalogue.
    namespace fs = std::filesystem;
    const fs::path assets = DataPath("assets");
    // Assets has to be a real directory. Were it a link like its neighbours, the broken catalogue
    // would be written into the project's own folder.
    fs::create_directories(assets / "Assets");
    for (const auto& entry : fs::directory_iterator(JISANG_ASSETS_DIR))
        if (entry.path().filename() != "Assets") fs::create_directory_symlink(entry.path(), assets / entry.path().filename());
    // The catalogue is left out of the links for the same reason: writing through a link would
    // change the project's file.
    for (const auto& entry : fs::directory_iterator(fs::path(JISANG_ASSETS_DIR) / "Assets"))
        if (entry.path().filename() != "StageInfoAssets.json") fs::create_symlink(entry.path(), assets / "Assets" / entry.path().filename());
    // The text breaks off inside the first entry, so the reader meets the end of the file where a
    // member should follow.
    WriteData("assets/Assets/StageInfoAssets.json", R"({"stageInfos": [{"stage": 1,)");
    std::string output;
    const int status = RunGame("--headless --offline --autoplay --nickname 봇 --stages 1-2 --frames 100 --assets-dir " +
                                   assets.string() + " --data-dir " + DataPath("run"),
                               output);
    EXPECT_EQ(status, 1) << output;
    // The message must name the file, since the status says no more than that the run failed.
    EXPECT_NE(output.find("StageInfoAssets.json"), std::string::npos) << output;
}
