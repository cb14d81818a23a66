/*
 * Keeps the pixels of every texture in memory under a numeric id and derives from them the
 * premultiplied levels that software drawing reads. Create and Update copy pixels in and raise the
 * texture's version; SoftwareLevel and SoftwareLevelCount compare that version with the one the
 * levels were built from and rebuild them on demand. Destroy drops the texture and then tells the
 * registered listeners. The Draw functions at the end are thin wrappers that add warnings and
 * defaults. A single Store holds the state and takes no locks, so callers must not use it from
 * several threads at once.
 */
#include "engine/render/TextureStore.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <unordered_map>
#include <utility>

#include "engine/core/Log.h"
#include "engine/render/Draw.h"

namespace engine::render {
namespace {
struct Store {
    // Held by pointer so that a TextureData keeps its address when the map grows; it stays valid
    // until Destroy.
    std::unordered_map<uint32_t, std::unique_ptr<TextureData>> textures;
    // When false, BuildLevels drops the straight pixels of smooth textures to save memory.
    bool keepRgba = true;
    uint32_t nextId = 1;
    std::vector<std::pair<int, std::function<void(uint32_t)>>> listeners;
    int nextListener = 1;
};
// Textures belong to whoever made them (the atlas, text widgets), so a reset keeps them.
Store& S() {
    static Store s;
    return s;
}

// `rgba` must hold width * height * 4 bytes, or be null for a transparent texture. Negative sides
// become 0. Raising the version is what marks levels built earlier as stale.
void CopyPixels(TextureData& t, int width, int height, const uint8_t* rgba) {
    t.width = std::max(width, 0);
    t.height = std::max(height, 0);
    const size_t bytes = static_cast<size_t>(t.width) * t.height * 4;
    t.rgba.assign(bytes, 0);
    if (rgba && bytes) std::memcpy(t.rgba.data(), rgba, bytes);
    ++t.version;
}

// Packs to 0xAARRGGBB, and the 127 rounds to the nearest value. For example (200, 100, 0, 128)
// becomes red 100, green 50, blue 0: 0x80643200.
uint32_t Premultiply(const uint8_t* p) {
    const uint32_t a = p[3];
    const uint32_t r = (p[0] * a + 127) / 255, g = (p[1] * a + 127) / 255, b = (p[2] * a + 127) / 255;
    return (a << 24) | (r << 16) | (g << 8) | b;
}

// A 2x2 box average of premultiplied pixels: the next smaller level.
TextureData::Level HalfLevel(const TextureData::Level& src) {
    TextureData::Level out;
    // A side stops at 1 while the other goes on halving, so 8 x 1 becomes 4 x 1.
    out.width = std::max(1, src.width / 2);
    out.height = std::max(1, src.height / 2);
    out.pixels.resize(static_cast<size_t>(out.width) * out.height);
    for (int y = 0; y < out.height; ++y) {
        // The clamp matters for a side of length 1, where both samples then read the same row or
        // column.
        const int y0 = std::min(y * 2, src.height - 1), y1 = std::min(y * 2 + 1, src.height - 1);
        for (int x = 0; x < out.width; ++x) {
            const int x0 = std::min(x * 2, src.width - 1), x1 = std::min(x * 2 + 1, src.width - 1);
            const uint32_t q[4] = {src.pixels[y0 * src.width + x0], src.pixels[y0 * src.width + x1],
                                   src.pixels[y1 * src.width + x0], src.pixels[y1 * src.width + x1]};
            uint32_t sum[4] = {0, 0, 0, 0};
            for (uint32_t p : q)
                for (int c = 0; c < 4; ++c) sum[c] += (p >> (c * 8)) & 0xFF;
            uint32_t r = 0;
            // Adding 2 rounds to nearest: two texels of 255 and two of 0 sum to 510 and give 128.
            // Because colours are premultiplied, transparent texels add no colour of their own.
            for (int c = 0; c < 4; ++c) r |= ((sum[c] + 2) / 4) << (c * 8);
            out.pixels[static_cast<size_t>(y) * out.width + x] = r;
        }
    }
    return out;
}

// The straight pixels again from the premultiplied level 0 (exact where opaque), for a texture
// whose pixels went once its levels were built and that needs other levels now.
void RestoreRgba(TextureData& t) {
    const TextureData::Level& base = t.levels.front();
    t.rgba.resize(base.pixels.size() * 4);
    for (size_t i = 0; i < base.pixels.size(); ++i) {
        const uint32_t p = base.pixels[i], a = p >> 24;
        // Undoes Premultiply with rounding. A stored 100 at alpha 128 gives 199 where the original
        // may have been 200; alpha 0 has lost its colour and gives 0.
        auto straight = [a](uint32_t c) { return a ? static_cast<uint8_t>(std::min<uint32_t>(255, (c * 255 + a / 2) / a)) : uint8_t{0}; };
        t.rgba[i * 4 + 0] = straight((p >> 16) & 0xFF);
        t.rgba[i * 4 + 1] = straight((p >> 8) & 0xFF);
        t.rgba[i * 4 + 2] = straight(p & 0xFF);
        t.rgba[i * 4 + 3] = static_cast<uint8_t>(a);
    }
}

// Rebuilds the whole chain from the straight pixels. A texture that is not smooth gets level 0
// alone; a smooth one gets at most eight, so a 256-pixel side ends at 2.
void BuildLevels(TextureData& t) {
    // Must run before the levels are cleared, since level 0 is then the only copy of the picture.
    // It applies when SetSmooth made the levels stale without bringing new pixels.
    if (t.rgba.empty() && !t.levels.empty() && t.width > 0) RestoreRgba(t);
    t.levels.clear();
    TextureData::Level base;
    base.width = t.width;
    base.height = t.height;
    base.pixels.resize(static_cast<size_t>(t.width) * t.height);
    for (size_t i = 0; i < base.pixels.size(); ++i) base.pixels[i] = Premultiply(&t.rgba[i * 4]);
    t.levels.push_back(std::move(base));
    // Smooth textures drawn small (text on a small window) read from a level near their drawn
    // size, so that the filter sees every texel.
    if (t.smooth)
        while (t.levels.size() < 8 && (t.levels.back().width > 1 || t.levels.back().height > 1))
            t.levels.push_back(HalfLevel(t.levels.back()));
    t.levelsVersion = t.version;
    // Drawn on the CPU alone, a smooth texture's straight pixels (text pictures) are not read
    // again; the atlas's pages keep theirs for the outline masks cut from them.
    if (!S().keepRgba && t.smooth) {
        // clear() alone would keep the allocation, so shrink_to_fit asks for the memory back as
        // well.
        t.rgba.clear();
        t.rgba.shrink_to_fit();
    }
}
}  // namespace

namespace TextureStore {
// Copies the pixels, so the caller's buffer may go at once. No levels are built yet; that waits
// for the first software read.
uint32_t Create(int width, int height, const uint8_t* rgba, bool smooth) {
    auto t = std::make_unique<TextureData>();
    t->id = S().nextId++;
    t->smooth = smooth;
    CopyPixels(*t, width, height, rgba);
    const uint32_t id = t->id;
    S().textures.emplace(id, std::move(t));
    return id;
}

// The id and smoothing stay the same and the size may change. Destroy listeners are not called.
bool Update(uint32_t id, int width, int height, const uint8_t* rgba) {
    TextureData* t = Find(id);
    if (!t) return false;
    CopyPixels(*t, width, height, rgba);
    return true;
}

// Smoothing decides how many levels exist, so a real change raises the version; setting the same
// value again costs no rebuild.
void SetSmooth(uint32_t id, bool smooth) {
    if (TextureData* t = Find(id); t && t->smooth != smooth) {
        t->smooth = smooth;
        ++t->version;
    }
}

void Destroy(uint32_t id) {
    if (S().textures.erase(id) == 0) return;
    // Works on a copy, so a listener may add or remove listeners while being called. The texture
    // is already gone by then, and Find(id) returns null.
    const auto listeners = S().listeners;
    for (const auto& [lid, listener] : listeners) listener(id);
}

TextureData* Find(uint32_t id) {
    const auto it = S().textures.find(id);
    return it == S().textures.end() ? nullptr : it->second.get();
}

// The level is clamped to those that exist, so any request on a texture that is not smooth gets
// level 0. The reference holds until the levels are next rebuilt or the texture is destroyed.
const TextureData::Level& SoftwareLevel(TextureData& texture, int level) {
    if (texture.levelsVersion != texture.version || texture.levels.empty()) BuildLevels(texture);
    return texture.levels[std::clamp(level, 0, static_cast<int>(texture.levels.size()) - 1)];
}

int SoftwareLevelCount(TextureData& texture) {
    if (texture.levelsVersion != texture.version || texture.levels.empty()) BuildLevels(texture);
    return static_cast<int>(texture.levels.size());
}

// Takes effect when a texture's levels are next built; it does not touch pixels by itself.
void SetKeepRgba(bool keep) { S().keepRgba = keep; }

Totals Count() {
    Totals t;
    for (const auto& [id, tex] : S().textures) {
        ++t.textures;
        // Counts capacity, not size, so memory that is reserved but unused is included.
        t.rgbaBytes += tex->rgba.capacity();
        for (const TextureData::Level& l : tex->levels) t.levelBytes += l.pixels.capacity() * 4;
    }
    return t;
}

int AddDestroyListener(std::function<void(uint32_t)> listener) {
    const int id = S().nextListener++;
    S().listeners.emplace_back(id, std::move(listener));
    return id;
}

void RemoveDestroyListener(int id) {
    std::erase_if(S().listeners, [id](const auto& l) { return l.first == id; });
}
}  // namespace TextureStore

}  // namespace engine::render

namespace engine::Draw {
// Textures made here start smooth, unlike atlas pages. An empty size is warned about, yet the
// texture is still created, so the id can be given pixels later through UpdateTexture.
TextureId CreateTexture(int width, int height, const uint8_t* rgba) {
    if (width <= 0 || height <= 0) {
        Log::Warning("Draw::CreateTexture: a texture of " + std::to_string(width) + " x " + std::to_string(height) +
                     " pixels has nothing to show");
    }
    return TextureId{render::TextureStore::Create(width, height, rgba, true)};
}

void UpdateTexture(TextureId texture, int width, int height, const uint8_t* rgba) {
    if (!render::TextureStore::Update(texture.id, width, height, rgba))
        Log::Warning("Draw::UpdateTexture: no texture " + std::to_string(texture.id));
}

void DestroyTexture(TextureId texture) { render::TextureStore::Destroy(texture.id); }

void SetTextureSmooth(TextureId texture, bool smooth) { render::TextureStore::SetSmooth(texture.id, smooth); }

// An unknown id gives a default Vector2Int and no warning.
Vector2Int TextureSize(TextureId texture) {
    const render::TextureData* t = render::TextureStore::Find(texture.id);
    return t ? Vector2Int{t->width, t->height} : Vector2Int{};
}
}  // namespace engine::Draw
