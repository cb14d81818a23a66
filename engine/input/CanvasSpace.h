#pragma once
#include "engine/core/Math.h"

namespace engine {

/// Where pointers are: the 1080 x 1920 reference canvas, origin at the bottom left, y up
/// (the interface's own space; RectTransform positions use it too).
namespace CanvasSpace {
constexpr float kWidth = 1080.0f;
constexpr float kHeight = 1920.0f;
/// From the renderer's canvas (origin top left, y down) and back: the same pixels, y flipped.
inline Vector2 FromDrawCanvas(Vector2 p) { return {p.x, kHeight - p.y}; }
inline Vector2 ToDrawCanvas(Vector2 p) { return {p.x, kHeight - p.y}; }
/// A rectangle (lower-left corner, y up) as the renderer's canvas wants it (top-left corner, y down).
inline Rect ToDrawRect(const Rect& r) { return {r.x, kHeight - r.y - r.height, r.width, r.height}; }
}  // namespace CanvasSpace

}  // namespace engine
