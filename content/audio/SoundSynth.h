#pragma once
#include <string>
#include <vector>

#include "engine/audio/AudioClipData.h"

namespace content {

/// What the game may ask the synthesiser for: one line per clip, in catalogue order.
struct SoundListing {
    std::string name;  ///< clip name, the key `GetSFX` / `GetBGM` look sounds up by
    bool isMusic;      ///< belongs to the music catalogue
    bool loops;        ///< made to repeat seamlessly (all music, and a few effects)
};

/// Every clip the synthesiser makes: sound effects first, then music.
const std::vector<SoundListing>& ListSounds();

/// Renders every clip as 16-bit mono PCM. The result is the same on every run: each clip draws
/// its noise from its own generator seeded with its name.
std::vector<engine::AudioClipData> GenerateSounds();

/// Renders one clip by name, identical to its entry in GenerateSounds(). Throws
/// std::invalid_argument naming the clip when there is no sound of that name.
engine::AudioClipData GenerateSound(const std::string& name);

}  // namespace content
