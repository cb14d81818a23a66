// Fluid drops (small physics circles) and the look of a whole bundle before it is released.
// Each fluid has its own colour ramp and shine so the player tells them apart at a glance.
#include <cmath>
#include <string>

#include "content/art/ArtGroups.h"
#include "content/art/ArtRandom.h"
#include "content/art/Texture.h"

namespace content::art {
namespace {

struct FluidLook {
    const char* key;
    Color rim, body, light, shine;
    bool bubbles;  ///< toxic sludge and mud carry bubbles
    bool sparkle;  ///< icy fluid glints
};

void Blob(Canvas& c, float cx, float cy, float r, const FluidLook& f) {
    c.FillCircle(cx, cy, r, f.rim);
    c.FillCircle(cx - 0.3f, cy - 0.4f, r - 1.0f, f.body);
    c.FillCircle(cx - r * 0.35f, cy - r * 0.4f, std::max(0.8f, r * 0.35f), f.light);
}

Canvas Drop(const FluidLook& f, int frame) {
    Canvas c(8, 8);
    Blob(c, 4, 4, 3.6f, f);
    c.Set(frame ? 3 : 2, frame ? 2 : 2, f.shine);
    if (f.sparkle && frame) {
        c.Set(5, 3, f.shine);
    }
    if (f.bubbles) c.Set(frame ? 5 : 4, 5, f.light);
    return c;
}

Canvas Pool(const FluidLook& f, const std::string& name) {
    Canvas c(16, 16);
    ArtRandom rng(name);
    // A heap of merged drops, flat on top like a resting puddle.
    const float xs[6] = {3.5f, 7.0f, 11.0f, 13.0f, 5.5f, 9.5f};
    const float ys[6] = {12.0f, 12.5f, 12.0f, 12.8f, 9.5f, 9.8f};
    for (int i = 0; i < 6; ++i) c.FillCircle(xs[i], ys[i], 3.3f, f.rim);
    for (int i = 0; i < 6; ++i) c.FillCircle(xs[i] - 0.2f, ys[i] - 0.3f, 2.4f, f.body);
    c.FillRect(2, 8, 12, 1, f.light);
    c.Line(3, 8, 6, 8, f.shine);
    for (int i = 0; i < 3; ++i) c.Set(rng.Range(3, 13), rng.Range(10, 14), f.light);
    if (f.bubbles) {
        c.StrokeEllipse(10, 6.5f, 1.5f, 1.5f, f.light);
        c.Set(6, 6, f.light);
    }
    if (f.sparkle) {
        c.Set(11, 7, f.shine);
        c.Set(11, 5, f.shine);
        c.Set(10, 6, f.shine);
        c.Set(12, 6, f.shine);
    }
    c.SoftOutline(Hex(0x100810), 0.5f);
    return c;
}

}  // namespace

void PaintFluids(SpriteList& out) {
    const FluidLook looks[] = {
        {"lava", Hex(0xa8200e), Hex(0xff6a10), Hex(0xffb030), Hex(0xfff2a0), false, false},
        {"ice", Hex(0x4a8ac8), Hex(0x8ad0f4), Hex(0xc8f0ff), Hex(0xffffff), false, true},
        {"toxic", Hex(0x3a7a1a), Hex(0x78d030), Hex(0xc0f060), Hex(0xf0ffc0), true, false},
        {"mud", Hex(0x3e2818), Hex(0x6e4a2c), Hex(0x96704a), Hex(0xc8a078), true, false},
    };
    for (const FluidLook& f : looks) {
        const std::string base = std::string("fluid_") + f.key;
        for (int frame = 0; frame < 2; ++frame) out.Add(base + "_drop_" + std::to_string(frame), Drop(f, frame));
        out.Add(base + "_pool", Pool(f, base + "_pool"));
    }
}

}  // namespace content::art
