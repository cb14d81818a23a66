#pragma once
#include "engine/core/Math.h"

namespace engine {

/// Edges of the frame the interface must keep clear of (a phone's notch, rounded corners, the
/// home bar), in frame pixels.
struct SafeInsets {
    int left = 0, top = 0, right = 0, bottom = 0;
};

/// Where the 1080 x 1920 reference canvas lands in a frame of some size: scaled to fit whole
/// inside the safe area, centred in the frame where the safe area allows, with bars on the two
/// sides that are left over.
struct CanvasFit {
    float scale = 0.5f;    ///< frame pixels per canvas pixel
    float offsetX = 0.0f;  ///< frame x of the canvas's left edge
    float offsetY = 0.0f;  ///< frame y of the canvas's top edge (y down)

    static CanvasFit For(int frameWidth, int frameHeight, SafeInsets insets = {});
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
/// The screen's safe area (the browser tells it from the page); none by default.
void SetSafeInsets(SafeInsets insets);
SafeInsets safeInsets();
/// The fit of a frame of this size: the screen's safe area applies to a frame of the screen's size.
CanvasFit canvasFitFor(int frameWidth, int frameHeight);
}  // namespace Screen

}  // namespace engine
