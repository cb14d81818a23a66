// Traps, the rising chasers of the chase stages, the lab's laser emitter and beam, the arrow sign
// that points at the exit, and the buried time capsule.
#include <cstdlib>
#include <cmath>
#include <string>

#include "content/art/ArtGroups.h"
#include "content/art/ArtRandom.h"
#include "content/art/ChapterPalette.h"
#include "content/art/Texture.h"

namespace content::art {
namespace {

constexpr float kPi = 3.14159265f;

// ---------------------------------------------------------------- traps

Canvas Trap(ChapterArt ch) {
    const ChapterPalette& p = PaletteOf(ch);
    Canvas c(16, 16);
    switch (ch) {
        case ChapterArt::Volcano:  // obsidian spikes with hot tips
            for (int i = 0; i < 4; ++i) {
                const float x = 2.0f + i * 4.0f;
                c.FillTriangle(x - 1.8f, 15, x + 1.8f, 15, x, 6.0f + (i % 2) * 2, Hex(0x3e3454));
                c.FillTriangle(x, 15, x + 1.8f, 15, x, 6.0f + (i % 2) * 2, Hex(0x2a2238));
                c.Set(int(x), 6 + (i % 2) * 2, p.accent[2]);
                c.Set(int(x), 7 + (i % 2) * 2, p.accent[1]);
            }
            c.FillRect(0, 14, 16, 2, p.accent[0]);
            break;
        case ChapterArt::Crystal:  // icicle spikes
            for (int i = 0; i < 5; ++i) {
                const float x = 1.5f + i * 3.2f;
                c.FillTriangle(x - 1.5f, 15, x + 1.5f, 15, x, 5.0f + (i * 3 % 4), p.accent[1]);
                c.Line(int(x), 7 + (i * 3 % 4), int(x), 14, p.accent[2]);
            }
            break;
        case ChapterArt::Lab: {  // pressure mine with a warning light
            c.FillEllipse(8, 12.5f, 6.5f, 2.8f, p.wall[1]);
            c.FillEllipse(8, 11.5f, 5.0f, 2.2f, p.wall[2]);
            for (int x = 3; x < 14; x += 2) c.Set(x, 13, p.second[1]);
            c.FillRect(7, 8, 3, 3, Hex(0xff3a3a));
            c.Set(7, 8, Hex(0xffc0c0));
            break;
        }
        case ChapterArt::Rubble: {  // rusty nail board
            c.FillRect(1, 12, 14, 3, Hex(0x7a5a3a));
            c.FillRect(1, 12, 14, 1, Hex(0xa07a4e));
            for (int x = 2; x < 15; x += 3) {
                c.Line(x, 7 + (x % 2), x, 11, Hex(0xa0a8a8));
                c.Set(x, 7 + (x % 2), Hex(0xe0e8e8));
                c.Set(x, 11, p.accent[0]);
            }
            break;
        }
    }
    c.RimShade(0.15f, -0.2f);
    c.SoftOutline(p.ink, 0.6f);
    return c;
}

// ---------------------------------------------------------------- chasers

constexpr int kStripW = 48, kStripH = 32;

/// Height of the chaser's crest at column x (pixels from the strip's top), periodic over the strip.
float Crest(int x, float a1, float a2, int phase) {
    return 7.0f + a1 * std::sin((x + phase) * 2 * kPi / kStripW * 2) + a2 * std::sin((x * 3 + phase) * 2 * kPi / kStripW);
}

Canvas MagmaStrip() {
    Canvas c(kStripW, kStripH);
    const ChapterPalette& p = PaletteOf(ChapterArt::Volcano);
    for (int x = 0; x < kStripW; ++x) {
        const float top = Crest(x, 2.5f, 1.5f, 0);
        for (int y = 0; y < kStripH; ++y) {
            if (y < top) continue;
            const float depth = y - top;
            const float n = TilingNoise(x, y, kStripW, 11u);
            Color col;
            if (depth < 1.5f)
                col = p.accent[2];
            else if (depth < 4)
                col = (n + BayerThreshold(x, y) * 0.3f > 0.65f) ? p.accent[2] : p.accent[1];
            else
                col = n > 0.62f ? p.accent[1] : (n < 0.35f ? Shade(p.accent[0], -0.25f) : p.accent[0]);
            c.Set(x, y, col);
        }
    }
    // bubbles bursting at the crest and sparks above it
    for (int x : {6, 22, 37}) {
        const int t = int(Crest(x, 2.5f, 1.5f, 0));
        c.StrokeEllipse(x + 0.5f, t - 1.0f, 1.6f, 1.6f, p.accent[2]);
        c.Set(x + 2, t - 5, p.accent[1]);
    }
    c.Set(14, 1, p.accent[2]);
    c.Set(30, 2, p.accent[1]);
    return c;
}

Canvas CrystalStrip() {
    Canvas c(kStripW, kStripH);
    const ChapterPalette& p = PaletteOf(ChapterArt::Crystal);
    // frost mist body
    for (int y = 10; y < kStripH; ++y)
        for (int x = 0; x < kStripW; ++x) {
            const float n = TilingNoise(x, y, kStripW, 23u);
            c.Set(x, y, n > 0.55f ? p.wall[3] : (n > 0.35f ? p.wall[2] : p.wall[1]));
        }
    // a swarm of shards pointing up, wrapping at the edges
    ArtRandom rng(uint64_t(0x5EED5));
    for (int i = 0; i < 9; ++i) {
        const float x = i * (kStripW / 9.0f) + rng.Range(0.0f, 2.0f);
        const float h = rng.Range(10.0f, 22.0f), w = rng.Range(2.0f, 3.5f);
        const Color a = (i % 3 == 1) ? p.second[1] : p.accent[1], b = (i % 3 == 1) ? p.second[0] : p.accent[0];
        for (int wrap : {0, -kStripW, kStripW}) {
            c.FillTriangle(x - w + wrap, kStripH, x + w + wrap, kStripH, x + wrap, kStripH - h, b);
            c.FillTriangle(x - w + wrap, kStripH, x + wrap, kStripH, x + wrap, kStripH - h, a);
            c.Set(int(x) + wrap, int(kStripH - h + 2), p.accent[2]);
        }
    }
    for (int x : {5, 19, 33, 44}) c.Set(x, 4 + x % 5, p.accent[2]);  // loose glints flying ahead
    return c;
}

Canvas LabStrip() {
    Canvas c(kStripW, kStripH);
    const ChapterPalette& p = PaletteOf(ChapterArt::Lab);
    // a rising tide of charged coolant with sparks dancing on top
    for (int x = 0; x < kStripW; ++x) {
        const float top = Crest(x, 1.5f, 1.0f, 9) + 2;
        for (int y = int(top); y < kStripH; ++y) {
            const float n = TilingNoise(x, y, kStripW, 31u);
            c.Set(x, y, y < top + 1.5f ? p.accent[2] : (n > 0.6f ? p.accent[1] : p.accent[0]));
        }
    }
    for (int k = 0; k < 3; ++k) {
        int x = 6 + k * 16, y = 8;
        for (int i = 0; i < 5; ++i) {
            c.Set(x, y, p.second[2]);
            x += (i % 2) ? 1 : -1;
            y -= 1;
        }
    }
    return c;
}

Canvas CrusherStrip() {
    Canvas c(kStripW, kStripH);
    const ChapterPalette& p = PaletteOf(ChapterArt::Rubble);
    // steel teeth on a crusher bar, a churning mass of debris below
    for (int y = 12; y < kStripH; ++y)
        for (int x = 0; x < kStripW; ++x) {
            const float n = TilingNoise(x, y, kStripW, 41u);
            c.Set(x, y, n > 0.62f ? p.second[1] : (n > 0.45f ? p.ground[1] : (n > 0.3f ? p.accent[0] : p.wall[1])));
        }
    c.FillRect(0, 9, kStripW, 4, p.wall[2]);
    c.FillRect(0, 9, kStripW, 1, p.wall[3]);
    for (int x = 0; x < kStripW; x += 6) {
        c.FillTriangle(x, 9, x + 6, 9, x + 3, 1, Hex(0x9aa4ac));
        c.FillTriangle(x + 3, 9, x + 6, 9, x + 3, 1, Hex(0x6a747c));
        c.Set(x + 3, 2, Hex(0xe8f0f4));
        c.Set(x + 1, 11, p.ink);  // bolts
    }
    for (int x = 0; x < kStripW; x += 12)
        for (int y = 0; y < 2; ++y) c.Set(x + 4, 10 + y, p.accent[1]);
    return c;
}

/// Solid fill below a chaser's crest, tiling in both directions.
Canvas ChaserBody(ChapterArt ch) {
    Canvas strip;
    switch (ch) {
        case ChapterArt::Volcano: strip = MagmaStrip(); break;
        case ChapterArt::Crystal: strip = CrystalStrip(); break;
        case ChapterArt::Lab: strip = LabStrip(); break;
        case ChapterArt::Rubble: strip = CrusherStrip(); break;
    }
    Canvas c(16, 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) c.Set(x, y, strip.Get(x, kStripH - 16 + y));
    // make it tile vertically by mirroring the top half into the bottom half's noise
    for (int y = 8; y < 16; ++y)
        for (int x = 0; x < 16; ++x) c.Set(x, y, c.Get(x, 15 - y));
    return c;
}

Canvas LaserEmitter(int frame) {
    const ChapterPalette& p = PaletteOf(ChapterArt::Lab);
    Canvas c(32, 32);
    c.FillRect(4, 18, 24, 12, p.wall[2]);  // base
    c.FillRect(4, 18, 24, 2, p.wall[3]);
    for (int x = 4; x < 28; ++x)
        for (int y = 26; y < 30; ++y) c.Set(x, y, ((x + y) / 2) % 2 ? p.second[1] : p.ink);
    c.FillEllipse(16, 16, 9, 8, p.wall[1]);  // turret dome
    c.FillEllipse(15, 14, 7, 6, p.wall[2]);
    c.FillRect(14, 3, 5, 9, p.wall[2]);  // barrel
    c.FillRect(14, 3, 2, 9, p.wall[3]);
    const Color charge = frame ? Hex(0xff6060) : Hex(0xc02020);
    c.FillCircle(16.5f, 16, 3.2f, p.ink);
    c.FillCircle(16.5f, 16, 2.4f, charge);
    c.Set(15, 15, Hex(0xffd0d0));
    if (frame) {
        c.FillRect(15, 1, 3, 2, Hex(0xff8080));
        c.Set(16, 0, Hex(0xffffff));
    }
    c.RimShade(0.15f, -0.2f);
    c.SoftOutline(p.ink, 0.7f);
    return c;
}

/// One world unit of beam, origin at the left end; it is stretched along x by the game.
Canvas LaserBeam(int frame) {
    Canvas c(16, 8);
    for (int x = 0; x < 16; ++x) {
        const int flick = ((x + frame * 2) % 4 == 0) ? 1 : 0;
        c.Set(x, 1 + flick, Hex(0xff3030, 120));
        c.Set(x, 6 - flick, Hex(0xff3030, 120));
        c.FillRect(x, 2, 1, 4, Hex(0xff4040));
        c.FillRect(x, 3, 1, 2, Hex(0xffe0e0));
    }
    return c;
}

/// The line a shot will lie along, shown the moment it is fired: one world unit, faint, stretched
/// along x by the game; frame 1 is fainter, so it flickers.
Canvas LaserAim(int frame) {
    // The top and bottom rows stay clear: a stretched, turned sprite is sampled up to its edge.
    Canvas c(16, 6);
    c.FillRect(0, 2, 16, 2, Hex(0xff5050, frame ? 70 : 150));
    c.FillRect(0, 1, 16, 1, Hex(0xff9090, frame ? 20 : 50));
    c.FillRect(0, 4, 16, 1, Hex(0xff9090, frame ? 20 : 50));
    return c;
}

/// The sight that closes in on the character before a shot: a red ring with four ticks pointing
/// in and a gap at each, readable over any ground.
Canvas LaserSight() {
    Canvas c(24, 24);
    const Color red = Hex(0xff3030), light = Hex(0xffc0c0);
    c.StrokeEllipse(11.5f, 11.5f, 9.5f, 9.5f, red);
    c.StrokeEllipse(11.5f, 11.5f, 8.5f, 8.5f, red);
    for (int i = 0; i < 24; ++i)  // gaps in the ring on the diagonals
        if (std::abs(i - 4) <= 1 || std::abs(i - 19) <= 1) {
            c.Set(i, i, kClear);
            c.Set(23 - i, i, kClear);
        }
    c.FillRect(11, 1, 2, 5, light);  // ticks pointing in
    c.FillRect(11, 18, 2, 5, light);
    c.FillRect(1, 11, 5, 2, light);
    c.FillRect(18, 11, 5, 2, light);
    c.Outline(Hex(0x300808));
    return c;
}

// ---------------------------------------------------------------- sign and capsule

Canvas ArrowSign() {
    Canvas c(16, 16);
    const Color wood = Hex(0xb07a44), woodD = Hex(0x7a4e2a), woodL = Hex(0xd8a468);
    c.FillRect(1, 5, 10, 6, wood);
    c.FillTriangle(10, 2, 10, 14, 15.5f, 8, wood);
    c.Line(1, 5, 10, 5, woodL);
    c.Line(1, 7, 9, 7, woodD);
    c.Set(3, 9, woodD);
    c.Set(7, 10, woodD);
    c.Set(2, 8, Hex(0x3a2a20));
    c.Set(12, 8, Hex(0x3a2a20));  // nails
    c.RimShade(0.15f, -0.25f);
    c.SoftOutline(Hex(0x2a1a10), 0.7f);
    return c;
}

Canvas TimeCapsule(int frame) {
    Canvas c(16, 16);
    const Color metal = Hex(0xc8b070), metalD = Hex(0x8a7040), metalL = Hex(0xf4e4a8), glass = Hex(0x60d0ff);
    // a brass capsule lying on its side with a glowing window
    c.FillEllipse(4.5f, 9, 3, 4, metal);
    c.FillEllipse(11.5f, 9, 3, 4, metal);
    c.FillRect(4, 5, 8, 9, metal);
    c.FillRect(4, 6, 8, 1, metalL);
    c.FillRect(7, 5, 1, 9, metalD);
    c.FillRect(9, 7, 3, 4, glass);
    c.Set(9, 7, Hex(0xffffff));
    c.RimShade(0.2f, -0.25f);
    c.SoftOutline(Hex(0x2a1e10), 0.7f);
    // twinkle so a half-dug capsule catches the eye
    const Color star = Hex(0xfffbe0);
    const int sx = frame ? 13 : 3, sy = frame ? 3 : 2;
    c.Set(sx, sy, star);
    c.Set(sx - 1, sy + 1, WithAlpha(star, 160));
    c.Set(sx + 1, sy + 1, WithAlpha(star, 160));
    c.Set(sx, sy + 1, star);
    c.Set(sx, sy + 2, WithAlpha(star, 160));
    return c;
}

}  // namespace

void PaintHazards(SpriteList& out) {
    for (ChapterArt ch : kChapters) out.Add(std::string("trap_") + PaletteOf(ch).key, Trap(ch), SpriteFrame::Feet());
    // Chaser strips: three side by side make the rising front; their pivot is the crest's bottom edge.
    const SpriteFrame strip{0.5f, 0.0f};
    out.Add("tracer_volcano_strip", MagmaStrip(), strip);
    out.Add("tracer_crystal_strip", CrystalStrip(), strip);
    out.Add("tracer_lab_strip", LabStrip(), strip);
    out.Add("tracer_rubble_strip", CrusherStrip(), strip);
    for (ChapterArt ch : kChapters) out.Add(std::string("tracer_") + PaletteOf(ch).key + "_body", ChaserBody(ch));
    for (int f = 0; f < 2; ++f) out.Add("tracer_lab_emitter_" + std::to_string(f), LaserEmitter(f), SpriteFrame{0.5f, 0.0f});
    for (int f = 0; f < 2; ++f) out.Add("laser_beam_" + std::to_string(f), LaserBeam(f), SpriteFrame{0.0f, 0.5f});
    for (int f = 0; f < 2; ++f) out.Add("laser_aim_" + std::to_string(f), LaserAim(f), SpriteFrame{0.0f, 0.5f});
    out.Add("laser_sight", LaserSight());
    out.Add("arrow_sign", ArrowSign());
    for (int f = 0; f < 2; ++f) out.Add("time_capsule_" + std::to_string(f), TimeCapsule(f));
}

}  // namespace content::art
