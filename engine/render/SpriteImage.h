#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

/// One named picture handed to the sprite atlas: straight (non-premultiplied) RGBA, row 0 at the top.
struct SpriteImage {
    std::string name;             ///< lookup key, e.g. "tile_ground_1"
    int width = 0;                ///< in pixels
    int height = 0;               ///< in pixels
    std::vector<uint8_t> rgba;    ///< width * height * 4 bytes, R G B A order
    float pivotX = 0.5f;          ///< pivot as a fraction of the width, 0 = left edge
    float pivotY = 0.5f;          ///< pivot as a fraction of the height, 0 = bottom edge
    float pixelsPerUnit = 16.0f;  ///< how many pixels make one world unit
    /// Nine-slice borders in pixels (left, bottom, right, top); all zero for a plain sprite.
    int borderLeft = 0, borderBottom = 0, borderRight = 0, borderTop = 0;
};

}  // namespace engine
