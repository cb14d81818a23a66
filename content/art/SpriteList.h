#pragma once
#include <string>
#include <vector>

#include "content/art/Canvas.h"
#include "engine/render/SpriteImage.h"

namespace content::art {

/// Where a sprite's origin sits and how big a world unit is; defaults fit a map cell.
struct SpriteFrame {
    float pivotX = 0.5f;                                                   ///< fraction of the width, 0 = left edge
    float pivotY = 0.5f;                                                   ///< fraction of the height, 0 = bottom edge
    float pixelsPerUnit = 16.0f;                                           ///< 16 = one map cell per 16 pixels
    int borderLeft = 0, borderBottom = 0, borderRight = 0, borderTop = 0;  ///< nine-slice, pixels

    static SpriteFrame Feet() { return SpriteFrame{0.5f, 0.0f}; }
    static SpriteFrame NineSlice(int border) { return SpriteFrame{0.5f, 0.5f, 16.0f, border, border, border, border}; }
};

/// Collects the finished pictures under their names, in the order they were drawn.
class SpriteList {
public:
    void Add(const std::string& name, const Canvas& canvas, const SpriteFrame& frame = {});
    std::vector<engine::SpriteImage>& Images() { return images_; }
    /// A sprite painted earlier, back as a canvas (for pictures composed of other sprites);
    /// an empty canvas when there is none by that name.
    Canvas Find(const std::string& name) const;

private:
    std::vector<engine::SpriteImage> images_;
};

}  // namespace content::art
