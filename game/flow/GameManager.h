#pragma once
// The spine of the game: one long-lived controller that steps the whole program one state per
// frame, from start-up through the connectivity check, sign-in and saved data into the lobby,
// into stages and back. It also holds the process-wide selection: the character and the stage.
#include <string>

#include "engine/Core.h"
#include "game/GameTypes.h"
#include "game/common/GameSession.h"

class GameManager : public engine::Component {
public:
    using GameState = ::GameState;

    /// The controller: the first one created (the boot scene's).
    static GameManager* instance;
    /// The character whose records the stage, inventory, upgrades and lobby use.
    static inline CharacterType& characterSelected = GameSession::characterSelected;
    /// The stage being played (the catalogue's stage number).
    static inline int32_t& currentStage = GameSession::currentStage;

    static GameState gameState();
    /// Stores the state; entering any state up to OnLobby first clears the selection
    /// (characterSelected = None, currentStage = 0). Entry actions run in the next frame step.
    static void SetGameState(GameState value);

    static void SelectCharacter(CharacterType characterType);
    /// Starts a stage, or goes back to the lobby when the catalogue has no such stage.
    static void StartStage(int32_t stage);
    /// Play state Play, then GoLobby.
    static void GoBackToLobby();

    /// Moves to the following state and logs "<object> : <state>".
    void Next();
    /// The frame step: one switch on gameState.
    void Workflow();
    /// The account has watched the prologue (Mice's stageSaved > 0).
    static bool WasProloguePlayed();
    void PlayPrologue();
    /// True once the prologue story has ended; records Mice's first stage and saves.
    bool IsPrologueFinished();

    /// Seconds of game time between start-up and the first step (set in the boot scene).
    float startUpDelay = 5.0f;

    void Read(engine::Fields& f) override;
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    engine::Routine E_StartUpWait();
    // The last error a step raised, so a step that keeps failing is logged once, not every frame.
    double nextWaitingRetry_ = 0.0;
    static constexpr double kWaitingRetryPause = 5.0;
    std::string lastStepError_;
    /// Logs a waiting state's warning the first frame of a stay in it.
    void WarnOnEntry(const char* text);
    GameState warnedIn_ = GameState::Idle;
};
