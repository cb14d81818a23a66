#pragma once
// The music catalogue: every track the game plays, by clip name. The boot scene's catalogue
// lives for the whole run; it gives each track its own audio source on the music group and sets
// the music mixer to the stored volume.
#include <string>
#include <vector>

#include "game/audio/Sound.h"

class BGMAssets : public engine::Component {
public:
    /// The first catalogue created.
    static BGMAssets* instance;

    std::vector<Sound> bgms;
    engine::AudioMixerGroup* bgmMixerGroup = nullptr;

    /// The registered catalogue's first track whose clip is named clipName, or null.
    static Sound* GetBGM(const std::string& clipName);

    void Read(engine::Fields& f) override;
    void Awake() override;
    void Start() override;
    void OnDestroy() override;
};
