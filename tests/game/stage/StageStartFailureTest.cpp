// A stage that cannot start: a map description the builder cannot lay out, a description that is
// missing, a start step that throws. Each ends in the error pop-up over the stage, the log names
// what failed and who owned it, and the pop-up's button goes back to the lobby.
#include <filesystem>
#include <functional>

#include "engine/ui/Text.h"
#include "game/flow/SceneMover.h"
#include "game/map/MapInfo.h"
#include "tests/game/stage/StageFixture.h"

using namespace engine;

namespace {
MapInfo& Description(int stage) {
    for (MapInfo& info : MapInfoAssets::instance()->mapInfos)
        if (info.name == "MapInfo_" + std::to_string(stage)) return info;
    throw std::runtime_error("no MapInfo_" + std::to_string(stage));
}

class StageStartFailureTest : public StageTest {
protected:
    void SetUp() override {
        StageTest::SetUp();
        // The flow controller of the boot scene, past its start-up, in the lobby.
        GameObject* go = CreateGameObject("GameManager");
        go->AddComponent<GameManager>()->startUpDelay = 1e6f;
        go->AddComponent<SceneInformation>();
        GameManager::SetGameState(GameState::OnLobby);
        StartIn("Lobby");
        Frames(1);
        Log::SetListener([](LogLevel level, std::string_view line, void* user) {
            if (level == LogLevel::Error) static_cast<std::vector<std::string>*>(user)->emplace_back(line);
        },
                         &errors);
    }
    void TearDown() override {
        Log::SetListener(nullptr, nullptr);
        StageTest::TearDown();
    }
    std::string TextOf(const std::string& path) {
        Transform* t = StageManager::instance->errorPopUp->transform().Find(path);
        return t ? t->gameObject()->GetComponent<Text>()->text : "?";
    }
    /// Every error line that contains all the given pieces.
    bool Logged(const std::vector<std::string>& pieces) const {
        for (const std::string& line : errors) {
            bool all = true;
            for (const std::string& piece : pieces) all = all && line.find(piece) != std::string::npos;
            if (all) return true;
        }
        return false;
    }
    std::string AllErrors() const {
        std::string all;
        for (const std::string& line : errors) all += line + "\n";
        return all;
    }
    std::vector<std::string> errors;
};

struct BrokenStage {
    const char* name;
    std::function<void()> breakIt;
    const char* title;
    std::vector<std::string> logged;  // pieces of one error line
};
}  // namespace

TEST_F(StageStartFailureTest, AStageThatCannotStartShowsTheErrorPopUpAndItsButtonGoesBackToTheLobby) {
    const std::vector<BrokenStage> cases = {
        {"creatures without a free cell",
         [] {
             MapInfo& info = Description(1);
             info.obstaclePercents = 100;  // the obstacles take every free cell
             info.enemyInfo = {EnemyInfo{}};
             info.enemyInfo.front().enemy = "Bat";  // never made: the free cells run out first
             info.enemyInfo.front().num = 1;
         },
         "맵을 만들지 못했습니다",
         {"routine of MapCreater on 'MapCreater'", "Queue empty: MapInfo_1"}},
        {"no map description",
         [] { Description(1).name = "MapInfo_Gone"; },
         "맵을 만들지 못했습니다",
         {"routine of MapCreater on 'MapCreater'", "no map description \"MapInfo_1\""}},
        {"a start step that throws",
         [] {
             // A selection no character template answers to: the player cannot be made.
             GameSession::characterSelected = static_cast<CharacterType>(9);
         },
         "스테이지를 시작하지 못했습니다",
         {"StageManager : stage 1 could not start (start)", "StartStage failed"}},
    };
    for (const BrokenStage& c : cases) {
        SCOPED_TRACE(c.name);
        errors.clear();
        Destroy(MapInfoAssets::instance()->gameObject());  // a fresh copy of the real descriptions
        Frames(1);
        UseCatalogue({{1, 100.0f, "", ""}});  // no story or tutorial before the start
        GameManager::SelectCharacter(CharacterType::Mice);
        c.breakIt();
        GameManager::StartStage(1);
        ASSERT_TRUE(RunUntil([] { return StageManager::instance && IsShownNow(StageManager::instance->errorPopUp); }, 600))
            << ToString(StageManager::state) << "\n"
            << AllErrors();
        EXPECT_EQ(TextOf("Panel/Title"), c.title);
        EXPECT_FALSE(TextOf("Panel/Reason").empty());
        EXPECT_FALSE(Shown(Named("LoadingUI")));
        EXPECT_TRUE(Logged(c.logged)) << AllErrors();
        EXPECT_TRUE(Logged({"StageManager : stage 1 could not start"})) << AllErrors();

        // Nothing moves on behind the pop-up; its button is the way out.
        const StageState stuck = StageManager::state;
        Frames(30);
        EXPECT_EQ(StageManager::state, stuck);
        EXPECT_EQ(PlayStateManager::instance().currentPlayState(), PlayState::Paused);
        TapWidget("ErrorLobbyButton");
        ASSERT_TRUE(RunUntilState(GameState::OnLobby, 60));
        Frames(2);
        EXPECT_EQ(World::ActiveSceneName(), "Lobby");
        EXPECT_EQ(PlayStateManager::instance().currentPlayState(), PlayState::Play);
    }
}
