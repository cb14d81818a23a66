#pragma once
#include <cstdint>
#include <functional>
#include <vector>

namespace engine::render {

/// One texture as the engine keeps it: straight RGBA pixels on the CPU, so that textures exist
/// (and can be drawn into screenshots) before and without any window. Back-ends upload them
/// lazily and watch `version` for changes.
struct TextureData {
    uint32_t id = 0;
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;  ///< width * height * 4, straight alpha, row 0 at the top
    bool smooth = true;         ///< filter when scaled; false samples the nearest pixel
    uint32_t version = 1;       ///< bumped by every change of the pixels or the filter

    /// The software rasteriser's copy: premultiplied 0xAARRGGBB, level 0 full size, each
    /// further level half the one before (smooth textures only). Built on first use.
    struct Level {
        int width = 0, height = 0;
        std::vector<uint32_t> pixels;
    };
    std::vector<Level> levels;
    uint32_t levelsVersion = 0;
};

namespace TextureStore {
/// A new texture; rgba may be null for a transparent one.
uint32_t Create(int width, int height, const uint8_t* rgba, bool smooth);
/// Replaces the pixels (and the size). False when there is no such texture.
bool Update(uint32_t id, int width, int height, const uint8_t* rgba);
void SetSmooth(uint32_t id, bool smooth);
void Destroy(uint32_t id);
TextureData* Find(uint32_t id);
/// Premultiplied level `level` (clamped to the levels that exist) for the software rasteriser.
const TextureData::Level& SoftwareLevel(TextureData& texture, int level);
/// How many software levels the texture has (1 for nearest-sampled textures).
int SoftwareLevelCount(TextureData& texture);

/// Whether a smooth texture (text pictures) keeps its straight RGBA pixels once the software
/// rasteriser's levels are built (the default, for a GPU back-end that uploads them). Where
/// frames are drawn on the CPU alone they go, which saves a third of what the texture holds; one
/// that needs its levels again (its filter changed) gets them back from level 0.
void SetKeepRgba(bool keep);

/// What the textures hold, in bytes: the RGBA pixels and the software rasteriser's levels.
struct Totals {
    int textures = 0;
    size_t rgbaBytes = 0, levelBytes = 0;
};
Totals Count();

/// Back-ends free their copies here when a texture goes.
int AddDestroyListener(std::function<void(uint32_t id)> listener);
void RemoveDestroyListener(int id);
}  // namespace TextureStore

}  // namespace engine::render
