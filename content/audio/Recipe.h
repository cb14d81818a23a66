#pragma once
#include <span>
#include <string_view>
#include <vector>

#include "content/audio/Noise.h"

namespace content::synth {

/// How one clip is made: its name, how it is played, and the function that renders it.
struct SoundRecipe {
    std::string_view name;                   ///< clip name, the key the game looks sounds up by
    bool isMusic = false;                    ///< music loop (music group) or sound effect
    bool loops = false;                      ///< rendered as a seamless loop
    float peak = 0.8f;                       ///< loudest sample of an effect (music is levelled by loudness)
    std::vector<float> (*render)(Rng& rng);  ///< float samples at kSampleRate
};

/// Every sound effect, in catalogue order.
std::span<const SoundRecipe> EffectRecipes();
/// Every music loop, in catalogue order.
std::span<const SoundRecipe> MusicRecipes();

}  // namespace content::synth
