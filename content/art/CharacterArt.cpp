// The four playable characters, each in three views (front = facing down the screen, back =
// facing up, side = facing right; the game mirrors the side view for left) and six animations.
// Every frame is painted from one small rig: feet, body, arms, head and tool are flat shapes,
// each lit from the top left on its own, then the whole figure gets a soft dark outline.
#include <algorithm>
#include <cmath>
#include <string>

#include "content/art/ArtGroups.h"
#include "content/art/ArtRandom.h"

namespace content::art {
namespace {

// The scratch layers below share this size, so Draw can stack them without offsets. The pose
// tables and head positions are absolute pixels made for 20 by 20 and do not scale with it.
constexpr int kW = 20, kH = 20;  // frame size; feet stand on the bottom row

// The order must match kLooks, because PaintFigure uses the value as an index into that table.
enum class Who { Mice,
                 Laila,
                 DrillGgabijo,
                 Ailey };
enum class View { Front,
                  Back,
                  Side };
enum class Eyes { Open,
                  Closed,
                  Hurt,
                  Dead };
enum class Tool { Spoon,
                  Pickaxe,
                  Drill,
                  Shovel };

// Fixed looks of one character: what changes from frame to frame is in Pose. Sizes are radii in
// pixels, so a headRx of 5.2 makes a head a little over ten pixels wide.
struct Look {
    // First part of the sprite name, so changing it renames all of that character's sprites.
    const char* name;
    Tool tool;
    Color ink;
    Color fur[3];    ///< skin or fur: dark, mid, light
    Color belly;     ///< face and belly patch
    Color cloth[2];  ///< outfit: dark, mid
    Color accent;    ///< ears' inside, nose, scarf or hat
    Color accent2;
    // PaintFigure adds one pixel to headCy, so 8.0 here puts the head centre on y 9.0 when bob is
    // 0.
    float headRx, headRy, headCy;  ///< head ellipse (front view), centre y
    float bodyRx, bodyRy;          ///< body ellipse, centred 5 px above the feet
};

// One row per Who value, in the same order. The fur colours run dark, mid, light and are picked by
// index through Skin.
const Look kLooks[4] = {
    {"Mice", Tool::Spoon, Hex(0x2a1c24), {Hex(0x76685f), Hex(0xa39488), Hex(0xcfc3b8)}, Hex(0xeee2d4), {Hex(0x34558c), Hex(0x4a78c0)}, Hex(0xf0a0a8), Hex(0xc87078), 5.2f, 4.4f, 8.0f, 3.6f, 3.6f},
    {"Laila", Tool::Pickaxe, Hex(0x2e1c16), {Hex(0xa07844), Hex(0xd2a66a), Hex(0xeccb94)}, Hex(0xf4e2bc), {Hex(0xa02a28), Hex(0xd8453a)}, Hex(0x5a3a28), Hex(0xff8fa8), 4.2f, 4.3f, 7.2f, 3.2f, 4.2f},
    {"DrillGgabijo", Tool::Drill, Hex(0x142224), {Hex(0x347a70), Hex(0x5aa89a), Hex(0x8ad0be)}, Hex(0x9adcc8), {Hex(0xb07a18), Hex(0xf0b030)}, Hex(0xe0702a), Hex(0xf0e0a0), 5.4f, 4.4f, 7.4f, 4.8f, 4.2f},
    {"Ailey", Tool::Shovel, Hex(0x26161a), {Hex(0xd09a78), Hex(0xf2c6a0), Hex(0xffe0c4)}, Hex(0xffe8d0), {Hex(0xb05628), Hex(0xe07a3a)}, Hex(0xf2c230), Hex(0x7a4a30), 4.2f, 4.0f, 7.6f, 3.4f, 3.8f},
};

/// One frame of the rig. Offsets are in pixels; angles in degrees, screen coordinates (0 points
/// right, 90 points down).
struct Pose {
    // Moves body and head but neither the feet nor the tool hand. A pose that wants the hand to
    // follow has to add the same amount to handY; a negative value raises the figure.
    int bob = 0;                 ///< upper body moved down
    int headDx = 0;              ///< head moved sideways (recoil)
    // In the side view A is the near foot and B the far one, and positive values step forward. In
    // the other two views A is the foot on the left of the picture, and positive values raise the
    // foot.
    int footA = 0, footB = 0;    ///< side: foot x offsets; front/back: foot lifts
    float handX = 0, handY = 0;  ///< the tool hand, absolute position in the frame
    float toolAngle = -60;
    // Hides the tool only; PaintFigure still paints the hand at handX, handY.
    bool toolShown = true;
    // In the side view a positive value pushes the far hand backwards, in the other views it
    // raises the free hand.
    int otherArm = 0;  ///< free arm swing, px
    Eyes eyes = Eyes::Open;
    int arc = 0;  ///< swoosh of an attack: 0 none, 1 starting, 2 full
    // Degrees as for toolAngle. The swoosh gets stronger towards arcTo, so the order of the two
    // gives the direction of the swing, and arcFrom may be the larger one.
    float arcFrom = 0, arcTo = 0;
    int debris = 0;  ///< dig: 1 shows chips flying off the tool head
    int spin = 0;    ///< drill bit phase
    float fall = 0;  ///< die: figure turned by this many degrees (negative = backwards)
};

// Index 0 is dark, 1 mid and 2 light; nothing checks the range.
Color Skin(const Look& l, int i) { return l.fur[i]; }

// ---------------------------------------------------------------- tools

/// Paints the tool held at (hx, hy) pointing along `angle`; returns the tool-head position.
std::pair<float, float> PaintTool(Canvas& c, const Look& l, float hx, float hy, float angle, int spin) {
    const float rad = angle * 3.14159265f / 180.0f;
    const float dx = std::cos(rad), dy = std::sin(rad);
    const float px = -dy, py = dx;  // perpendicular
    const Color wood = Hex(0xa0703c), woodDark = Hex(0x6e4824), steel = Hex(0xb8c2cc), steelDark = Hex(0x707c8a),
                steelLight = Hex(0xeef4f8);
    // Maps tool coordinates to the frame: t runs along the tool from the hand, s across it. With
    // the hand at (10, 12) and angle 0, at(7.5, 3.5) is (17.5, 15.5), so positive s lies below a
    // tool that points right. Each shape written in t and s turns with the angle.
    auto at = [&](float t, float s) { return std::pair{hx + dx * t + px * s, hy + dy * t + py * s}; };
    switch (l.tool) {
        case Tool::Spoon: {
            auto [ex, ey] = at(6, 0);
            // The handle starts 1.5 pixels behind the hand, so a stub shows past the grip, and it
            // ends at 6, inside the bowl that is centred on 7.5 with radius 2.
            c.ThickLine(hx - dx * 1.5f, hy - dy * 1.5f, ex, ey, 1.0f, steelDark);
            c.FillEllipse(hx + dx * 7.5f, hy + dy * 7.5f, 2.0f, 2.0f, steel);
            c.Plot(int(hx + dx * 7.0f - 0.5f), int(hy + dy * 7.0f - 0.5f), steelLight);
            return {hx + dx * 7.5f, hy + dy * 7.5f};
        }
        case Tool::Pickaxe: {
            auto [ex, ey] = at(7, 0);
            c.ThickLine(hx - dx * 1.5f, hy - dy * 1.5f, ex, ey, 1.0f, wood);
            // The first tip sits at 6.5 and the middle and other tip at 7.5. That bends the head
            // slightly, and two strokes through the middle are needed to draw it.
            auto [ax, ay] = at(6.5f, -3.5f);
            auto [bx, by] = at(7.5f, 3.5f);
            auto [mx, my] = at(7.5f, 0);
            c.ThickLine(ax, ay, mx, my, 1.6f, steel);
            c.ThickLine(mx, my, bx, by, 1.6f, steel);
            c.Plot(int(ax), int(ay), steelLight);
            return {bx, by};
        }
        case Tool::Shovel: {
            auto [ex, ey] = at(6, 0);
            c.ThickLine(hx - dx * 2.5f, hy - dy * 2.5f, ex, ey, 1.0f, wood);
            auto [gx, gy] = at(-2.5f, 0);
            c.ThickLine(gx - px, gy - py, gx + px, gy + py, 1.0f, woodDark);
            // blade: a narrow plate coming to a point
            for (float t = 6; t <= 10.0f; t += 0.4f) {
                // The half width stays 1.4 up to t = 8.5 and then shrinks to nothing at 10; at
                // 9.25 it is 0.7. Samples lie 0.4 apart, closer than a pixel, so the plate shows
                // no holes at a slanted angle.
                const float half = t < 8.5f ? 1.4f : 1.4f * (10.0f - t) / 1.5f;
                for (float sd = -half; sd <= half; sd += 0.4f) {
                    auto [bx, by] = at(t, sd);
                    c.Plot(int(std::floor(bx)), int(std::floor(by)), sd < -0.6f ? steelLight : steel);
                }
            }
            return {hx + dx * 8.5f, hy + dy * 8.5f};
        }
        case Tool::Drill: {
            // motor housing at the hands, then a cone bit with a turning spiral
            for (float t = -1.5f; t <= 1.5f; t += 0.4f)
                for (float sd = -1.6f; sd <= 1.6f; sd += 0.4f) {
                    auto [bx, by] = at(t, sd);
                    c.Plot(int(std::floor(bx)), int(std::floor(by)), sd < -0.8f ? Hex(0xffe090) : Hex(0xe8a820));
                }
            for (float t = 1.8f; t <= 8.0f; t += 0.3f) {
                // The cone is 1.5 pixels to each side at t = 1.8 and closes to a point at 8.
                const float half = 1.5f * (8.0f - t) / 6.2f;
                for (float sd = -half; sd <= half; sd += 0.3f) {
                    auto [bx, by] = at(t, sd);
                    // The pattern repeats when its argument grows by 2, so four steps of spin make
                    // one full turn and the four dig frames loop without a jump. A growing spin
                    // moves the stripes towards the hand, by about half a pixel per step.
                    const bool stripe = int(std::floor(t * 0.9f + sd * 0.9f + spin * 0.5f + 8)) % 2 == 0;
                    c.Plot(int(std::floor(bx)), int(std::floor(by)), stripe ? steelDark : (sd < 0 ? steelLight : steel));
                }
            }
            auto [tx, ty] = at(8.2f, 0);
            c.Plot(int(std::floor(tx)), int(std::floor(ty)), steelLight);
            return {tx, ty};
        }
    }
    return {hx, hy};
}

// ---------------------------------------------------------------- heads

void PaintEyesFront(Canvas& c, const Look& l, int lx, int rx, int y, Eyes eyes, bool bigWhite) {
    const Color ink = l.ink, shine = Hex(0xffffff);
    // Here lx and rx are the pupil columns and y is the upper pupil row. Lids and crosses reach
    // one column to the side and up to two rows below y, so the caller must leave that room on the
    // face.
    for (int x : {lx, rx}) {
        switch (eyes) {
            case Eyes::Open:
                if (bigWhite) {
                    c.FillRect(x - 1, y - 1, 3, 3, Hex(0xffffff));
                    c.FillRect(x, y, 1, 2, ink);
                } else {
                    c.FillRect(x, y, 1, 2, ink);
                    // The upper pupil pixel becomes a near-white glint and the lower one stays
                    // ink, which makes an eye two pixels high look alive.
                    c.Set(x, y, Mix(ink, shine, 0.85f));
                    c.Set(x, y + 1, ink);
                }
                break;
            case Eyes::Closed:
                c.Set(x - 1, y + 1, ink);
                c.Set(x, y + 1, ink);
                break;
            case Eyes::Hurt: {
                // The left eye gets its outer pixels at x - 1 and the right eye at x + 1, with
                // both points at x, so the two marks face each other across the nose.
                const int d = x == lx ? 1 : -1;  // > <
                c.Set(x - d, y, ink);
                c.Set(x, y + 1, ink);
                c.Set(x - d, y + 2, ink);
                break;
            }
            case Eyes::Dead:
                c.Set(x - 1, y, ink);
                c.Set(x + 1, y, ink);
                c.Set(x, y + 1, ink);
                c.Set(x - 1, y + 2, ink);
                c.Set(x + 1, y + 2, ink);
                break;
        }
    }
}

void PaintEyeSide(Canvas& c, const Look& l, int x, int y, Eyes eyes, bool bigWhite) {
    // Uses the same pixel layout as the front eyes, but for one eye looking right. The white
    // covers only the pupil column and the one behind it, which puts the pupil at the front edge.
    const Color ink = l.ink;
    switch (eyes) {
        case Eyes::Open:
            if (bigWhite) {
                c.FillRect(x - 1, y - 1, 2, 3, Hex(0xffffff));
                c.FillRect(x, y, 1, 2, ink);
            } else {
                c.FillRect(x, y, 1, 2, ink);
                c.Set(x, y, Mix(ink, Hex(0xffffff), 0.8f));
            }
            break;
        case Eyes::Closed:
            c.Set(x - 1, y + 1, ink);
            c.Set(x, y + 1, ink);
            break;
        case Eyes::Hurt:
            c.Set(x + 1, y, ink);
            c.Set(x, y + 1, ink);
            c.Set(x + 1, y + 2, ink);
            break;
        case Eyes::Dead:
            c.Set(x - 1, y, ink);
            c.Set(x + 1, y, ink);
            c.Set(x, y + 1, ink);
            c.Set(x - 1, y + 2, ink);
            c.Set(x + 1, y + 2, ink);
            break;
    }
}

/// Head seen from the front (or from behind with `back`), centred on (cx, cy).
void PaintHeadFrontBack(Canvas& fig, const Look& l, Who who, float cx, float cy, Eyes eyes, bool back) {
    // Three layers go on in depth order: ears, skull, then hair and headgear. RimShade looks at
    // one layer at a time, so each part gets its own lit and dark edge; on one shared canvas
    // touching parts would merge into a single shape and lose the edge between them.
    Canvas ears(kW, kH), head(kW, kH), top(kW, kH);
    const float rx = l.headRx, ry = l.headRy;
    switch (who) {
        case Who::Mice:
            for (float s : {-1.0f, 1.0f}) {
                ears.FillCircle(cx + s * 4.6f, cy - 4.0f, 2.8f, Skin(l, 1));
                if (!back) ears.FillCircle(cx + s * 4.6f, cy - 3.8f, 1.6f, l.accent);
            }
            break;
        case Who::Laila:
            for (float s : {-1.0f, 1.0f}) ears.FillCircle(cx + s * 4.0f, cy - 0.5f, 1.4f, Skin(l, 0));
            break;
        case Who::DrillGgabijo: break;
        case Who::Ailey: break;
    }
    ears.RimShade(0.2f, -0.25f);
    fig.Draw(ears);

    head.FillEllipse(cx, cy, rx, ry, Skin(l, 1));
    if (!back) {
        switch (who) {
            case Who::Mice:
                head.FillEllipse(cx, cy + 2.0f, 2.8f, 1.8f, l.belly);
                break;
            case Who::Laila:
                head.FillEllipse(cx, cy + 1.6f, 2.6f, 2.0f, l.belly);
                break;
            case Who::DrillGgabijo: break;
            case Who::Ailey: break;
        }
    }
    head.RimShade(0.22f, -0.28f);
    fig.Draw(head);

    // Eye columns are counted from the left side of a pixel, hence the uneven 2.5 and 2.0. For cx
    // = 10 they give columns 7 and 12, which mirror each other in a frame 20 wide. The row is cut
    // to a whole pixel, so eyes move with bob in full steps.
    const int ey = int(cy) - 1;
    const int lx = int(std::floor(cx - 2.5f)), rxe = int(std::floor(cx + 2.0f));
    switch (who) {
        case Who::Mice:
            if (!back) {
                PaintEyesFront(fig, l, lx, rxe, ey, eyes, false);
                fig.FillRect(int(cx) - 1, int(cy + 1.5f), 2, 1, l.accent2);  // nose
                fig.Set(int(cx) - 5, int(cy + 2), Hex(0x8a7a70, 160));       // whiskers
                fig.Set(int(cx) + 4, int(cy + 2), Hex(0x8a7a70, 160));
            }
            break;
        case Who::Laila:
            if (!back) {
                // dark eye patches of a meerkat, with the eyes inside
                for (int x : {lx, rxe}) {
                    // The patch must go on before the eyes, because it covers the upper pupil row
                    // and the one below it.
                    fig.FillRect(x - 1, ey - 1, 3, 3, l.accent);
                }
                PaintEyesFront(fig, l, lx, rxe, ey, eyes, false);
                // Swaps the near-white glint from PaintEyesFront for a cream one. This holds for
                // open eyes only, since the other states leave that pixel to the patch or draw
                // their own mark there.
                if (eyes == Eyes::Open) {
                    fig.Set(lx, ey, Hex(0xfff0d0));
                    fig.Set(rxe, ey, Hex(0xfff0d0));
                }
                fig.FillRect(int(cx) - 1, int(cy + 1.5f), 2, 1, l.ink);
            }
            // a tuft of hair and a pink ribbon
            top.FillTriangle(cx - 1.5f, cy - ry + 0.8f, cx + 0.5f, cy - ry + 0.8f, cx - 1.0f, cy - ry - 2.0f, Skin(l, 0));
            // Tuft and ribbon lie outside the front-only block, so they show from behind as well.
            top.FillCircle(cx + 2.8f, cy - ry + 1.0f, 1.3f, l.accent2);
            top.Set(int(cx + 2.5f), int(cy - ry + 0.5f), Hex(0xffd0dc));
            break;
        case Who::DrillGgabijo:
            // wild orange hair in spikes, and one horn standing out of it
            for (float k = -1; k <= 1; k += 0.5f) {
                const float bx = cx + k * 3.8f, by = cy - ry + 2.2f;
                // Five spikes, with k running from -1 to 1. The tips lean outwards by k * 1.2, and
                // the outer ones are shorter: the middle spike is 3.6 high, the end ones 2.6.
                top.FillTriangle(bx - 1.6f, by, bx + 1.6f, by, bx + k * 1.2f, by - 3.6f + std::fabs(k), l.accent);
            }
            top.FillEllipse(cx, cy - ry + 1.8f, rx - 0.6f, 1.4f, l.accent);
            top.RimShade(0.25f, -0.25f);
            {
                Canvas horn(kW, kH);
                horn.FillTriangle(cx - 1.7f, cy - ry + 0.8f, cx + 1.3f, cy - ry + 0.8f, cx + 0.3f, cy - ry - 3.4f, l.accent2);
                horn.RimShade(0.3f, -0.3f);
                // The horn gets its outline on its own layer before it joins the hair. The final
                // outline in PaintFigure touches only clear pixels and so could not draw a border
                // between horn and hair.
                horn.SoftOutline(l.ink, 0.6f);
                top.Draw(horn);
            }
            if (!back) {
                // These eyes go on the top layer after the hair has been shaded. Painted on the
                // figure like those of the first two characters, they could be covered when this
                // layer is drawn.
                PaintEyesFront(top, l, lx, rxe + 1, ey, eyes, true);
                // Both brows drop one row towards the nose, which gives the scowl.
                top.Line(lx - 1, ey - 2, lx + 1, ey - 1, l.ink);  // heavy brows
                top.Line(rxe + 2, ey - 2, rxe, ey - 1, l.ink);
                // a wide grin with two small tusks
                top.FillRect(int(cx) - 3, int(cy + 2), 6, 2, Hex(0x5a1a24));
                top.Line(int(cx) - 3, int(cy + 2), int(cx) + 2, int(cy + 2), Hex(0xffffff));
                top.Set(int(cx) - 3, int(cy + 1), Hex(0xfff8e0));
                top.Set(int(cx) + 2, int(cy + 1), Hex(0xfff8e0));
            }
            break;
        case Who::Ailey: {
            // hair framing the face, then the yellow hard hat with its lamp
            top.FillEllipse(cx, cy - (back ? 0.5f : 1.4f), rx + 0.4f, ry - (back ? 0.4f : 1.2f), l.accent2);
            if (!back) {
                Canvas face(kW, kH);
                face.FillEllipse(cx, cy + 1.0f, rx - 1.0f, ry - 1.2f, Skin(l, 1));
                top.Draw(face);
            } else {
                top.FillRect(int(cx) - 1, int(cy + ry - 1), 2, 4, l.accent2);  // ponytail
            }
            top.FillEllipse(cx, cy - 2.6f, rx + 0.6f, 2.6f, l.accent);
            top.FillRect(int(cx - rx - 1), int(cy - 1.4f), int(2 * rx + 2.5f), 1, Shade(l.accent, -0.25f));
            // Shading comes after hair, face, hat and brim are joined, so light follows their
            // common outline. Lamp, eyes and cheeks are painted afterwards to keep their exact
            // colours.
            top.RimShade(0.3f, -0.2f);
            if (!back) {
                top.FillRect(int(cx) - 1, int(cy - 4), 2, 2, Hex(0xfffbe0));  // lamp
                top.Set(int(cx) - 1, int(cy - 4), Hex(0xffffff));
                // The eyes sit one row lower than on the others to clear the brim. With cy = 8.6
                // the brim is on row 7, which is also ey, so the pupils start on row 8.
                PaintEyesFront(top, l, lx, rxe, ey + 1, eyes, false);
                top.Set(lx - 1, ey + 3, Hex(0xf08a8a, 200));  // rosy cheeks
                top.Set(rxe + 1, ey + 3, Hex(0xf08a8a, 200));
                top.Set(int(cx) - 1, int(cy + 2.5f), Shade(Skin(l, 0), -0.2f));
            }
            break;
        }
    }
    fig.Draw(top);
}

/// Head in profile facing right, centred on (cx, cy).
void PaintHeadSide(Canvas& fig, const Look& l, Who who, float cx, float cy, Eyes eyes) {
    // Same layering as the front head: back holds what the skull partly hides, and top holds what
    // lies over it. PaintFigure passes a centre half a pixel ahead of the body.
    Canvas back(kW, kH), head(kW, kH), top(kW, kH);
    const float rx = l.headRx - 0.6f, ry = l.headRy;
    switch (who) {
        case Who::Mice:
            back.FillCircle(cx - 2.2f, cy - 4.0f, 2.9f, Skin(l, 1));
            back.FillCircle(cx - 2.0f, cy - 3.8f, 1.7f, l.accent);
            break;
        case Who::Laila: back.FillCircle(cx - 1.8f, cy - 0.8f, 1.4f, Skin(l, 0)); break;
        case Who::DrillGgabijo:
            // The horn is on the back layer, so the skull and the hair circles added later hide
            // its base.
            back.FillTriangle(cx - 0.5f, cy - 3.4f, cx + 2.5f, cy - 3.4f, cx + 2.5f, cy - 7.6f, l.accent2);
            break;
        case Who::Ailey: break;
    }
    back.RimShade(0.2f, -0.25f);
    fig.Draw(back);

    head.FillEllipse(cx, cy, rx, ry, Skin(l, 1));
    switch (who) {
        case Who::Mice:
            // The muzzle is first added in the head colour, so RimShade treats skull and snout as
            // one outline. The pale patch then goes on its lower part.
            head.FillEllipse(cx + 3.2f, cy + 1.3f, 2.6f, 1.9f, Skin(l, 1));
            head.FillEllipse(cx + 3.4f, cy + 1.8f, 1.9f, 1.2f, l.belly);
            break;
        case Who::Laila:
            head.FillEllipse(cx + 3.0f, cy + 1.2f, 2.2f, 1.5f, Skin(l, 1));
            head.FillEllipse(cx + 2.6f, cy + 2.0f, 2.0f, 1.0f, l.belly);
            break;
        case Who::DrillGgabijo:
            head.FillEllipse(cx + 1.5f, cy + 1.5f, rx - 0.5f, ry - 1.2f, Skin(l, 1));
            break;
        case Who::Ailey: break;
    }
    head.RimShade(0.22f, -0.28f);
    fig.Draw(head);

    // With the resting centre at x = 9 this is column 10, ahead of the middle because the face
    // looks right.
    const int ex = int(cx + 1.5f), ey = int(cy) - 1;
    switch (who) {
        case Who::Mice:
            PaintEyeSide(fig, l, ex, ey, eyes, false);
            fig.Set(int(cx + 5.8f), int(cy + 0.6f), l.accent2);  // nose tip
            fig.Set(int(cx + 3), int(cy + 3), Hex(0x8a7a70, 160));
            break;
        case Who::Laila:
            fig.FillRect(ex - 1, ey - 1, 3, 3, l.accent);
            PaintEyeSide(fig, l, ex, ey, eyes, false);
            if (eyes == Eyes::Open) fig.Set(ex, ey, Hex(0xfff0d0));
            fig.Set(int(cx + 5.0f), int(cy + 0.6f), l.ink);
            top.FillTriangle(cx - 1.5f, cy - ry + 0.8f, cx + 0.5f, cy - ry + 0.8f, cx - 1.5f, cy - ry - 2.0f, Skin(l, 0));
            top.FillCircle(cx - 2.2f, cy - ry + 1.6f, 1.3f, l.accent2);
            break;
        case Who::DrillGgabijo:
            // Four locks, at s = -1, -0.5, 0 and 0.5. They stop short of the forehead, and one
            // more circle below fills the back of the head.
            for (float s = -1; s <= 0.6f; s += 0.5f) top.FillCircle(cx + s * 3.4f - 0.5f, cy - ry + 1.2f, 1.7f, l.accent);
            top.FillCircle(cx - 3.8f, cy - 0.5f, 1.6f, l.accent);
            top.RimShade(0.25f, -0.25f);
            PaintEyeSide(top, l, ex + 1, ey, eyes, true);
            top.Line(ex, ey - 2, ex + 2, ey - 1, l.ink);
            top.FillRect(ex + 1, int(cy + 2), 3, 2, Hex(0x5a1a24));
            top.Line(ex + 1, int(cy + 2), ex + 3, int(cy + 2), Hex(0xffffff));
            top.Set(ex + 3, int(cy + 1), Hex(0xfff8e0));
            break;
        case Who::Ailey: {
            top.FillEllipse(cx - 0.6f, cy - 0.8f, rx + 0.3f, ry - 0.5f, l.accent2);
            Canvas face(kW, kH);
            face.FillEllipse(cx + 1.4f, cy + 1.0f, rx - 1.3f, ry - 1.2f, Skin(l, 1));
            top.Draw(face);
            top.FillRect(int(cx - rx - 1.5f), int(cy), 2, 3, l.accent2);  // ponytail
            top.Set(int(cx - rx - 2.0f), int(cy + 2), l.accent2);
            top.FillEllipse(cx, cy - 2.6f, rx + 0.6f, 2.6f, l.accent);
            top.FillRect(int(cx - rx), int(cy - 1.4f), int(2 * rx + 2.5f), 1, Shade(l.accent, -0.25f));
            top.RimShade(0.3f, -0.2f);
            top.FillRect(int(cx + rx) - 1, int(cy - 4), 2, 2, Hex(0xfffbe0));
            // One row lower for the same reason as in the front view: the brim takes the row at
            // ey.
            PaintEyeSide(top, l, ex + 1, ey + 1, eyes, false);
            top.Set(ex + 1, ey + 3, Hex(0xf08a8a, 200));
            break;
        }
    }
    fig.Draw(top);
}

// ---------------------------------------------------------------- bodies

void PaintBody(Canvas& fig, const Look& l, Who who, View view, float cx, float cy) {
    Canvas body(kW, kH);
    const float brx = view == View::Side ? l.bodyRx - 0.4f : l.bodyRx;
    // The body starts as a bare ellipse and is dressed with Tint, which touches solid pixels only.
    // Clothes therefore keep to the body outline, and the conditions need to choose nothing but
    // rows.
    body.FillEllipse(cx, cy, brx, l.bodyRy, Skin(l, 1));
    switch (who) {
        case Who::Mice:  // blue overalls with one strap button
            body.Tint(l.cloth[1], [&](int, int y) { return y >= cy - 1; });
            if (view == View::Front) {
                body.FillRect(int(cx) - 2, int(cy - 2.5f), 4, 2, l.cloth[1]);
                body.Set(int(cx) - 2, int(cy - 2), Hex(0xf0d060));
                body.Set(int(cx) + 1, int(cy - 2), Hex(0xf0d060));
            }
            break;
        case Who::Laila:
            if (view != View::Back) body.FillEllipse(cx + (view == View::Side ? 1.2f : 0), cy + 0.8f, brx - 1.2f, l.bodyRy - 1.2f, l.belly);
            break;
        case Who::DrillGgabijo:  // tiger-skin shorts
            body.Tint(l.cloth[1], [&](int x, int y) { return y >= cy + 0.5f; });
            // Every fourth diagonal turns dark. The pattern depends on frame coordinates, so the
            // stripes stay put while bob moves the body beneath them.
            body.Tint(l.ink, [&](int x, int y) { return y >= cy + 0.5f && (x + y) % 4 == 0; });
            if (view != View::Back) body.FillEllipse(cx + (view == View::Side ? 1.5f : 0), cy - 1.0f, brx - 1.8f, 1.6f, l.belly);
            break;
        case Who::Ailey:  // orange jumpsuit with a belt
            body.Tint(l.cloth[1], [&](int, int) { return true; });
            // A belt one row high. The buckle below uses the same int(cy + 1) and has to change
            // with it; the front line stops at int(cy), just above.
            body.Tint(Hex(0x5a4a48), [&](int, int y) { return y == int(cy + 1); });
            if (view == View::Front) body.Set(int(cx), int(cy + 1), Hex(0xd8c070));
            if (view != View::Back) body.Line(int(cx), int(cy - l.bodyRy + 1), int(cx), int(cy), l.cloth[0]);
            break;
    }
    body.RimShade(0.2f, -0.28f);
    fig.Draw(body);
}

/// Laila's red scarf, tied under the chin with its ends blowing back.
void PaintScarf(Canvas& fig, const Look& l, View view, float cx, float neckY) {
    // The caller derives neckY from the head centre and radius, so the scarf follows bob, but it
    // passes the body's cx, so a sideways head recoil leaves the scarf in place. In the side view
    // the ends point left, away from where the figure looks.
    Canvas scarf(kW, kH);
    scarf.FillEllipse(cx, neckY, view == View::Side ? 3.0f : 3.4f, 1.3f, l.cloth[1]);
    if (view == View::Front) {
        scarf.FillRect(int(cx) + 1, int(neckY), 2, 3, l.cloth[1]);
        scarf.Set(int(cx) + 2, int(neckY) + 3, l.cloth[0]);
    } else if (view == View::Side) {
        scarf.FillRect(int(cx) - 5, int(neckY) - 1, 3, 2, l.cloth[1]);
        scarf.Set(int(cx) - 6, int(neckY) - 2, l.cloth[1]);
    } else {
        scarf.FillRect(int(cx) - 1, int(neckY), 2, 4, l.cloth[1]);
        scarf.Set(int(cx) + 1, int(neckY) + 3, l.cloth[1]);
    }
    scarf.RimShade(0.25f, -0.3f);
    fig.Draw(scarf);
}

void PaintFoot(Canvas& fig, const Look& l, Who who, float x, float y, bool far) {
    Canvas foot(kW, kH);
    Color col = Skin(l, 0);
    if (who == Who::Mice) col = l.accent;
    if (who == Who::Ailey) col = Hex(0x5a3a2a);
    if (who == Who::DrillGgabijo) col = Skin(l, 1);
    // The far foot is the same shape in a darker tone, which is what separates the legs in
    // profile.
    foot.FillEllipse(x, y, who == Who::DrillGgabijo ? 2.0f : 1.6f, 1.1f, far ? Shade(col, -0.25f) : col);
    foot.RimShade(0.2f, -0.25f);
    fig.Draw(foot);
}

void PaintHand(Canvas& fig, const Look& l, Who who, float x, float y, bool far) {
    Canvas hand(kW, kH);
    Color col = Skin(l, 1);
    if (who == Who::Mice) col = l.accent;
    if (who == Who::Ailey) col = l.cloth[1];
    hand.FillEllipse(x, y, who == Who::DrillGgabijo ? 1.5f : 1.0f, who == Who::DrillGgabijo ? 1.5f : 1.0f,
                     far ? Shade(col, -0.25f) : col);
    hand.RimShade(0.15f, -0.2f);
    // Hands get an outline of their own because they mostly lie over the body or the handle, where
    // the figure's final outline cannot reach.
    hand.SoftOutline(l.ink, 0.55f);
    fig.Draw(hand);
}

void PaintTail(Canvas& fig, const Look& l, Who who, View view, float cx, float cy) {
    // Two of the characters have a tail, and neither shows it in the front view, so every other
    // combination leaves the figure unchanged.
    if (who == Who::Mice) {
        const Color tail = l.accent2;
        if (view == View::Side) {
            fig.Line(int(cx - 3), int(cy + 2), int(cx - 6), int(cy + 1), tail);
            fig.Line(int(cx - 6), int(cy + 1), int(cx - 7), int(cy - 2), tail);
            fig.Set(int(cx - 6), int(cy - 3), tail);
        } else if (view == View::Back) {
            fig.Line(int(cx), int(cy + 3), int(cx + 3), int(cy + 4), tail);
            fig.Line(int(cx + 3), int(cy + 4), int(cx + 5), int(cy + 1), tail);
            fig.Set(int(cx + 5), int(cy), tail);
        }
    } else if (who == Who::Laila && view != View::Front) {
        // In profile the tail runs back and down: for cx = 8.5 it starts at 5.5, ends at 2.5 and
        // has its dark tip in column 2. From behind it swings to the right instead.
        const float tx = view == View::Side ? cx - 3 : cx + 1;
        fig.ThickLine(tx, cy + 3, tx - (view == View::Side ? 3 : -2), cy + 5, 1.6f, Skin(l, 0));
        fig.Set(int(tx - (view == View::Side ? 3.5f : -2.5f)), int(cy + 5), l.accent);
    }
}

/// Swoosh of a swing: a pale arc around (cx, cy).
void PaintArc(Canvas& c, float cx, float cy, float r, float from, float to, int strength) {
    // At radius 8.5 the widest sweep used, 160 degrees, is just under 24 pixels long, so 24 steps
    // leave no gaps. A wider sweep or a larger radius needs more steps.
    const int steps = 24;
    for (int i = 0; i <= steps; ++i) {
        const float t = float(i) / steps;
        const float a = (from + (to - from) * t) * 3.14159265f / 180.0f;
        // Opacity climbs from 35 percent at the start to full at the end, for a full swing from 80
        // to about 230. The tail of the swoosh thus fades out behind the tool.
        const uint8_t alpha = uint8_t((strength == 2 ? 230 : 150) * (0.35f + 0.65f * t));
        c.Plot(int(std::floor(cx + std::cos(a) * r)), int(std::floor(cy + std::sin(a) * r)), Hex(0xffffff, alpha));
        // A full swing gets a second, yellowish ring one pixel further in, over roughly the last
        // two thirds of the sweep.
        if (strength == 2 && t > 0.3f)
            c.Plot(int(std::floor(cx + std::cos(a) * (r - 1))), int(std::floor(cy + std::sin(a) * (r - 1))), Hex(0xfff2a0, uint8_t(alpha * 0.7f)));
    }
}

// ---------------------------------------------------------------- whole figure

Canvas PaintFigure(Who who, View view, const Pose& pose) {
    // Parts are painted from back to front, so the order of the calls below decides what hides
    // what. Each helper shades its part and lays it over fig.
    const Look& l = kLooks[int(who)];
    Canvas fig(kW, kH);
    // The side view stands a little left of centre to leave room for the tool in front.
    const float cx = view == View::Side ? 8.5f : 10.0f;
    // Puts the lower edge of the body at 18.5 for every character, whatever its radius: with
    // bodyRy 3.6 the centre is 14.9. Only bob moves it from there.
    const float bodyCy = 19.0f - 1.0f - l.bodyRy + 0.5f + pose.bob;
    const float headCy = l.headCy + 1.0f + pose.bob;
    const float headCx = cx + pose.headDx + (view == View::Side ? 0.5f : 0.0f);
    const float footY = 18.5f;
    // True for two frames, the strike and follow-through of the back dig with the hand at 7 and 8.
    // The back attack reaches exactly 9 and keeps its tool in front.
    const bool toolBehind = (view == View::Back) && pose.handY < 9;  // raised tool seen from behind

    if (view == View::Side) {
        PaintTail(fig, l, who, view, cx, bodyCy);
        PaintHand(fig, l, who, cx - 2.5f - pose.otherArm, bodyCy, true);                             // far arm
        // The far foot rises half a pixel whenever it is off its resting place, the near foot only
        // while it is forward, so the near one looks planted as it pushes back.
        PaintFoot(fig, l, who, cx - 1.5f + pose.footB, footY - (pose.footB != 0 ? 0.5f : 0), true);  // far foot
        PaintBody(fig, l, who, view, cx - 0.2f, bodyCy);
        PaintFoot(fig, l, who, cx + 1.5f + pose.footA, footY - (pose.footA > 0 ? 0.5f : 0), false);
        PaintHeadSide(fig, l, who, headCx, headCy, pose.eyes);
        if (who == Who::Laila) PaintScarf(fig, l, view, cx, headCy + l.headRy - 0.3f);
    } else {
        if (view == View::Back) PaintTail(fig, l, who, view, cx, bodyCy);
        // A tool held up beyond the figure goes on before feet, body and head, so that they cover
        // its lower part.
        if (toolBehind && pose.toolShown) {
            Canvas tool(kW, kH);
            PaintTool(tool, l, pose.handX, pose.handY, pose.toolAngle, pose.spin);
            tool.RimShade(0.15f, -0.2f);
            tool.SoftOutline(l.ink, 0.8f);
            fig.Draw(tool);
        }
        const float fx = who == Who::DrillGgabijo ? 3.0f : 2.3f;
        PaintFoot(fig, l, who, cx - fx, footY - pose.footA, false);
        PaintFoot(fig, l, who, cx + fx, footY - pose.footB, false);
        PaintBody(fig, l, who, view, cx, bodyCy);
        PaintHeadFrontBack(fig, l, who, headCx, headCy, pose.eyes, view == View::Back);
        if (who == Who::Laila) PaintScarf(fig, l, view, cx, headCy + l.headRy - 0.3f);
        if (view == View::Front) PaintTail(fig, l, who, view, cx, bodyCy);
    }

    if (pose.toolShown && !toolBehind) {
        // The tool has its own layer so that light and outline follow its shape alone. Outlined
        // there, it stays readable in front of clothes of a similar colour.
        Canvas tool(kW, kH);
        PaintTool(tool, l, pose.handX, pose.handY, pose.toolAngle, pose.spin);
        tool.RimShade(0.15f, -0.2f);
        tool.SoftOutline(l.ink, 0.8f);
        fig.Draw(tool);
    }
    // the tool hand over the handle, and the free hand
    PaintHand(fig, l, who, pose.handX, pose.handY, false);
    if (view != View::Side) {
        // The free hand is on the opposite side from the resting tool hand: right of the body from
        // the front, left from behind.
        const float freeX = view == View::Front ? cx + l.bodyRx + 0.3f : cx - l.bodyRx - 0.3f;
        PaintHand(fig, l, who, freeX, bodyCy + 0.5f - pose.otherArm, false);
    }

    // Has to come before the final outline. Turning a ring one pixel wide with nearest-neighbour
    // sampling would break it up.
    if (pose.fall != 0.0f) {
        // Turn the figure about its middle, then let it rest on the floor again.
        Canvas turned = fig.Rotated(pose.fall, 10.0f, 11.0f);
        int lowest = 0, leftmost = kW, rightmost = 0;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x)
                if (turned.IsSolid(x, y)) {
                    lowest = std::max(lowest, y);
                    leftmost = std::min(leftmost, x);
                    rightmost = std::max(rightmost, x);
                }
        // Centres the turned shape by its solid columns. With columns 2 to 15 occupied the middle
        // is 18 / 2 = 9, so it moves right by 1.
        const int shiftX = std::clamp(kW / 2 - (leftmost + rightmost + 1) / 2, -kW, kW);
        fig = Canvas(kW, kH);
        // Brings the lowest solid pixel to row 18 and leaves row 19 free for the outline added
        // next. What Rotated cut off at the frame edge is not recovered by the shift.
        fig.Draw(turned, shiftX, (kH - 2) - lowest);
    }
    fig.SoftOutline(l.ink, 0.75f);

    // Swoosh and chips follow the outline on purpose of order: painted earlier, their bright
    // pixels would be given a dark border too.
    if (pose.arc) {
        const float acx = view == View::Side ? 10.0f : 10.0f;
        PaintArc(fig, acx, 12.0f, 8.5f, pose.arcFrom, pose.arcTo, pose.arc);
    }
    if (pose.debris) {
        const float rad = pose.toolAngle * 3.14159265f / 180.0f;
        // Estimates the tool head as 8 pixels along the tool, for every kind of tool. In the last
        // side dig frame, hand (11, 13.5) and angle -25 give about (18.2, 10.1), so the chips
        // scatter around pixel (18, 10). Set drops those beyond the frame.
        const float hx = pose.handX + std::cos(rad) * 8.0f, hy = pose.handY + std::sin(rad) * 8.0f;
        const Color chip = Hex(0x8c6a4c), chipLight = Hex(0xd0b090);
        const int ox[4] = {-2, 1, -1, 2}, oy[4] = {-2, -3, 1, 0};
        for (int i = 0; i < 4; ++i) fig.Set(int(hx) + ox[i], int(hy) + oy[i], i & 1 ? chipLight : chip);
    }
    return fig;
}

// ---------------------------------------------------------------- animation tables

struct Anim {
    const char* name;
    int frames;
};
// The names are compared as text in PoseFor, and one it does not know gets the resting pose. Walk,
// dig and attack read tables of four entries by frame number, so their counts must not exceed 4.
// The 20 frames listed make 240 sprites over four characters and three views.
constexpr Anim kAnims[] = {{"idle", 2}, {"walk", 4}, {"dig", 4}, {"attack", 4}, {"hurt", 2}, {"die", 4}};

Pose PoseFor(View view, const std::string& anim, int f) {
    // Starts from the resting pose, and each branch changes only what differs. Fields that a
    // branch leaves alone keep the grip set here or the defaults in Pose.
    Pose p;
    const bool side = view == View::Side, front = view == View::Front;
    // Resting grip: side view holds the tool up in front; front view at the viewer's left (the
    // character's right hand), back view at the viewer's right.
    const float restX = side ? 14.5f : (front ? 3.5f : 16.5f);
    const float restY = 14.0f;
    p.handX = restX;
    p.handY = restY;
    // All three hold the tool nearly upright. Front and back lean 8 degrees to opposite sides of
    // -90, matching the mirrored hand positions.
    p.toolAngle = side ? -86 : (front ? -98 : -82);
    if (anim == "idle") {
        p.bob = f;
        // The hand position is absolute, so it has to sink together with the body.
        p.handY += f;
        if (f == 1 && !side) p.eyes = Eyes::Open;
    } else if (anim == "walk") {
        static constexpr int sideA[4] = {2, 0, -2, 0}, sideB[4] = {-2, 0, 2, 0};
        static constexpr int liftA[4] = {1, 0, 0, 0}, liftB[4] = {0, 0, 1, 0};
        if (side) {
            // Frames 0 and 2 are the wide strides with the feet swapped, 1 and 3 the passing steps
            // with the feet together. The body rises by one pixel on the passing steps.
            p.footA = sideA[f];
            p.footB = sideB[f];
            p.otherArm = sideA[f] / 2;
        } else {
            p.footA = liftA[f];
            p.footB = liftB[f];
            p.otherArm = (f == 0) - (f == 2);
        }
        p.bob = (f == 1 || f == 3) ? -1 : 0;
        // Over the four frames the hand sits at 14, 13, 15 and 13, following the body with an
        // extra dip on the second stride.
        p.handY += p.bob + (f == 0 ? 0 : f == 2 ? 1
                                                : 0);
    } else if (anim == "dig") {
        if (side) {  // strike the block ahead
            // Shared timing of the three dig tables: frames 0 and 1 wind up, frame 2 strikes,
            // frame 3 follows through. Here the near foot steps forward with the blow.
            static constexpr float hx[4] = {9, 9.5f, 10.5f, 11}, hy[4] = {11, 10, 13, 13.5f}, ang[4] = {-150, -115, -5, -25};
            p.handX = hx[f];
            p.handY = hy[f];
            p.toolAngle = ang[f];
            p.bob = f == 2 ? 1 : 0;
            p.footA = f >= 2 ? 1 : 0;
        } else if (front) {  // strike the block below
            // The angle swings from -105, almost straight up, to 80, almost straight down, between
            // frames 1 and 2.
            static constexpr float hx[4] = {5, 5, 7, 6}, hy[4] = {10, 8, 13, 13}, ang[4] = {-95, -105, 80, 60};
            p.handX = hx[f];
            p.handY = hy[f];
            p.toolAngle = ang[f];
            p.bob = f == 2 ? 1 : 0;
        } else {  // strike the block above: the way out
            // A crouch on frame 1 and a stretch on frame 2 drive the blow upwards. Hand heights 7
            // and 8 are below the limit of 9 in PaintFigure, which is what puts the tool behind
            // the head.
            static constexpr float hx[4] = {15, 15, 14, 14.5f}, hy[4] = {14, 15, 7, 8}, ang[4] = {-85, -80, -92, -88};
            p.handX = hx[f];
            p.handY = hy[f];
            p.toolAngle = ang[f];
            p.bob = f == 1 ? 1 : (f == 2 ? -1 : 0);
        }
        // Chips appear one frame after the strike, together with the reopened eyes.
        p.debris = f == 3;
        p.spin = f;
        p.eyes = f == 2 ? Eyes::Closed : Eyes::Open;
    } else if (anim == "attack") {
        if (side) {
            // Frame 0 winds up, 1 and 2 carry the swing with its swoosh, and 3 recovers. The near
            // foot lunges two pixels during the swing.
            static constexpr float hx[4] = {8, 10, 12, 12.5f}, hy[4] = {11, 10, 13, 14}, ang[4] = {-160, -70, 25, -40};
            p.handX = hx[f];
            p.handY = hy[f];
            p.toolAngle = ang[f];
            p.footA = f >= 1 && f <= 2 ? 2 : 0;
            if (f == 1) {
                p.arc = 1;
                p.arcFrom = -120;
                p.arcTo = -40;
            }
            if (f == 2) {
                p.arc = 2;
                p.arcFrom = -100;
                p.arcTo = 40;
            }
        } else if (front) {
            static constexpr float hx[4] = {4, 7, 14, 5}, hy[4] = {10, 9, 14, 14}, ang[4] = {-135, -60, 40, -80};
            p.handX = hx[f];
            p.handY = hy[f];
            p.toolAngle = ang[f];
            if (f == 1) {
                p.arc = 1;
                // Angles above 180 keep the sweep rising: 200 is at the left, 270 straight up and
                // 340 at the right, so the swoosh passes clockwise over the head. Writing 340 as
                // -20 would send it the other way round.
                p.arcFrom = 200;
                p.arcTo = 270;
            }
            if (f == 2) {
                p.arc = 2;
                p.arcFrom = 200;
                p.arcTo = 340;
            }
        } else {
            static constexpr float hx[4] = {16, 13, 6, 15}, hy[4] = {10, 9, 13, 14}, ang[4] = {-45, -120, 140, -80};
            p.handX = hx[f];
            p.handY = hy[f];
            p.toolAngle = ang[f];
            if (f == 1) {
                p.arc = 1;
                // From behind the swing is mirrored. arcFrom is larger than arcTo, so the swoosh
                // runs from the right over the top to the left, along with the hand going from 16
                // to 6.
                p.arcFrom = -20;
                p.arcTo = -90;
            }
            if (f == 2) {
                p.arc = 2;
                p.arcFrom = 0;
                p.arcTo = -160;
            }
        }
        p.bob = f == 2 ? 1 : 0;
    } else if (anim == "hurt") {
        // Only the profile shows the head thrown back, against the direction it looks. From the
        // front or back, the blow is told by the eyes, where visible, and the arms.
        p.headDx = side ? -1 : 0;
        p.bob = f;
        p.eyes = f == 0 ? Eyes::Hurt : Eyes::Closed;
        p.toolAngle = side ? -100 : -110;
        p.handY = 12 + f;
        p.handX = side ? 11.5f : restX;
        p.otherArm = 2;
    } else if (anim == "die") {
        p.eyes = f == 0 ? Eyes::Hurt : (f == 3 ? Eyes::Dead : Eyes::Closed);
        p.headDx = (side && f == 0) ? -1 : 0;
        // Frame 1 sinks two pixels as the knees give way, and bob returns to 0 once the turning
        // takes over on frame 2.
        p.bob = f == 1 ? 2 : 0;
        p.toolShown = f < 2;
        p.toolAngle = f == 1 ? 30 : -110;
        p.handY = f == 1 ? 15 : 12;
        // Negative turns are anticlockwise, so the head goes left, which is backwards in the side
        // view. Frame 2 is halfway down and frame 3 lies flat; a value of exactly 0 skips the
        // turning step in PaintFigure.
        p.fall = f == 2 ? -45.0f : (f == 3 ? -90.0f : 0.0f);
    }
    return p;
}

}  // namespace

void PaintCharacters(SpriteList& out) {
    const Who order[4] = {Who::Mice, Who::Laila, Who::DrillGgabijo, Who::Ailey};
    const std::pair<View, const char*> views[3] = {{View::Front, "front"}, {View::Back, "back"}, {View::Side, "side"}};
    for (Who who : order)
        for (const auto& [view, viewName] : views)
            for (const Anim& a : kAnims)
                for (int f = 0; f < a.frames; ++f) {
                    // Gives names such as Mice_front_idle_0: character, view, animation and frame
                    // number from 0.
                    const std::string name = std::string(kLooks[int(who)].name) + "_" + viewName + "_" + a.name + "_" + std::to_string(f);
                    // The second value is one row as a share of the frame height, 1 / 20 = 0.05,
                    // and so follows kH.
                    out.Add(name, PaintFigure(who, view, PoseFor(view, a.name, f)), SpriteFrame{0.5f, 1.0f / kH});
                }
}

}  // namespace content::art
