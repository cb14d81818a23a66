// A fresh account from the boot screen into stage 1 through the game flow, a real map, the
// player on the start tile, play, and the exit: the clear pop-up, the saved progress and the
// earnings in the inventory file.
#include "engine/ui/Graphic.h"
#include "game/items/ItemAssets.h"
#include "tests/game/stage/StageFixture.h"

using namespace engine;

namespace {
class StageEndToEndTest : public StageTest {
protected:
    void SetUp() override {  // no account yet: the boot screen makes it
        FlowTest::SetUp();
        HookPickUps();
    }
};
}  // namespace

TEST_F(StageEndToEndTest, AFreshAccountPlaysStageOneFromTheFlowToTheClear) {
    StartIn("Boot");
    ASSERT_TRUE(RunUntilState(GameState::WaitForLogin, 600));
    ASSERT_TRUE(RunUntil([this] { return Named("NickNameField") != nullptr; }, 10));
    TypeInto("NickNameField", kNick);
    TapWidget("LoginButton");
    ASSERT_TRUE(RunUntilState(GameState::WaitForPrologueFinished, 60));
    ASSERT_TRUE(WatchStoryToTheEnd());
    ASSERT_TRUE(RunUntilState(GameState::OnLobby, 60));
    RunUntil([] { return false; }, 150);  // the transition into the lobby ends

    GameManager::SelectCharacter(CharacterType::Mice);
    GameManager::StartStage(1);
    ASSERT_TRUE(RunUntilState(GameState::StageLoaded, 600));
    EXPECT_EQ(World::ActiveSceneName(), "Stage");
    ASSERT_NE(MapCreater::instance, nullptr);
    EXPECT_TRUE(MapCreater::instance->isCreated);
    EXPECT_TRUE(Shown(Named("LoadingUI")));  // at least 3 s more behind the loading screen

    // The story before the first floor, then the first-play tutorial, closed by the player.
    ASSERT_TRUE(RunUntilStage(StageState::WaitForStoryPlayBeforeStageFinished, 600)) << ToString(StageManager::state);
    ASSERT_TRUE(WatchStoryToTheEnd());
    ASSERT_TRUE(RunUntilStage(StageState::WaitForTutorialBeforeStartFinished, 30));
    for (int page = 0; page < 10 && Shown(Named("Tutorial_FirstPlay")); ++page) {
        TapWidget("TutorialNextButton");
        Frames(2);
    }
    EXPECT_TRUE(Settings::Current().Tutorial_FirstStage());
    ASSERT_TRUE(RunUntilStage(StageState::OnStage, 10));

    ASSERT_NE(Player::instance, nullptr);
    const Vector3 start = StartTile();
    EXPECT_NEAR(Player::instance->transform().position().x, start.x, 1e-4);
    EXPECT_NEAR(Player::instance->transform().position().y, start.y, 1e-4);
    EXPECT_EQ(PlayStateManager::instance().currentPlayState(), PlayState::Play);
    EXPECT_EQ(MiceOf(PlayerFile())["stageLastPlayed"], 1);
    EXPECT_NEAR(SM().GetTimer(), StageInfoAssets::GetStageInfo(1)->timeLimit, 0.05f);

    // Two lumps of coal and a flint picked up on the way, then the exit.
    for (const char* drop : {"Item_Coal", "Item_Flint", "Item_Coal"}) {
        Instantiate(drop, Player::instance->transform().position());
        Frames(5);
    }
    ASSERT_EQ(SM().earnedItems.size(), 2u);
    Frames(60);
    Teleport(ExitTile());
    ASSERT_TRUE(RunUntilStage(StageState::WaitForUserSelection, 120)) << ToString(StageManager::state);

    GameObject* popUp = Named("ClearPopUp");
    ASSERT_TRUE(Shown(popUp));
    EXPECT_EQ(PlayStateManager::instance().currentPlayState(), PlayState::Paused);
    auto* clear = popUp->GetComponent<StageClearPopUp>();
    EXPECT_GT(std::stof(clear->clearTimeText->text), 0.9f);
    ASSERT_EQ(clear->slots.size(), 2u);
    const Json player = PlayerFile();
    EXPECT_EQ(MiceOf(player)["stageSaved"], 2);
    EXPECT_EQ(MiceOf(player)["stageLastPlayed"], 1);
    EXPECT_TRUE(SM().isFirstClear);

    // What the slots show is what the inventory file holds, in the same order.
    const Json inventory = ParseJson(InventoryFile(), "inventory");
    ASSERT_EQ(inventory["itemsData"].size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        GameObject* slot = clear->slots[i].get();
        ASSERT_NE(slot, nullptr);
        const std::string name = inventory["itemsData"][i]["itemName"];
        EXPECT_EQ(slot->GetComponent<Image>()->sprite, ItemAssets::GetItemByName(name)->icon);
        EXPECT_EQ(slot->transform().GetChild(0)->gameObject()->GetComponent<Text>()->text,
                  std::to_string(inventory["itemsData"][i]["num"].get<int>()));
    }
    EXPECT_EQ(inventory["itemsData"][1]["itemName"], "석탄");  // increased last, shown last
    EXPECT_EQ(inventory["itemsData"][1]["num"], 2 * ItemAssets::GetItemByName("석탄")->num);

    // The next floor from the pop-up: a fresh stage scene for stage 2.
    TapWidget("NextStageButton");
    ASSERT_TRUE(RunUntilState(GameState::StageLoaded, 600));
    EXPECT_EQ(GameManager::currentStage, 2);
    EXPECT_TRUE(SM().earnedItems.empty());
}
