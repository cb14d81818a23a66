#include "game/audio/AudioManager.h"

#include <random>

#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/ui/Selectable.h"
#include "game/audio/SFXAssets.h"
#include "game/common/Signals.h"

using namespace engine;

JISANG_COMPONENT(AudioManager);

AudioManager* AudioManager::instance = nullptr;

namespace {
const StaticReset resetAudioManager([] { AudioManager::instance = nullptr; });

// The pop-up tools stand beside the audio and tell their opening and closing through signals.
const int onPopUpOpened = UISignals::popUpOpened.Connect([] { AudioManager::PlaySFX(SFXAssets::GetSFX("UI_PopUp")); });
const int onPopUpClosed = UISignals::popUpClosed.Connect([] { AudioManager::PlaySFX(SFXAssets::GetSFX("UI_Close")); });

// The pitch wobble draws from its own generator: the seeded game generator makes the maps and
// the drops, and a sound must never change those.
float Wobble(float variation) {
    static std::minstd_rand generator(20260101u);
    std::uniform_real_distribution<float> spread(-variation, variation);
    return 1.0f + spread(generator);
}
}  // namespace

void AudioManager::PlayBGM(Sound* sound) {
    if (!sound) return;
    if (currentBGM && currentBGM->source) currentBGM->source->Stop();
    if (sound->source) sound->source->Play();
    currentBGM = sound;
}

void AudioManager::PlaySFX(Sound* sound) {
    if (!sound || !sound->source) return;
    if (sound->pitchVariation > 0.0f) sound->source->SetPitch(sound->pitch * Wobble(sound->pitchVariation));
    sound->source->Play();
}

void AudioManager::Read(Fields& f) {
    GetMixerGroup(f, "bgmMixerGroup", bgmMixerGroup);
    GetMixerGroup(f, "sfxMixerGroup", sfxMixerGroup);
}

void AudioManager::Awake() {
    // The newest manager wins: one from an earlier scene gives way, handing over the track it
    // plays so the next PlayBGM still stops it.
    if (instance && instance != this) {
        currentBGM = instance->currentBGM;
        Destroy(instance->gameObject());
    }
    instance = this;
    DontDestroyOnLoad(gameObject());
    // Every button of every screen ticks when pressed.
    Button::anyPressed = [] { PlaySFX(SFXAssets::GetSFX("UI_Click")); };
}

void AudioManager::OnDestroy() {
    if (instance != this) return;
    instance = nullptr;
    Button::anyPressed = nullptr;
}
