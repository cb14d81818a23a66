/*
 * Holds one play state for the process and pushes it to listeners through SetState, the one place
 * here that writes the state and the time scale. PauseController calls it on a key press or
 * button, while the two checkers watch each frame and send the pause again when it has slipped.
 */
#include "game/common/PlayStateManager.h"

#include <memory>

#include "engine/input/Input.h"

using namespace engine;

JISANG_COMPONENT(PauseController);
JISANG_COMPONENT(PausedDoubleChecker);
JISANG_COMPONENT(TimeScaleDoubleChecker);

namespace {
std::unique_ptr<PlayStateManager>& Instance() {
    static std::unique_ptr<PlayStateManager> manager;
    return manager;
}
const StaticReset resetPlayState([] { Instance().reset(); });
}  // namespace

// Takes out the first match only, so a handler added twice stays registered once.
void PlayStateEvent::Remove(const PlayStateChangeHandler& handler) {
    for (auto it = handlers_.begin(); it != handlers_.end(); ++it) {
        if (*it == handler) {
            handlers_.erase(it);
            return;
        }
    }
}

void PlayStateEvent::DropDead() {
    std::erase_if(handlers_, [](const PlayStateChangeHandler& h) { return !h.alive(); });
}

PlayStateManager& PlayStateManager::instance() {
    if (!Instance()) Instance() = std::make_unique<PlayStateManager>();
    return *Instance();
}

void PlayStateManager::SetState(PlayState newPlayState) {
    OnPlayStateChanged.DropDead();
    // A listener may add, remove or set the state again; the ones present now are the ones told.
    const std::vector<PlayStateChangeHandler> snapshot = OnPlayStateChanged.handlers();
    currentPlayState_ = newPlayState;
    // Checked again per call, as an earlier listener may have destroyed a later one's target.
    for (const PlayStateChangeHandler& handler : snapshot)
        if (handler.alive()) handler(newPlayState);
    // Reads the member, not the argument: if a listener pauses during SetState(Play), the scale
    // ends at 0.
    Time::timeScale = currentPlayState_ == PlayState::Paused ? 0.0f : 1.0f;
}

void PauseController::Update() {
    if (!Input::GetKeyDown(KeyCode::Escape)) return;
    PlayStateManager& m = PlayStateManager::instance();
    // Any state other than Play, Idle included, turns into Play.
    m.SetState(m.currentPlayState() == PlayState::Play ? PlayState::Paused : PlayState::Play);
}

void PauseController::Pause() { PlayStateManager::instance().SetState(PlayState::Paused); }
void PauseController::Play() { PlayStateManager::instance().SetState(PlayState::Play); }
void PauseController::SetState(PlayState playState) { PlayStateManager::instance().SetState(playState); }

void PausedDoubleChecker::Update() {
    PlayStateManager& m = PlayStateManager::instance();
    // The test keeps listeners from being told again every frame.
    if (m.currentPlayState() != PlayState::Paused) m.SetState(PlayState::Paused);
}

void TimeScaleDoubleChecker::Update() {
    PlayStateManager& m = PlayStateManager::instance();
    if (m.currentPlayState() == PlayState::Paused && Time::timeScale > 0.5f) m.SetState(PlayState::Paused);
}
