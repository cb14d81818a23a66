#include "game/stage/StageManager.h"

#include <algorithm>

#include "game/data/OwedStories.h"

#include "game/player/CameraFollowPlayer.h"

#include "game/buffs/StatusGauges.h"
#include "game/common/GameSession.h"
#include "game/common/PlayStateManager.h"
#include "game/common/SaveFailures.h"
#include "game/common/Settings.h"
#include "game/common/Signals.h"
#include "game/data/InventoryData.h"
#include "game/data/PlayerDataManager.h"
#include "game/creatures/Ghosts.h"
#include "game/items/Item.h"
#include "game/items/ItemAssets.h"
#include "game/items/ScenarioItems.h"
#include "game/map/MapCreater.h"
#include "game/map/MapInfo.h"
#include "game/player/CameraFollowPlayer.h"
#include "game/player/CharacterAssets.h"
#include "game/player/Player.h"
#include "game/player/PlayerStateMachine.h"
#include "game/stage/StageInfoAssets.h"
#include "game/stage/RunGhost.h"
#include "game/stage/StageDaily.h"
#include "game/stage/StageReplay.h"
#include "game/stage/StageResults.h"
#include "game/story/Story.h"
#include "game/story/StoryPlayer.h"
#include "game/tiles/Hazards.h"

using namespace engine;

JISANG_COMPONENT(StageManager);

StageManager* StageManager::instance = nullptr;
StageState StageManager::state = StageState::Idle;
WeakRef<Tracer> StageManager::tracer;

namespace {
// What the floors below report of the stage; connected once for the process, each handler acts
// on the current controller and state.
const int onExitReached = StageSignals::exitReached.Connect([] { StageManager::FinishStage(); });
const int onPlayerDied = StageSignals::playerDied.Connect([] { StageManager::GameOver(); });
const int onItemEarned = StageSignals::itemEarned.Connect([](const Item& item) { StageManager::EarnItem(item); });
const int onPieceEarned = StageSignals::pieceOfStoryEarned.Connect([](int32_t index) { StageManager::EarnPieceOfStory(index); });
const int onCapsuleOpened = StageSignals::timeCapsuleOpened.Connect([] {
    if (StageManager::instance && StageManager::state >= StageState::OnStage) ++StageManager::instance->capsulesFound;
});
const int onPlayerHurt = StageSignals::playerHurt.Connect([](float) {
    if (StageManager::instance && StageManager::state >= StageState::OnStage && StageManager::state < StageState::Finish)
        ++StageManager::instance->hitsTaken;
});

const StaticReset resetStage([] {
    StageManager::instance = nullptr;
    StageManager::state = StageState::Idle;
    StageManager::tracer.Reset(nullptr);
});

void Show(GameObject* go, bool shown) {
    if (go) go->SetActive(shown);
}

PlayStateManager& Play() { return PlayStateManager::instance(); }

const char* const kArrowSignTemplate = "ArrowSign";
// Over the start, high enough to clear the joystick at the bottom of the screen.
constexpr float kArrowSignHeight = 4.0f;
}  // namespace

bool IsShownNow(const GameObject* go) { return go && !go->isDestroyed() && go->activeInHierarchy(); }

// --- Class-level operations ----------------------------------------------------------------------

bool StageManager::isReady() { return state == StageState::Idle; }
bool StageManager::isLoaded() { return state > StageState::WaitForMapSpanwed; }
void StageManager::Execute() { state = StageState::StartLoading; }

// A clear and a game over exclude each other: whichever comes first wins.
void StageManager::FinishStage() {
    if (state < StageState::Finish) state = StageState::Finish;
}

void StageManager::GameOver() {
    if (state < StageState::Finish) state = StageState::GameOver;
}

void StageManager::Respawn() {
    if (state != StageState::WaitForUserSelection || !instance) return;
    // The game-over pop-up holds the pause while it is shown, so it goes first.
    Show(instance->gameOverPopUp, false);
    Show(instance->controllUI, true);
    if (Player* player = Player::instance) {
        player->Respawn();
        if (player->machineManager) player->machineManager->ChangeState(PlayerState::Movement);
    }
    instance->wasFailed = false;
    Play().SetState(PlayState::Play);
    instance->RaiseTimer(kRespawnBonus);
    state = StageState::OnStage;
}

void StageManager::EarnItem(const Item& item) {
    if (!instance) return;
    std::vector<ItemData>& lines = instance->earnedItems;
    for (auto it = lines.begin(); it != lines.end(); ++it) {
        if (it->itemName != item.itemName) continue;
        const int32_t total = AddCounts(it->num, item.num);
        lines.erase(it);
        lines.push_back({item.itemName, total});
        return;
    }
    lines.push_back({item.itemName, item.num});
}

void StageManager::EarnPieceOfStory(int32_t index) {
    if (instance) instance->earnedPiecesOfStory.push_back(index);
}

void StageManager::DoubleEarnedItems() {
    if (!instance) return;
    for (ItemData& line : instance->earnedItems) line.num = AddCounts(line.num, line.num);
    if (instance->clearPopUp)
        if (StageClearPopUp* popUp = instance->clearPopUp->GetComponent<StageClearPopUp>()) popUp->Refresh();
    // The counts went into the inventory once at the clear; this adds the doubled counts again.
    instance->SaveProgress(kInventory, [] { instance->SaveEarnedItems(); });
}

void StageManager::MoveToNextStage() {
    const CharacterType who = GameSession::characterSelected;
    const int32_t next = GameSession::currentStage + 1;
    const std::shared_ptr<PlayerData> record = PlayerDataManager::data();
    record->SetStageLastPlayed(who, next);
    if (record->GetStageSaved(who) < record->GetStageLastPlayed(who)) record->SetStageSaved(who, next);
    PlayerDataManager::SaveData(GameSession::nickName);
    FlowSignals::startStage(next);
}

void StageManager::MoveToPreviousStage() { FlowSignals::startStage(GameSession::currentStage - 1); }

StageTutorial StageManager::TutorialBeforeStart(CharacterType character, int32_t stage, int32_t stageSaved) {
    // Only the mouse's own first pass through a stage teaches; a replay of a cleared stage does not.
    if (character != CharacterType::Mice || stage < stageSaved) return StageTutorial::None;
    const Settings& prefs = Settings::Current();
    if (stage == 1 && !prefs.Tutorial_FirstStage()) return StageTutorial::FirstPlay;
    if (stage == 6 && !prefs.Tutorial_Stage6Playing()) return StageTutorial::Stage6Playing;
    if (stage == 8 && !prefs.Tutorial_Stage8Playing()) return StageTutorial::Stage8Playing;
    if (stage == 13 && !prefs.Tutorial_Stage13Playing()) return StageTutorial::Stage13Playing;
    return StageTutorial::None;
}

// --- Timer and earnings --------------------------------------------------------------------------

void StageManager::SetTimer(float timeLimit) {
    _timeLimit = _timeLimitOrigin = timeLimit;
    _timeAdded = 0.0f;
    _timeUsed = 0.0;
}
void StageManager::RaiseTimer(float value) {
    _timeAdded += value;
    CountTime(0.0f);
}
void StageManager::CountTime(float seconds) {
    _timeUsed += seconds;
    _timeLimit = static_cast<float>(static_cast<double>(_timeLimitOrigin) + _timeAdded - _timeUsed);
}
float StageManager::GetTimer() const { return std::max(_timeLimit, 0.0f); }
float StageManager::GetElapsedTime() const {
    // Past the limit the clock stands at it: the time used is never more than the time given.
    return static_cast<float>(std::clamp(_timeUsed, 0.0, static_cast<double>(_timeLimitOrigin) + _timeAdded));
}

void StageManager::SaveEarnedItems() {
    const std::shared_ptr<InventoryData> inventory = InventoryDataManager::data();
    if (!inventory) return;
    // All lines first, then one write: a failed write cannot leave the earnings half added.
    inventory->AddData(earnedItems);
}

void StageManager::SaveEarnedPiecesOfStory() {
    const std::shared_ptr<PlayerData> record = PlayerDataManager::data();
    if (!record) return;
    for (int32_t index : earnedPiecesOfStory) {
        if (index < 0 || static_cast<size_t>(index) >= record->piecesOfStory.size()) {
            Log::Warning(Format("StageManager : story piece {0} is outside the collection and is not recorded", {std::to_string(index)}));
            continue;
        }
        record->piecesOfStory[static_cast<size_t>(index)] = true;
    }
    PlayerDataManager::SetData(record);
    PlayerDataManager::SaveData();
}

void StageManager::GameOverPenalty() {
    // Taken once per attempt: a write that fails must not halve the materials again on the
    // next press of the button.
    if (!wasFailed || penaltyTaken_ || GameSession::replaying) return;
    penaltyTaken_ = true;
    SaveProgress(kInventory, [this] {
        const std::shared_ptr<InventoryData> inventory = InventoryDataManager::data();
        if (!inventory) return;
        inventory->LoseAllBut(dohalfPenalty, KeptOnGameOver);
    });
}

bool StageManager::KeptOnGameOver(const ItemData& line) {
    const Item* item = ItemAssets::FindItem(line.itemName);
    return item && item->type == ItemType::Special;
}

// --- Engine hooks --------------------------------------------------------------------------------

void StageManager::Read(Fields& f) {
    f.GetRef("pausePopUp", pausePopUp);
    f.GetRef("clearPopUp", clearPopUp);
    f.GetRef("gameOverPopUp", gameOverPopUp);
    f.GetRef("errorPopUp", errorPopUp);
    f.GetRef("controllUI", controllUI);
    f.GetRef("loadingUI", loadingUI);
    f.GetRef("tutorial_FirstPlay", tutorial_FirstPlay);
    f.GetRef("tutorial_Stage6Playing", tutorial_Stage6Playing);
    f.GetRef("tutorial_Stage8Playing", tutorial_Stage8Playing);
    f.GetRef("tutorial_Stage13Playing", tutorial_Stage13Playing);
    f.GetRef("tutorial_Stage4Cleared", tutorial_Stage4Cleared);
}

void StageManager::Awake() {
    // The newest controller wins: each stage attempt runs in a freshly loaded scene.
    if (instance && instance != this) Destroy(instance->gameObject());
    instance = this;
    state = StageState::Idle;
    tracer.Reset(nullptr);
}

void StageManager::Start() {
    // The lobby's character screen picks the mouse when nothing is chosen; a stage started
    // without it (a tool, a test) plays the mouse too, so its saves name a real character.
    if (GameSession::characterSelected == CharacterType::None) {
        Log::Warning("StageManager : no character selected, playing Mice");
        GameSession::characterSelected = CharacterType::Mice;
    }
    stageInfo = StageInfoAssets::GetStageInfo(GameSession::currentStage);
    if (!stageInfo) Log::Warning(Format("StageManager : no catalogue entry for stage {0}", {std::to_string(GameSession::currentStage)}));
}

void StageManager::OnDestroy() {
    if (unsaved_) {
        // The last chance in this scene; what is still unwritten stays in the records in memory
        // and goes out with the next save that works.
        nextSaveRetry_ = 0.0;
        RetryUnsavedProgress();
        if (unsaved_) Log::Warning("StageManager : progress is still unsaved; it is kept in memory for the next save");
    }
    if (instance == this) {
        // The scenario items work for this stage only.
        ScenarioItems::SetActive({});
        instance = nullptr;
        StageReplay::OnStageGone();
        StageDaily::OnStageGone();
    }
}

void StageManager::Update() {
    if (startFailure != StageStartFailure::None) return;  // the error pop-up waits for its button
    if (state < StageState::OnStage) {
        // A start step that throws would throw again on every retry: the attempt ends instead,
        // and the player is told and sent back to the lobby.
        try {
            Workflow();
        } catch (const std::exception& e) {
            FailToStart(StageStartFailure::Start, Format("{0} failed: {1}", {ToString(state), e.what()}));
        }
    } else {
        Workflow();
    }
    RetryUnsavedProgress();
    // CollectGarbagesPeriodically: the stage makes and drops many objects (tiles, drops, effects).
    if (Time::frameCount % 30 == 0) Engine::CollectGarbage();
}

void StageManager::OnApplicationPause(bool paused) {
    // Both directions alike: going to the background and coming back leave the game paused
    // behind the pause pop-up, but only during play (not over a result pop-up).
    if (state != StageState::OnStage) return;
    if (!IsShownNow(pausePopUp)) Log::Info(Format("{0} : paused while the game was away", {gameObject()->name}));
    Show(pausePopUp, true);
    Play().SetState(PlayState::Paused);
}

void StageManager::Next() {
    state = NextOf(state);
    Log::Info(Format("{0} : {1}", {gameObject()->name, ToString(state)}));
}

void StageManager::SpawnMap() {
    // A scene without a builder is reported by the wait for the map, which gives up on it.
    StageReplay::OnMapBuild();
    if (MapCreater* builder = MapCreater::instance) builder->CreateMap(GameSession::currentStage);
}

GameObject* StageManager::TutorialPanel(StageTutorial tutorial) const {
    switch (tutorial) {
        case StageTutorial::FirstPlay: return tutorial_FirstPlay;
        case StageTutorial::Stage6Playing: return tutorial_Stage6Playing;
        case StageTutorial::Stage8Playing: return tutorial_Stage8Playing;
        case StageTutorial::Stage13Playing: return tutorial_Stage13Playing;
        case StageTutorial::None: break;
    }
    return nullptr;
}

const Story* StageManager::StoryNamed(const std::string& name) const {
    if (name.empty()) return nullptr;
    // Each character tells the stage's scene in its own words: "Laila_Stage04_After".
    const CharacterType who = GameSession::characterSelected;
    const Story* story = StoryAssets::GetStageStory(who, name);
    if (!story) {
        static std::string reported;
        const std::string own = std::string(ToString(who)) + "_" + name;
        if (reported != own)
            Log::Error(Format("StageManager : stage {0} names the story \"{1}\", which the story catalogue does not have",
                              {std::to_string(GameSession::currentStage), own}));
        reported = own;
    }
    return story;
}

// --- The frame step ------------------------------------------------------------------------------

void StageManager::Workflow() {
    switch (state) {
        case StageState::Idle:
            break;
        case StageState::StartLoading:
        case StageState::SpawnMap:
        case StageState::WaitForMapSpanwed:
        case StageState::FinishLoading:
        case StageState::WaitForLoadingFinished:
            StepLoading();
            break;
        case StageState::StoryPlayBeforeStage:
        case StageState::WaitForStoryPlayBeforeStageFinished:
        case StageState::CheckTutorialBeforeStart:
        case StageState::WaitForTutorialBeforeStartFinished:
            StepBeforeStage();
            break;
        case StageState::StartStage:
            StartTheStage();
            Next();
            break;
        case StageState::OnStage:
            if (Play().currentPlayState() == PlayState::Play) CountTime(Time::deltaTime);
            if (GetTimer() == 0.0f) GameOver();
            break;
        case StageState::Finish:
        case StageState::StoryPlayAfterStage:
        case StageState::WaitForStoryPlayAfterStageFinished:
        case StageState::CheckTutorialAfterClear:
        case StageState::WaitForTutorialAfterClearFinished:
            StepAfterStage();
            break;
        case StageState::GameOver:
            Fail();
            state = StageState::WaitForUserSelection;
            break;
        case StageState::WaitForUserSelection:
            if (Play().currentPlayState() == PlayState::Play) Play().SetState(PlayState::Paused);
            break;
    }
}

// The loading screen: the map built behind it, then the screen away.
void StageManager::StepLoading() {
    switch (state) {
        case StageState::StartLoading:
            Play().SetState(PlayState::Idle);
            Show(loadingUI, true);
            Next();
            break;
        case StageState::SpawnMap:
            SpawnMap();
            Next();
            break;
        case StageState::WaitForMapSpanwed:
            if (const MapCreater* builder = MapCreater::instance; !builder)
                FailToStart(StageStartFailure::Map, "the stage scene has no map builder (MapCreater)");
            else if (builder->isCreated)
                Next();
            else if (!builder->buildError.empty())
                FailToStart(StageStartFailure::Map, builder->buildError);
            break;
        case StageState::FinishLoading:
            StartCoroutine(E_LoadingScreen());
            Next();
            break;
        case StageState::WaitForLoadingFinished:
            if (!IsShownNow(loadingUI)) Next();
            break;
        default:
            break;
    }
}

// Before play: a story owed by an earlier clear, the stage's own story, the tutorial.
void StageManager::StepBeforeStage() {
    switch (state) {
        case StageState::StoryPlayBeforeStage:
            // A story still owed by an earlier clear (a kill while it played) comes first.
            if (const Story* owed = OwedStory()) {
                StoryPlayer::instance().StartStory(owed);
                state = StageState::WaitForStoryPlayBeforeStageFinished;
            } else if (const Story* story = StoryNamed(stageInfo ? stageInfo->storyBeforeStage : "")) {
                StoryPlayer::instance().StartStory(story);
                state = StageState::WaitForStoryPlayBeforeStageFinished;
            } else {
                // Without a story before it the stage starts at once: no tutorial either.
                state = StageState::StartStage;
            }
            break;
        case StageState::WaitForStoryPlayBeforeStageFinished:
            if (!StoryPlayer::isStoryFinished()) break;
            if (OwedStories::playing != 0) {
                SettleOwedStory();
                state = StageState::StoryPlayBeforeStage;  // then this stage's own story
            } else {
                state = StageState::CheckTutorialBeforeStart;
            }
            break;
        case StageState::CheckTutorialBeforeStart: {
            const CharacterType who = GameSession::characterSelected;
            tutorialShown_ = TutorialBeforeStart(who, GameSession::currentStage, PlayerDataManager::data()->GetStageSaved(who));
            // A run watched again shows what the recording showed, whatever this device's flags say.
            tutorialShown_ = static_cast<StageTutorial>(StageReplay::OnTutorialChosen(static_cast<int32_t>(tutorialShown_)));
            if (GameObject* panel = TutorialPanel(tutorialShown_)) {
                Show(panel, true);
                Next();
            } else {
                tutorialShown_ = StageTutorial::None;
                state = StageState::StartStage;
            }
            break;
        }
        case StageState::WaitForTutorialBeforeStartFinished:
            if (!IsShownNow(TutorialPanel(tutorialShown_))) Next();
            break;
        default:
            break;
    }
}

// After the exit: the clear saved once, the story after the stage, the tutorial after a first clear.
void StageManager::StepAfterStage() {
    switch (state) {
        case StageState::Finish:
            // Once, even if something in it throws: the earnings never go in twice.
            if (!clearDone_) {
                clearDone_ = true;
                if (GameSession::replaying) {
                    // Nothing of a run watched again is kept; the playback judges where it ended.
                    Play().SetState(PlayState::Paused);
                    WeighMedals();
                    StageReplay::OnClear(EndState());
                    state = StageState::WaitForUserSelection;
                    break;
                }
                Clear();
            }
            Next();
            break;
        case StageState::StoryPlayAfterStage:
            if (const Story* story = StoryNamed(stageInfo ? stageInfo->storyAfterStage : "")) {
                OwedStories::playing = GameSession::currentStage;
                StoryPlayer::instance().StartStory(story);
                state = StageState::WaitForStoryPlayAfterStageFinished;
            } else {
                state = StageState::CheckTutorialAfterClear;
            }
            break;
        case StageState::WaitForStoryPlayAfterStageFinished:
            if (!StoryPlayer::isStoryFinished()) break;
            SettleOwedStory();
            state = StageState::CheckTutorialAfterClear;
            break;
        case StageState::CheckTutorialAfterClear:
            if (GameSession::characterSelected == CharacterType::Mice && GameSession::currentStage == 4 && isFirstClear &&
                !Settings::Current().Tutorial_Stage4Cleared() && tutorial_Stage4Cleared) {
                Show(tutorial_Stage4Cleared, true);
                Next();
            } else {
                state = StageState::WaitForUserSelection;
            }
            break;
        case StageState::WaitForTutorialAfterClearFinished:
            if (GameSession::currentStage == 4 && !IsShownNow(tutorial_Stage4Cleared)) state = StageState::WaitForUserSelection;
            break;
        default:
            break;
    }
}

Routine StageManager::E_LoadingScreen() {
    // The play state is Idle while loading, so the scaled frame time runs at full speed.
    float elapsed = 0.0f;
    while (elapsed < kLoadingScreenTime) {
        co_await NextFrame{};
        elapsed += Time::deltaTime;
    }
    Show(loadingUI, false);
}

bool StageManager::SaveProgress(SaveTarget target, const std::function<void()>& save) {
    // Only a write that fails (a full disk, a read-only folder) is waited out here; any other
    // error is no save failure and goes where errors go (the start's error pop-up, the log).
    try {
        save();
        return true;
    } catch (const FileError& e) {
        unsaved_ |= target;
        nextSaveRetry_ = Time::unscaledTime + kSaveRetryPause;
        // Told once per attempt: the log line for whoever looks into it, the notice every screen
        // shows (the same as for any other save) for the player.
        if (!saveErrorTold_) {
            saveErrorTold_ = true;
            const std::string line = Format("StageManager : progress could not be saved in {0}: {1}", {ToString(state), e.what()});
            Log::Error(line);
            SaveSignals::failed(line);
        }
        return false;
    }
}

void StageManager::RetryUnsavedProgress() {
    if (!unsaved_ || Time::unscaledTime < nextSaveRetry_) return;
    nextSaveRetry_ = Time::unscaledTime + kSaveRetryPause;
    // Only the writes: the records already hold what the step changed.
    try {
        if (unsaved_ & kInventory) {
            InventoryDataManager::SaveData(*InventoryDataManager::data());
            unsaved_ &= static_cast<uint8_t>(~kInventory);
        }
        if (unsaved_ & kPlayer) {
            PlayerDataManager::SaveData();
            unsaved_ &= static_cast<uint8_t>(~kPlayer);
        }
        if (!unsaved_) Log::Info("StageManager : the progress that could not be saved is saved now");
    } catch (const std::exception&) {
        // Still failing: already told; tried again after the pause.
    }
}

const Story* StageManager::OwedStory() {
    if (owedChecked_) return nullptr;  // once per attempt, whatever becomes of it
    owedChecked_ = true;
    std::optional<int32_t> stage;
    try {
        stage = OwedStories::Owed(GameSession::nickName, static_cast<int32_t>(GameSession::characterSelected));
    } catch (const std::exception& e) {
        Log::Error(std::string("StageManager : owed stories: ") + e.what());
    }
    if (!stage) return nullptr;
    const StageInfo* info = StageInfoAssets::GetStageInfo(*stage);
    const Story* story = info ? StoryNamed(info->storyAfterStage) : nullptr;
    if (!story) {
        // Nothing left to play for it: the catalogue changed. Nothing is owed any more.
        OwedStories::Settle(GameSession::nickName, static_cast<int32_t>(GameSession::characterSelected), *stage);
        return nullptr;
    }
    Log::Info(Format("StageManager : the story after stage {0} was not played to its end; it plays now",
                     {std::to_string(*stage)}));
    OwedStories::playing = *stage;
    return story;
}

void StageManager::SettleOwedStory() {
    const int32_t stage = OwedStories::playing;
    OwedStories::playing = 0;
    if (stage == 0) return;
    // A write that fails leaves it owed: it plays again, and gives nothing twice.
    SaveProgress(kPlayer, [stage] {
        OwedStories::Settle(GameSession::nickName, static_cast<int32_t>(GameSession::characterSelected), stage);
    });
}

void StageManager::StartTheStage() {
    StageReplay::OnPlayStart();
    // The spawns happen once whatever becomes of the save below.
    SpawnPlayer();
    SpawnArrowSign();
    SpawnTracer();
    ArmGauges();
    if (!GameSession::replaying)
        SaveProgress(kPlayer, [] {
            PlayerDataManager::data()->SetStageLastPlayed(GameSession::characterSelected, GameSession::currentStage);
            PlayerDataManager::SaveData();
        });
    Play().SetState(PlayState::Play);
    SetTimer(stageInfo ? stageInfo->timeLimit : 0.0f);
    capsulesFound = hitsTaken = 0;
    capsulesInAll = MapCreater::instance ? MapCreater::instance->timeCapsulesPlaced : 0;
    RunGhost::SpawnForThisStage();
}

void StageManager::WeighMedals() {
    clearFacts.seconds = GetElapsedTime();
    try {
        clearFacts.target = MedalTargets::TargetOf(GameSession::currentStage);
    } catch (const std::exception& e) {
        Log::Error(std::string("StageManager : no medal targets: ") + e.what());
        clearFacts.target = 0.0f;
    }
    clearFacts.capsulesFound = std::min(capsulesFound, capsulesInAll);
    clearFacts.capsulesInAll = capsulesInAll;
    clearFacts.hitsTaken = hitsTaken;
    medals = MedalsResult{};
    medals.held = MedalsOf(clearFacts);
    if (GameSession::replaying || GameSession::nickName.empty()) return;
    medals = Medals::Record(GameSession::nickName, GameSession::currentStage, static_cast<int32_t>(GameSession::characterSelected),
                            medals.held, clearFacts.capsulesFound, clearFacts.capsulesInAll);
}

RunEndState StageManager::EndState() const {
    RunEndState end;
    if (const Player* player = Player::instance) {
        const Vector3 at = player->transform().position();
        end.x = at.x;
        end.y = at.y;
        end.hp = player->hp();
        end.hpMax = player->hpMax;
    }
    end.seconds = GetElapsedTime();
    end.earnings = earnedItems;
    return end;
}

void StageManager::SpawnPlayer() {
    const std::string character = CharacterAssets::GetCharacter(GameSession::characterSelected);
    // A stage without its player cannot be played: the start fails, and the player is told.
    if (character.empty())
        throw std::runtime_error(std::string("no character template for ") + ToString(GameSession::characterSelected));
    MapCreater* builder = MapCreater::instance;
    Transform* start = builder ? builder->mapTile_Start.get() : nullptr;
    if (!start) Log::Error("StageManager : the map has no start tile; the player starts at the origin");
    Instantiate(character, start ? start->position() : Vector3{}, Vector3{});
}

void StageManager::ArmGauges() {
    // The chapter's gauges, full, falling as fast as the character's own stats allow; and the
    // ghosts of a failing mind where the mentality is kept.
    const MapInfo* info = MapInfoAssets::GetMapInfo(GameSession::currentStage);
    Stats stats;
    if (const auto data = PlayerDataManager::data())
        if (const auto c = data->GetCharacterData(GameSession::characterSelected)) stats = c->stats;
    // The character's scenario items that this chapter's story ties them to come into effect first.
    const auto inventory = InventoryDataManager::data();
    ScenarioItems::SetActive(StageReplay::OnScenarioItemsChosen(
        inventory && stageInfo ? ScenarioItems::ActiveIn(stageInfo->chapter, inventory->itemsData) : std::vector<const Item*>{}));
    for (const Item* item : ScenarioItems::active())
        Log::Info(Format("StageManager : {0} is at work in this chapter ({1})", {item->itemName, item->scenario.status}));
    StatusGauges::Configure(GaugeKind::Cold, info && info->coldLimit ? &*info->coldLimit : nullptr, stats.coldResistance);
    StatusGauges::Configure(GaugeKind::Mentality, info && info->mentality ? &*info->mentality : nullptr, stats.mentality);
    GhostSpawner::Configure(info && info->mentality && info->ghosts ? &*info->ghosts : nullptr);
}

void StageManager::SpawnArrowSign() {
    // A sign over the start, turned towards the exit as it appears: the one hint the player gets
    // of where to dig. It stays where it was put.
    MapCreater* builder = MapCreater::instance;
    Transform* start = builder ? builder->mapTile_Start.get() : nullptr;
    if (!start || !builder->mapTile_End.get() || !Templates::Exists(kArrowSignTemplate)) return;
    Instantiate(kArrowSignTemplate, start->position() + Vector3{0.0f, kArrowSignHeight, 0.0f}, Vector3{});
}

void StageManager::SpawnTracer() {
    const MapInfo* info = MapInfoAssets::GetMapInfo(GameSession::currentStage);
    if (!info || info->tracer.empty() || !Templates::Exists(info->tracer) || !MapCreater::instance) return;
    // A laser chaser stands at the bottom-left cell; a rising one starts below the map, its top
    // two units under the bottom row.
    const bool laser = Templates::RootComponent(info->tracer, "Tracer_Lasor") != nullptr;
    const float height = BoxCollider2D::AuthoredSize(info->tracer).value_or(Vector2{}).y;
    Vector3 at = MapCreater::instance->tracerPoint;
    if (!laser) at = at + Vector3{0.0f, -1.0f, 0.0f} * (height * 0.5f + 2.0f);
    GameObject* go = Instantiate(info->tracer, at, Vector3{});
    Tracer* t = go->GetComponent<Tracer>();
    if (!t) t = go->GetComponent<Tracer_Lasor>();
    tracer.Reset(t);
    // Where a chaser is (rising, or firing from the bottom corner) the danger comes from below:
    // the camera keeps it in sight rather than leading upward while the character climbs.
    for (CameraFollowPlayer* camera : FindObjectsOfType<CameraFollowPlayer>()) camera->lookAhead = 0.0f;
    if (t)
        t->StartMove();
    else
        Log::Warning("StageManager : the chaser template \"" + info->tracer + "\" has no Tracer");
}

void StageManager::FailToStart(StageStartFailure failure, const std::string& reason) {
    if (startFailure != StageStartFailure::None || failure == StageStartFailure::None) return;
    startFailure = failure;
    startFailureReason = reason;
    Log::Error(Format("StageManager : stage {0} could not start ({1}): {2}",
                      {std::to_string(GameSession::currentStage), failure == StageStartFailure::Map ? "map" : "start", reason}));
    Show(loadingUI, false);
    Show(controllUI, false);
    Play().SetState(PlayState::Paused);
    if (errorPopUp) {
        Show(errorPopUp, true);
    } else {
        Log::Error("StageManager : the stage scene has no error pop-up; back to the lobby");
        FlowSignals::goBackToLobby();
    }
}

void StageManager::Clear() {
    Log::Info("Stage Finished!");
    Play().SetState(PlayState::Paused);
    // The inventory, the player file, the best time and the story owed reach the disk as one
    // commit: a kill leaves the clear either wholly saved or not at all, never earned twice.
    Batch together;
    WeighMedals();
    dailyLine = StageDaily::OnClear(GetElapsedTime());
    Show(clearPopUp, true);  // weighs the clear against the best time
    {
        std::string earned;
        for (const ItemData& line : earnedItems) earned += " " + line.itemName + "x" + std::to_string(line.num);
        Log::Info(Format("StageManager : clear of stage {0} by {1} earned:{2}",
                         {std::to_string(GameSession::currentStage), ToString(GameSession::characterSelected), earned}));
    }
    // Each part is done once, even when its write fails: the clear is not repeated next frame.
    SaveProgress(kInventory, [this] { SaveEarnedItems(); });
    SaveProgress(kPlayer, [this] { SaveEarnedPiecesOfStory(); });
    SaveProgress(kPlayer, [this] {
        const CharacterType who = GameSession::characterSelected;
        const std::shared_ptr<PlayerData> record = PlayerDataManager::data();
        if (record->GetStageSaved(who) <= GameSession::currentStage) {
            // The first clear unlocks the next stage.
            isFirstClear = true;
            record->SetStageSaved(who, GameSession::currentStage + 1);
            PlayerDataManager::SaveData();
        }
    });
    SaveProgress(kPlayer, [] {
        const std::shared_ptr<PlayerData> record = PlayerDataManager::data();
        if (UnlockCharacterAfter(*record, GameSession::characterSelected, GameSession::currentStage))
            PlayerDataManager::SaveData();
    });
    // The story after the stage is owed until it has played to its end.
    if (StoryNamed(stageInfo ? stageInfo->storyAfterStage : ""))
        SaveProgress(kPlayer, [] {
            OwedStories::Owe(GameSession::nickName, static_cast<int32_t>(GameSession::characterSelected), GameSession::currentStage);
        });
    SaveProgress(static_cast<SaveTarget>(kInventory | kPlayer), [&together] { together.Commit(); });
    StageReplay::OnClear(EndState());
}

bool StageManager::UnlockCharacterAfter(PlayerData& record, CharacterType who, int32_t stage) {
    if (stage != kLastStage || who < CharacterType::Mice || who >= CharacterType::Ailey) return false;
    const std::shared_ptr<CharacterData> next = record.GetCharacterData(NextOf(who));
    if (!next || next->isAvailable) return false;
    next->isAvailable = true;
    // Its first stage is open at once: the mouse's is opened by the prologue, the others' by
    // this clear, so the newcomer can be taken into stage 1 from the stage selection.
    if (next->stageSaved < 1) record.SetStageSaved(next->type, 1);
    Log::Info(Format("StageManager : {0} is now available", {ToString(next->type)}));
    return true;
}

void StageManager::Fail() {
    // Nothing earned in this attempt is saved; the penalty waits for the lobby button.
    Log::Info("Game Over!");
    wasFailed = true;
    Show(gameOverPopUp, true);
    Show(controllUI, false);
    Play().SetState(PlayState::Paused);
}
