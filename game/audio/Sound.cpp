/*
 * Reads sound records and turns them into playable sources for the catalogues and SFXPlayer. Read
 * resolves the clip by name, SetUpSources gives each record its own audio source, and Find looks
 * the record up again by clip name.
 */
#include "game/audio/Sound.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "game/common/Settings.h"

using namespace engine;

namespace {
constexpr const char* kVolumeParameter = "VolumeExposed";
}

std::string Sound::ClipName() const { return clip ? clip->name() : std::string(); }

void Sound::Read(Fields& f) {
    f.Get("name", name);
    std::string clipName;
    if (f.Get("clip", clipName)) {
        clip = AudioClips::Find(clipName);
        // A sound the catalogue cannot find is silent, not fatal: the game plays on without it.
        if (!clip)
            Log::Warning(f.file() + ": " + f.objectPath() + ": sound \"" + name + "\" names no audio clip \"" +
                         clipName + "\"; it stays silent");
    }
    f.Get("volume", volume);
    f.Get("pitch", pitch);
    f.Get("loop", loop);
    f.Get("pitchVariation", pitchVariation);
}

namespace SoundCatalogue {

// Each call adds new sources and overwrites the records' source, so a list should pass through
// once.
void SetUpSources(std::vector<Sound>& sounds, GameObject* owner, AudioMixerGroup* group) {
    for (Sound& sound : sounds) {
        AudioSource* source = owner->AddComponent<AudioSource>();
        source->SetPlayOnAwake(false);
        source->SetClip(sound.clip);
        source->SetVolume(sound.volume);
        source->SetPitch(sound.pitch);
        source->SetLoop(sound.loop);
        source->SetOutputAudioMixerGroup(group);
        sound.source = source;
    }
}

// Matches the clip's name, not the record's own; among duplicates the first wins. The pointer
// leads into the vector, so it holds only while the vector is not resized.
Sound* Find(std::vector<Sound>& sounds, const std::string& clipName) {
    for (Sound& sound : sounds)
        if (sound.clip && sound.clip->name() == clipName) return &sound;
    return nullptr;
}

// Takes a function instead of a number so that the volume is read after the settings exist. A
// stored 0.1 becomes -20 dB and 1 becomes 0 dB.
Routine E_SetMixerVolume(AudioMixerGroup* group, float (*storedVolume)()) {
    co_await WaitUntil{[] { return Settings::instance != nullptr; }};
    // 20 * log10(volume); a slider at 0 has no finite level and rests on the mixer's lowest.
    if (group && group->audioMixer()) group->audioMixer()->SetFloat(kVolumeParameter, LinearToDecibel(storedVolume()));
}

}  // namespace SoundCatalogue
