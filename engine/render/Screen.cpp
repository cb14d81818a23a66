#include "engine/render/Screen.h"

#include <algorithm>

#include "engine/core/StaticReset.h"
#include "engine/render/Draw.h"

namespace engine {
namespace {
int screenWidth = Screen::kDefaultWidth;
int screenHeight = Screen::kDefaultHeight;
bool fillFrame = false;
// A windowed run sets the size again every frame, so going back to the default is safe.
const StaticReset resetScreen([] {
    screenWidth = Screen::kDefaultWidth;
    screenHeight = Screen::kDefaultHeight;
    fillFrame = false;
});
}  // namespace

CanvasFit CanvasFit::For(int frameWidth, int frameHeight) {
    CanvasFit fit;
    const float w = static_cast<float>(std::max(frameWidth, 1));
    const float h = static_cast<float>(std::max(frameHeight, 1));
    fit.scale = std::min(w / Draw::kCanvasWidth, h / Draw::kCanvasHeight);
    fit.offsetX = (w - Draw::kCanvasWidth * fit.scale) * 0.5f;
    fit.offsetY = (h - Draw::kCanvasHeight * fit.scale) * 0.5f;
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
CanvasFit canvasFit() { return CanvasFit::For(screenWidth, screenHeight); }
void SetFillsFrame(bool fills) { fillFrame = fills; }
bool fillsFrame() { return fillFrame; }
}  // namespace Screen

}  // namespace engine
