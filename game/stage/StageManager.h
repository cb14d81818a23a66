#pragma once
// The controller of one stage attempt, from the moment the stage scene is loaded until the
// player has chosen what to do after the result: the loading screen while the map is built, the
// story before the stage and the first-time tutorials, placing the player and the chaser, the
// time limit, the clear or the game over, what the attempt earned, the story after a clear and
// the wait for the result pop-up's buttons. It lives in the "Stage" scene; its class-level
// `state` outlives the scene until the next controller is created, and the game flow watches it.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/Core.h"
#include "game/GameTypes.h"
#include "game/data/InventoryData.h"
#include "game/data/Medals.h"
#include "game/stage/StageMedals.h"

struct StageInfo;
struct RunEndState;
class PlayerData;
struct Item;
struct Story;
class Tracer;

/// Which first-time tutorial a stage start shows (the panels of the stage scene).
enum class StageTutorial : int32_t { None = 0,
                                     FirstPlay = 1,
                                     Stage6Playing = 2,
                                     Stage8Playing = 3,
                                     Stage13Playing = 4 };

/// Why a stage could not be started: its map could not be built, or a step of the start threw.
enum class StageStartFailure : int32_t { None = 0,
                                         Map = 1,
                                         Start = 2 };

class StageManager : public engine::Component {
public:
    using StageState = ::StageState;

    /// The controller of the current stage scene (the newest one wins).
    static StageManager* instance;
    /// Current stage state; kept after the stage scene is gone, until the next controller.
    static StageState state;
    /// The chaser of this stage, if it has one.
    static engine::WeakRef<Tracer> tracer;

    /// Seconds (real time) between two quiet retries of a save that failed.
    static constexpr double kSaveRetryPause = 1.0;

    /// Seconds a respawn adds to the time left.
    static constexpr float kRespawnBonus = 40.0f;
    /// Shortest time the loading screen stays up after the map is built.
    static constexpr float kLoadingScreenTime = 3.0f;

    // --- Class-level operations (on instance and state) ---------------------------------------
    /// True while no stage is running (the flow may start one).
    static bool isReady();
    /// True once the map is built.
    static bool isLoaded();
    /// Starts the stage: state = StartLoading.
    static void Execute();
    /// The player reached the exit. Ignored once the stage has finished or failed.
    static void FinishStage();
    /// The player died or the time ran out. Ignored once the stage has finished or failed.
    static void GameOver();
    /// Back into the stage after a game over (only while waiting for the player's choice):
    /// controls back, full hit points, moving, play on, 40 seconds more.
    static void Respawn();
    /// Counts a picked-up item for this attempt: item.num more under its name, the line moved to
    /// the end (the clear pop-up shows the most recently increased item last).
    static void EarnItem(const Item& item);
    /// A story piece drawn from a time capsule (duplicates allowed).
    static void EarnPieceOfStory(int32_t index);
    /// The reward of the ad that doubles the loot: every earned count times two, the clear
    /// pop-up redrawn and the doubled counts added to the inventory once more.
    static void DoubleEarnedItems();
    /// For buttons: records the next stage as played (and unlocked) and starts it.
    static void MoveToNextStage();
    static void MoveToPreviousStage();
    /// Which tutorial a stage start shows for this character, stage and unlocked stage, given
    /// the tutorial preferences: only the mouse, only on a stage not cleared yet, only while its
    /// preference is not set.
    static StageTutorial TutorialBeforeStart(CharacterType character, int32_t stage, int32_t stageSaved);
    /// The last floor of the game: clearing it with a character makes the next one available.
    static constexpr int32_t kLastStage = kStageCount;
    /// After a clear of `stage` by `who`: makes the next character available (its first stage
    /// open) when that was the last floor and the next one is still locked. True when it did;
    /// the caller saves the record.
    static bool UnlockCharacterAfter(PlayerData& record, CharacterType who, int32_t stage);

    // --- Per controller ------------------------------------------------------------------------
    const std::vector<ItemData>& GetEarnedItems() const { return earnedItems; }
    void SetTimer(float timeLimit);
    void RaiseTimer(float value);
    /// Time left, never below 0.
    float GetTimer() const;
    /// Time used: the time limit the stage started with less the time left.
    float GetElapsedTime() const;
    /// Adds every earned line to the selected character's inventory (its file is written each time).
    void SaveEarnedItems();
    /// Marks the drawn story pieces in the player record and writes it.
    void SaveEarnedPiecesOfStory();
    /// Leaving the stage after a game over that was not undone: the selected character's
    /// materials are emptied, or halved after the ad that halves the loss; scenario items stay.
    void GameOverPenalty();
    /// Whether a bag line survives the game-over penalty whole: scenario items (the catalogue's
    /// Special items) do, as story pieces, ending cards and tool upgrades do.
    static bool KeptOnGameOver(const ItemData& line);
    /// Whether this attempt's game-over penalty has been taken already.
    bool PenaltyTaken() const { return penaltyTaken_; }
    /// Asks the map builder for the map of the current stage.
    void SpawnMap();
    /// state += 1, logging the controller's name and the new state.
    void Next();
    /// The frame step: one switch on state, the loading, the steps before play and those after
    /// the exit each in a switch of their own.
    void Workflow();
    void StepLoading();
    void StepBeforeStage();
    void StepAfterStage();
    /// The panel of a tutorial (null for None or when the scene has none).
    engine::GameObject* TutorialPanel(StageTutorial tutorial) const;

    // Set by the stage scene.
    engine::GameObject* pausePopUp = nullptr;
    engine::GameObject* clearPopUp = nullptr;
    engine::GameObject* gameOverPopUp = nullptr;
    /// Shown when the stage cannot start; its button goes back to the lobby.
    engine::GameObject* errorPopUp = nullptr;
    engine::GameObject* controllUI = nullptr;
    engine::GameObject* loadingUI = nullptr;
    engine::GameObject* tutorial_FirstPlay = nullptr;
    engine::GameObject* tutorial_Stage6Playing = nullptr;
    engine::GameObject* tutorial_Stage8Playing = nullptr;
    engine::GameObject* tutorial_Stage13Playing = nullptr;
    engine::GameObject* tutorial_Stage4Cleared = nullptr;

    /// The catalogue entry of the current stage, looked up at start.
    const StageInfo* stageInfo = nullptr;
    /// Items picked up during this attempt, by name, in the order described at EarnItem.
    std::vector<ItemData> earnedItems;
    /// Story pieces drawn during this attempt.
    std::vector<int32_t> earnedPiecesOfStory;
    /// Time left and the time limit the stage started with, seconds.
    float _timeLimit = 0.0f;
    float _timeLimitOrigin = 0.0f;
    /// Seconds added since the start (a respawn's 40): the time left is the limit plus these,
    /// less the time used, so a respawn never makes the attempt look shorter than it was.
    float _timeAdded = 0.0f;
    /// Seconds of play counted since the start. The time left is worked out from it rather than
    /// counted down, so the time used does not depend on the limit it is taken from (a float
    /// counted down from 300 rounds each frame otherwise than one counted down from 150).
    double _timeUsed = 0.0;
    /// What the medals look at: capsules opened and buried, hits taken (from the placing of the
    /// character on).
    int32_t capsulesFound = 0;
    int32_t capsulesInAll = 0;
    int32_t hitsTaken = 0;
    /// Filled at the clear: what it did, and the medals held now for this floor and character.
    ClearFacts clearFacts;
    MedalsResult medals;
    /// What a daily floor's clear came to (empty for an ordinary stage).
    std::string dailyLine;
    /// This attempt cleared the stage for the first time for this character.
    bool isFirstClear = false;
    /// This attempt ended in a game over and was not respawned.
    bool wasFailed = false;
    /// Set by the ad that halves the loss.
    bool dohalfPenalty = false;
    /// Set when the stage could not start; the workflow then stops and the error pop-up waits
    /// for its button. startFailureReason is what went wrong, as the log has it.
    StageStartFailure startFailure = StageStartFailure::None;
    std::string startFailureReason;

    /// Where the run stands: the player's place and hit points, the time used, the earnings.
    RunEndState EndState() const;
    /// The clear's medals into clearFacts and medals (and the medals file, outside a replay).
    void WeighMedals();

    /// Gives up on this attempt before play: logs why, hides the loading screen and the
    /// controls, pauses and shows the error pop-up (or, in a scene without one, goes back to
    /// the lobby at once). Only the first failure counts.
    void FailToStart(StageStartFailure failure, const std::string& reason);

    void Read(engine::Fields& f) override;
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override;

private:
    /// Counts seconds of play and works out the time left from them.
    void CountTime(float seconds);
    /// The stage's story before or after it: null for none. A name the story catalogue does
    /// not know is logged (once) and played as none.
    const Story* StoryNamed(const std::string& name) const;
    void StartTheStage();
    void SpawnPlayer();
    /// Sets the chapter's gauges up for the selected character, and the ghosts.
    void ArmGauges();
    void SpawnArrowSign();
    void SpawnTracer();
    void Clear();
    void Fail();
    engine::Routine E_LoadingScreen();
    StageTutorial tutorialShown_ = StageTutorial::None;

    // A save inside a stage step that fails is not repeated with the step: what the step did
    // stays done in memory, the error is told once (log and notice) and only the write is
    // retried, quietly, until it goes through. The records stay in memory for the next save
    // even when the stage ends first.
    enum SaveTarget : uint8_t { kInventory = 1,
                                kPlayer = 2 };
    /// Runs a step's save; false when its write failed (then the target is retried later).
    bool SaveProgress(SaveTarget target, const std::function<void()>& save);
    void RetryUnsavedProgress();
    uint8_t unsaved_ = 0;
    double nextSaveRetry_ = 0.0;
    bool saveErrorTold_ = false;
    bool penaltyTaken_ = false;
    bool clearDone_ = false;
    bool owedChecked_ = false;
    // The story an earlier clear still owes (once per attempt), marked as playing; null when none.
    const Story* OwedStory();
    // The owed story that was playing has ended: nothing more is owed for it.
    void SettleOwedStory();
};

/// Whether an object is up on the screen (active in the hierarchy).
bool IsShownNow(const engine::GameObject* go);
