// Short effects (dig dust, hit sparks, heal sparkles, block debris, the creature death puff, the
// damage flash, the blindness overlay) and the round status icons of the seven buffs.
#include <cmath>
#include <string>

#include "content/art/ArtGroups.h"
#include "content/art/ArtRandom.h"
#include "content/art/Texture.h"

namespace content::art {
namespace {

// Paints each effect frame from scratch on its own canvas and hands it to the sprite list under a
// fixed name. Animation comes from the frame index f alone: it drives spread, radius, height and
// alpha, and no state passes from one call to the next. PaintEffects is the single entry point,
// and its loops set how many frames each formula must serve. Angles are in degrees until kPi / 180
// converts them, and y grows downward, so a negative sine moves a shape up.
constexpr float kPi = 3.14159265f;

Canvas DigDust(int f) {
    Canvas c(16, 16);
    const float spread = 2.0f + f * 1.6f;
    // Frames 0 to 3 give alpha 230, 180, 130 and 80. The formula lasts up to f = 4; at f = 5 it
    // reaches -20, which wraps to a nearly opaque 236.
    const uint8_t a = uint8_t(230 - f * 50);
    const Color dust = Hex(0xc8b090, a), dustD = Hex(0x8a7058, a);
    for (int i = 0; i < 5; ++i) {
        // The five puffs sit at 200, 235, 270, 305 and 340 degrees, the upper half of the circle,
        // so the dust fans up from y = 11. The 0.6 factor on y flattens the fan.
        const float ang = (200 + i * 35) * kPi / 180;
        const float x = 8 + std::cos(ang) * spread, y = 11 + std::sin(ang) * spread * 0.6f;
        const float r = 2.2f - f * 0.35f;
        c.FillCircle(x, y + 0.5f, r, dustD);
        c.FillCircle(x - 0.3f, y, r - 0.4f, dust);
    }
    // The two grit pixels move out with the spread: the right one is at x = 12, 13 and 15 in
    // frames 0 to 2. In frame 3 it would land on column 16, just past the 16-pixel canvas.
    if (f < 3) {
        c.Set(int(8 + spread + 2), int(8 - f), Hex(0x8a6a4c));
        c.Set(int(8 - spread - 2), int(7 - f), Hex(0x8a6a4c));
    }
    return c;
}

Canvas HitSpark(int f) {
    Canvas c(16, 16);
    const Color core = Hex(0xffffff), glow = Hex(0xffe060), edge = Hex(0xff8a20);
    // The burst grows from 4 to 7 pixels, then draws back to 6. Odd rays get 60% of that, which
    // makes long and short spikes alternate.
    const float len = f == 0 ? 4 : (f == 1 ? 7 : 6);
    for (int i = 0; i < 8; ++i) {
        // The middle frame is turned by half of the 45 degree step, so its rays fall between those
        // of the frames around it.
        const float ang = (i * 45 + (f == 1 ? 22.5f : 0)) * kPi / 180;
        const float l = (i % 2) ? len * 0.6f : len;
        // In the last frame the rays start 3 pixels out, leaving the centre open. Its short rays
        // run only from 3 to 3.6 pixels and shrink to specks.
        const float inner = f == 2 ? 3.0f : 0.0f;
        c.Line(int(8 + std::cos(ang) * inner), int(8 + std::sin(ang) * inner), int(8 + std::cos(ang) * l),
               int(8 + std::sin(ang) * l), f == 2 ? edge : glow);
    }
    if (f < 2) {
        c.FillCircle(8, 8, f == 0 ? 2.5f : 2.0f, glow);
        c.FillCircle(8, 8, 1.2f, core);
    }
    return c;
}

void Sparkle(Canvas& c, int x, int y, int size, Color col) {
    c.Set(x, y, col);
    for (int i = 1; i <= size; ++i) {
        // The arms fade by 30% of the colour's alpha per pixel, so size 2 gives 70% and then 40%.
        // Keep size at 3 or below: at 4 the factor turns negative and no longer fits an unsigned
        // alpha.
        const Color e = WithAlpha(col, uint8_t(col.a * (1.0f - 0.3f * i)));
        c.Set(x - i, y, e);
        c.Set(x + i, y, e);
        c.Set(x, y - i, e);
        c.Set(x, y + i, e);
    }
}

Canvas Heal(int f) {
    Canvas c(16, 16);
    const Color green = Hex(0x6ae08a), white = Hex(0xf0fff0);
    // a plus sign rising and little sparkles around it
    const int y = 9 - f * 2;
    c.FillRect(6, y - 1, 4, 2, green);
    c.FillRect(7, y - 2, 2, 4, green);
    c.Set(7, y - 1, white);
    // The outline has to come before the sparkles; otherwise they would get a dark green edge as
    // well.
    c.SoftOutline(Hex(0x1a5a2a), 0.4f);
    Sparkle(c, 3, 12 - f * 3, 1 + (f == 1), white);
    Sparkle(c, 13, 10 - f * 2, f == 2 ? 2 : 1, Hex(0xc0ffd0));
    if (f > 0) Sparkle(c, 11, 3 + f, 1, white);
    return c;
}

Canvas Debris(int f) {
    Canvas c(16, 16);
    // The generator restarts from the same seed in every frame, so each chunk keeps its angle and
    // speed and the frames join into one flight. Any draw that depended on f would shift the later
    // values and make chunks jump.
    ArtRandom rng(uint64_t(77));
    // chunks flung out in an arc and falling; neutral brown so each chapter can tint it
    for (int i = 0; i < 6; ++i) {
        const float ang = (-160 + i * 28) * kPi / 180 + rng.Range(-0.2f, 0.2f);
        const float speed = rng.Range(2.5f, 3.5f);
        const float t = f * 1.0f + 0.6f;
        // Launch speed plus a fall that grows with t squared. At frame 0, t is 0.6 and the fall
        // adds about 0.2 pixels; at frame 3, t is 3.6 and it adds about 7.8.
        const float x = 8 + std::cos(ang) * speed * t, y = 9 + std::sin(ang) * speed * t + 0.6f * t * t;
        const int s = i % 3 == 0 ? 2 : 1;
        const Color col = i % 2 ? Hex(0x9a7450) : Hex(0x6e5038);
        c.FillRect(int(x), int(y), s + (f < 2), s, WithAlpha(col, uint8_t(255 - f * 45)));
    }
    return c;
}

Canvas EnemyDiePuff() {
    Canvas c(16, 16);
    const Color puff = Hex(0xf4f0ec), shade = Hex(0xc8c0cc);
    for (int i = 0; i < 6; ++i) {
        const float ang = i * 60 * kPi / 180;
        c.FillCircle(8 + std::cos(ang) * 4, 8 + std::sin(ang) * 4, 2.6f, shade);
    }
    // The pale centre covers the inner halves of the shaded bumps. The smaller pale bumps that
    // follow are shifted 0.4 pixels up and left, which leaves the shade visible as a rim, widest
    // at the lower right.
    c.FillCircle(8, 8, 4.2f, puff);
    for (int i = 0; i < 6; ++i) {
        const float ang = i * 60 * kPi / 180;
        c.FillCircle(7.6f + std::cos(ang) * 4, 7.6f + std::sin(ang) * 4, 2.0f, puff);
    }
    Sparkle(c, 8, 8, 2, Hex(0xfff6c0));
    return c;
}

Canvas DamageFlash() {
    Canvas c(16, 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            const float d = std::hypot(x + 0.5f - 8, y + 0.5f - 8) / 8.0f;
            // Alpha falls with the square of the distance: about 253 beside the centre and 191 at
            // half the radius. The d < 1 test leaves the corners clear and keeps a negative value
            // out of the alpha cast.
            if (d < 1) c.Set(x, y, Hex(0xffffff, uint8_t(255 * (1 - d * d))));
        }
    return c;
}

/// Darkness around the player with a small window of sight; 64 px over 16 world units.
Canvas BlindOverlay() {
    Canvas c(64, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const float d = std::hypot(x + 0.5f - 32, y + 0.5f - 32);
            // Fully clear up to 6 pixels from the centre and fully dark from 13. Halfway, at 9.5,
            // a is 0.5, and the dither step turns that into either 0.75 or 0.35.
            float a = std::clamp((d - 6.0f) / 7.0f, 0.0f, 1.0f);
            // dithered rim keeps the edge pixel-crisp instead of a smooth blur
            if (a > 0 && a < 1) a = a > 0.35f + 0.5f * BayerThreshold(x, y) ? std::min(1.0f, a + 0.25f) : a * 0.7f;
            // Even full darkness stops at alpha 240, so a trace of the scene still shows through.
            c.Set(x, y, Hex(0x06040c, uint8_t(240 * a)));
        }
    return c;
}

// ---------------------------------------------------------------- buff icons

Canvas Badge(Color ring, Color fill) {
    Canvas c(16, 16);
    c.FillCircle(8, 8, 7.5f, ring);
    c.FillCircle(8, 8, 6.3f, fill);
    c.FillCircle(7, 7, 4.5f, Shade(fill, 0.12f));
    return c;
}

// Each branch replaces the empty canvas with a badge and draws its symbol on top. A kind that
// matches no branch returns the canvas as it was constructed, without a badge.
Canvas BuffIcon(const std::string& kind) {
    const Color ink = Hex(0x1a1020), white = Hex(0xffffff);
    Canvas c;
    if (kind == "burn") {
        c = Badge(Hex(0x6a1a10), Hex(0xc83a1c));
        c.FillTriangle(4.5f, 12, 11.5f, 12, 8, 2, Hex(0xff9a2a));
        c.FillCircle(8, 10, 3.2f, Hex(0xff9a2a));
        c.FillTriangle(6, 12, 10, 12, 8, 6, Hex(0xffe060));
        c.Set(8, 11, white);
    } else if (kind == "freeze") {
        c = Badge(Hex(0x1a3a6a), Hex(0x3a8ad0));
        // Three full diameters, 60 degrees apart, make the six arms of the snowflake.
        for (int i = 0; i < 3; ++i) {
            const float a = i * 60 * kPi / 180;
            c.Line(int(8 - std::cos(a) * 5), int(8 - std::sin(a) * 5), int(8 + std::cos(a) * 5), int(8 + std::sin(a) * 5), white);
        }
        c.Set(8, 8, Hex(0xc0f0ff));
    } else if (kind == "shock") {
        c = Badge(Hex(0x6a5a10), Hex(0xd0a820));
        // The two triangles overlap between y = 7 and 9, which joins them into one zigzag bolt.
        c.FillTriangle(9.5f, 2, 4.5f, 9, 8.5f, 9, white);
        c.FillTriangle(7.5f, 7.5f, 6.5f, 14, 11.5f, 7, white);
        c.Set(8, 8, Hex(0xfff8c0));
    } else if (kind == "despair") {
        c = Badge(Hex(0x2a1a4a), Hex(0x5a3a8a));
        c.FillCircle(6, 6, 2.5f, Hex(0x9a8ab8));
        c.FillCircle(9.5f, 5.5f, 3, Hex(0x9a8ab8));
        c.FillRect(4, 6, 8, 2, Hex(0x9a8ab8));
        c.FillTriangle(6, 10, 8, 10, 7, 13, Hex(0x8ad0ff));  // falling tear
        c.FillTriangle(9, 9, 11, 9, 10, 12, Hex(0x8ad0ff));
    } else if (kind == "poison") {
        c = Badge(Hex(0x1a4a1a), Hex(0x4a9a2a));
        c.FillCircle(8, 9.5f, 3.5f, Hex(0xb0f060));
        c.FillTriangle(5, 8, 11, 8, 8, 2, Hex(0xb0f060));
        c.Set(7, 9, ink);
        c.Set(9, 9, ink);
        c.Line(7, 11, 9, 11, ink);
        c.Set(6, 6, white);
    } else if (kind == "stun") {
        c = Badge(Hex(0x6a4a10), Hex(0xe0a030));
        c.StrokeEllipse(8, 9, 5, 2.2f, Hex(0xfff0c0));
        // Naming std::pair on the first entry fixes the element type, so the other entries can be
        // bare braces.
        for (auto [x, y] : {std::pair{4, 6}, {11, 5}, {8, 11}}) {
            c.Set(x, y, white);
            c.Set(x - 1, y, Hex(0xfff0a0));
            c.Set(x + 1, y, Hex(0xfff0a0));
            c.Set(x, y - 1, Hex(0xfff0a0));
            c.Set(x, y + 1, Hex(0xfff0a0));
        }
    } else if (kind == "blind") {
        c = Badge(Hex(0x1a1a22), Hex(0x4a4a58));
        c.FillEllipse(8, 8, 5, 2.8f, white);
        c.FillCircle(8, 8, 1.8f, ink);
        c.Line(3, 12, 13, 3, Hex(0xff5050));
        c.Line(3, 13, 13, 4, Hex(0xc02020));
    }
    return c;
}

}  // namespace

void PaintEffects(SpriteList& out) {
    for (int f = 0; f < 4; ++f) out.Add("fx_dig_dust_" + std::to_string(f), DigDust(f));
    for (int f = 0; f < 3; ++f) out.Add("fx_hit_spark_" + std::to_string(f), HitSpark(f));
    for (int f = 0; f < 3; ++f) out.Add("fx_heal_" + std::to_string(f), Heal(f));
    for (int f = 0; f < 4; ++f) out.Add("fx_break_" + std::to_string(f), Debris(f));
    out.Add("fx_enemy_die", EnemyDiePuff());
    out.Add("fx_damage_flash", DamageFlash());
    // The 4 goes with the canvas size: 64 pixels at 4 per world unit span 16 units, so the clear
    // window has a radius of 1.5 units.
    out.Add("fx_blind_overlay", BlindOverlay(), SpriteFrame{0.5f, 0.5f, 4.0f});
    for (const char* kind : {"burn", "freeze", "shock", "despair", "poison", "stun", "blind"})
        out.Add(std::string("buff_") + kind, BuffIcon(kind));
}

}  // namespace content::art
