#pragma once
// Placed in a scene: chooses that scene's music (the lobby track, or the chapter track of the
// stage being played) and starts it once the audio and the game flow are ready.
#include <string>

#include "engine/Core.h"
#include "game/GameTypes.h"

struct Sound;

class BGMPlayer : public engine::Component {
public:
    bool playOnStart = true;
    /// The music waits until the game flow has gone past this state (Idle: no wait).
    GameState playConditionState = GameState::Idle;

    /// The track for a scene: "Lobby" in the lobby; in a stage, the stage's chapter track
    /// ("Chapter1_Farming" ... "Chapter4_Tracing"); "Login" on the login screen; "" for any other
    /// scene or a stage outside 1-16.
    static std::string TrackName(const std::string& sceneName, int stage);
    /// Plays a track unless it is already the one playing.
    static void PlayTrack(Sound* sound);
    /// Back to the active scene's own track (after a story's), or silence where it has none.
    static void PlaySceneTrack();

    void Read(engine::Fields& f) override;
    void Start() override;

private:
    engine::Routine E_PlayBGM();
};
