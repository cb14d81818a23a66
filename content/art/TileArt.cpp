// Map tiles of the four chapters and the crack overlays shown on damaged ground.
// Ground blocks are bevelled so every diggable cell reads as one block; walls and the filler frame
// tile without seams, so cave masses and the frame around the map look like solid rock.
#include <cmath>
#include <string>

#include "content/art/ArtGroups.h"
#include "content/art/ArtRandom.h"
#include "content/art/ChapterPalette.h"
#include "content/art/Texture.h"

namespace content::art {
namespace {

constexpr int kCell = 16;

// The result is both the key a tile is stored under and the source of its randomness, so renaming
// a tile also changes how it looks.
std::string Name(const ChapterPalette& p, const std::string& kind) { return std::string("tile_") + p.key + "_" + kind; }

// Keeps the low 32 bits of the name's hash as a noise seed. Callers add small offsets to it when
// one tile needs a second noise field that does not follow the first.
uint32_t Seed(const std::string& name) { return uint32_t(ArtRandom::HashName(name)); }

// The shadow is the same ellipse half a pixel lower and is drawn first, so only its bottom rim
// shows under the body. The light pixel sits up and left of the middle: for w = 4 and h = 3 it
// lands at (x + 1, y + 1).
void Pebble(Canvas& c, int x, int y, int w, int h, Color body, Color light, Color shadow) {
    c.FillEllipse(x + w / 2.0f, y + h / 2.0f + 0.5f, w / 2.0f, h / 2.0f, shadow);
    c.FillEllipse(x + w / 2.0f, y + h / 2.0f, w / 2.0f, h / 2.0f, body);
    c.Set(x + w / 2 - (w > 2 ? 1 : 0), y + (h > 2 ? 1 : 0), light);
}

// ---------------------------------------------------------------- ground

void GroundDetail(Canvas& c, const ChapterPalette& p, ChapterArt ch, int variant, ArtRandom& rng) {
    // Draws from the caller's generator, so the details continue the random sequence the speckles
    // started. Variants 0 and 1 return early; any other value falls through to the chapter's fleck
    // at the end.
    const Color ink = p.ink;
    if (variant == 0) {  // scattered pebbles
        const int n = rng.Range(2, 4);
        for (int i = 0; i < n; ++i) {
            const int w = rng.Range(2, 4), h = rng.Range(2, 3);
            // The upper limits shrink with the pebble's size so that x + w and y + h stay at 13 or
            // below, clear of the edge pixels that the bevel shades later.
            Pebble(c, rng.Range(2, 13 - w), rng.Range(2, 13 - h), w, h, p.ground[2], p.ground[3], p.ground[0]);
        }
        return;
    }
    if (variant == 1) {  // strata or a buried piece of the chapter's second material
        switch (ch) {
            case ChapterArt::Volcano:
            case ChapterArt::Crystal: {
                for (int band = 0; band < 2; ++band) {
                    // The bands start around rows 4 and 10. With up to 2 rows of random offset, 1
                    // of wave and 1 for the lines above and below, they stay within rows 2 to 14
                    // and do not reach the bevelled edge.
                    const int y0 = 4 + band * 6 + rng.Range(0, 2);
                    for (int x = 1; x < 15; ++x) {
                        const int y = y0 + int(std::round(std::sin((x + band * 5) * 0.6f) * 0.8f));
                        c.Set(x, y, p.ground[0]);
                        // Touches every fourth column, shifted by one in the second band so that
                        // the two bands do not line up.
                        if (((x + band) & 3) == 0) c.Set(x, y - 1, p.ground[1]);
                        c.Set(x, y + 1, p.ground[3]);
                    }
                }
                break;
            }
            case ChapterArt::Lab: {  // broken floor tile set in concrete
                c.FillRect(3, 4, 9, 7, p.second[1]);
                c.FillRect(3, 4, 9, 1, p.second[2]);
                c.FillRect(3, 10, 9, 1, p.second[0]);
                c.Line(3, 7, 11, 7, Shade(p.second[0], -0.1f));
                c.Line(7, 4, 7, 10, Shade(p.second[0], -0.1f));
                // The crack runs one pixel past the tile's right edge at x = 11, so the break
                // carries on into the concrete.
                c.Line(9, 4, 12, 8, ink);
                break;
            }
            case ChapterArt::Rubble: {  // a half brick
                c.FillRect(3, 5, 10, 5, p.accent[1]);
                c.FillRect(3, 5, 10, 1, p.accent[2]);
                c.FillRect(3, 9, 10, 1, p.accent[0]);
                // Two pixels of the brick's upper right corner go back to the ground colour, which
                // makes the corner look broken off. This has to follow the fills that cover the
                // same pixels.
                c.Set(12, 5, p.ground[1]);
                c.Set(12, 6, p.ground[1]);
                c.Dither(4, 6, 8, 3, Shade(p.accent[1], -0.15f));
                c.Line(8, 6, 9, 8, p.accent[0]);
                break;
            }
        }
        return;
    }
    // variant 2: the chapter's signature fleck
    switch (ch) {
        case ChapterArt::Volcano: {  // glowing ember seam
            int x = 3, y = 11;
            // The seam moves one column right per step, from x = 3 to x = 11, while its row
            // wanders. Steps 1, 4 and 7 also get a brighter pixel above.
            for (int i = 0; i < 9; ++i) {
                c.Set(x, y, p.accent[0]);
                if (i % 3 == 1) c.Set(x, y - 1, p.accent[1]);
                x += 1;
                y += rng.Range(-1, 1);
            }
            c.Set(8, 10, p.accent[2]);
            Pebble(c, 9, 3, 3, 2, p.ground[2], p.ground[3], p.ground[0]);
            break;
        }
        case ChapterArt::Crystal: {  // a small shard poking out
            c.FillTriangle(6, 12, 9, 12, 7.5f, 5, p.accent[0]);
            // Shares its tip and right edge with the triangle before it, so it recolours only the
            // right half and the shard gets two facets.
            c.FillTriangle(7.5f, 12, 9, 12, 7.5f, 5, p.accent[1]);
            c.Set(7, 7, p.accent[2]);
            c.FillTriangle(9, 12, 11, 12, 11, 8, p.second[1]);
            c.Line(6, 12, 11, 12, p.ground[0]);
            break;
        }
        case ChapterArt::Lab: {  // a cable loop and a bolt
            c.ThickLine(2, 10, 6, 8, 2, p.ink);
            c.ThickLine(6, 8, 10, 11, 2, p.ink);
            c.ThickLine(10, 11, 14, 9, 2, p.ink);
            // The coloured strand follows the same bends one pixel higher, so the lower part of
            // the thick ink path stays visible as the cable's shadow.
            c.Line(2, 9, 6, 7, Hex(0xd04040));
            c.Line(6, 7, 10, 10, Hex(0xd04040));
            c.Line(10, 10, 14, 8, Hex(0xd04040));
            c.FillRect(10, 3, 3, 3, p.second[1]);
            c.Set(10, 3, p.second[2]);
            c.Set(11, 4, p.ink);
            break;
        }
        case ChapterArt::Rubble: {  // a rusty can lid and a scrap of cloth
            c.FillEllipse(5.5f, 5.5f, 2.5f, 2, p.accent[0]);
            c.FillEllipse(5.5f, 5, 2, 1.5f, p.accent[1]);
            c.Set(5, 4, p.accent[2]);
            c.FillTriangle(8, 10, 14, 9, 11, 14, Hex(0x5a7aa0));
            c.Line(8, 10, 14, 9, Hex(0x8aa8c8));
            break;
        }
    }
}

// Layers go from coarse to fine: noise, speckles, the variant's detail, then the bevel, which must
// come last so that the edge shading also covers whatever was drawn there.
Canvas Ground(const ChapterPalette& p, ChapterArt ch, int variant, const std::string& name) {
    Canvas c(kCell, kCell);
    // Repeating ground[2] leaves the upper half of the ramp flat. Dithering happens only for
    // values between about 0.15 and 0.35; at contrast 1.6 that means noise above roughly 0.41
    // gives plain ground[2].
    const Color ramp[3] = {p.ground[1], p.ground[2], p.ground[2]};
    FillNoise(c, ramp, Seed(name), 1.6f);
    // Darker speckles so the block has grain at arm's length.
    ArtRandom rng(name);
    for (int i = 0; i < 7; ++i) c.Set(rng.Range(1, 15), rng.Range(1, 15), p.ground[0]);
    for (int i = 0; i < 4; ++i) c.Set(rng.Range(1, 15), rng.Range(1, 15), p.ground[3]);
    GroundDetail(c, p, ch, variant, rng);
    Bevel(c, 0.22f, -0.35f, Shade(p.ground[0], -0.3f));
    return c;
}

// ---------------------------------------------------------------- walls and backgrounds

Canvas Wall(const ChapterPalette& p, ChapterArt ch, int variant, const std::string& name) {
    Canvas c(kCell, kCell);
    ArtRandom rng(name);
    const uint32_t seed = Seed(name);
    // Every third stone, starting with index 0, uses the darker base. A separate noise field, seed
    // + 5, then lightens or darkens patches within a stone, so the patches do not follow the cell
    // layout.
    auto stoneColour = [&](int i, int x, int y) {
        const float n = TilingNoise(x, y, kCell, seed + 5);
        const Color base = (i % 3 == 0) ? p.wall[1] : p.wall[2];
        return n > 0.62f ? Shade(base, 0.08f) : (n < 0.3f ? Shade(base, -0.1f) : base);
    };
    switch (ch) {
        case ChapterArt::Volcano: {
            Cobbles(c, variant == 0 ? 4 : 3, seed, p.ink, stoneColour);
            if (variant == 1) {  // heat shows through one joint
                // Joints are recognised by their colour, so this has to run after Cobbles has
                // painted the gaps with p.ink. Chance comes last in the condition and is drawn
                // only for ink pixels in rows 8 to 15, about half of which glow.
                for (int x = 0; x < kCell; ++x)
                    for (int y = 0; y < kCell; ++y)
                        if (c.Get(x, y) == p.ink && y > 7 && rng.Chance(0.5f)) c.Set(x, y, p.accent[0]);
            }
            break;
        }
        case ChapterArt::Crystal: {
            Cobbles(c, 3, seed, p.ink, stoneColour);
            if (variant == 1) {
                c.FillTriangle(2, 15, 7, 15, 4, 6, p.accent[0]);
                c.FillTriangle(4, 15, 7, 15, 4, 6, p.accent[1]);
                c.FillTriangle(7, 15, 10, 15, 9, 10, p.second[0]);
                c.FillTriangle(9, 15, 10, 15, 9, 10, p.second[1]);
                c.Set(4, 8, p.accent[2]);
            }
            break;
        }
        case ChapterArt::Lab: {  // riveted steel plate; the second kind has a vent grille
            c.FillRect(0, 0, kCell, kCell, p.wall[2]);
            c.Dither(1, 1, 14, 14, p.wall[1], 0);
            // Covers the upper part of the dither again, so the grain survives only in the lower
            // part of the plate, rows 7 to 14.
            c.FillRect(1, 1, 14, 6, p.wall[2]);
            c.StrokeRect(0, 0, kCell, kCell, p.wall[0]);
            c.Line(1, 1, 14, 1, p.wall[3]);
            c.Line(1, 1, 1, 14, p.wall[3]);
            for (int i : {2, 13})
                for (int j : {2, 13}) {
                    c.Set(i, j, p.wall[3]);
                    // Each rivet's shadow lies one row down and one column towards the middle: the
                    // rivet at (2, 2) shades (3, 3), the one at (13, 2) shades (12, 3).
                    c.Set(i + (i < 8 ? 1 : -1), j + 1, p.ink);
                }
            if (variant == 1) {
                // Slots fall on rows 5, 7, 9 and 11, each with a lit lip on the row below, so dark
                // and light lines alternate down to row 12.
                for (int y = 5; y <= 11; y += 2) {
                    c.Line(4, y, 11, y, p.ink);
                    c.Line(4, y + 1, 11, y + 1, p.wall[3]);
                }
            } else {
                c.Line(1, 8, 14, 8, p.wall[0]);
                c.Line(1, 9, 14, 9, p.wall[3]);
            }
            break;
        }
        case ChapterArt::Rubble: {
            if (variant == 0) {
                // Uses its own colouring instead of stoneColour: the stone with index 1 takes the
                // second material, and noise above 0.6 lightens patches of any stone.
                Cobbles(c, 3, seed, p.ink, [&](int i, int x, int y) {
                    const Color conc = i == 1 ? p.second[0] : p.wall[2];
                    return TilingNoise(x, y, kCell, seed) > 0.6f ? Shade(conc, 0.1f) : conc;
                });
                c.Line(11, 3, 14, 1, p.accent[0]);  // a rebar end
                c.Set(14, 1, p.accent[1]);
            } else {  // old brick courses, dark with soot
                for (int row = 0; row < 4; ++row)
                    for (int x = 0; x < kCell; ++x) {
                        const int y0 = row * 4;
                        // Odd courses shift by half a brick. Joints fall at x = 7 and 15 in row 0
                        // and at x = 3 and 11 in row 1. Bricks of 8 by 4 pixels and an even number
                        // of courses fit the 16-pixel cell exactly, so the bond carries on across
                        // tiles.
                        const int off = (row & 1) ? 4 : 0;
                        const bool joint = ((x + off) % 8) == 7;
                        for (int y = y0; y < y0 + 4; ++y) {
                            // The last line of each course is mortar, like the upright joints, and
                            // the line after this one lightens the course's top line. A brick thus
                            // shows one light row, two dark rows and one ink row.
                            Color col = (y == y0 + 3 || joint) ? p.ink : Shade(p.accent[0], -0.35f);
                            if (y == y0 && !joint) col = Shade(p.accent[0], -0.15f);
                            c.Set(x, y, col);
                        }
                    }
                c.Dither(0, 0, kCell, kCell, WithAlpha(p.ink, 90), 1);
            }
            break;
        }
    }
    return c;
}

Canvas Frame(const ChapterPalette& p, const std::string& name) {
    Canvas c(kCell, kCell);
    const Color ramp[3] = {p.ink, Mix(p.ink, p.wall[0], 0.6f), p.wall[0]};
    // The negative bias pulls the frame towards ink: noise of 0.5 becomes 0.4, which lands on the
    // middle colour, and wall[0] only begins to appear when the noise passes about 0.71.
    FillNoise(c, ramp, Seed(name), 1.2f, -0.1f);
    return c;
}

Canvas Back(const ChapterPalette& p, const std::string& name) {
    Canvas c(kCell, kCell);
    // Every step is mixed with ink, so the back wall stays darker than the ground colours it
    // borrows and diggable blocks stand out against it. Noise with a period of one cell keeps it
    // seamless.
    const Color ramp[3] = {Mix(p.ink, p.ground[0], 0.45f), Mix(p.ink, p.ground[0], 0.7f), Mix(p.ink, p.ground[1], 0.6f)};
    FillNoise(c, ramp, Seed(name), 1.3f);
    return c;
}

// ---------------------------------------------------------------- start and exit

Canvas Start(const ChapterPalette& p, const std::string& name) {
    // Passing the start tile's own name gives this back wall a different noise pattern from the
    // plain back tile, in the same colours.
    Canvas c = Back(p, name);
    // Warm lantern glow on the back wall.
    for (int y = 0; y < kCell; ++y)
        for (int x = 0; x < kCell; ++x) {
            const float d = std::hypot(x - 7.5f, y - 6.0f);
            // The glow fades linearly with distance: 2.5 pixels from the centre the blend is 5 /
            // 7.5 * 0.45 = 0.3. The comparison counts as 0 or 1, so the three highest of the
            // sixteen Bayer thresholds get no glow, which roughens the light.
            if (d < 7.5f) c.Set(x, y, Mix(c.Get(x, y), Hex(0xffc060), (7.5f - d) / 7.5f * 0.45f * (BayerThreshold(x, y) < 0.8f)));
        }
    // Lantern on a hook.
    c.Line(7, 0, 7, 3, p.ink);
    c.FillRect(6, 4, 3, 4, Hex(0xffd870));
    c.Set(7, 5, Hex(0xfff6d0));
    c.StrokeRect(5, 3, 5, 6, p.ink);
    // Painted after the outline so that the lantern's cap replaces the middle of the outline's top
    // row.
    c.FillRect(6, 3, 3, 1, Hex(0x6a4a30));
    // Plank floor with two nails: the spot the character starts from.
    const Color plank[3] = {Hex(0x5a3820), Hex(0x8a5a34), Hex(0xb07a44)};
    c.FillRect(0, 11, kCell, 5, plank[1]);
    c.FillRect(0, 11, kCell, 1, plank[2]);
    c.FillRect(0, 15, kCell, 1, plank[0]);
    c.Line(0, 13, 15, 13, plank[0]);
    c.Set(5, 13, plank[0]);
    c.Set(11, 12, plank[0]);
    c.Set(2, 12, p.ink);
    c.Set(13, 14, p.ink);
    // An ink line just above the planks separates the floor from the glowing wall behind it.
    c.Line(0, 10, 15, 10, p.ink);
    return c;
}

Canvas Exit(const ChapterPalette& p, const std::string& name) {
    Canvas c(kCell, kCell);
    // Daylight pouring down the shaft: bright at the top, fading into the chapter's rock colour.
    for (int y = 0; y < kCell; ++y)
        for (int x = 0; x < kCell; ++x) {
            const float t = y / 15.0f;
            const Color top = p.light, bottom = Mix(p.ground[1], p.light, 0.25f);
            // Slanted bands, about 5.6 pixels apart and covering roughly a third of the width,
            // lean left as they go down. Subtracting 0.18 from the blend moves them back towards
            // the light colour, which makes them rays.
            const float ray = (std::fmod(x * 0.9f + y * 0.35f, 5.0f) < 1.6f) ? 0.18f : 0.0f;
            // Squaring t holds the brightness longer near the top: at row 7 the blend is about
            // 0.22 rather than 0.47. The clamp is needed because the dither and the ray can push
            // the sum outside 0 to 1.
            Color col = Mix(top, bottom, std::clamp(t * t + (BayerThreshold(x, y) - 0.5f) * 0.25f - ray, 0.0f, 1.0f));
            c.Set(x, y, col);
        }
    // Grass of the surface hanging over the lip.
    const Color grass[3] = {Hex(0x2f7a3a), Hex(0x4aa84a), Hex(0x8ad860)};
    c.FillRect(0, 0, kCell, 2, grass[1]);
    for (int x = 0; x < kCell; ++x) {
        const int len = 2 + ((x * 7 + 3) % 5 == 0 ? 2 : (x * 3) % 3 == 0 ? 1
                                                                         : 0);
        // The lowest pixel of each blade takes the dark grass colour, which gives the fringe a
        // shaded edge against the daylight.
        for (int y = 2; y < 2 + len; ++y) c.Set(x, y, y == 1 + len ? grass[0] : grass[1]);
        if (x % 3 == 1) c.Set(x, 0, grass[2]);
    }
    // Rope ladder leading up.
    const Color rope = Hex(0x8a5a34), rung = Hex(0xc08a50);
    c.Line(4, 3, 4, 15, rope);
    c.Line(11, 3, 11, 15, rope);
    // Rungs fall on rows 6, 10 and 14. The shadow below each one spans only columns 5 to 10, so it
    // does not cover the ropes at 4 and 11.
    for (int y = 6; y < kCell; y += 4) {
        c.Line(4, y, 11, y, rung);
        c.Line(5, y + 1, 10, y + 1, Shade(rope, -0.3f));
    }
    // Up chevron, the universal "this way".
    const Color chev = Hex(0xffffff);
    // Both arms start side by side at row 9 and move one column outwards per row, ending at (5,
    // 11) and (10, 11). Drawn last because it crosses the rung on row 10.
    for (int i = 0; i < 3; ++i) {
        c.Set(7 - i, 9 + i, chev);
        c.Set(8 + i, 9 + i, chev);
    }
    return c;
}

// ---------------------------------------------------------------- obstacles

Canvas Obstacle(const ChapterPalette& p, ChapterArt ch, int variant, const std::string& name) {
    Canvas c(kCell, kCell);
    ArtRandom rng(name);
    switch (ch) {
        case ChapterArt::Volcano:
            if (variant == 0) {  // obsidian boulder
                c.FillEllipse(8, 9.5f, 7, 6, Hex(0x2a2238));
                // The lighter ellipse is smaller and sits one pixel up and left, so the boulder
                // looks lit from the same side as the stones in the walls.
                c.FillEllipse(7, 8.5f, 5.5f, 4.5f, Hex(0x3e3454));
                c.FillTriangle(4, 6, 8, 4, 7, 9, Hex(0x5a4c78));
                c.Set(6, 6, Hex(0xa898d0));
                c.Line(9, 12, 13, 10, Hex(0x1a1424));
            } else {  // steaming vent cone
                c.FillTriangle(1, 15, 15, 15, 8, 4, p.wall[2]);
                // Covers the cone's right half with a darker tone, down from the same tip, to give
                // it a shaded side.
                c.FillTriangle(8, 15, 15, 15, 8, 4, p.wall[1]);
                c.FillRect(6, 4, 5, 2, p.accent[0]);
                c.FillRect(7, 4, 3, 1, p.accent[2]);
                c.Line(4, 12, 7, 9, p.wall[3]);
                c.FillCircle(7, 2, 1.5f, Hex(0xc8c0c8, 200));
                c.FillCircle(10, 1, 1.2f, Hex(0xc8c0c8, 140));
            }
            break;
        case ChapterArt::Crystal:
            if (variant == 0) {  // crystal cluster
                c.FillTriangle(5, 15, 10, 15, 7, 1, p.accent[0]);
                // Each shard is drawn whole and then has its right part covered by a second colour
                // with the same tip. The order matters: the side shards come after the middle one
                // and overlap its base.
                c.FillTriangle(7.5f, 15, 10, 15, 7, 1, p.accent[1]);
                c.FillTriangle(1, 15, 6, 15, 2, 6, p.second[0]);
                c.FillTriangle(3.5f, 15, 6, 15, 2, 6, p.second[1]);
                c.FillTriangle(10, 15, 15, 15, 14, 7, p.accent[0]);
                c.FillTriangle(12, 15, 15, 15, 14, 7, p.accent[1]);
                c.Line(7, 3, 7, 9, p.accent[2]);
                c.Set(2, 8, p.second[2]);
            } else {  // frozen boulder
                c.FillEllipse(8, 9, 7, 6.5f, Hex(0x9cd8f0));
                c.FillEllipse(7, 8, 5, 4.5f, Hex(0xc8f0ff));
                c.FillEllipse(8.5f, 10, 3.5f, 3, p.wall[3]);
                c.Set(4, 5, Hex(0xffffff));
                c.Set(5, 4, Hex(0xffffff));
            }
            break;
        case ChapterArt::Lab:
            if (variant == 0) {  // steel crate with hazard band
                c.FillRect(1, 2, 14, 14, p.wall[2]);
                c.FillRect(1, 2, 14, 1, p.wall[3]);
                c.StrokeRect(3, 4, 10, 10, p.wall[1]);
                c.Line(3, 4, 12, 13, p.wall[1]);
                for (int x = 1; x < 15; ++x)
                    for (int y = 7; y < 10; ++y) c.Set(x, y, ((x + y) / 2) % 2 ? p.second[1] : p.ink);
            } else {  // chemical barrel
                c.FillRect(3, 2, 10, 14, Hex(0x3a7a50));
                c.FillRect(4, 2, 3, 14, Hex(0x5aa070));
                c.FillRect(3, 5, 10, 1, Hex(0x24503a));
                c.FillRect(3, 12, 10, 1, Hex(0x24503a));
                c.FillEllipse(8, 2.5f, 5, 1.5f, Hex(0x4a8a60));
                c.FillCircle(8, 8.5f, 2, p.second[1]);
                c.Set(8, 8, p.ink);
            }
            break;
        case ChapterArt::Rubble:
            if (variant == 0) {  // concrete slab with bent rebar
                c.FillTriangle(0, 15, 15, 15, 12, 5, p.second[1]);
                // Shares the edge from (0, 15) to (12, 5) with the slab's first triangle and adds
                // the light upper face; the next one darkens the lower right.
                c.FillTriangle(0, 15, 12, 5, 2, 7, p.second[2]);
                c.FillTriangle(0, 15, 15, 15, 15, 11, p.second[0]);
                c.Line(5, 9, 3, 2, p.accent[0]);
                c.Line(3, 2, 6, 1, p.accent[0]);
                c.Line(9, 8, 10, 3, p.accent[1]);
                c.Dither(4, 10, 8, 4, Shade(p.second[1], -0.15f));
            } else {  // old tyre
                c.FillEllipse(8, 10, 7, 5.5f, Hex(0x2a2a2e));
                c.FillEllipse(8, 10, 3.5f, 2.5f, kClear);
                for (int y = 0; y < kCell; ++y)
                    for (int x = 0; x < kCell; ++x) {
                        // Tests pixel centres against the hole's ellipse around (8, 10). Pixel (8,
                        // 10) gives about 0.06 and is cleared, while (11, 10) gives 1.04 and stays
                        // part of the tyre.
                        const float dx = (x + 0.5f - 8) / 3.5f, dy = (y + 0.5f - 10) / 2.5f;
                        if (dx * dx + dy * dy <= 1.0f) c.Set(x, y, kClear);
                    }
                c.StrokeEllipse(8, 9, 6, 4.5f, Hex(0x46464c));
                c.Set(4, 7, Hex(0x707078));
            }
            break;
    }
    Canvas shaded = c;
    shaded.RimShade(0.15f, -0.2f);
    // The outline follows the rim shading, so the ink line keeps its full colour instead of being
    // lightened or darkened with the body.
    shaded.Outline(p.ink);
    return shaded;
}

// ---------------------------------------------------------------- special blocks that carry a status effect

Canvas Special(const ChapterPalette& p, ChapterArt ch, const std::string& kind, const std::string& name) {
    // Starts from the pebbled ground variant, so a special block keeps the chapter's rock around
    // its effect. A kind that matches no branch comes out as plain ground with a second bevel.
    Canvas c = Ground(p, ch, 0, name);
    ArtRandom rng(name);
    if (kind == "magma") {  // hot rock: burns when dug
        for (int y = 1; y < 15; ++y)
            for (int x = 1; x < 15; ++x) {
                // The offset of 9 gives a field unrelated to the ground's own noise. Values climb
                // through the accent colours at 0.58, 0.7 and 0.78, so the hottest colour sits
                // inside the veins.
                const float n = TilingNoise(x, y, kCell, Seed(name) + 9);
                if (n > 0.58f) c.Set(x, y, n > 0.7f ? p.accent[1] : p.accent[0]);
                if (n > 0.78f) c.Set(x, y, p.accent[2]);
            }
    } else if (kind == "ice") {  // frozen block: freezes when touched
        Canvas ice(kCell, kCell);
        const Color ramp[3] = {Hex(0x7ac0e8), Hex(0xa8e0f8), Hex(0xd8f8ff)};
        FillNoise(ice, ramp, Seed(name) + 3, 1.2f, 0.1f);
        for (int i = 0; i < 3; ++i) ice.Line(3 + i * 4, 2, 1 + i * 4, 6, Hex(0xffffff));
        Bevel(ice, 0.3f, -0.3f, Hex(0x4a7aa8));
        // Replaces the ground completely, bevel included, which is why ice is left out of the
        // bevel at the end.
        c = ice;
    } else if (kind == "flame") {  // flame crystal: warms the character up
        c.FillTriangle(4, 14, 11, 14, 7.5f, 2, Hex(0xff7a1a));
        c.FillTriangle(7.5f, 14, 11, 14, 7.5f, 2, Hex(0xffb040));
        c.FillTriangle(2, 14, 6, 14, 3, 7, Hex(0xe04020));
        c.FillTriangle(10, 14, 14, 14, 13, 8, Hex(0xe04020));
        c.Line(7, 4, 7, 10, Hex(0xfff0a0));
        c.Line(2, 14, 13, 14, p.ink);
    } else if (kind == "electric") {  // live panel: shocks when dug
        c.FillRect(3, 3, 10, 10, p.wall[1]);
        c.StrokeRect(3, 3, 10, 10, p.ink);
        // Two triangles that overlap near the middle, one pointing up and one pointing down, form
        // the lightning bolt.
        c.FillTriangle(9, 4, 5, 9, 8, 9, p.second[1]);
        c.FillTriangle(8, 8, 7, 12, 11, 7, p.second[1]);
        c.Set(7, 8, p.second[2]);
    } else if (kind == "toxic") {  // leaking sludge: poisons when broken
        for (int y = 1; y < 15; ++y)
            for (int x = 1; x < 15; ++x)
                if (TilingNoise(x, y, kCell, Seed(name) + 4) > 0.55f) c.Set(x, y, (x + y) & 1 ? Hex(0x7ad040) : Hex(0x58a830));
        c.FillCircle(5, 5, 1.5f, Hex(0xc8ff80));
        c.FillCircle(11, 10, 1, Hex(0xc8ff80));
    } else if (kind == "cursed") {  // gloomy block: drains the mind when broken
        for (int y = 1; y < 15; ++y)
            for (int x = 1; x < 15; ++x)
                if ((x + y) % 2 == 0) c.Set(x, y, Mix(c.Get(x, y), Hex(0x6a3a8a), 0.5f));
        // a faint face
        c.FillRect(5, 6, 2, 2, Hex(0x2a1038));
        c.FillRect(10, 6, 2, 2, Hex(0x2a1038));
        c.Line(6, 11, 10, 11, Hex(0x2a1038));
        // The mouth's ends sit one row below its line, which turns it into a frown.
        c.Set(5, 12, Hex(0x2a1038));
        c.Set(11, 12, Hex(0x2a1038));
        c.Set(5, 6, Hex(0xc8a0f0));
        c.Set(10, 6, Hex(0xc8a0f0));
    }
    // The ground underneath was already bevelled, so its edges are shaded twice. Repeating the
    // bevel also restores border pixels and corners that an effect may have covered.
    if (kind != "ice") Bevel(c, 0.15f, -0.2f, Shade(p.ground[0], -0.3f));
    return c;
}

// ---------------------------------------------------------------- cracks

/// Crack lines for one damage level; each level keeps the lines of the level before and adds more.
Canvas Crack(int level) {
    Canvas c(kCell, kCell);
    const Color line = Hex(0x140c0c, 235), lip = Hex(0xfff4e0, 110);
    // The seed is the same for every level. Each step takes two draws and walks run in list order,
    // so shared walks follow identical paths at each level. Add new walks at the end: inserting
    // one or changing a length shifts all the later paths.
    ArtRandom rng(uint64_t(0xC0FFEE));
    // A walk starts at (x, y), drifts by (dx, dy) per step and lasts len steps.
    struct Walk {
        float x, y, dx, dy;
        int len;
    };
    // Level 1 starts one crack at the top edge; level 2 adds a second from the side and branches;
    // level 3 splits the block across.
    std::vector<Walk> walks = {{9, 0, -0.25f, 1, 7}};
    if (level >= 2) {
        walks.push_back({15, 10, -1, -0.3f, 7});
        // Begins where the first crack would end without jitter: from (9, 0), six moves of (-0.25,
        // 1) lead to (7.5, 6), which is pixel (7, 6). This makes it read as a branch.
        walks.push_back({7, 6, -1, 0.6f, 5});
    }
    if (level >= 3) {
        walks.push_back({0, 3, 1, 0.5f, 9});
        walks.push_back({6, 15, 0.3f, -1, 8});
        walks.push_back({10, 9, 0.7f, 1, 6});
        walks.push_back({3, 8, -0.4f, 1, 6});
    }
    for (const Walk& w : walks) {
        float x = w.x, y = w.y;
        for (int i = 0; i < w.len; ++i) {
            // Only the drawn position is clamped. The walk itself may leave the cell and come
            // back, and meanwhile it marks pixels along the border.
            const int ix = int(std::clamp(x, 0.0f, 15.0f)), iy = int(std::clamp(y, 0.0f, 15.0f));
            c.Set(ix, iy, line);
            // The light lip goes below the line only where nothing solid is yet. Lines are set
            // without such a check, so a crack heading down replaces the lip of its previous step.
            if (!c.IsSolid(ix, iy + 1)) c.Set(ix, iy + 1, lip);
            // Jitter of up to half a pixel on each axis roughens the line while the drift still
            // sets its direction.
            x += w.dx + rng.Range(-0.5f, 0.5f);
            y += w.dy + rng.Range(-0.5f, 0.5f);
        }
    }
    if (level >= 3) {  // chips knocked out of the surface
        for (auto [x, y] : {std::pair{4, 4}, {12, 5}, {10, 13}}) {
            c.Set(x, y, line);
            c.Set(x + 1, y, Hex(0x140c0c, 160));
            c.Set(x, y + 1, lip);
        }
    }
    return c;
}

}  // namespace

void PaintTiles(SpriteList& out) {
    for (ChapterArt ch : kChapters) {
        const ChapterPalette& p = PaletteOf(ch);
        for (int v = 0; v < 2; ++v) {
            // One string serves as seed and as stored name, so a tile's look depends on its name
            // and palette, not on the order in which tiles are painted.
            const std::string n = Name(p, "wall_" + std::to_string(v));
            out.Add(n, Wall(p, ch, v, n));
        }
        for (int v = 0; v < 3; ++v) {
            const std::string n = Name(p, "ground_" + std::to_string(v));
            out.Add(n, Ground(p, ch, v, n));
        }
        out.Add(Name(p, "start"), Start(p, Name(p, "start")));
        out.Add(Name(p, "exit"), Exit(p, Name(p, "exit")));
        out.Add(Name(p, "frame"), Frame(p, Name(p, "frame")));
        out.Add(Name(p, "back"), Back(p, Name(p, "back")));
        for (int v = 0; v < 2; ++v) {
            const std::string n = Name(p, "obstacle_" + std::to_string(v));
            out.Add(n, Obstacle(p, ch, v, n));
        }
        // Rows are picked by the numeric value of the chapter, so they must follow the enum's
        // order, and a new chapter needs its own row. nullptr marks an unused slot and must be
        // skipped before the name is built, because a std::string cannot be joined with a null
        // pointer.
        const char* specials[4][2] = {{"magma", nullptr}, {"ice", "flame"}, {"electric", "toxic"}, {"cursed", nullptr}};
        for (const char* kind : specials[size_t(ch)])
            if (kind) {
                const std::string n = Name(p, std::string("special_") + kind);
                out.Add(n, Special(p, ch, kind, n));
            }
    }
    // Cracks carry no chapter in their names; one set of three, crack_01 to crack_03, serves all
    // chapters.
    for (int level = 1; level <= 3; ++level) out.Add("crack_0" + std::to_string(level), Crack(level));
}

}  // namespace content::art
