#pragma once
#include <algorithm>
#include <cstdint>

namespace content::art {

/// One straight-alpha RGBA pixel value, 0..255 per channel.
struct Color {
    uint8_t r = 0, g = 0, b = 0, a = 0;

    constexpr bool operator==(const Color&) const = default;
    constexpr bool IsClear() const { return a == 0; }
};

/// 0xRRGGBB written as in a paint program's colour picker.
constexpr Color Hex(uint32_t rgb, uint8_t alpha = 255) {
    return Color{uint8_t((rgb >> 16) & 0xFF), uint8_t((rgb >> 8) & 0xFF), uint8_t(rgb & 0xFF), alpha};
}

constexpr Color kClear{0, 0, 0, 0};

inline uint8_t ClampByte(float v) { return uint8_t(std::clamp(v, 0.0f, 255.0f) + 0.5f); }

/// Straight interpolation between two colours, alpha included; t = 0 gives a.
inline Color Mix(Color a, Color b, float t) {
    return Color{ClampByte(a.r + (b.r - a.r) * t), ClampByte(a.g + (b.g - a.g) * t),
                 ClampByte(a.b + (b.b - a.b) * t), ClampByte(a.a + (b.a - a.a) * t)};
}

/// Lighter (f > 0, towards a warm white) or darker (f < 0, towards a cool deep blue) version of c.
/// Shifting hue a little with the value keeps shading from looking grey and muddy.
inline Color Shade(Color c, float f) {
    if (f >= 0.0f) return Mix(c, Color{255, 250, 225, c.a}, std::min(f, 1.0f));
    return Mix(c, Color{20, 14, 40, c.a}, std::min(-f, 1.0f));
}

inline Color WithAlpha(Color c, uint8_t a) { return Color{c.r, c.g, c.b, a}; }

/// Source-over compositing of src onto dst (straight alpha).
inline Color Over(Color dst, Color src) {
    if (src.a == 255 || dst.a == 0) return src;
    if (src.a == 0) return dst;
    const float sa = src.a / 255.0f, da = dst.a / 255.0f;
    const float oa = sa + da * (1.0f - sa);
    auto ch = [&](uint8_t s, uint8_t d) { return ClampByte((s * sa + d * da * (1.0f - sa)) / oa); };
    return Color{ch(src.r, dst.r), ch(src.g, dst.g), ch(src.b, dst.b), ClampByte(oa * 255.0f)};
}

}  // namespace content::art
