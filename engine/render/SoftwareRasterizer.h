#pragma once
#include <cstdint>

#include "engine/render/DrawList.h"

namespace engine::render {

/// 32-bit pixels 0xAARRGGBB (SDL's ARGB8888 / XRGB8888), pitch in pixels.
struct FrameBuffer {
    uint32_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    int pitch = 0;
};

/// Draws a frame's quads on the CPU: nearest-pixel sampling for pixel art, a filtered read from
/// a level near the drawn size for smooth textures (text), straight-alpha tints, "over"
/// blending. With threads > 1 the frame is cut into bands of rows drawn at the same time; each
/// band keeps the list's order, so the picture is the same.
void Rasterize(const DrawList& list, const FrameBuffer& frame, int threads = 1);

/// A thread count that suits this machine for a frame of this many pixels.
int SuggestedRasterThreads(int pixels);

}  // namespace engine::render
