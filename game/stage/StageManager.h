#pragma once
// The controller of one stage attempt. It lives in the "Stage" scene; its class-level `state`
// outlives the scene until the next controller is created, and the game flow watches it.
#include <vector>

#include "engine/Core.h"
#include "game/GameTypes.h"
#include "game/data/InventoryData.h"

struct StageInfo;
struct Item;

class StageManager : public engine::Component {
public:
    using StageState = ::StageState;

    /// The controller of the current stage scene (the newest one wins).
    static StageManager* instance;
    /// Current stage state; kept after the stage scene is gone.
    static StageState state;

    /// True while no stage is running (the flow may start one).
    static bool isReady();
    /// True once the map is built.
    static bool isLoaded();
    /// Starts the stage: state = StartLoading.
    static void Execute();
    /// The player reached the exit.
    static void FinishStage();
    /// The player died or the time ran out.
    static void GameOver();
    /// Counts a picked-up item for this attempt: item.num more under its name, the line moved to
    /// the end (the clear pop-up shows the most recently increased item last).
    static void EarnItem(const Item& item);

    void Read(engine::Fields& f) override;
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    /// state += 1, logging the controller's name and the new state.
    void Next();
    /// Leaving the stage after a game over that was not undone: the selected character's
    /// inventory is emptied, or halved after the ad that halves the loss.
    void GameOverPenalty();

    const StageInfo* stageInfo = nullptr;
    /// Items picked up during this attempt, by name, in the order described at EarnItem.
    std::vector<ItemData> earnedItems;
    /// This attempt ended in a game over and was not respawned.
    bool wasFailed = false;
    /// Set by the ad that halves the loss.
    bool dohalfPenalty = false;
};
