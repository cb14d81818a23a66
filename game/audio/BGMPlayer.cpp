/*
 * Turns the active scene and stage into a clip name, looks that up in BGMAssets and hands the
 * record to AudioManager, which stops the old track and starts the new one. The coroutine begun in
 * Start waits for both singletons and the configured game state, then restarts the track even if
 * it is already playing. The static calls act at once or not at all, and leave a track that is
 * still playing alone. What is playing is read from AudioManager's currentBGM, not kept here.
 */
#include "game/audio/BGMPlayer.h"

#include <array>

#include "engine/audio/AudioSource.h"
#include "game/audio/AudioManager.h"
#include "game/audio/BGMAssets.h"
#include "game/common/GameSession.h"

using namespace engine;

JISANG_COMPONENT(BGMPlayer);

namespace {
// Each chapter's first three stages farm; its fourth is the chase.
constexpr std::array<const char*, kStageCount> kStageTracks = {
    "Chapter1_Farming",
    "Chapter1_Farming",
    "Chapter1_Farming",
    "Chapter1_Tracing",
    "Chapter2_Farming",
    "Chapter2_Farming",
    "Chapter2_Farming",
    "Chapter2_Tracing",
    "Chapter3_Farming",
    "Chapter3_Farming",
    "Chapter3_Farming",
    "Chapter3_Tracing",
    "Chapter4_Farming",
    "Chapter4_Farming",
    "Chapter4_Farming",
    "Chapter4_Tracing",
};
}  // namespace

std::string BGMPlayer::TrackName(const std::string& sceneName, int stage) {
    if (sceneName == "Lobby" || sceneName == "Login") return sceneName;
    // Stages count from 1 and the table from 0, so stage 5 reads index 4, "Chapter2_Farming". The
    // range test must come first: stage 0 would turn into a huge unsigned index.
    if (sceneName == "Stage" && stage >= 1 && stage <= static_cast<int>(kStageTracks.size()))
        return kStageTracks[static_cast<size_t>(stage - 1)];
    return {};
}

void BGMPlayer::Read(Fields& f) {
    f.Get("playOnStart", playOnStart);
    f.GetEnum("playConditionState", playConditionState,
              {{"Idle", GameState::Idle},
               {"WaitForAssetsLoaded", GameState::WaitForAssetsLoaded},
               {"WaitForInternetConnection", GameState::WaitForInternetConnection},
               {"WaitForLogin", GameState::WaitForLogin},
               {"LoadPlayerData", GameState::LoadPlayerData},
               {"GoLobby", GameState::GoLobby},
               {"PlayPrologue", GameState::PlayPrologue},
               {"WaitForPrologueFinished", GameState::WaitForPrologueFinished},
               {"OnLobby", GameState::OnLobby},
               {"StartStage", GameState::StartStage},
               {"LoadStage", GameState::LoadStage},
               {"WaitForStageLoaded", GameState::WaitForStageLoaded},
               {"StageLoaded", GameState::StageLoaded}});
}

void BGMPlayer::Start() {
    if (playOnStart) StartCoroutine(E_PlayBGM());
}

Routine BGMPlayer::E_PlayBGM() {
    co_await WaitUntil{[] { return AudioManager::instance != nullptr && BGMAssets::instance != nullptr; }};
    if (playConditionState != GameState::Idle) {
        const GameState after = playConditionState;
        // Relies on the order of GameState's values. Being in the chosen state is not enough: with
        // GoLobby the wait lasts until a later state is reached.
        co_await WaitUntil{[after] { return GameSession::gameState > after; }};
    }
    // The scene this player stands in: the name the scene tracker records as the new scene.
    const std::string name = TrackName(World::ActiveSceneName(), GameSession::currentStage);
    // Leaving here keeps the previous scene's music running, unlike PlaySceneTrack, which stops
    // it.
    if (name.empty()) co_return;
    Sound* sound = BGMAssets::GetBGM(name);
    if (!sound) co_return;
    Log::Info(" BGM " + sound->name + " 검색됨. 재생 시작");
    if (AudioManager::instance) AudioManager::instance->PlayBGM(sound);
}

void BGMPlayer::PlayTrack(Sound* sound) {
    AudioManager* audio = AudioManager::instance;
    if (!audio || !sound) return;
    // The track already playing goes on rather than starting over (one story following another).
    if (audio->currentBGM == sound && sound->source && sound->source->isPlaying()) return;
    // Also reached when the current track was stopped, since PlaySceneTrack silences the source
    // but leaves currentBGM set.
    audio->PlayBGM(sound);
}

void BGMPlayer::PlaySceneTrack() {
    if (!AudioManager::instance || !BGMAssets::instance) return;
    // The prologue's end: the lobby's own player starts its music a frame later.
    if (GameSession::gameState == GameState::WaitForPrologueFinished) return;
    const std::string name = TrackName(World::ActiveSceneName(), GameSession::currentStage);
    Sound* sound = name.empty() ? nullptr : BGMAssets::GetBGM(name);
    // Null covers both a scene without a track name and a name the catalogue lacks.
    if (sound)
        PlayTrack(sound);
    else if (Sound* playing = AudioManager::instance->currentBGM; playing && playing->source)
        playing->source->Stop();
}
