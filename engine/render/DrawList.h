#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Screen.h"

namespace engine::render {

class StaticLayer;

/// A textured parallelogram in frame pixels: the texel corner (u0, v0) sits at o, the edge a
/// runs towards (u1, v0) and the edge b towards (u0, v1). Plain rectangles, turned and mirrored
/// sprites and solid fills are all quads, so every back-end draws one kind of thing.
struct Quad {
    uint32_t texture = 0;  ///< TextureStore id; 0 fills with the colour alone
    float ox = 0, oy = 0;
    float ax = 0, ay = 0;
    float bx = 0, by = 0;
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;        ///< texture pixels
    uint8_t r = 255, g = 255, b = 255, a = 255;  ///< straight tint
    uint32_t clip = 0;                           ///< index into DrawList::clips
};

/// Pixels a quad may touch: x0 <= x < x1, y0 <= y < y1.
struct ClipRect {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

/// Everything one frame draws, in order, as the scene and the overlay passes produce it.
class DrawList {
public:
    /// Empties the list for a frame of this size; clip 0 is the whole frame.
    void Reset(int width, int height);
    void Add(const Quad& quad) { quads.push_back(quad); }
    /// A solid axis-aligned rectangle in frame pixels.
    void Fill(const Rect& frameRect, Color color, uint32_t clip);
    /// A new clip: the given rectangle inside the current one. Returns its index.
    uint32_t PushClip(const Rect& frameRect);
    void PopClip();
    /// Pushes the whole frame (clip 0) whatever clip is current: drawing past the canvas.
    void PushWholeFrame();
    /// Clears the clip stack back to `clip` (after an overlay pass forgot its PopClip).
    void ResetClip(uint32_t clip);
    uint32_t currentClip() const { return clipStack_.empty() ? 0 : clipStack_.back(); }
    uint32_t AddClip(const ClipRect& clip);

    int width = 0, height = 0;
    std::vector<Quad> quads;
    std::vector<ClipRect> clips;
    /// Tiles of the world copied into the frame before quads[layerAt] (none when null).
    const StaticLayer* layer = nullptr;
    size_t layerAt = 0;

private:
    std::vector<uint32_t> clipStack_;
};

/// Packs a colour into the quad's tint.
void SetTint(Quad& quad, Color color);

/// The list Draw:: calls go to while a frame is built, with the canvas placement in it, or null.
DrawList* CurrentList();
const CanvasFit& CurrentFit();
void SetCurrentList(DrawList* list, const CanvasFit& fit);

/// Runs the overlay passes in order into the current list (each inside the canvas clip).
void RunOverlayPasses(uint32_t canvasClip);

}  // namespace engine::render
