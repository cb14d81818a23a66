#include "game/stage/StageManager.h"

#include "game/data/InventoryData.h"
#include "game/flow/GameManager.h"
#include "game/flow/PlayStateManager.h"
#include "game/items/Item.h"
#include "game/stage/StageInfoAssets.h"

using namespace engine;

JISANG_COMPONENT(StageManager);

StageManager* StageManager::instance = nullptr;
StageState StageManager::state = StageState::Idle;

namespace {
const StaticReset resetStage([] {
    StageManager::instance = nullptr;
    StageManager::state = StageState::Idle;
});
}

bool StageManager::isReady() { return state == StageState::Idle; }
bool StageManager::isLoaded() { return state > StageState::WaitForMapSpanwed; }
void StageManager::Execute() { state = StageState::StartLoading; }

void StageManager::FinishStage() {
    if (state < StageState::Finish) state = StageState::Finish;
}

void StageManager::GameOver() {
    if (state < StageState::Finish) state = StageState::GameOver;
}

void StageManager::EarnItem(const Item& item) {
    if (!instance) return;
    std::vector<ItemData>& lines = instance->earnedItems;
    for (auto it = lines.begin(); it != lines.end(); ++it) {
        if (it->itemName != item.itemName) continue;
        const int32_t total = it->num + item.num;
        lines.erase(it);
        lines.push_back({item.itemName, total});
        return;
    }
    lines.push_back({item.itemName, item.num});
}

void StageManager::Read(Fields& f) {}

void StageManager::Awake() {
    // The newest controller wins: each stage attempt runs in a freshly loaded scene.
    if (instance && instance != this) Destroy(instance->gameObject());
    instance = this;
    state = StageState::Idle;
}

void StageManager::Start() { stageInfo = StageInfoAssets::GetStageInfo(GameManager::currentStage); }

void StageManager::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void StageManager::Next() {
    state = NextOf(state);
    Log::Info(Format("{0} : {1}", {gameObject()->name, ToString(state)}));
}

void StageManager::GameOverPenalty() {
    if (!wasFailed) return;
    const std::shared_ptr<InventoryData> inventory = InventoryDataManager::data();
    if (!inventory) return;
    if (dohalfPenalty) inventory->HalfClearData();
    else inventory->ClearData();
}

void StageManager::Update() {
    // The loading steps the game flow waits on. The map, the stories, the tutorials and the
    // stage's own play belong to the stage scene and join here as they are built.
    switch (state) {
        case StageState::StartLoading:
            PlayStateManager::instance().SetState(PlayState::Idle);
            Next();
            break;
        case StageState::SpawnMap:
        case StageState::WaitForMapSpanwed:
            Next();
            break;
        default:
            break;
    }
    if (Time::frameCount % 30 == 0) Engine::CollectGarbage();
}
