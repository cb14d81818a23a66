#include "game/audio/SFXAssets.h"

#include "engine/audio/AudioMixer.h"
#include "game/common/Settings.h"

using namespace engine;

JISANG_COMPONENT(SFXAssets);

SFXAssets* SFXAssets::instance = nullptr;

namespace {
const StaticReset resetSFXAssets([] { SFXAssets::instance = nullptr; });
float StoredSFXVolume() { return Settings::Current().Sound_SFXVolume(); }
}  // namespace

Sound* SFXAssets::GetSFX(const std::string& clipName) {
    return instance ? SoundCatalogue::Find(instance->sfxs, clipName) : nullptr;
}

void SFXAssets::Read(Fields& f) {
    f.Get("sfxs", sfxs);
    GetMixerGroup(f, "sfxMixerGroup", sfxMixerGroup);
}

void SFXAssets::Awake() {
    if (instance) return;
    instance = this;
    DontDestroyOnLoad(gameObject());
}

void SFXAssets::Start() {
    // Only the registered catalogue makes sources: a second one setting up the same records again
    // would leave the first sources playing where nothing can stop them.
    if (instance != this) return;
    SoundCatalogue::SetUpSources(sfxs, gameObject(), sfxMixerGroup);
    StartCoroutine(SoundCatalogue::E_SetMixerVolume(sfxMixerGroup, StoredSFXVolume));
}

void SFXAssets::OnDestroy() {
    if (instance == this) instance = nullptr;
}
