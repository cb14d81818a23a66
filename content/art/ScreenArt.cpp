// Larger pictures composed from the sprites painted before them: character portraits, chapter
// and stage pictures for the lobby, story-piece and ending-card pictures for the diary, and the
// full-screen backdrops (portrait 9:16).
#include <cmath>
#include <string>

#include "content/art/ArtGroups.h"
#include "content/art/ArtRandom.h"
#include "content/art/ChapterPalette.h"
#include "content/art/Texture.h"

namespace content::art {
namespace {

const Color kInk = Hex(0x24161a);
const char* const kCharacters[4] = {"Mice", "Laila", "DrillGgabijo", "Ailey"};

// ---------------------------------------------------------------- portraits

Canvas Portrait(const SpriteList& out, int who, bool locked) {
    static const Color backs[4][2] = {{Hex(0x4a78c0), Hex(0x9ac0f0)}, {Hex(0xc8453a), Hex(0xf4a070)}, {Hex(0x2f7a70), Hex(0x8ad0be)}, {Hex(0xd09018), Hex(0xfff0a0)}};
    Canvas c(64, 64);
    VerticalGradient(c, 0, 64, backs[who][1], backs[who][0]);
    // a soft sun-burst behind the head
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            if (std::hypot(x - 32, y - 26) < 20 && BayerThreshold(x, y) < 0.5f) c.Set(x, y, Shade(c.Get(x, y), 0.15f));
    Canvas figure = out.Find(std::string(kCharacters[who]) + "_front_idle_0");
    Canvas big = Scaled(figure, 3);
    if (locked) {
        for (int y = 0; y < big.Height(); ++y)
            for (int x = 0; x < big.Width(); ++x)
                if (big.IsSolid(x, y)) big.Set(x, y, Hex(0x14101c));
    }
    c.Draw(big, 2, 8);
    if (locked) {  // a question mark on the silhouette
        const Color q = Hex(0xf4e8d0);
        c.FillRect(27, 18, 10, 3, q);
        c.FillRect(35, 20, 3, 8, q);
        c.FillRect(30, 27, 6, 3, q);
        c.FillRect(30, 29, 3, 5, q);
        c.FillRect(30, 37, 3, 3, q);
    }
    c.StrokeRect(0, 0, 64, 64, kInk);
    c.StrokeRect(1, 1, 62, 62, Hex(0xf4e8d0));
    return c;
}

// ---------------------------------------------------------------- chapter and stage pictures

const char* const kTileKinds[] = {"ground_0", "ground_1", "ground_2"};

/// A little cut through the chapter's rock: walls, ground, a dug tunnel winding up to the exit.
Canvas StageScene(const SpriteList& out, ChapterArt ch, int stageInChapter, uint64_t seed) {
    const ChapterPalette& p = PaletteOf(ch);
    const std::string pre = std::string("tile_") + p.key + "_";
    Canvas c(48, 48);
    ArtRandom rng(seed);
    const Canvas back = out.Find(pre + "back");
    const Canvas wall = out.Find(pre + "wall_0");
    const Canvas exit = out.Find(pre + "exit");
    int tunnelX = rng.Range(0, 3);
    const int exitX = rng.Range(0, 3);
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) {
            const Canvas* tile;
            Canvas ground = out.Find(pre + kTileKinds[rng.Range(0, 3)]);
            if (row == 0 && col == exitX)
                tile = &exit;
            else if (row == 0)
                tile = &wall;
            else if (col == tunnelX && row >= 1)
                tile = &back;
            else
                tile = rng.Chance(0.25f) ? &wall : &ground;
            c.Draw(*tile, col * 16, row * 16);
            (void)ground;
        }
    if (stageInChapter == 4) {  // the chase stage: the chaser's crest at the bottom
        const Canvas strip = out.Find(std::string("tracer_") + p.key + "_strip");
        for (int x = 0; x < 48; x += strip.Width()) c.Draw(strip, x, 48 - 18);
    }
    // the floor number as pips along the bottom edge
    for (int i = 0; i < stageInChapter; ++i) {
        c.FillRect(3 + i * 5, 43, 3, 3, Hex(0xfff4d8));
        c.StrokeRect(2 + i * 5, 42, 5, 5, kInk);
    }
    c.StrokeRect(0, 0, 48, 48, kInk);
    return c;
}

Canvas ChapterIcon(const SpriteList& out, int chapter) {
    Canvas c(48, 48);
    if (chapter == 0) {  // prologue: the little burrow under the grass
        VerticalGradient(c, 0, 16, Hex(0x8ad0f0), Hex(0xd8f0ff));
        c.FillRect(0, 14, 48, 4, Hex(0x4aa84a));
        VerticalGradient(c, 18, 48, Hex(0x8c7054), Hex(0x4e3c2c));
        c.FillEllipse(24, 34, 10, 7, Hex(0x2a1e18));
        Canvas mouse = out.Find("Mice_front_idle_0");
        c.Draw(mouse, 14, 22);
    } else {
        const ChapterArt ch = kChapters[size_t(chapter - 1)];
        const ChapterPalette& p = PaletteOf(ch);
        VerticalGradient(c, 0, 48, p.wall[1], p.ink);
        switch (ch) {
            case ChapterArt::Volcano:
                c.FillTriangle(4, 44, 44, 44, 24, 10, p.wall[2]);
                c.FillTriangle(24, 44, 44, 44, 24, 10, p.wall[1]);
                c.FillRect(20, 10, 9, 3, p.accent[1]);
                c.ThickLine(24, 12, 20, 30, 2.5f, p.accent[1]);
                c.ThickLine(25, 12, 30, 26, 2, p.accent[0]);
                c.FillCircle(22, 6, 3, Hex(0x8a8090));
                c.FillCircle(27, 3, 2.5f, Hex(0x6a6070));
                break;
            case ChapterArt::Crystal: {
                const Canvas cl = Scaled(out.Find("tile_crystal_obstacle_0"), 2);
                c.Draw(cl, 8, 12);
                break;
            }
            case ChapterArt::Lab: {
                const Canvas flask = Scaled(out.Find("item_sticky_liquid"), 2);
                c.Draw(flask, 8, 8);
                break;
            }
            case ChapterArt::Rubble: {
                const Canvas brick = Scaled(out.Find("item_broken_brick"), 2);
                const Canvas slab = Scaled(out.Find("tile_rubble_obstacle_0"), 2);
                c.Draw(slab, 8, 14);
                c.Draw(brick, 4, 2);
                break;
            }
        }
    }
    c.SoftOutline(kInk, 0.8f);
    c.StrokeRect(0, 0, 48, 48, kInk);
    c.StrokeRect(1, 1, 46, 46, Hex(0xf4e8d0, 160));
    return c;
}

// ---------------------------------------------------------------- story pieces and ending cards

Canvas PieceIcon(const std::string& kind) {
    Canvas c(32, 32);
    const Color paper = Hex(0xf4ecd8), paperD = Hex(0xd8c8a8), text = Hex(0x8a7a6a);
    if (kind == "article") {  // a clipped newspaper column
        c.FillRect(4, 3, 24, 26, paper);
        c.FillRect(6, 5, 20, 4, Hex(0x3a3030));
        for (int y = 11; y < 27; y += 3) {
            c.Line(6, y, 15, y, text);
            c.Line(17, y, 25, y, text);
        }
        c.FillRect(17, 11, 9, 7, Hex(0xa0a8b0));
    } else if (kind == "photo") {
        c.FillRect(3, 5, 26, 22, paper);
        c.FillRect(5, 7, 22, 15, Hex(0x8ab0d0));
        c.FillRect(5, 17, 22, 5, Hex(0x6aa050));
        c.FillCircle(22, 10, 2.5f, Hex(0xfff0a0));
        c.FillCircle(12, 15, 2.5f, Hex(0x5a4030));
        c.FillRect(10, 17, 5, 5, Hex(0x5a4030));
        c.Line(3, 5, 28, 5, Hex(0xffffff));
    } else if (kind == "note") {  // a folded note pinned up
        c.FillTriangle(5, 4, 27, 6, 25, 28, Hex(0xfff2a0));
        c.FillTriangle(5, 4, 25, 28, 6, 27, Hex(0xffe680));
        for (int y = 10; y < 25; y += 4) c.Line(8, y, 22, y + 1, text);
        c.FillCircle(15, 5, 2, Hex(0xd04a3a));
    } else if (kind == "phrase") {  // a speech balloon with quote marks
        c.FillEllipse(16, 14, 13, 10, Hex(0xffffff));
        c.FillTriangle(9, 20, 15, 22, 7, 29, Hex(0xffffff));
        c.FillRect(10, 10, 3, 4, kInk);
        c.FillRect(15, 10, 3, 4, kInk);
        c.Set(12, 14, kInk);
        c.Set(17, 14, kInk);
    } else {  // item: a small wrapped parcel
        c.FillRect(5, 10, 22, 18, Hex(0xa06a3e));
        c.FillRect(5, 10, 22, 4, Hex(0xc0884e));
        c.FillRect(14, 10, 4, 18, Hex(0xd04a3a));
        c.FillEllipse(12, 8, 4, 3, Hex(0xd04a3a));
        c.FillEllipse(20, 8, 4, 3, Hex(0xd04a3a));
    }
    (void)paperD;
    c.RimShade(0.12f, -0.2f);
    c.SoftOutline(kInk, 0.8f);
    return c;
}

Canvas EndingCard(const SpriteList& out, int who, bool collected) {
    Canvas c(48, 64);
    const Color frame = collected ? Hex(0xd8a830) : Hex(0x5a5462), frameL = collected ? Hex(0xfff0a0) : Hex(0x8a8494);
    c.FillRect(1, 0, 46, 64, kInk);
    c.FillRect(0, 1, 48, 62, kInk);
    c.FillRect(2, 2, 44, 60, frame);
    c.Line(3, 2, 44, 2, frameL);
    if (collected) {
        Canvas portrait = out.Find(std::string("portrait_") + kCharacters[who]);
        // the portrait's middle 40 x 44, framed
        for (int y = 0; y < 44; ++y)
            for (int x = 0; x < 40; ++x) c.Set(4 + x, 4 + y, portrait.Get(12 + x, 8 + y));
        c.FillRect(4, 50, 40, 10, Hex(0xf4ecd8));
        for (int i = 0; i < 3; ++i) {  // three little stars
            const Canvas star = out.Find("ui_icon_star");
            c.Draw(star, 2 + i * 14 + 1, 48);
        }
    } else {
        c.FillRect(4, 4, 40, 56, Hex(0x3a3444));
        for (int y = 4; y < 60; ++y)
            for (int x = 4; x < 44; ++x)
                if ((x + y) % 6 == 0) c.Set(x, y, Hex(0x4a4456));
        const Canvas lock = Scaled(out.Find("ui_icon_lock"), 2);
        c.Draw(lock, 8, 16);
    }
    return c;
}

// ---------------------------------------------------------------- backdrops (90 x 160)

/// The whole journey in one picture: sky and grass at the top, then the four chapters' rock in
/// the order the character climbs through them, bottom to top.
Canvas TitleBackdrop(const SpriteList& out) {
    Canvas c(90, 160);
    VerticalGradient(c, 0, 34, Hex(0x7ac8f0), Hex(0xe0f4ff));
    c.FillCircle(70, 14, 7, Hex(0xfff4c0));
    c.FillCircle(70, 14, 5, Hex(0xffffff));
    for (int x = 0; x < 90; ++x) {
        c.Set(x, 32 - (x * 7 % 3 == 0), Hex(0x4aa84a));
    }
    c.FillRect(0, 33, 90, 3, Hex(0x4aa84a));
    const ChapterArt bands[4] = {ChapterArt::Rubble, ChapterArt::Lab, ChapterArt::Crystal, ChapterArt::Volcano};
    for (int b = 0; b < 4; ++b) {
        const ChapterPalette& p = PaletteOf(bands[b]);
        const Canvas ground = out.Find(std::string("tile_") + p.key + "_ground_0");
        const Canvas wall = out.Find(std::string("tile_") + p.key + "_wall_0");
        for (int y = 36 + b * 31; y < 36 + (b + 1) * 31 && y < 160; ++y)
            for (int x = 0; x < 90; ++x) {
                const bool rock = TilingNoise(x, y, 48, 90u + b) > 0.58f;
                c.Set(x, y, (rock ? wall : ground).Get(x % 16, y % 16));
            }
    }
    // the dug tunnel winding up from the bottom, with the mouse in it looking up
    int x = 44;
    for (int y = 158; y > 36; --y) {
        x += (y % 9 == 0) ? ((y / 9) % 2 ? 3 : -3) : 0;
        for (int dx = -3; dx <= 3; ++dx) c.Set(x + dx, y, Mix(c.Get(x + dx, y), Hex(0x140c10), 0.75f));
    }
    for (int y = 36; y < 90; ++y)  // light falling down the shaft
        for (int dx = -2; dx <= 2; ++dx)
            if (BayerThreshold(x + dx, y) < 0.6f - (y - 36) / 90.0f) c.Set(44 + dx, y, Hex(0xfff4d8, 200));
    const Canvas mouse = out.Find("Mice_back_idle_0");
    c.Draw(mouse, 34, 138);
    return c;
}

// A cosy burrow: earth walls, a plank floor, a warm light. The lobby's own has the lantern
// hanging in the middle; the character's room behind the upgrade and bag screens (whose panels
// fill the middle) has none, and its light takes the colour of the character's portrait.
Canvas BurrowBackdrop(Color light, bool lantern) {
    Canvas c(90, 160);
    const Color ramp[3] = {Hex(0x3a2a20), Hex(0x4e3a2c), Hex(0x5e4634)};
    for (int y = 0; y < 160; ++y)
        for (int x = 0; x < 90; ++x) c.Set(x, y, RampDither(ramp, TilingNoise(x, y, 48, 7u), x, y));
    for (int y = 0; y < 160; ++y)
        for (int x = 0; x < 90; ++x) {
            const float d = std::hypot(x - 45, (y - 60) * 0.8f);
            if (d < 46) c.Set(x, y, Mix(c.Get(x, y), light, (46 - d) / 46 * 0.35f * (BayerThreshold(x, y) < 0.85f)));
        }
    c.FillRect(0, 128, 90, 32, Hex(0x8a5a34));
    for (int y = 128; y < 160; y += 6) c.Line(0, y, 89, y, Hex(0x5a3820));
    c.FillRect(0, 128, 90, 1, Hex(0xb07a44));
    if (lantern) {
        c.Line(45, 0, 45, 40, Hex(0x2a1a10));
        c.FillRect(41, 41, 9, 12, Hex(0xffd870));
        c.FillRect(43, 43, 3, 7, Hex(0xfff6d0));
        c.StrokeRect(40, 40, 11, 14, Hex(0x2a1a10));
    }
    // a peek of daylight through a crack in the ceiling
    c.FillTriangle(70, 0, 78, 0, 74, 8, Hex(0xfff4d8, 200));
    return c;
}

Canvas LobbyBackdrop() { return BurrowBackdrop(Hex(0xffb060), true); }

Canvas LoadingBackdrop() {
    Canvas c(90, 160);
    VerticalGradient(c, 0, 160, Hex(0x1a1420), Hex(0x0a080e));
    ArtRandom rng(uint64_t(160));
    for (int i = 0; i < 40; ++i) {  // glints of ore in the dark
        const int x = rng.Range(0, 90), y = rng.Range(0, 160);
        c.Set(x, y, i % 3 ? Hex(0x5a4c60) : Hex(0xf4c070));
    }
    return c;
}

}  // namespace

void PaintScreens(SpriteList& out) {
    for (int who = 0; who < 4; ++who) {
        out.Add(std::string("portrait_") + kCharacters[who], Portrait(out, who, false));
        out.Add(std::string("portrait_") + kCharacters[who] + "_locked", Portrait(out, who, true));
    }
    const char* chapterKeys[5] = {"prologue", "volcano", "crystal", "lab", "rubble"};
    for (int ch = 0; ch < 5; ++ch) out.Add(std::string("chapter_") + chapterKeys[ch], ChapterIcon(out, ch));
    for (int stage = 1; stage <= 16; ++stage) {
        const std::string name = std::string("stage_") + (stage < 10 ? "0" : "") + std::to_string(stage);
        out.Add(name, StageScene(out, kChapters[size_t((stage - 1) / 4)], (stage - 1) % 4 + 1, ArtRandom::HashName(name)));
    }
    for (const char* kind : {"article", "photo", "note", "phrase", "item"}) out.Add(std::string("piece_") + kind, PieceIcon(kind));
    for (int who = 0; who < 4; ++who) out.Add(std::string("card_") + kCharacters[who], EndingCard(out, who, true));
    out.Add("card_locked", EndingCard(out, 0, false));
    out.Add("bg_title", TitleBackdrop(out));
    out.Add("bg_lobby", LobbyBackdrop());
    // The light of each room: the portraits' backdrop colours.
    const Color roomLight[4] = {Hex(0x7aa8e0), Hex(0xf08a6a), Hex(0x5ac0a0), Hex(0xf0c850)};
    for (int who = 0; who < 4; ++who) out.Add(std::string("bg_room_") + kCharacters[who], BurrowBackdrop(roomLight[who], false));
    out.Add("bg_loading", LoadingBackdrop());
}

}  // namespace content::art
