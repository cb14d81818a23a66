#pragma once
// One track or effect of the sound catalogues: which clip, how loud, at what pitch, whether it
// loops, and the audio source that plays it once the catalogue has set it up.
#include <string>
#include <vector>

#include "engine/Core.h"

namespace engine {
class AudioClip;
class AudioMixerGroup;
class AudioSource;
}  // namespace engine

struct Sound {
    /// Display name, for the log.
    std::string name;
    /// The clip; its name is the key the catalogues look the record up by.
    const engine::AudioClip* clip = nullptr;
    float volume = 1.0f;
    float pitch = 1.0f;
    bool loop = false;
    /// How far each play may stray from `pitch`, as a fraction (0.05: up to 5 % up or down), so
    /// an effect heard many times in a row (a dig) does not drone. 0 plays it at `pitch` always.
    float pitchVariation = 0.0f;
    /// Made at set-up; plays this record.
    engine::AudioSource* source = nullptr;

    /// The clip's name, or "" when the record has none.
    std::string ClipName() const;
    /// "clip" is a clip name; an unknown one is an error naming the record and the clip.
    void Read(engine::Fields& f);
};

namespace SoundCatalogue {
/// Gives every record an audio source of its own on `owner`, with its clip, volume, pitch and
/// loop, playing through `group`.
void SetUpSources(std::vector<Sound>& sounds, engine::GameObject* owner, engine::AudioMixerGroup* group);
/// The first record whose clip is named clipName, or null.
Sound* Find(std::vector<Sound>& sounds, const std::string& clipName);
/// Sets the volume the settings hold on the mixer `group` belongs to, once the settings panel
/// is live: 20 * log10(volume) decibels (0 gives the mixer's lowest level).
engine::Routine E_SetMixerVolume(engine::AudioMixerGroup* group, float (*storedVolume)());
}  // namespace SoundCatalogue
