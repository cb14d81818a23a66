#pragma once
// Plays the music, one track at a time, and the sound effects. The boot scene's manager lives
// for the whole run; the music keeps playing across scene changes until a scene's BGMPlayer
// starts another track.
#include "game/audio/Sound.h"

class AudioManager : public engine::Component {
public:
    static AudioManager* instance;

    engine::AudioMixerGroup* bgmMixerGroup = nullptr;
    engine::AudioMixerGroup* sfxMixerGroup = nullptr;
    /// The track playing, or null.
    Sound* currentBGM = nullptr;

    /// Stops the track playing and plays this one from its start (the same track restarts).
    /// Nothing for null.
    void PlayBGM(Sound* sound);
    /// Plays an effect, a little off its pitch when the record asks for variation. Nothing for
    /// null, so `PlaySFX(SFXAssets::GetSFX(name))` is safe in scenes without the catalogue.
    static void PlaySFX(Sound* sound);

    void Read(engine::Fields& f) override;
    void Awake() override;
    void OnDestroy() override;
};
