/*
 * Turns recipes into 16-bit mono clips. A single list, effects ahead of music, feeds the listing,
 * the batch render and the lookup by name, so they agree on order and content. Rendering runs a
 * recipe into float samples, levels them, then converts them to integers.
 */
#include "content/audio/SoundSynth.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "content/audio/Loudness.h"
#include "content/audio/Recipe.h"
#include "content/audio/SynthConstants.h"

namespace content {
namespace {

using synth::SoundRecipe;

std::vector<const SoundRecipe*> AllRecipes() {
    std::vector<const SoundRecipe*> all;
    for (const SoundRecipe& r : synth::EffectRecipes()) all.push_back(&r);
    for (const SoundRecipe& r : synth::MusicRecipes()) all.push_back(&r);
    return all;
}

engine::AudioClipData Render(const SoundRecipe& recipe) {
    // Seeding from the name makes the noise independent of which clips were rendered before, so a
    // clip made alone matches its batch copy.
    synth::Rng rng(synth::Rng::SeedFrom(recipe.name));
    std::vector<float> samples = recipe.render(rng);
    // Music is tested first, so a recipe that is both music and looping gets the RMS levelling,
    // and its own peak is not used.
    if (recipe.isMusic)
        synth::LevelMusic(samples, synth::kMusicRms, synth::kMusicKnee, synth::kPeakCeiling);
    else if (recipe.loops)
        synth::LevelLoop(samples, std::min(recipe.peak, synth::kPeakCeiling));
    else
        synth::LevelEffect(samples, std::min(recipe.peak, synth::kPeakCeiling), synth::kSampleRate);

    engine::AudioClipData clip;
    clip.name = std::string(recipe.name);
    clip.sampleRate = synth::kSampleRate;
    clip.channels = 1;
    clip.isMusic = recipe.isMusic;
    clip.samples.reserve(samples.size());
    for (const float x : samples) {
        const float clamped = std::clamp(x, -1.0f, 1.0f);
        // Scaling by 32767 keeps both ends in range: 1.0 gives 32767, -1.0 gives -32767, and 0.5
        // gives 16383.5, rounded to 16384.
        clip.samples.push_back(static_cast<int16_t>(std::lround(clamped * 32767.0f)));
    }
    return clip;
}

}  // namespace

const std::vector<SoundListing>& ListSounds() {
    static const std::vector<SoundListing> listing = [] {
        std::vector<SoundListing> lines;
        for (const SoundRecipe* r : AllRecipes()) lines.push_back({std::string(r->name), r->isMusic, r->loops});
        return lines;
    }();
    return listing;
}

std::vector<engine::AudioClipData> GenerateSounds() {
    std::vector<engine::AudioClipData> clips;
    for (const SoundRecipe* r : AllRecipes()) clips.push_back(Render(*r));
    return clips;
}

engine::AudioClipData GenerateSound(const std::string& name) {
    for (const SoundRecipe* r : AllRecipes())
        if (r->name == name) return Render(*r);
    throw std::invalid_argument("no generated sound is named \"" + name + "\"");
}

}  // namespace content
