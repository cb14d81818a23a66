#pragma once
// The effects catalogue: every sound effect the game plays, by clip name. The boot scene's catalogue
// lives for the whole run; it gives each effect its own audio source on the effects group and sets
// the effects mixer to the stored volume.
#include <string>
#include <vector>

#include "game/audio/Sound.h"

class SFXAssets : public engine::Component {
public:
    /// The first catalogue created.
    static SFXAssets* instance;

    std::vector<Sound> sfxs;
    engine::AudioMixerGroup* sfxMixerGroup = nullptr;

    /// The registered catalogue's first effect whose clip is named clipName, or null.
    static Sound* GetSFX(const std::string& clipName);

    void Read(engine::Fields& f) override;
    void Awake() override;
    void Start() override;
    void OnDestroy() override;
};
