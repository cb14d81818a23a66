#pragma once
#include "engine/core/Math.h"

namespace engine {

/// Where the 1080 x 1920 reference canvas lands in a frame of some size: scaled to fit whole,
/// centred, with bars on the two sides that are left over.
struct CanvasFit {
    float scale = 0.5f;    ///< frame pixels per canvas pixel
    float offsetX = 0.0f;  ///< frame x of the canvas's left edge
    float offsetY = 0.0f;  ///< frame y of the canvas's top edge (y down)

    static CanvasFit For(int frameWidth, int frameHeight);
    Vector2 ToFrame(Vector2 canvasPixel) const { return {offsetX + canvasPixel.x * scale, offsetY + canvasPixel.y * scale}; }
    Vector2 ToCanvas(Vector2 framePixel) const {
        return {(framePixel.x - offsetX) / scale, (framePixel.y - offsetY) / scale};
    }
    /// The canvas's rectangle in frame pixels (x, y = top-left corner).
    Rect FrameRect() const;
};

/// The size of what is drawn into: the window in window pixels, or the off-screen frame of a
/// headless run (540 x 960 unless changed).
namespace Screen {
constexpr int kDefaultWidth = 540;
constexpr int kDefaultHeight = 960;

int width();
int height();
/// The renderer calls this when the window opens or changes size; tests call it to try sizes.
void SetSize(int width, int height);
/// The canvas placement in the current screen.
CanvasFit canvasFit();
/// When set (the phone's browser, whose screen is seldom 9:16), what is left of the frame beside
/// the canvas is not black: the world goes on into it, and backdrops that cover the whole canvas
/// carry on into it too, while the interface keeps to the canvas. Off by default.
void SetFillsFrame(bool fills);
bool fillsFrame();
}  // namespace Screen

}  // namespace engine
