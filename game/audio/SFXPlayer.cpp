/*
 * Gives one sound its own source on the audio manager's object, then plays and stops it through a
 * weak reference. Without a manager at Start it stays silent.
 */
#include "game/audio/SFXPlayer.h"

#include "engine/audio/AudioSource.h"
#include "game/audio/AudioManager.h"

using namespace engine;

JISANG_COMPONENT(SFXPlayer);

void SFXPlayer::Read(Fields& f) {
    f.Get("playOnStart", playOnStart);
    f.Get("sound", sound);
}

void SFXPlayer::Start() {
    if (AudioManager* manager = AudioManager::instance) {
        // SetUpSources fills a list, so a copy goes in and its source is copied back.
        std::vector<Sound> own{sound};
        SoundCatalogue::SetUpSources(own, manager->gameObject(), manager->sfxMixerGroup);
        sound.source = own.front().source;
        source_ = sound.source;
    }
    if (playOnStart) Play();
}

void SFXPlayer::Play() {
    if (source_) source_->Play();
}

void SFXPlayer::OnDisable() {
    if (source_) source_->Stop();
}

void SFXPlayer::OnDestroy() {
    if (source_) source_->Stop();
}
