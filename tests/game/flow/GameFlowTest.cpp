// The game flow: the reset rule, stage requests, reloading through "Temp", and the start-up
// steps on the real scenes.
#include <chrono>
#include <thread>

#include "game/data/InventoryData.h"
#include "game/data/MapData.h"
#include "game/data/PlayerDataManager.h"
#include "game/flow/FlowViews.h"
#include "game/common/InternetConnection.h"
#include "game/flow/LoginManager.h"
#include "game/common/PlayStateManager.h"
#include "game/flow/SceneMover.h"
#include "game/common/Settings.h"
#include "game/common/StatusLine.h"
#include "engine/ui/Selectable.h"
#include "game/stage/StageManager.h"
#include "game/support/FlowFixture.h"
#include "platform/support/TestHttpServer.h"

using namespace engine;

namespace {
// Runs the game flow from start-up through login and lobby into a stage and checks where each
// request leads. FlowIn skips start-up by placing a GameManager in a chosen state and scene, while
// the tests that start in "Boot" let the flow get there by itself. SignIn prepares a player who
// has seen the prologue, so the flow is not held up by it. The state, the character and the stage
// are static, so what one step sets carries over to the next, and RunUntilState steps the game
// until a state is reached or its limit runs out.
class GameFlowTest : public FlowTest {
protected:
    /// A flow controller that has left start-up, in the given scene.
    void FlowIn(const std::string& scene, GameState state) {
        GameObject* go = CreateGameObject("GameManager");
        go->AddComponent<GameManager>();
        go->AddComponent<SceneInformation>();
        // The state is set before the scene starts, so the manager's first frame already finds it
        // and does not begin with start-up. States up to OnLobby clear the selection, which is why
        // tests choose a character after FlowIn.
        GameManager::SetGameState(state);
        StartIn(scene);
        Frames(1);
    }
    // Goes round the login screen. The order matters: the nickname comes first, then the record,
    // then the inventories. SaveData takes no argument, so the change reaches the file because
    // record is the manager's own shared object.
    void SignIn(const std::string& nick) {
        LoginManager::nickName = nick;
        std::shared_ptr<PlayerData> record;
        PlayerDataManager::TryLoadData(nick, record);
        record->SetStageSaved(CharacterType::Mice, 1);  // the prologue was watched
        PlayerDataManager::SaveData();
        InventoryDataManager::LoadAll();
    }
};
}  // namespace

TEST(GameStateRule, EnteringAnyStateUpToTheLobbyClearsTheSelection) {
    // Walks the states by number, so the rule depends on the order of the enum: a state inserted
    // before OnLobby clears the selection, one added after it keeps it.
    for (int v = 0; v <= static_cast<int>(GameState::StageLoaded); ++v) {
        // Set again for each state, because the round before may have cleared both values.
        GameManager::characterSelected = CharacterType::Laila;
        GameManager::currentStage = 5;
        GameManager::SetGameState(static_cast<GameState>(v));
        const bool cleared = v <= static_cast<int>(GameState::OnLobby);
        EXPECT_EQ(GameManager::characterSelected, cleared ? CharacterType::None : CharacterType::Laila) << v;
        EXPECT_EQ(GameManager::currentStage, cleared ? 0 : 5) << v;
        EXPECT_EQ(static_cast<int>(GameManager::gameState()), v);
    }
    // The state is static and outlives this test, so it is put back for the next one.
    GameManager::SetGameState(GameState::Idle);
}

TEST_F(GameFlowTest, AStageWithoutACatalogueEntryGoesBackToTheLobby) {
    FlowIn("Lobby", GameState::OnLobby);
    // Paused on purpose: no frame runs before the check for Play below, so StartStage itself must
    // have lifted the pause.
    PlayStateManager::instance().SetState(PlayState::Paused);
    GameManager::SelectCharacter(CharacterType::Laila);
    // Stage 17 has no entry, so the request turns into one for the lobby, and entering GoLobby
    // clears the character and the stage by the reset rule. Stage 0 ends the same way.
    GameManager::StartStage(17);
    EXPECT_EQ(GameManager::gameState(), GameState::GoLobby);
    EXPECT_EQ(GameManager::characterSelected, CharacterType::None);
    EXPECT_EQ(GameManager::currentStage, 0);
    EXPECT_EQ(PlayStateManager::instance().currentPlayState(), PlayState::Play);
    GameManager::StartStage(0);
    EXPECT_EQ(GameManager::gameState(), GameState::GoLobby);

    // The refused requests cleared the character, so it has to be chosen again. StartStage comes
    // after OnLobby in the enum and keeps both values.
    GameManager::SelectCharacter(CharacterType::Mice);
    GameManager::StartStage(3);
    EXPECT_EQ(GameManager::gameState(), GameState::StartStage);
    EXPECT_EQ(GameManager::currentStage, 3);
    EXPECT_EQ(GameManager::characterSelected, CharacterType::Mice);
}

TEST_F(GameFlowTest, AStageRequestDuringAStageReloadsItThroughTemp) {
    SignIn("tester");
    FlowIn("Lobby", GameState::OnLobby);
    GameManager::SelectCharacter(CharacterType::Mice);
    GameManager::StartStage(1);
    ASSERT_TRUE(RunUntilState(GameState::StageLoaded, 60));
    EXPECT_EQ(World::ActiveSceneName(), "Stage");
    ASSERT_NE(StageManager::instance, nullptr);
    // The id is kept instead of the pointer, because the old controller goes with its scene and a
    // new one could be given the same address.
    const uint64_t first = StageManager::instance->instanceId();
    StageManager::state = StageState::WaitForUserSelection;  // as a finished stage leaves it

    GameManager::StartStage(2);
    // A stage requested from within a stage passes through "Temp", so the old scene is gone before
    // "Stage" is loaded again with a new controller.
    Frames(1);
    EXPECT_EQ(World::ActiveSceneName(), "Temp");
    // The old stage state holds the flow until the new controller resets it.
    EXPECT_EQ(GameManager::gameState(), GameState::LoadStage);
    ASSERT_TRUE(RunUntilState(GameState::StageLoaded, 60));
    EXPECT_EQ(World::ActiveSceneName(), "Stage");
    EXPECT_EQ(SceneInformation::oldSceneName, "Temp");
    EXPECT_EQ(SceneInformation::newSceneName, "Stage");
    ASSERT_NE(StageManager::instance, nullptr);
    EXPECT_NE(StageManager::instance->instanceId(), first);  // a fresh controller
    EXPECT_EQ(GameManager::currentStage, 2);
    EXPECT_EQ(GameManager::characterSelected, CharacterType::Mice);
}

TEST_F(GameFlowTest, TheLobbyUndoesAnyPauseOnTheNextFrame) {
    FlowIn("Lobby", GameState::OnLobby);
    PlayStateManager::instance().SetState(PlayState::Paused);
    Frames(1);
    EXPECT_EQ(PlayStateManager::instance().currentPlayState(), PlayState::Play);
    // The pause counts as undone only when time runs at its normal rate again, so the scale is
    // checked beside the play state.
    EXPECT_EQ(Time::timeScale, 1.0f);
}

TEST_F(GameFlowTest, TheLobbyButtonAppliesTheGameOverPenaltyOnlyAfterAFailure) {
    SignIn("tester");
    FlowIn("Lobby", GameState::OnLobby);
    GameManager::SelectCharacter(CharacterType::Mice);
    GameManager::StartStage(1);
    ASSERT_TRUE(RunUntilState(GameState::StageLoaded, 60));
    // Added to the inventory in memory only; the file read after the button press shows what was
    // kept.
    InventoryDataManager::data()->AddData({"석탄", 5});
    // The stage screen's lobby button sits in its pause pop-up (and the result pop-ups).
    auto pressLobbyButton = [] {
        GameObject* popUp = StageManager::instance->pausePopUp;
        popUp->SetActive(true);
        popUp->transform().Find("Panel/LobbyButton")->gameObject()->GetComponent<Button>()->Press();
    };

    pressLobbyButton();  // a running stage: the inventory stays
    ASSERT_TRUE(RunUntilState(GameState::OnLobby, 60));
    EXPECT_EQ(World::ActiveSceneName(), "Lobby");
    EXPECT_EQ(ReadData("InventoryDatas/Inventory_Mice_tester.json"), R"({"itemsData":[{"itemName":"석탄","num":5}]})");

    GameManager::SelectCharacter(CharacterType::Mice);
    GameManager::StartStage(1);
    ASSERT_TRUE(RunUntilState(GameState::StageLoaded, 60));
    // Both flags are set by hand, as a failed stage would have them. The penalty halves each count
    // and rounds down, so 5 become 2. The file is read without waiting for the lobby, so the press
    // itself has to save the result.
    StageManager::instance->wasFailed = true;
    StageManager::instance->dohalfPenalty = true;
    pressLobbyButton();
    EXPECT_EQ(ReadData("InventoryDatas/Inventory_Mice_tester.json"), R"({"itemsData":[{"itemName":"석탄","num":2}]})");
}

TEST_F(GameFlowTest, StartUpWaitsFiveSecondsThenForTheAdsSdk) {
    StartIn("Boot");
    // 299 frames of 1/60 s are one short of five seconds, so the flow must still be idle, though
    // the data managers already exist.
    Frames(299);
    EXPECT_EQ(GameManager::gameState(), GameState::Idle);
    EXPECT_TRUE(PlayerDataManager::exists());
    EXPECT_TRUE(MapDataManager::exists());
    EXPECT_TRUE(StoryPlayDataManager::exists());
    EXPECT_TRUE(RunUntilState(GameState::WaitForAssetsLoaded, 5));
    EXPECT_TRUE(RunUntilState(GameState::WaitForInternetConnection, 60));  // the ads stand-in's start-up
    EXPECT_TRUE(RunUntilState(GameState::WaitForLogin, 5));
    EXPECT_EQ(World::ActiveSceneName(), "Login");
}

TEST_F(GameFlowTest, WithoutNetworkTheBootScreenWaitsAndOffersOfflinePlay) {
    // With offline play off, the flow depends on the probe, which is pointed at a local server
    // that answers 503.
    Configuration::offline = false;
    TestHttpServer server;  // answers nothing useful: the probe keeps failing
    server.Set("/", {503, "Example Domain"});
    Configuration::probeAddress = server.Url("/");
    StartIn("Boot");
    ASSERT_TRUE(RunUntilState(GameState::WaitForInternetConnection, 400));
    Frames(10);
    // The offer is added to the status text on a line of its own, so text without a line break
    // means it has not been made.
    EXPECT_EQ(TextOf("StatusText").find("\n"), std::string::npos) << "no offer yet: " << TextOf("StatusText");
    EXPECT_EQ(Named("OfflineButton"), nullptr);
    // More than the offer's three seconds, slowly enough for the probes to come back.
    for (int i = 0; i < 3000 && (i < 200 || server.requests() < 2); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        Frames(1);
    }
    EXPECT_EQ(GameManager::gameState(), GameState::WaitForInternetConnection);
    EXPECT_NE(TextOf("StatusText").find("오프라인으로 시작할 수 있어요"), std::string::npos);
    // The failure is said, not a check that seems to go on for ever.
    EXPECT_EQ(TextOf("StatusText").rfind("연결하지 못했습니다", 0), 0u) << TextOf("StatusText");
    EXPECT_GE(server.requests(), 2);  // probed again and again
    TapWidget("OfflineButton");
    EXPECT_TRUE(RunUntilState(GameState::WaitForLogin, 10));
    EXPECT_TRUE(InternetConnection::offline());
}

TEST_F(GameFlowTest, AMalformedPlayerFileHoldsTheFlowOnTheLoadingScreen) {
    // The JSON breaks off inside an array, so it cannot be parsed although its beginning is sound.
    const std::string broken = R"({"nickName":"두더지","endingCards":[true,)";
    WriteData("PlayerDatas/Player_두더지.json", broken);
    std::vector<std::string> errors;
    // The lambda captures nothing, so the vector reaches it through the user pointer and is cast
    // back.
    Log::SetListener([](LogLevel level, std::string_view line, void* user) {
        if (level == LogLevel::Error) static_cast<std::vector<std::string>*>(user)->emplace_back(line);
    },
                     &errors);
    FlowIn("Login", GameState::WaitForLogin);
    LoginManager::nickName = "두더지";
    // Stands for a finished login, so the flow goes on to load this player's file.
    LoginManager::instance().loggedIn = true;
    Frames(30);
    // errors is a local, so the listener has to go before the test can return. No ASSERT may be
    // placed between setting it and this line.
    Log::SetListener(nullptr, nullptr);

    EXPECT_EQ(GameManager::gameState(), GameState::LoadPlayerData);
    EXPECT_EQ(World::ActiveSceneName(), "Loading");
    // A failed load must leave the file byte for byte as it was, or the player's progress would be
    // lost instead of mendable.
    EXPECT_EQ(ReadData("PlayerDatas/Player_두더지.json"), broken);
    ASSERT_EQ(errors.size(), 1u);  // retried every frame, logged once
    EXPECT_NE(errors[0].find("Player_두더지.json: line 1"), std::string::npos) << errors[0];
    const std::string shown = TextOf("StatusText");
    EXPECT_NE(shown.find("저장 데이터를 읽을 수 없습니다"), std::string::npos) << shown;
    EXPECT_NE(shown.find("Player_두더지.json"), std::string::npos) << shown;

    // Mended by hand, the next retry goes on.
    WriteData("PlayerDatas/Player_두더지.json", R"({"nickName":"두더지","charactersData":[{"type":1,"stageSaved":2},{"type":2},{"type":3},{"type":4}]})");
    // No new login is needed: the flow is still in LoadPlayerData and reads the file again.
    EXPECT_TRUE(RunUntilState(GameState::OnLobby, 10));
}

TEST_F(GameFlowTest, LoggingOutForgetsTheGuestAndAnotherNicknameLogsIn) {
    SignIn("first");
    PlayerDataManager::data()->SetStageSaved(CharacterType::Mice, 1);
    PlayerDataManager::SaveData();
    FlowIn("Lobby", GameState::OnLobby);
    // SignIn does not store the latest guest. Without this line the log-out would have nothing to
    // forget.
    Settings::Current().SetNickName_LatestGuest("first");
    // Log-out asks first: 취소 (or Escape) keeps the player where they were.
    TapWidget("LogOutButton");
    Frames(2);
    ASSERT_TRUE(UI::IsShown(Named("ConfirmLogOutButton")));
    EXPECT_EQ(LoginManager::nickName, "first");
    // Escape closes only the question: the state and the stored guest must be as before.
    Input::InjectKey(KeyCode::Escape);
    Frames(2);
    EXPECT_EQ(Named("ConfirmLogOutButton"), nullptr);
    EXPECT_EQ(GameManager::gameState(), GameState::OnLobby);
    EXPECT_EQ(Prefs::GetString("NickName_LatestGuest"), "first");
    TapWidget("LogOutButton");
    Frames(2);
    TapWidget("ConfirmLogOutButton");
    // The "?" default tells a key stored as empty from a missing one, which would return "?".
    EXPECT_EQ(Prefs::GetString("NickName_LatestGuest", "?"), "");
    EXPECT_EQ(LoginManager::nickName, "");
    ASSERT_TRUE(RunUntilState(GameState::WaitForLogin, 10));
    // The login step gets a few frames in which it could sign a stored guest in by itself. It must
    // stay put, because the name was cleared.
    Frames(5);
    EXPECT_EQ(GameManager::gameState(), GameState::WaitForLogin);  // nobody to fall back on
    EXPECT_EQ(World::ActiveSceneName(), "Login");
    TypeInto("NickNameField", "second");
    TapWidget("LoginButton");
    // "second" has no record yet and so has not watched the prologue, which is why the flow stops
    // there and not in the lobby.
    ASSERT_TRUE(RunUntilState(GameState::WaitForPrologueFinished, 30));
    EXPECT_EQ(PlayerDataManager::data()->nickName, "second");
    EXPECT_EQ(Prefs::GetString("NickName_LatestGuest"), "second");
}
