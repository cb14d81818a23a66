#pragma once
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/DrawList.h"

namespace engine {
class SpriteRenderer;
}

namespace engine::render {

struct FrameBuffer;

/// The world's lowest sprites (the map's background and ground: sorting orders up to `cut`)
/// drawn once into square tiles of frame pixels anchored to the world, and copied into each
/// frame from there. A tile is drawn again only when a sprite over it changes (moves, turns,
/// changes picture, colour or outline, appears or goes); the rest of the world and the interface
/// are drawn over the copy every frame as before. The tiles hold pixels for one scale (pixels
/// per world unit) and one background colour; a change of either starts them afresh.
class StaticLayer {
public:
    static constexpr int kTile = 64;
    /// Sprites with this sorting order or lower go into the tiles.
    static constexpr int kDefaultCut = 0;

    /// Brings the tiles under the frame's canvas up to date. `layer` holds the visible
    /// renderers of the layer in draw order; offsetX / offsetY place world point (0, 0) in the
    /// frame (whole pixels), k is frame pixels per world unit.
    void Update(const std::vector<SpriteRenderer*>& layer, float k, int offsetX, int offsetY, const ClipRect& canvas,
                Color background);
    /// Copies the canvas's rows y0 <= y < y1 from the tiles into the frame.
    void CopyRows(const FrameBuffer& frame, int y0, int y1) const;
    /// Forgets every tile.
    void Clear();

    /// Tiles drawn by the last Update and tiles held.
    int tilesDrawn() const { return tilesDrawn_; }
    int tilesHeld() const { return static_cast<int>(tiles_.size()); }

private:
    struct IRect {
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    };
    // Everything about a renderer that changes its pixels.
    struct Look {
        const void* sprite = nullptr;
        float m[7] = {};
        float color[4] = {};
        float size[2] = {};
        float outlineColor[4] = {};
        float outlineThickness = 0.0f;
        int flags = 0;
        int order = 0;
        bool operator==(const Look& o) const;
    };
    struct Seen {
        uint64_t id = 0;
        Look look;
        IRect rect;
        uint64_t frame = 0;
    };
    struct Tile {
        std::vector<uint32_t> pixels;
        bool valid = false;
        uint64_t used = 0;
    };
    static uint64_t Key(int tx, int ty) {
        return (static_cast<uint64_t>(static_cast<uint32_t>(tx)) << 32) | static_cast<uint32_t>(ty);
    }
    void Invalidate(const IRect& r);
    void DrawTile(int tx, int ty, Tile& tile, const std::vector<SpriteRenderer*>& layer,
                  const std::vector<IRect>& rects);

    float k_ = 0.0f;
    Color background_{};
    uint64_t frame_ = 0;
    std::unordered_map<const SpriteRenderer*, Seen> seen_;
    std::unordered_map<uint64_t, Tile> tiles_;
    // The tiles under the canvas, row by row, for CopyRows.
    std::vector<const uint32_t*> grid_;
    int gridX0_ = 0, gridY0_ = 0, gridW_ = 0, gridH_ = 0;
    int offsetX_ = 0, offsetY_ = 0;
    ClipRect canvas_;
    int tilesDrawn_ = 0;
    DrawList scratch_;
};

}  // namespace engine::render
