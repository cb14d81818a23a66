#pragma once
// Stand-in sound effects under the game's names (a second of sound each), for tests that listen
// for which effect an event plays.
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/Core.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioOutput.h"
#include "engine/audio/AudioSource.h"
#include "game/audio/SFXAssets.h"

template <class Names>
inline void InstallStandInEffects(const Names& names) {
    std::vector<Sound> sounds;
    for (const char* name : names) {
        engine::AudioClipData data;
        data.name = name;
        data.sampleRate = engine::kOutputRate;
        data.samples.assign(static_cast<size_t>(engine::kOutputRate), 8000);
        engine::AudioClips::Register({std::move(data)});
        Sound s;
        s.name = name;
        s.clip = engine::AudioClips::Find(name);
        sounds.push_back(s);
    }
    engine::CreateGameObject("SFXAssets")->AddComponent<SFXAssets>()->sfxs = sounds;
}

/// The effects sounding now; each is stopped, so the next event starts from silence.
inline std::set<std::string> EffectsHeard() {
    std::set<std::string> heard;
    for (Sound& s : SFXAssets::instance->sfxs)
        if (s.source && s.source->isPlaying()) {
            heard.insert(s.name);
            s.source->Stop();
        }
    return heard;
}
