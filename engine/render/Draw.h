#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/Math.h"

namespace engine {

/// A named picture in the sprite atlas.
struct Sprite {
    std::string name;
    int page = 0;               ///< atlas texture page
    int x = 0, y = 0;           ///< top-left pixel in the page
    int width = 0, height = 0;  ///< in pixels
    float pivotX = 0.5f, pivotY = 0.5f;
    float pixelsPerUnit = 16.0f;
    int borderLeft = 0, borderBottom = 0, borderRight = 0, borderTop = 0;  ///< nine-slice, pixels
    /// Size in world units.
    Vector2 worldSize() const { return {width / pixelsPerUnit, height / pixelsPerUnit}; }
};

namespace Sprites {
/// The sprite with this name, or the "missing" sprite (with a warning once per name) when unknown.
const Sprite* Get(const std::string& name);
/// The sprite with this name, or null.
const Sprite* Find(const std::string& name);
bool Exists(const std::string& name);
}  // namespace Sprites

/// Screen-space drawing on the reference canvas: 1080 x 1920 pixels, origin at the top left,
/// y down. The renderer maps the canvas to the window (scaled, letterboxed) or to the
/// off-screen frame of a headless run. Calls are valid inside an overlay pass.
namespace Draw {
constexpr float kCanvasWidth = 1080.0f;
constexpr float kCanvasHeight = 1920.0f;

struct TextureId {
    uint32_t id = 0;
    explicit operator bool() const { return id != 0; }
};
/// A texture from straight RGBA pixels (row 0 at the top).
TextureId CreateTexture(int width, int height, const uint8_t* rgba);
void UpdateTexture(TextureId texture, int width, int height, const uint8_t* rgba);
void DestroyTexture(TextureId texture);

/// A sprite stretched over dst; sliced keeps its nine-slice borders unscaled (in canvas pixels
/// at borderScale per sprite pixel).
void SpriteRect(const Sprite* sprite, const Rect& dst, Color tint, float rotationDegrees = 0.0f, bool sliced = false,
                float borderScale = 1.0f);
/// Part of a sprite (for filled bars): fraction of the width from the left, 0..1.
void SpriteFilled(const Sprite* sprite, const Rect& dst, Color tint, float fillAmount, bool horizontal = true);
void Texture(TextureId texture, const Rect& src, const Rect& dst, Color tint);
void FillRect(const Rect& dst, Color color);
/// A backdrop that covers the whole canvas carried on into the bars of a frame that is filled
/// (Screen::SetFillsFrame): each bar in the colour of the picture's edge beside it, so the sky
/// goes on above and the ground below, and nothing of the picture (a character, a sun) shows
/// twice; a plain colour (null sprite) simply covers the frame. Nothing when the frame is not
/// filled or has no bars.
void BackdropBeyondCanvas(const Sprite* sprite, Color tint);
/// Limits drawing to a rectangle until the matching PopClip (scroll views).
void PushClip(const Rect& clip);
void PopClip();

/// Passes drawn over the world each frame, lowest order first (the interface uses 100).
int AddOverlayPass(int order, std::function<void()> pass);
void RemoveOverlayPass(int id);

/// Window pixels to canvas pixels and back (pointer input uses this).
Vector2 WindowToCanvas(Vector2 windowPixel);
Vector2 CanvasToWindow(Vector2 canvasPixel);

// Conventions of the calls above: a Rect on the canvas is {left, top, width, height} in canvas
// pixels; rotationDegrees turns counter-clockwise on screen about the centre of dst; a Texture
// src is in texture pixels from the top-left, and an empty src (zero width) means the whole
// texture. Textures made by CreateTexture are filtered smoothly when scaled (text); sprites are
// sampled to the nearest pixel (pixel art).

/// Smooth (true) or nearest-pixel (false) sampling for one texture.
void SetTextureSmooth(TextureId texture, bool smooth);
/// Width and height of a texture in pixels; zeros when there is no such texture.
Vector2Int TextureSize(TextureId texture);
/// Window (or off-screen frame) pixels per canvas pixel: 0.5 in the default 540 x 960 window.
/// Text can be rasterised at this scale to stay sharp.
float CanvasScale();
}  // namespace Draw

}  // namespace engine
