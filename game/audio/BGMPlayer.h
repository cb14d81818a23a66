#pragma once
// Placed in a scene: chooses that scene's music (the lobby track, or the chapter track of the
// stage being played) and starts it once the audio and the game flow are ready.
#include <string>

#include "engine/Core.h"
#include "game/GameTypes.h"

class BGMPlayer : public engine::Component {
public:
    bool playOnStart = true;
    /// The music waits until the game flow has gone past this state (Idle: no wait).
    GameState playConditionState = GameState::Idle;

    /// The track for a scene: "Lobby" in the lobby; in a stage, the stage's chapter track
    /// ("Chapter1_Farming" ... "Chapter4_Tracing"); "" for any other scene or a stage outside 1-16.
    static std::string TrackName(const std::string& sceneName, int stage);

    void Read(engine::Fields& f) override;
    void Start() override;

private:
    engine::Routine E_PlayBGM();
};
