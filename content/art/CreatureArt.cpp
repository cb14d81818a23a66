// Two creatures per chapter, seen from the side and facing right (the game mirrors them for
// left). Each has the frames of the creature action machine: idle, move, attack, hurt, die.
// A creature is painted by one function from a small pose; hurt and die frames are derived
// from it the same way for all of them, so they read alike across the game.
#include <cmath>
#include <functional>
#include <string>

#include "content/art/ArtGroups.h"
#include "content/art/ChapterPalette.h"

namespace content::art {
namespace {

// The defaults describe a creature standing still, so a caller sets just the fields that differ.
// Rows grow downwards, which is why a positive bob lowers the body. Step is a phase in a
// four-frame loop; painters turn it into leg, wing or hem offsets that match up again when 3 goes
// back to 0.
struct CreaturePose {
    int bob = 0;     ///< body moved down
    int step = 0;    ///< walk / flap phase 0..3
    int attack = 0;  ///< 0 none, 1 wind-up, 2 strike, 3 follow-through
    bool squint = false;
};

using Painter = std::function<void(Canvas&, const CreaturePose&)>;

// The name becomes the middle of the sprite names and ink is the outline colour. Painters place
// shapes at absolute pixel positions, so width and height have to suit the coordinates inside
// paint; changing the size alone does not scale the creature.
struct CreatureDef {
    const char* name;
    int width, height;
    Color ink;
    Painter paint;
};

// Used as step * kPi / 2, a quarter turn per frame: the sine runs through about 0, 1, 0, -1 for
// steps 0 to 3, which gives a sway that loops.
constexpr float kPi = 3.14159265f;

// Paints one body part on a canvas of its own, the same size as the figure so coordinates carry
// over unchanged. RimShade and any Tint or Dither inside draw therefore work on this part alone
// and not on what is already in fig. The order of Part calls is the depth order: later parts cover
// earlier ones. draw runs before Part returns, so lambdas may capture locals by reference.
void Part(Canvas& fig, const std::function<void(Canvas&)>& draw, float light = 0.22f, float dark = -0.3f) {
    Canvas p(fig.Width(), fig.Height());
    draw(p);
    p.RimShade(light, dark);
    fig.Draw(p);
}

// (x, y) is the top left of a 2x2 open eye: iris and its lighter glint above, two ink pixels
// below. The shut eye is a slanted three-pixel stroke that also reaches one column left of x. Call
// it after the head's Part, or the head would cover it.
void Eye(Canvas& c, int x, int y, Color iris, bool squint, Color ink) {
    if (squint) {
        c.Set(x - 1, y + 1, ink);
        c.Set(x, y + 1, ink);
        c.Set(x + 1, y, ink);
        return;
    }
    c.Set(x, y, iris);
    c.Set(x, y + 1, ink);
    c.Set(x + 1, y + 1, ink);
    c.Set(x + 1, y, Shade(iris, 0.5f));
}

// ---------------------------------------------------------------- volcano

void LavaLizard(Canvas& c, const CreaturePose& p) {
    const Color d = Hex(0x8a2a1a), m = Hex(0xc84a24), li = Hex(0xe87a3a), belly = Hex(0xffc24a), ink = Hex(0x2a0e0e);
    // Strike pushes the body 2 pixels forward and wind-up pulls it 1 back. The head takes the full
    // amount and the body ellipse half, so the neck seems to stretch.
    const int lunge = p.attack == 2 ? 2 : (p.attack == 1 ? -1 : 0);
    const float sway = std::sin(p.step * kPi / 2) * 1.2f;
    const float by = 9.0f + p.bob;
    // legs (far pair darker), alternating
    const int legA = (p.step == 0) ? 1 : (p.step == 2 ? -1 : 0);
    // The two legs of a pair move in opposite directions. At step 0 the far legs stand at columns
    // 7 and 11, drawn together, while the near pair further down is spread to 6 and 14; at step 2
    // this reverses.
    for (int i = 0; i < 2; ++i) {
        const float lx = 6.0f + i * 6.0f + (i == 0 ? legA : -legA);
        Part(c, [&](Canvas& k) { k.FillRect(int(lx), int(by + 2), 2, 3, Shade(d, -0.2f)); });
    }
    Part(c, [&](Canvas& k) {  // tail
        // The tail's root stays fixed to the body while both later points share the same sway, so
        // the tail bends at the root and its two segments never come apart.
        k.ThickLine(5, by, 1, by - 2 + sway, 2.4f, m);
        k.ThickLine(1, by - 2 + sway, 0, by - 4 + sway, 1.4f, m);
    });
    Part(c, [&](Canvas& k) {  // body and head
        k.FillEllipse(9.5f + lunge * 0.5f, by, 5.5f, 2.8f, m);
        k.FillEllipse(15.0f + lunge, by - 1.2f, 3.2f, 2.3f, m);
        // With by at 9 the limit is int(10.5), so rows 10 and below take the belly colour. The
        // limit follows by, which keeps the band in place when the body bobs.
        k.Tint(belly, [&](int, int y) { return y >= int(by + 1.5f); });
        // lunge / 2 is integer division: the strike moves the spines by 1, but the wind-up's -1 /
        // 2 truncates to 0 and leaves them where they are.
        for (int x = 6; x < 14; x += 3) k.Set(x + lunge / 2, int(by - 2), li);  // back spines
    });
    for (int i = 0; i < 2; ++i) {
        const float lx = 7.5f + i * 6.0f + (i == 0 ? -legA : legA);
        Part(c, [&](Canvas& k) { k.FillRect(int(lx), int(by + 2), 2, 3, m); k.Set(int(lx) + 2, int(by + 4), m); });
    }
    Eye(c, int(15.5f + lunge), int(by - 3), Hex(0xffe060), p.squint, ink);
    if (p.attack == 2) {  // open mouth and a puff of flame
        // With lunge at 2 these two mouth pixels land on columns 19 and 18, the right edge of the
        // 20-wide canvas, where the flame is centred.
        c.Set(18 + lunge - 1, int(by), ink);
        c.Set(18 + lunge - 2, int(by), ink);
        c.FillCircle(19.5f, by - 1, 1.5f, Hex(0xffd35a));
        c.Set(19, int(by - 1), Hex(0xfff6c0));
    }
}

void MagmaGolem(Canvas& c, const CreaturePose& p) {
    const Color d = Hex(0x2e2228), m = Hex(0x4a3a40), li = Hex(0x6e5a5c), glow = Hex(0xff7a1a), hot = Hex(0xffd35a);
    const float by = 11.0f + p.bob;
    // Each leg lifts on one odd step, left on 1 and right on 3, so both feet are down on steps 0
    // and 2.
    const int stepL = p.step == 1 ? -1 : 0, stepR = p.step == 3 ? -1 : 0;
    Part(c, [&](Canvas& k) {  // legs
        // The top moves up by as much as the height grows, so the foot stays on the same row. With
        // by at 11 the leg covers rows 15 to 19 at rest and 14 to 19 when stepL is -1.
        k.FillRect(6, int(by + 4 + stepL), 3, 5 - stepL, d);
        k.FillRect(11, int(by + 4 + stepR), 3, 5 - stepR, d);
    });
    // far arm
    Part(c, [&](Canvas& k) { k.FillEllipse(4.5f, by + 1, 2, 3.5f, d); });
    Part(c, [&](Canvas& k) {  // boulder body with a head boulder
        k.FillEllipse(10, by, 6.5f, 5.5f, m);
        k.FillEllipse(11, by - 5.5f, 3.8f, 3.2f, m);
        k.Dither(5, int(by) + 1, 11, 4, Shade(m, -0.15f));
    });
    // glowing seams and eyes
    c.Line(8, int(by - 2), 10, int(by + 1), glow);
    c.Line(10, int(by + 1), 13, int(by + 2), glow);
    c.Set(10, int(by + 1), hot);
    const bool shut = p.squint;
    c.FillRect(11, int(by - 6), 2, 1, shut ? d : hot);
    c.FillRect(14, int(by - 6), 1, 1, shut ? d : hot);
    // near arm: hangs, raises, slams
    const float ax = p.attack == 2 ? 17.0f : (p.attack == 1 ? 14.0f : 14.5f);
    // With by at 11 the fist sits at row 12 at rest, rises to 5 for the wind-up and comes down to
    // 15 on the strike. On odd walking steps it drops one more pixel.
    const float ay = p.attack == 1 ? by - 6 : (p.attack == 2 ? by + 4 : by + 1 + (p.step & 1));
    Part(c, [&](Canvas& k) {
        // The shoulder end is fixed relative to the body and just the fist end moves. The circle
        // drawn afterwards hides the end of the arm line.
        k.ThickLine(12, by - 2, ax, ay, 3.0f, li);
        k.FillCircle(ax, ay + 0.5f, 2.3f, li);
    });
    if (p.attack == 2) {
        c.Set(19, int(by + 6), hot);
        c.Set(15, int(by + 7), glow);
        c.Set(18, int(by + 4), glow);
    }
}

// ---------------------------------------------------------------- crystal cave

void IceBat(Canvas& c, const CreaturePose& p) {
    const Color d = Hex(0x3a4a8a), m = Hex(0x5a74c0), li = Hex(0x9ac0f0), mem = Hex(0x7ad0f0), ink = Hex(0x10143a);
    // Height of the wing tips relative to the body for each step: up, passing, down, passing. The
    // & 3 at the lookup keeps the index inside these four entries.
    static constexpr float wingY[4] = {-4, -1, 3, -1};
    const float dive = p.attack == 2 ? 2.0f : 0.0f;
    // On the strike the body drops 2 pixels here and moves 2 forward through cx. Wings, ears, eyes
    // and teeth are all placed from cx and by, so they follow without adjustments of their own.
    const float by = 8.0f + p.bob + dive;
    const float cx = 8.0f + (p.attack == 2 ? 2 : 0);
    const float wy = by + wingY[p.step & 3];
    Part(c, [&](Canvas& k) {  // far wing
        // Two corners stay at the body and the outer one uses wy, so the wing flaps from its root.
        // It is drawn before the body to lie behind it.
        k.FillTriangle(cx - 1, by - 1, cx - 7, wy - 1, cx - 3, by + 2, Shade(mem, -0.3f));
    });
    Part(c, [&](Canvas& k) {
        k.FillEllipse(cx, by, 3.2f, 3.0f, m);
        k.FillTriangle(cx - 2.5f, by - 2, cx - 0.5f, by - 2, cx - 2.2f, by - 5.5f, m);  // ears
        k.FillTriangle(cx + 0.5f, by - 2, cx + 2.5f, by - 2, cx + 2.2f, by - 5.5f, m);
        k.FillEllipse(cx + 0.5f, by + 1.5f, 2.0f, 1.4f, li);
    });
    Part(
        c, [&](Canvas& k) {  // near wing with its finger bones
            k.FillTriangle(cx + 1, by - 1, cx + 8, wy - 1, cx + 3, by + 2, mem);
            k.FillTriangle(cx + 4, by, cx + 8, wy - 1, cx + 7, wy + 2.5f, mem);
            // The bone is drawn inside the wing's Part, after the membrane, so it stays visible
            // and is shaded with the wing.
            k.Line(int(cx + 1), int(by - 1), int(cx + 8), int(wy - 1), d);
        },
        0.3f, -0.2f);
    Eye(c, int(cx) - 1, int(by - 1), Hex(0xff5a7a), p.squint, ink);
    Eye(c, int(cx) + 1, int(by - 1), Hex(0xff5a7a), p.squint, ink);
    if (p.attack >= 2) {
        c.Set(int(cx) - 1, int(by + 2), Hex(0xffffff));
        c.Set(int(cx) + 1, int(by + 2), Hex(0xffffff));
    }
}

void Yeti(Canvas& c, const CreaturePose& p) {
    const Color fur = Hex(0xe8f0f8), furD = Hex(0xa8b8d0), face = Hex(0x5a7ab0), ink = Hex(0x141a34);
    const float by = 11.0f + p.bob;
    const int legA = p.step == 1 ? -1 : 0, legB = p.step == 3 ? -1 : 0;
    Part(c, [&](Canvas& k) {
        // Same stepping as the golem's legs: the top rises and the height grows by one pixel,
        // which keeps the foot on its row.
        k.FillRect(6, int(by + 4 + legA), 3, 5 - legA, furD);
        k.FillRect(11, int(by + 4 + legB), 3, 5 - legB, furD);
    });
    Part(c, [&](Canvas& k) { k.FillEllipse(5, by + 1, 2, 3.5f, furD); });
    Part(
        c, [&](Canvas& k) {
            k.FillEllipse(10, by, 6, 5.5f, fur);
            k.FillEllipse(11.5f, by - 5, 4, 3.6f, fur);
            // Every second column from 5 to 15 gets a darker pixel at the lower edge of the body,
            // which breaks up the smooth curve of the ellipse.
            for (int x = 5; x < 16; x += 2) k.Set(x, int(by + 5), furD);  // shaggy hem
        },
        0.15f, -0.25f);
    Part(c, [&](Canvas& k) { k.FillEllipse(13.0f, by - 4.5f, 2.6f, 2.0f, face); });
    Eye(c, 13, int(by - 6), Hex(0xffe070), p.squint, ink);
    c.Set(15, int(by - 6), ink);
    c.Line(12, int(by - 3), 15, int(by - 3), p.attack == 2 ? Hex(0x8a1a2a) : ink);
    if (p.attack == 2) c.Set(14, int(by - 2), Hex(0xffffff));
    const float ax = p.attack == 1 ? 12.0f : (p.attack == 2 ? 18.0f : 15.0f);
    // With by at 11 the paw is at row 13 at rest, 3 when raised and 12 on the strike, while the
    // shoulder stays where it is.
    const float ay = p.attack == 1 ? by - 8 : (p.attack == 2 ? by + 1 : by + 2 + (p.step & 1));
    Part(
        c, [&](Canvas& k) { k.ThickLine(12, by - 1, ax, ay, 3.0f, fur); k.FillCircle(ax, ay, 2.0f, fur); }, 0.15f, -0.25f);
    // The claws come after the arm so the paw does not cover them. i == 1 pushes the middle claw
    // one column further out, so the three form a small arc.
    if (p.attack >= 2)
        for (int i = 0; i < 3; ++i) c.Set(int(ax) + 1 + (i == 1), int(ay) - 1 + i, Hex(0x606a80));
}

// ---------------------------------------------------------------- laboratory

void Slime(Canvas& c, const CreaturePose& p) {
    const Color d = Hex(0x2e8a3a), m = Hex(0x5acc4a), li = Hex(0xb0f070), ink = Hex(0x0e2a12);
    static constexpr float squash[4] = {0.0f, 0.6f, 0.0f, -0.5f};
    // Positive s flattens the body and negative s stretches it. An attack overrides the walking
    // value: fully flat to gather, then fully stretched to spring.
    float s = squash[p.step & 3];
    if (p.attack == 1) s = 1.0f;
    if (p.attack == 2) s = -1.0f;
    // Width and height change in opposite directions, so the body seems to keep its volume.
    // Wind-up gives radii of 7.2 by 3.5; the strike gives 6.3 by 5.5, including the extra 1.5 of
    // reach.
    const float rx = 6.0f + s * 1.2f + (p.attack == 2 ? 1.5f : 0), ry = 4.5f - s * 1.0f;
    const float cx = 8.0f + (p.attack == 2 ? 1.5f : 0), base = 15.5f;
    Part(
        c, [&](Canvas& k) {
            // The centre is base - ry, so the bottom edge stays at base however tall the body is.
            // Placing it by a fixed centre would lift or sink the slime as it squashes.
            k.FillEllipse(cx, base - ry, rx, ry, WithAlpha(m, 235));
            k.FillRect(int(cx - rx), int(base - 1.5f), int(rx * 2), 1, WithAlpha(d, 235));
            k.Set(int(cx + rx) - 1, int(base), WithAlpha(d, 200));  // a drip
        },
        0.3f, -0.25f);
    // The highlight is placed by fractions of rx and ry, so it stays on the upper left of the body
    // in every squash state. The face below likewise follows ry.
    c.FillRect(int(cx - rx * 0.5f), int(base - ry * 1.6f), 2, 1, li);
    c.Set(int(cx - rx * 0.5f) - 1, int(base - ry * 1.4f), li);
    Eye(c, int(cx + 1), int(base - ry - 1), Hex(0xffffff), p.squint, ink);
    Eye(c, int(cx + 4), int(base - ry - 1), Hex(0xffffff), p.squint, ink);
    c.Set(int(cx) + 2, int(base - ry + 2), ink);
    c.Set(int(cx) + 3, int(base - ry + 2), ink);
}

void Konyangkkiri(Canvas& c, const CreaturePose& p) {
    // The lab's cat-elephant: a cat's body, an elephant's ears, trunk and tusks.
    const Color d = Hex(0x6a6482), m = Hex(0x948ab0), li = Hex(0xc0b8d8), pink = Hex(0xf0a0b8), ink = Hex(0x1c1828);
    const float by = 10.0f + p.bob;
    const int legA = (p.step == 0) ? 1 : (p.step == 2 ? -1 : 0);
    // The sign of legA flips between the two legs, so a pair opens and closes. The near pair drawn
    // after the body uses the opposite signs.
    for (int i = 0; i < 2; ++i) Part(c, [&](Canvas& k) { k.FillRect(5 + i * 6 + (i ? -legA : legA), int(by + 2), 2, 4, d); });
    Part(c, [&](Canvas& k) {  // tail curling up
        k.Line(3, int(by), 1, int(by - 3), m);
        k.Line(1, int(by - 3), 2, int(by - 5 + (p.step & 1)), m);
    });
    Part(c, [&](Canvas& k) { k.FillEllipse(8.5f, by, 5.5f, 3.2f, m); k.Dither(5, int(by) - 2, 7, 2, Shade(m, -0.12f)); });
    for (int i = 0; i < 2; ++i) Part(c, [&](Canvas& k) { k.FillRect(6 + i * 6 + (i ? legA : -legA), int(by + 2), 2, 4, m); });
    // Everything on the head is placed from hx and hy, so the strike's one-pixel push moves ears,
    // trunk, tusk and eye together.
    const float hx = 15.0f + (p.attack == 2 ? 1 : 0), hy = by - 3.5f;
    Part(c, [&](Canvas& k) {  // big floppy ear behind the head
        k.FillEllipse(hx - 2.5f, hy + 0.5f, 2.5f, 3.2f, d);
        k.FillEllipse(hx - 2.3f, hy + 0.7f, 1.4f, 2.0f, pink);
    });
    Part(c, [&](Canvas& k) {
        k.FillEllipse(hx, hy, 3.3f, 3.0f, m);
        k.FillTriangle(hx - 1.5f, hy - 2, hx + 0.5f, hy - 2, hx - 1, hy - 5, m);  // cat ears on top
        k.FillTriangle(hx + 1, hy - 2, hx + 3, hy - 2, hx + 2.5f, hy - 5, m);
        // trunk: hangs, curls up, whips forward
        if (p.attack == 2)
            k.ThickLine(hx + 2, hy + 1, hx + 5, hy - 0.5f, 1.8f, m);
        else if (p.attack == 1) {
            // In all three cases the trunk starts at the same point on the face and just its tip
            // moves. With hy at 6.5 the tip is at row 4.5 here, against 10.5 when it hangs at step
            // 0.
            k.ThickLine(hx + 2, hy + 1, hx + 3.5f, hy - 2, 1.8f, m);
        } else
            k.ThickLine(hx + 2, hy + 1, hx + 3, hy + 4 + (p.step & 1) * 0.5f, 1.8f, m);
    });
    c.Set(int(hx) + 2, int(hy) - 4, pink);
    // Drawn after the head's Part, which includes the trunk, so the tusk is not covered by it.
    c.Line(int(hx) + 1, int(hy) + 2, int(hx) + 2, int(hy) + 3, Hex(0xfff8e8));  // tusk
    Eye(c, int(hx), int(hy) - 1, Hex(0x7ae070), p.squint, ink);
    c.Set(int(hx) - 2, int(hy) + 1, li);
}

// ---------------------------------------------------------------- debris pile

void GroundWasp(Canvas& c, const CreaturePose& p) {
    const Color y = Hex(0xf2c030), yd = Hex(0xb08018), blk = Hex(0x2a2018), wing = Hex(0xd8f0ff, 170), ink = Hex(0x160f0a);
    const float by = 8.0f + p.bob + ((p.step & 1) ? -1 : 0);
    // One value drives the whole sting: a positive one lowers the abdomen and lengthens the
    // stinger, and the wind-up's -1 draws both back.
    const float sting = p.attack == 2 ? 2.5f : (p.attack == 1 ? -1.0f : 0.0f);
    Part(
        c, [&](Canvas& k) {  // wings buzzing
            // by is already one pixel higher on odd steps, so the wings travel further than the
            // two offsets suggest: row 4.5 on even steps and row 2 on odd ones.
            const float wy = (p.step & 1) ? by - 5 : by - 3.5f;
            k.FillEllipse(8, wy, 2.2f, 3.0f, wing);
            k.FillEllipse(10.5f, wy + 0.5f, 1.8f, 2.6f, wing);
        },
        0.2f, -0.05f);
    Part(c, [&](Canvas& k) {
        // abdomen tips down and forward to sting
        const float ax = 5.0f - sting * 0.3f, ay = by + 1 + sting * 0.6f;
        k.FillEllipse(ax, ay, 3.6f, 2.6f, y);
        // The stripes must be tinted before the stinger, thorax and head are drawn, or those would
        // be striped too. They depend on the canvas column, so they stay put while the abdomen
        // slides underneath.
        k.Tint(blk, [&](int x, int) { return (x % 3) == 0; });
        k.FillTriangle(ax - 3.5f, ay - 0.5f, ax - 3.5f, ay + 1.0f, ax - 5.5f - sting, ay + 1.5f + sting, blk);
        k.FillEllipse(10, by, 2.4f, 2.0f, yd);
        k.FillCircle(13.5f, by - 0.5f, 2.2f, y);
    });
    c.Line(12, int(by + 2), 11, int(by + 4), blk);
    // The extra pixel on odd steps cancels the body's lift, so this leg's lower end stays on row
    // 12 while the body hovers up and down.
    c.Line(10, int(by + 2), 9, int(by + 4 + (p.step & 1)), blk);
    c.Line(14, int(by - 2), 15, int(by - 5), blk);  // antenna
    Eye(c, 14, int(by - 1), Hex(0x2a1a10), p.squint, ink);
    c.Set(15, int(by - 1), Hex(0xfff8e0));
}

void Ghost(Canvas& c, const CreaturePose& p) {
    const Color body = Hex(0xe8e4ff, 215), shade = Hex(0xa89ad8, 215), ink = Hex(0x2a1c48);
    const float lean = p.attack == 2 ? 2.0f : (p.attack == 1 ? -1.0f : 0.0f);
    const float by = 6.5f + p.bob + std::sin(p.step * kPi / 2) * 0.8f;
    Part(
        c, [&](Canvas& k) {
            k.FillEllipse(8 + lean, by, 5.5f, 5.0f, body);
            k.FillRect(int(2.5f + lean), int(by), 11, 5, body);
            // wavy hem that ripples with the step
            for (int x = 0; x < 11; ++x) {
                // Two long columns alternate with two short ones, and each step moves the pattern
                // one column to the left. It has a period of 4, the same as step, so the ripple
                // loops without a jump.
                const int wave = ((x + p.step) % 4 < 2) ? 1 : 0;
                for (int yy = 0; yy < wave + 1; ++yy) k.Set(int(2.5f + lean) + x, int(by) + 5 + yy, body);
            }
            k.Dither(int(2.5f + lean), int(by) + 3, 11, 3, shade, 1);
        },
        0.15f, -0.2f);
    // The face is drawn in opaque ink after the translucent body and shifts with the lean. These
    // wide hollow eyes are painted here instead of with Eye, so squint needs its own branch.
    const int ex = int(8 + lean);
    if (p.squint) {
        c.Line(ex, int(by - 1), ex + 1, int(by - 1), ink);
        c.Line(ex + 3, int(by - 1), ex + 4, int(by - 1), ink);
    } else {
        c.FillRect(ex, int(by - 2), 2, 2, ink);
        c.FillRect(ex + 3, int(by - 2), 2, 2, ink);
    }
    if (p.attack == 2)
        c.FillEllipse(ex + 2.5f, by + 2, 1.5f, 1.5f, ink);
    else
        c.Line(ex + 1, int(by + 1), ex + 3, int(by + 1), ink);
    c.Set(ex - 2, int(by), Hex(0xf0a0c0, 180));  // cheek
}

// The phantom of a failing mind: no hem and no feet, a dark veil that thins into a wisp of a
// tail behind it, two pale eyes burning in a hollow face.
void Phantom(Canvas& c, const CreaturePose& p) {
    const Color veil = Hex(0x3c2a5e, 190), mist = Hex(0x7a64a8, 150), glow = Hex(0xd8f4ff), ink = Hex(0x100818);
    const float by = 6.0f + p.bob + std::sin(p.step * kPi / 2) * 1.0f;
    Part(
        c, [&](Canvas& k) {
            k.FillEllipse(9.5f, by, 4.8f, 4.6f, veil);
            // the tail trails behind (to the left) and flickers with the step
            for (int i = 0; i < 7; ++i) {
                const float t = static_cast<float>(i);
                // The radius shrinks from 3.6 to 0.9 over the seven segments. The lower limits in
                // the ellipse call start to matter from an eighth segment, where r would be 0.45.
                const float r = 3.6f - t * 0.45f;
                // Each segment is a quarter turn ahead of the one before it, and step adds the
                // same quarter turn, so the wave runs along the tail and repeats after four steps.
                const float wave = std::sin((t + p.step) * kPi / 2) * 0.9f;
                k.FillEllipse(7.0f - t * 0.9f, by + 2.5f + t * 0.6f + wave, std::max(r, 0.6f), std::max(r * 0.8f, 0.5f), veil);
            }
            k.Dither(4, int(by) + 3, 8, 4, mist, 1);
        },
        0.12f, -0.15f);
    const int ex = 10;
    if (p.squint) {
        c.Line(ex - 1, int(by - 1), ex, int(by - 1), glow);
        c.Line(ex + 2, int(by - 1), ex + 3, int(by - 1), glow);
    } else {
        c.FillRect(ex - 1, int(by - 2), 2, 2, glow);
        c.FillRect(ex + 2, int(by - 2), 2, 2, glow);
        // Tints the lower left pixel of each 2x2 eye, so it has to follow the two fills above.
        c.Set(ex - 1, int(by - 1), Hex(0x80c8ff));
        c.Set(ex + 2, int(by - 1), Hex(0x80c8ff));
    }
    c.Line(ex, int(by + 2), ex + 2, int(by + 2), ink);  // a hollow mouth
}

// ---------------------------------------------------------------- frames

Canvas Frame(const CreatureDef& def, const CreaturePose& pose) {
    Canvas fig(def.width, def.height);
    def.paint(fig, pose);
    // The outline is added once the whole figure is composed, so it follows the creature's
    // silhouette instead of ringing each part.
    fig.SoftOutline(def.ink, 0.7f);
    return fig;
}

/// The hurt look: recoiled one pixel, eyes shut, washed towards white.
Canvas Hurt(const CreatureDef& def, int f) {
    CreaturePose pose;
    pose.squint = true;
    pose.bob = f;
    Canvas fig = Frame(def, pose);
    Canvas out(def.width, def.height);
    // The finished frame, outline included, is copied one pixel to the left, which is backwards
    // for a creature facing right. Frame 1 returns to its column but sits one pixel lower through
    // bob and has no white wash.
    out.Draw(fig, f == 0 ? -1 : 0, 0);
    if (f == 0) out.Tint(Hex(0xffffff, 110), [](int, int) { return true; });
    return out;
}

/// Dying: shudder, topple, lie belly-up and fade; a puff rises from the last frame.
Canvas Die(const CreatureDef& def, int f) {
    CreaturePose pose;
    pose.squint = true;
    Canvas fig(def.width, def.height);
    // Painted directly and not through Frame, because the outline has to wait until the figure has
    // been turned and settled.
    def.paint(fig, pose);
    const float cx = def.width / 2.0f, cy = def.height / 2.0f;
    // Frame 1 tips over; from frame 2 on it lies belly-up (turned half round, still facing right).
    Canvas turned = f == 0 ? fig : (f == 1 ? fig.Rotated(-30.0f, cx, cy) : fig.Rotated(180.0f, cx, cy).Mirrored());
    // settle on the floor
    int lowest = 0;
    // Finds the lowest solid row after turning, since rotation changes how far down the figure
    // reaches. If no pixel is solid, lowest stays 0.
    for (int y = 0; y < def.height; ++y)
        for (int x = 0; x < def.width; ++x)
            if (turned.IsSolid(x, y)) lowest = std::max(lowest, y);
    Canvas out(def.width, def.height);
    // Puts the lowest solid row on height - 2, leaving one row beneath it for the outline. For a
    // height of 14 and a lowest row of 10 the shift is 2, so the body rests on row 12; a negative
    // shift moves it up.
    out.Draw(turned, 0, (def.height - 2) - lowest);
    out.SoftOutline(def.ink, 0.7f);
    // Fading follows the outline so that body and outline dim together.
    if (f >= 2) out.Fade(f == 2 ? 0.8f : 0.45f);
    // The puff is added after both outline and fade, so it gets no ink edge and keeps its own
    // opacity over the dimmed body.
    if (f == 3) {
        const Color puff = Hex(0xf0ece8, 170);
        out.FillCircle(cx - 3, cy - 1, 2.0f, puff);
        out.FillCircle(cx + 1, cy - 3, 2.5f, puff);
        out.FillCircle(cx + 4, cy, 1.6f, puff);
    }
    return out;
}

}  // namespace

// Adds 16 frames per creature: 2 idle, 4 move, 4 attack, 2 hurt and 4 die. The names are built
// from creature, action and frame number, as in creature_ice_bat_move_3, so renaming an entry or
// changing a frame count changes the keys under which sprites are added.
void PaintCreatures(SpriteList& out) {
    // Apart from the golem, each painter has a local ink equal to the one in its row here. Change
    // both together, or eyes and mouth will no longer match the outline.
    const CreatureDef defs[] = {
        {"lava_lizard", 20, 14, Hex(0x2a0e0e), LavaLizard},
        {"magma_golem", 20, 20, Hex(0x140c10), MagmaGolem},
        {"ice_bat", 18, 14, Hex(0x10143a), IceBat},
        {"yeti", 20, 20, Hex(0x141a34), Yeti},
        {"slime", 18, 16, Hex(0x0e2a12), Slime},
        {"konyangkkiri", 20, 16, Hex(0x1c1828), Konyangkkiri},
        {"ground_wasp", 18, 14, Hex(0x160f0a), GroundWasp},
        {"ghost", 16, 16, Hex(0x2a1c48), Ghost},
        {"phantom", 16, 16, Hex(0x100818), Phantom},
    };
    for (const CreatureDef& def : defs) {
        const std::string base = std::string("creature_") + def.name + "_";
        // The anchor is the middle of the width and one pixel row as a fraction of the height,
        // 0.05 for a 20-pixel creature. That is the same single row Die leaves free under the
        // body.
        const SpriteFrame feet{0.5f, 1.0f / def.height};
        for (int f = 0; f < 2; ++f) {
            CreaturePose p;
            p.bob = f;
            out.Add(base + "idle_" + std::to_string(f), Frame(def, p), feet);
        }
        for (int f = 0; f < 4; ++f) {
            CreaturePose p;
            p.step = f;
            out.Add(base + "move_" + std::to_string(f), Frame(def, p), feet);
        }
        for (int f = 0; f < 4; ++f) {
            CreaturePose p;
            // Frames 0 to 3 become wind-up, strike, strike and recovery: the strike is held for
            // two frames, and the last one is the neutral pose lowered by one pixel.
            p.attack = f == 0 ? 1 : (f == 3 ? 3 : 2);
            if (f == 3) p.attack = 0, p.bob = 1;
            out.Add(base + "attack_" + std::to_string(f), Frame(def, p), feet);
        }
        for (int f = 0; f < 2; ++f) out.Add(base + "hurt_" + std::to_string(f), Hurt(def, f), feet);
        for (int f = 0; f < 4; ++f) out.Add(base + "die_" + std::to_string(f), Die(def, f), feet);
    }
}

}  // namespace content::art
