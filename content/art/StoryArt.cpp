// The story's full-screen pages (portrait 9:16, 90 x 160): each character in each place of its
// climb, lit the way the place is lit, and the same places without anyone in them. The lower
// third stays calm, since the page's narration is set over it. Also the ending cards' pictures:
// the character under five different skies, and card 0's burrow.
#include <cmath>
#include <string>

#include "content/art/ArtGroups.h"
#include "content/art/ArtRandom.h"
#include "content/art/ChapterPalette.h"
#include "content/art/Texture.h"

namespace content::art {
namespace {

constexpr int kW = 90, kH = 160;
constexpr int kFloor = 100;  // where the character's feet stand
const Color kInk = Hex(0x140c10);
const char* const kWho[4] = {"Mice", "Laila", "DrillGgabijo", "Ailey"};

/// Light falling from (cx, 0) in a cone, strongest near the top, dithered.
void LightCone(Canvas& c, float cx, float halfTop, float halfBottom, int yEnd, Color light, float strength) {
    for (int y = 0; y < yEnd; ++y) {
        const float t = float(y) / float(yEnd);
        const float half = halfTop + (halfBottom - halfTop) * t;
        for (int x = 0; x < c.Width(); ++x) {
            const float d = std::fabs(x - cx) / half;
            if (d >= 1.0f) continue;
            const float a = strength * (1.0f - d) * (1.0f - t * 0.7f);
            c.Set(x, y, Mix(c.Get(x, y), light, std::clamp(a + (BayerThreshold(x, y) - 0.5f) * 0.15f, 0.0f, 1.0f)));
        }
    }
}

/// Darkens the edges and corners, so the middle (where the character stands) draws the eye.
void Vignette(Canvas& c, float amount) {
    for (int y = 0; y < c.Height(); ++y)
        for (int x = 0; x < c.Width(); ++x) {
            const float dx = (x - c.Width() / 2.0f) / (c.Width() / 2.0f), dy = (y - 70.0f) / 90.0f;
            const float d = std::clamp(std::sqrt(dx * dx + dy * dy) - 0.55f, 0.0f, 1.0f);
            if (d > 0) c.Set(x, y, Mix(c.Get(x, y), kInk, d * amount));
        }
}

/// The chapter's rock all round, with a cave hollowed out where the character stands.
void Cave(Canvas& c, ChapterArt chapter, uint32_t seed) {
    const ChapterPalette& p = PaletteOf(chapter);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            const float n = TilingNoise(x, y, 48, seed);
            const float cave = std::hypot((x - 45) / 40.0f, (y - 72) / 44.0f) + (n - 0.5f) * 0.35f;
            if (cave < 1.0f) {
                // the hollow: the rock's darkest tones, a little lighter towards the middle
                const Color ramp[3] = {p.ink, p.wall[0], p.wall[1]};
                c.Set(x, y, RampDither(ramp, std::clamp(0.9f - cave * 0.8f, 0.0f, 1.0f), x, y));
            } else {
                const bool wall = n > 0.55f;
                const auto& ramp = wall ? p.wall : p.ground;
                c.Set(x, y, RampDither(ramp, std::clamp(0.25f + TilingNoise(x, y, 16, seed + 3) * 0.6f, 0.0f, 1.0f), x, y));
            }
        }
    // the floor the character stands on
    for (int y = kFloor; y < kFloor + 4; ++y)
        for (int x = 8; x < 82; ++x) c.Set(x, y, Mix(p.ground[2], p.ground[1], float(y - kFloor) / 4.0f));
}

void PlaceDetails(Canvas& c, ChapterArt chapter, uint32_t seed) {
    const ChapterPalette& p = PaletteOf(chapter);
    ArtRandom rng(uint64_t(seed) * 31u + 7u);
    switch (chapter) {
        case ChapterArt::Volcano:
            // a lava river below the floor and its glow on the walls
            for (int y = kFloor + 4; y < kH; ++y)
                for (int x = 0; x < kW; ++x) {
                    const float wave = std::sin(x * 0.35f + y * 0.2f);
                    if (y > kFloor + 14 + int(wave * 2)) c.Set(x, y, wave > 0.3f ? p.accent[2] : p.accent[1]);
                }
            for (int y = 20; y < kFloor; ++y)
                for (int x = 0; x < kW; ++x)
                    if (BayerThreshold(x, y) < float(y - 20) / 160.0f) c.Set(x, y, Mix(c.Get(x, y), p.accent[0], 0.35f));
            for (int i = 0; i < 14; ++i) c.Set(rng.Range(4, 86), rng.Range(10, kFloor), p.accent[2]);  // embers
            break;
        case ChapterArt::Crystal:
            for (int i = 0; i < 7; ++i) {  // clusters of crystal along the walls
                const float x = i % 2 ? rng.Range(4.0f, 22.0f) : rng.Range(68.0f, 86.0f), y = rng.Range(20.0f, 96.0f);
                const float h = rng.Range(6.0f, 12.0f);
                c.FillTriangle(x - 3, y, x + 3, y, x, y - h, p.accent[1]);
                c.FillTriangle(x - 1, y, x + 3, y, x + 1, y - h * 0.8f, p.accent[2]);
            }
            for (int x = 10; x < 80; ++x)  // ice on the floor
                if (x % 7 != 0) c.Set(x, kFloor, p.second[2]);
            break;
        case ChapterArt::Lab:
            for (int y = 18; y < kFloor; y += 14) {  // tiled wall panels and a blinking lamp strip
                for (int x = 14; x < 76; ++x) c.Set(x, y, p.second[1]);
                for (int x = 14; x < 76; x += 12) c.Line(x, y, x, y + 13, p.second[0]);
            }
            for (int x = 20; x < 70; x += 6) c.FillRect(x, 12, 3, 2, (x / 6) % 3 ? p.accent[1] : p.accent[2]);
            c.FillRect(62, 62, 12, 38, p.second[0]);  // a door at the back
            c.StrokeRect(62, 62, 12, 38, kInk);
            c.Set(71, 82, p.accent[2]);
            break;
        case ChapterArt::Rubble:
            for (int i = 0; i < 10; ++i) {  // bricks and a broken beam sticking out of the heap
                const int x = rng.Range(2, 80), y = rng.Range(14, 96);
                if (std::hypot((x - 45) / 40.0f, (y - 72) / 44.0f) < 0.8f) continue;
                c.FillRect(x, y, 8, 4, p.second[1]);
                c.Line(x, y, x + 7, y, p.second[2]);
            }
            c.ThickLine(6, 30, 36, 44, 3, p.wall[2]);
            break;
    }
}

Canvas Burrow() {
    Canvas c(kW, kH);
    const Color ramp[3] = {Hex(0x2a1e18), Hex(0x3e2e22), Hex(0x56402e)};
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) c.Set(x, y, RampDither(ramp, TilingNoise(x, y, 48, 11u), x, y));
    for (int y = 0; y < kH; ++y)  // a candle's warm light
        for (int x = 0; x < kW; ++x) {
            const float d = std::hypot(x - 24.0f, (y - 78.0f) * 0.9f);
            if (d < 50) c.Set(x, y, Mix(c.Get(x, y), Hex(0xffa850), (50 - d) / 50 * 0.45f * (BayerThreshold(x, y) < 0.9f)));
        }
    c.FillRect(0, kFloor, kW, kH - kFloor, Hex(0x4a3424));
    c.FillRect(0, kFloor, kW, 1, Hex(0x7a5638));
    c.FillEllipse(70, kFloor - 4, 16, 5, Hex(0x8a6a8a));  // a little bed of moss and cloth
    c.FillEllipse(70, kFloor - 6, 14, 3, Hex(0xa888a8));
    c.FillRect(22, kFloor - 12, 4, 12, Hex(0xf4e8d0));  // the candle
    c.FillRect(23, kFloor - 15, 2, 3, Hex(0xffd870));
    return c;
}

Canvas Shaft() {
    Canvas c(kW, kH);
    VerticalGradient(c, 0, kH, Hex(0x1e1620), Hex(0x0a080e));
    for (int y = 0; y < kH; ++y)  // the shaft's walls
        for (int x = 0; x < kW; ++x)
            if (std::fabs(x - 45.0f) > 18 + TilingNoise(x, y, 32, 5u) * 8) c.Set(x, y, Mix(c.Get(x, y), Hex(0x2e2228), 0.8f));
    LightCone(c, 45, 4, 26, kFloor + 4, Hex(0xfff4d0), 0.9f);
    c.FillRect(38, 0, 14, 3, Hex(0xffffff));  // the crack of daylight far above
    return c;
}

Canvas Surface(int sky) {
    static const Color skies[6][2] = {{Hex(0x5aa8f0), Hex(0xd8f0ff)}, {Hex(0xf0a040), Hex(0xffe8a0)}, {Hex(0x60b0e8), Hex(0xe8fff0)}, {Hex(0xd86040), Hex(0xf8c080)}, {Hex(0x584880), Hex(0xd09098)}, {Hex(0x303a60), Hex(0x8090b0)}};
    Canvas c(kW, kH);
    VerticalGradient(c, 0, kFloor, skies[sky][0], skies[sky][1]);
    if (sky < 4) {
        c.FillCircle(68, 26, 9, Hex(0xfff4c0));
        c.FillCircle(68, 26, 6, Hex(0xffffff));
    } else {
        for (int i = 0; i < 12; ++i) c.Set(int(ArtRandom::HashName("star" + std::to_string(i)) % 90), 4 + i * 5 % 50, Hex(0xfff8e0));
    }
    for (int x = 0; x < kW; ++x) {  // rolling hills and a meadow
        const int hill = kFloor - 8 - int(std::sin(x * 0.07f) * 5 + std::sin(x * 0.19f + 1) * 2);
        for (int y = hill; y < kH; ++y) c.Set(x, y, y < kFloor ? Hex(0x5aa84a) : (y < kFloor + 6 ? Hex(0x4a9a3e) : Hex(0x3a7a34)));
    }
    ArtRandom rng(uint64_t(99 + sky));
    for (int i = 0; i < 26; ++i) {  // flowers
        const int x = rng.Range(2, 88), y = rng.Range(kFloor - 4, kH - 4);
        c.Set(x, y, i % 3 ? Hex(0xfff06a) : Hex(0xffffff));
        c.Set(x, y + 1, Hex(0x2a6a2a));
    }
    return c;
}

void DrawCharacter(Canvas& c, const SpriteList& out, int who, bool facingUp) {
    const Canvas figure = out.Find(std::string(kWho[who]) + (facingUp ? "_back_idle_0" : "_front_idle_0"));
    if (figure.Width() == 0) return;
    Canvas big = Scaled(figure, 2);
    // a soft shadow under the feet
    c.FillEllipse(45, kFloor, 12, 2.5f, WithAlpha(kInk, 140));
    c.Draw(big, 45 - big.Width() / 2, kFloor - big.Height() + 1);
}

Canvas Page(const SpriteList& out, const std::string& place, int who) {
    Canvas c;
    bool facingUp = false;
    if (place == "burrow")
        c = Burrow();
    else if (place == "light")
        c = Shaft(), facingUp = true;
    else if (place == "surface")
        c = Surface(0);
    else {
        const ChapterArt ch = place == "volcano" ? ChapterArt::Volcano : place == "crystal" ? ChapterArt::Crystal
                                                                     : place == "lab"       ? ChapterArt::Lab
                                                                                            : ChapterArt::Rubble;
        c = Canvas(kW, kH);
        const uint32_t seed = uint32_t(ArtRandom::HashName(place) & 0xffff);
        Cave(c, ch, seed);
        PlaceDetails(c, ch, seed);
        LightCone(c, 45, 3, 20, kFloor, PaletteOf(ch).light, 0.35f);  // the way on, far above
    }
    if (who >= 0) DrawCharacter(c, out, who, facingUp);
    if (place != "surface") Vignette(c, 0.6f);
    return c;
}

/// An ending card: the character under one of five skies (the fewer second options, the
/// brighter the morning), in a gold frame.
Canvas EndingCardPicture(const SpriteList& out, int who, int variant) {
    Canvas c(48, 64);
    const Canvas scene = Surface(variant == 0 ? 1 : variant + 1 > 5 ? 5
                                                                    : variant + 1);
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 44; ++x) c.Set(2 + x, 2 + y, scene.Get(23 + x, 50 + y));
    const Canvas figure = out.Find(std::string(kWho[who]) + (variant % 2 ? "_back_idle_0" : "_front_idle_0"));
    c.Draw(figure, 14, 30);
    c.StrokeRect(0, 0, 48, 64, kInk);
    c.StrokeRect(1, 1, 46, 62, Hex(0xd8a830));
    c.StrokeRect(2, 2, 44, 60, Hex(0xfff0a0, 160));
    for (int i = 0; i <= variant; ++i) c.FillRect(4 + i * 5, 56, 3, 3, Hex(0xfff4d8));  // the card's number as pips
    return c;
}

Canvas CardZero() {
    Canvas c(48, 64);
    const Canvas burrow = Burrow();
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 44; ++x) c.Set(2 + x, 2 + y, burrow.Get(2 + x, 50 + y));
    c.StrokeRect(0, 0, 48, 64, kInk);
    c.StrokeRect(1, 1, 46, 62, Hex(0x8a7a6a));
    return c;
}

}  // namespace

void PaintStory(SpriteList& out) {
    for (const char* place : {"burrow", "volcano", "crystal", "lab", "rubble", "surface", "light"}) {
        out.Add(std::string("story_") + place, Page(out, place, -1));
        for (int who = 0; who < 4; ++who) out.Add(std::string("story_") + place + "_" + kWho[who], Page(out, place, who));
    }
    for (int who = 0; who < 4; ++who)
        for (int k = 0; k < 5; ++k) out.Add(std::string("card_") + kWho[who] + "_" + std::to_string(k + 1), EndingCardPicture(out, who, k));
    out.Add("card_zero", CardZero());
}

}  // namespace content::art
