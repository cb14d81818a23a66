#pragma once
#include <vector>

#include "engine/render/DrawList.h"

namespace engine {
class Camera;
class SpriteRenderer;
}  // namespace engine

namespace engine::render {

class StaticLayer;

/// The renderers a camera sees (bounds overlapping its view, a sprite set, not fully
/// transparent), in draw order: sortingOrder, then farther z first, then creation order.
void CollectVisible(const Camera& camera, std::vector<SpriteRenderer*>& out);
/// The same for a view wider or taller than the camera's own (a frame filled past the canvas).
void CollectVisible(const Camera& camera, const Rect& view, std::vector<SpriteRenderer*>& out);

/// Builds a whole frame into the list: the bars black, the canvas in the main camera's
/// background colour, the world's sprites, then the overlay passes. Draw:: calls made by the
/// passes land in this list. With a static layer (and the cache on) the world's lowest sprites
/// come from its tiles, brought up to date here, instead of quads of their own.
void BuildFrame(DrawList& list, int width, int height, StaticLayer* layer = nullptr);

/// How many renderers the last built frame drew and left out.
struct FrameStats {
    int drawn = 0;
    int culled = 0;
    int quads = 0;
    int tilesDrawn = 0;  ///< tiles of the static layer drawn afresh
};
FrameStats LastFrameStats();

/// Whether the world's still sprites are drawn once into cached tiles of the frame and copied
/// from there (the default), or every sprite is drawn every frame (for comparing the two).
void SetStaticLayerCache(bool on);
bool StaticLayerCache();

}  // namespace engine::render
