#pragma once
// The real stage scene headless, entered as the game flow enters it: an account whose mouse has
// watched the prologue, the flow in StageLoaded, the "Stage" scene loaded and its controller
// started. Helpers walk the stage through its stories and tutorials and read the saved files.
#include <memory>
#include <string>

#include "engine/ui/Text.h"
#include "game/data/InventoryData.h"
#include "game/data/PlayerDataManager.h"
#include "game/flow/LoginManager.h"
#include "game/common/PlayStateManager.h"
#include "game/common/Settings.h"
#include "game/items/Item.h"
#include "game/items/ItemController.h"
#include "game/map/MapCreater.h"
#include "game/player/Player.h"
#include "game/player/PlayerHooks.h"
#include "game/stage/StageInfoAssets.h"
#include "game/stage/StageManager.h"
#include "game/stage/StageResults.h"
#include "game/stage/StageViews.h"
#include "game/support/FlowFixture.h"

class StageTest : public FlowTest {
protected:
    static constexpr const char* kNick = "지하탐험가";

    void SetUp() override {
        FlowTest::SetUp();
        HookPickUps();
        LoginManager::nickName = kNick;
        PlayerDataManager::CreateData(kNick);
        Record()->SetStageSaved(CharacterType::Mice, 1);  // the prologue was watched
        PlayerDataManager::SaveData();
        GameManager::SelectCharacter(CharacterType::Mice);
        InventoryDataManager::LoadAll();
    }

    /// The items subsystem hooks the player's touch once per process; the player tests clear the
    /// hook after themselves, so the stage tests put the real one back.
    static void HookPickUps() {
        PlayerHooks::pickUpItem = [](engine::GameObject* item, Player* player) {
            if (auto* controller = item->GetComponent<ItemController>()) controller->PickUp(player);
        };
    }

    std::shared_ptr<PlayerData> Record() { return PlayerDataManager::data(); }
    StageManager& SM() { return *StageManager::instance; }

    /// A catalogue of one-line entries: {stage, timeLimit, before, after}.
    struct Entry {
        int stage;
        float timeLimit;
        const char* before;
        const char* after;
    };
    void UseCatalogue(std::initializer_list<Entry> entries) {
        auto catalogue = std::make_unique<StageInfoAssets>();
        for (const Entry& e : entries) {
            StageInfo info;
            info.chapter = (e.stage - 1) / 4 + 1;
            info.stage = e.stage;
            info.timeLimit = e.timeLimit;
            info.icon = "stage_01";
            info.storyBeforeStage = e.before;
            info.storyAfterStage = e.after;
            catalogue->stageInfos.push_back(info);
        }
        StageInfoAssets::Use(std::move(catalogue));
    }

    /// Loads the stage scene for this stage as the flow does and starts its controller.
    void Enter(int stage) {
        GameManager::currentStage = stage;
        GameManager::SetGameState(GameState::StageLoaded);
        PlayStateManager::instance().SetState(PlayState::Play);
        StartIn("Stage");
        Frames(1);
        ASSERT_TRUE(StageManager::isReady());
        StageManager::Execute();
    }
    bool RunUntilStage(StageState s, int maxFrames = 1200) {
        return RunUntil([s] { return StageManager::state == s; }, maxFrames);
    }
    /// Waits through the loading screen and the map build to the story check.
    void Load() { ASSERT_TRUE(RunUntilStage(StageState::StoryPlayBeforeStage)) << ToString(StageManager::state); }
    /// Runs to OnStage, watching stories and closing tutorials on the way as a player would.
    void PlayIn() {
        ASSERT_TRUE(RunUntil([] {
            if (StageManager::state == StageState::WaitForStoryPlayBeforeStageFinished && StoryPlayer::_instance &&
                !StoryPlayer::isStoryFinished())
                StoryPlayer::_instance->EndStory();
            if (StageManager::state == StageState::WaitForTutorialBeforeStartFinished)
                for (auto* panel : engine::FindObjectsOfType<StageTutorialPanel>())
                    if (panel->gameObject()->activeInHierarchy()) panel->Close();
            return StageManager::state == StageState::OnStage;
        },
                             2400))
            << ToString(StageManager::state);
    }
    bool Shown(engine::GameObject* go) { return IsShownNow(go); }
    engine::Vector3 StartTile() { return MapCreater::instance->mapTile_Start->position(); }
    engine::Vector3 ExitTile() { return MapCreater::instance->mapTile_End->position(); }
    /// Puts the player (body and all) at a world point.
    void Teleport(engine::Vector3 p) {
        engine::GameObject* go = Player::instance->gameObject();
        if (auto* rb = go->GetComponent<engine::Rigidbody2D>()) rb->SetPosition({p.x, p.y});
        go->transform().SetPosition(p);
    }
    engine::Json PlayerFile() { return engine::ParseJson(ReadData(std::string("PlayerDatas/Player_") + kNick + ".json"), "player"); }
    engine::Json MiceOf(const engine::Json& player) {
        for (const engine::Json& c : player["charactersData"])
            if (c["type"] == 1) return c;
        return engine::Json();
    }
    std::string InventoryFile() { return ReadData(std::string("InventoryDatas/Inventory_Mice_") + kNick + ".json"); }
    Item ItemOf(const std::string& name, int num) {
        Item item;
        item.itemName = name;
        item.num = num;
        return item;
    }
};
