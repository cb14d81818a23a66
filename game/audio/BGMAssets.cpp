#include "game/audio/BGMAssets.h"

#include "engine/audio/AudioMixer.h"
#include "game/common/Settings.h"

using namespace engine;

JISANG_COMPONENT(BGMAssets);

BGMAssets* BGMAssets::instance = nullptr;

namespace {
const StaticReset resetBGMAssets([] { BGMAssets::instance = nullptr; });
float StoredBGMVolume() { return Settings::Current().Sound_BGMVolume(); }
}  // namespace

Sound* BGMAssets::GetBGM(const std::string& clipName) {
    return instance ? SoundCatalogue::Find(instance->bgms, clipName) : nullptr;
}

void BGMAssets::Read(Fields& f) {
    f.Get("bgms", bgms);
    GetMixerGroup(f, "bgmMixerGroup", bgmMixerGroup);
}

void BGMAssets::Awake() {
    if (instance) return;
    instance = this;
    DontDestroyOnLoad(gameObject());
}

void BGMAssets::Start() {
    // Only the registered catalogue makes sources: a second one setting up the same records again
    // would leave the first sources playing where nothing can stop them.
    if (instance != this) return;
    SoundCatalogue::SetUpSources(bgms, gameObject(), bgmMixerGroup);
    StartCoroutine(SoundCatalogue::E_SetMixerVolume(bgmMixerGroup, StoredBGMVolume));
}

void BGMAssets::OnDestroy() {
    if (instance == this) instance = nullptr;
}
