#include "game/flow/GameManager.h"

#include "game/ads/AdmobManager.h"
#include "game/common/GameSession.h"
#include "game/common/PlayStateManager.h"
#include "game/common/Settings.h"
#include "game/common/Signals.h"
#include "game/common/StatusLine.h"
#include "game/data/DataFile.h"
#include "game/data/InventoryData.h"
#include "game/data/MapData.h"
#include "game/data/NickName.h"
#include "game/data/PlayerDataManager.h"
#include "game/flow/AssetsLoader.h"
#include "game/common/InternetConnection.h"
#include "game/flow/LoginManager.h"
#include "game/flow/SceneMover.h"
#include "game/stage/StageInfoAssets.h"
#include "game/stage/StageManager.h"
#include "game/story/PrologueToLobbyUI.h"
#include "game/story/StoryPlayer.h"

using namespace engine;

JISANG_COMPONENT(GameManager);

GameManager* GameManager::instance = nullptr;

namespace {
// Connected once for the process: the screens below the flow ask for stages through signals.
const int connectStartStage = FlowSignals::startStage.Connect([](int32_t stage) { GameManager::StartStage(stage); });
const int connectGoBackToLobby = FlowSignals::goBackToLobby.Connect([] { GameManager::GoBackToLobby(); });

const StaticReset resetGameManager([] { GameManager::instance = nullptr; });

// What the loading screen's status line says when the saved data cannot be read.
std::string StatusForError(const std::exception& e) {
    if (dynamic_cast<const DataFileError*>(&e))
        return std::string("저장 데이터를 읽을 수 없습니다. 파일은 그대로 두고 다시 시도합니다.\n") + e.what();
    if (dynamic_cast<const NickNameError*>(&e)) return std::string("이 닉네임으로는 저장할 수 없습니다.\n") + e.what();
    if (dynamic_cast<const FileError*>(&e)) return std::string("저장 파일을 쓸 수 없습니다. 다시 시도합니다.\n") + e.what();
    return std::string("오류가 생겨 다시 시도합니다.\n") + e.what();
}
}  // namespace

GameState GameManager::gameState() { return GameSession::gameState; }

void GameManager::SetGameState(GameState value) {
    if (value <= GameState::OnLobby) {
        characterSelected = CharacterType::None;
        currentStage = 0;
    }
    GameSession::gameState = value;
}

void GameManager::SelectCharacter(CharacterType characterType) { characterSelected = characterType; }

void GameManager::StartStage(int32_t stage) {
    if (!StageInfoAssets::GetStageInfo(stage)) {
        GoBackToLobby();
        return;
    }
    // The stage first: StartStage is above the reset threshold, so it survives.
    currentStage = stage;
    SetGameState(GameState::StartStage);
}

void GameManager::GoBackToLobby() {
    PlayStateManager::instance().SetState(PlayState::Play);
    SetGameState(GameState::GoLobby);
}

void GameManager::Next() {
    SetGameState(NextOf(gameState()));
    Log::Info(Format("{0} : {1}", {gameObject()->name, ToString(gameState())}));
}

bool GameManager::WasProloguePlayed() { return PlayerDataManager::data()->GetStageSaved(CharacterType::Mice) > 0; }

void GameManager::PlayPrologue() {
    Log::Info("Stage Selection View : Starting Prologue...");
    StoryPlayer::instance().StartStory(StoryAssets::GetStory(CharacterType::Mice, 0));
}

bool GameManager::IsPrologueFinished() {
    if (!StoryPlayer::isStoryFinished()) return false;
    const std::shared_ptr<PlayerData> record = PlayerDataManager::data();
    record->SetStageSaved(CharacterType::Mice, 1);
    record->SetStageLastPlayed(CharacterType::Mice, 0);
    PlayerDataManager::SaveData();
    return true;
}

void GameManager::WarnOnEntry(const char* text) {
    // A waiting state runs its step every frame; its line in the log once per stay is enough
    // (a stage that never loads would otherwise write it sixty times a second for as long as its
    // error pop-up is up).
    if (warnedIn_ == gameState()) return;
    warnedIn_ = gameState();
    Log::Warning(text);
}

void GameManager::Workflow() {
    switch (gameState()) {
        case GameState::Idle:
            break;
        case GameState::WaitForAssetsLoaded:
            if (AssetsLoader::isLoaded() && AdmobManager::isReady()) Next();
            break;
        case GameState::WaitForInternetConnection:
            if (InternetConnection::ReachableForFlow()) {
                SceneMover::MoveTo("Login");
                Next();
            }
            break;
        case GameState::WaitForLogin:
            if (LoginManager::instance().loggedIn) {
                Settings::Current().SetNickName_LatestGuest(LoginManager::nickName);
                SceneMover::MoveTo("Loading");
                Next();
            }
            break;
        case GameState::LoadPlayerData: {
            const std::string nickName = LoginManager::nickName;
            std::shared_ptr<PlayerData> record;
            if (!PlayerDataManager::TryLoadData(nickName, record)) {
                PlayerDataManager::CreateData(nickName);
                PlayerDataManager::data()->SetStageSaved(characterSelected, 1);
                PlayerDataManager::SaveData(nickName);
            }
            InventoryDataManager::LoadAll();
            Next();
            break;
        }
        case GameState::GoLobby:
            SceneMover::MoveTo("Lobby");
            if (WasProloguePlayed())
                SetGameState(GameState::OnLobby);
            else
                Next();
            break;
        case GameState::PlayPrologue:
            PlayPrologue();
            Next();
            break;
        case GameState::WaitForPrologueFinished:
            if (IsPrologueFinished()) {
                PrologueToLobbyUI::instance().Play();
                Next();
            }
            break;
        case GameState::OnLobby:
            if (PlayStateManager::instance().currentPlayState() != PlayState::Play)
                PlayStateManager::instance().SetState(PlayState::Play);
            break;
        case GameState::StartStage:
            PlayStateManager::instance().SetState(PlayState::Play);
            SceneMover::MoveTo("Stage");
            Log::Warning("GameManager : Start Stage");
            Next();
            break;
        case GameState::LoadStage:
            WarnOnEntry("GameManager : Execute StageManager");
            if (StageManager::isReady()) {
                StageManager::Execute();
                Next();
            }
            break;
        case GameState::WaitForStageLoaded:
            WarnOnEntry("GameManager : Wait for stage manager");
            if (StageManager::isLoaded()) Next();
            break;
        case GameState::StageLoaded:
            break;
    }
}

void GameManager::Read(Fields& f) { f.Get("startUpDelay", startUpDelay); }

void GameManager::Awake() {
    if (instance) return;
    instance = this;
    // The desktop loop keeps running while the window is in the background; a phone build asks
    // its platform for the same here.
    DontDestroyOnLoad(gameObject());  // the whole tree it stands in, from its root
}

void GameManager::Start() {
    if (instance == this) StartCoroutine(E_StartUpWait());
}

Routine GameManager::E_StartUpWait() {
    // Each accessor creates its manager on first use, so each wait ends on the frame it begins.
    co_await WaitUntil{[] { return (PlayerDataManager::instance(), PlayerDataManager::exists()); }};
    co_await WaitUntil{[] { return (MapDataManager::instance(), MapDataManager::exists()); }};
    co_await WaitUntil{[] { return (StoryPlayDataManager::instance(), StoryPlayDataManager::exists()); }};
    co_await WaitForSeconds{startUpDelay};
    SetGameState(GameState::WaitForAssetsLoaded);
}

void GameManager::Update() {
    if (instance != this) return;
    // Saves a full disk refused wait in memory; they are tried again every few seconds, on any
    // screen, until the disk takes them.
    if (Files::HasWaiting() && Time::unscaledTime >= nextWaitingRetry_) {
        nextWaitingRetry_ = Time::unscaledTime + kWaitingRetryPause;
        Files::RetryWaiting();
    }
    // A step that throws leaves the state as it was, so it runs again next frame. The error goes
    // to the log once (not sixty times a second) and to the status line the loading screen shows.
    try {
        Workflow();
        lastStepError_.clear();
    } catch (const std::exception& e) {
        const std::string message = Format("GameManager : {0} failed: {1}", {ToString(gameState()), e.what()});
        if (message != lastStepError_) Log::Error(message);
        lastStepError_ = message;
        StatusLine::Show(StatusForError(e));
    }
}

void GameManager::OnDestroy() {
    if (instance == this) instance = nullptr;
}
