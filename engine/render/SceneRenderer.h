#pragma once
#include <vector>

#include "engine/render/DrawList.h"

namespace engine {
class Camera;
class SpriteRenderer;
}

namespace engine::render {

/// The renderers a camera sees (bounds overlapping its view, a sprite set, not fully
/// transparent), in draw order: sortingOrder, then farther z first, then creation order.
void CollectVisible(const Camera& camera, std::vector<SpriteRenderer*>& out);
/// The same for a view wider or taller than the camera's own (a frame filled past the canvas).
void CollectVisible(const Camera& camera, const Rect& view, std::vector<SpriteRenderer*>& out);

/// Builds a whole frame into the list: the bars black, the canvas in the main camera's
/// background colour, the world's sprites, then the overlay passes. Draw:: calls made by the
/// passes land in this list.
void BuildFrame(DrawList& list, int width, int height);

/// How many renderers the last built frame drew and left out.
struct FrameStats {
    int drawn = 0;
    int culled = 0;
    int quads = 0;
};
FrameStats LastFrameStats();

}  // namespace engine::render
