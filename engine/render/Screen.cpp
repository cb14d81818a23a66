/*
 * Holds the frame size, safe insets and fill flag in file-level variables and works out the canvas
 * placement from them. Nothing is cached: canvasFit computes afresh, so a changed size or inset
 * shows at the next call.
 */
#include "engine/render/Screen.h"

#include <algorithm>

#include "engine/core/StaticReset.h"
#include "engine/render/Draw.h"

namespace engine {
namespace {
int screenWidth = Screen::kDefaultWidth;
int screenHeight = Screen::kDefaultHeight;
bool fillFrame = false;
SafeInsets insets;
// A windowed run sets the size again every frame, so going back to the default is safe.
const StaticReset resetScreen([] {
    screenWidth = Screen::kDefaultWidth;
    screenHeight = Screen::kDefaultHeight;
    fillFrame = false;
    insets = {};
});
}  // namespace

CanvasFit CanvasFit::For(int frameWidth, int frameHeight, SafeInsets in) {
    CanvasFit fit;
    // Sizes below 1 count as 1 and negative insets as 0, which keeps the scale above zero for
    // ToCanvas to divide by.
    const float w = static_cast<float>(std::max(frameWidth, 1));
    const float h = static_cast<float>(std::max(frameHeight, 1));
    const float l = static_cast<float>(std::max(in.left, 0)), t = static_cast<float>(std::max(in.top, 0));
    const float r = static_cast<float>(std::max(in.right, 0)), b = static_cast<float>(std::max(in.bottom, 0));
    const float safeW = std::max(w - l - r, 1.0f), safeH = std::max(h - t - b, 1.0f);
    fit.scale = std::min(safeW / Draw::kCanvasWidth, safeH / Draw::kCanvasHeight);
    // Centred in the frame, unless that would reach into an edge to keep clear of.
    const float cw = Draw::kCanvasWidth * fit.scale, ch = Draw::kCanvasHeight * fit.scale;
    // The outer max keeps the upper bound from falling below the lower, which std::clamp requires,
    // when insets leave too little room.
    fit.offsetX = std::clamp((w - cw) * 0.5f, l, std::max(l, w - r - cw));
    // In a 540 x 1200 frame with a top inset of 150, scale is 0.5 and ch 960; centring gives 120,
    // so the clamp to 150..240 yields 150.
    fit.offsetY = std::clamp((h - ch) * 0.5f, t, std::max(t, h - b - ch));
    return fit;
}

Rect CanvasFit::FrameRect() const {
    return {offsetX, offsetY, Draw::kCanvasWidth * scale, Draw::kCanvasHeight * scale};
}

namespace Screen {
int width() { return screenWidth; }
int height() { return screenHeight; }
void SetSize(int width, int height) {
    screenWidth = std::max(width, 1);
    screenHeight = std::max(height, 1);
}
CanvasFit canvasFit() { return CanvasFit::For(screenWidth, screenHeight, insets); }
CanvasFit canvasFitFor(int frameWidth, int frameHeight) {
    // Insets are in screen pixels, so a frame of another size is fitted without them.
    return frameWidth == screenWidth && frameHeight == screenHeight ? canvasFit() : CanvasFit::For(frameWidth, frameHeight);
}
void SetSafeInsets(SafeInsets safe) { insets = safe; }
SafeInsets safeInsets() { return insets; }
void SetFillsFrame(bool fills) { fillFrame = fills; }
bool fillsFrame() { return fillFrame; }
}  // namespace Screen

}  // namespace engine
