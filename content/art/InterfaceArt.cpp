// Interface pieces: panels, buttons and frames that stretch (nine-slice borders), the on-screen
// joystick and action buttons, bars and gauges, and the small icons of the menus. One warm
// scheme throughout: cream paper on dark wood, orange buttons, a near-black brown outline.
#include <cmath>
#include <string>

#include "content/art/ArtGroups.h"
#include "content/art/Texture.h"

namespace content::art {
namespace {

// Draws each interface piece once, in pixels, and registers it with the data needed to place or
// stretch it. Box supplies the outlined body for panels, buttons, bar frames and checkboxes,
// RoundButton does the same for the round controls, and both take their colours from the shared
// ramps. PaintInterface calls the painters and pairs each result with its pivot or nine-slice
// borders. Those borders depend on the artwork: a detail that must keep its shape has to lie
// inside the border, so changing one usually means checking the other.
constexpr float kPi = 3.14159265f;

const Color kInk = Hex(0x24161a);
// The ramps here run from dark to light: index 0 is shade, 1 the main colour, 2 the highlight. Box
// and the painters that pick a ramp by state rely on this order.
const Color kWood[3] = {Hex(0x5a3622), Hex(0x7e4e2e), Hex(0xa46a3e)};
const Color kPaper[3] = {Hex(0xd8c4a0), Hex(0xeedcb8), Hex(0xfaf0d8)};
const Color kOrange[3] = {Hex(0xb8561e), Hex(0xf08a30), Hex(0xffc070)};
const Color kGrey[3] = {Hex(0x6a6470), Hex(0x9a94a0), Hex(0xc4bec8)};

/// Rounded box with a dark outline, a fill and lit top / shaded bottom lips.
void Box(Canvas& c, int x, int y, int w, int h, const Color ramp[3], int lip = 1) {
    // Two overlapping rectangles, each one pixel short on a different axis, leave just the four
    // corner pixels clear. That gives the rounded look.
    c.FillRect(x + 1, y, w - 2, h, kInk);
    c.FillRect(x, y + 1, w, h - 2, kInk);
    c.FillRect(x + 1, y + 1, w - 2, h - 2, ramp[1]);
    c.FillRect(x + 2, y + 1, w - 4, lip, ramp[2]);
    // The lower lip ends just above the outline: with h = 24 and lip = 1 it is row 22, with h = 32
    // and lip = 2 rows 29 and 30. The height must leave room for both lips between the outlines.
    c.FillRect(x + 1, y + h - 1 - lip, w - 2, lip, ramp[0]);
}

Canvas Panel() {
    Canvas c(24, 24);
    Box(c, 0, 0, 24, 24, kWood, 1);
    c.FillRect(3, 3, 18, 18, kPaper[1]);
    // Dark above and light below, the reverse of Box, so the paper looks sunk into the wood.
    c.FillRect(3, 3, 18, 1, kPaper[0]);
    c.FillRect(3, 20, 18, 1, kPaper[2]);
    return c;
}

Canvas PopupFrame() {
    Canvas c(32, 32);
    Box(c, 0, 0, 32, 32, kWood, 2);
    // The grain crosses the whole box and must be drawn before the paper, which then hides all but
    // the part on the wooden border.
    for (int y = 3; y < 29; y += 4) c.Line(2, y, 29, y, Shade(kWood[1], -0.06f));  // wood grain
    c.FillRect(5, 5, 22, 22, kInk);
    c.FillRect(6, 6, 20, 20, kPaper[1]);
    c.FillRect(6, 6, 20, 1, kPaper[0]);
    c.Dither(6, 22, 20, 4, kPaper[0], 0);
    // Each 2 by 2 nail lies within the outer 10 pixels on both axes. That matches the nine-slice
    // border of 10, so the nails keep their shape when the popup is resized.
    for (auto [x, y] : {std::pair{2, 2}, {28, 2}, {2, 28}, {28, 28}}) {  // brass nails in the corners
        c.FillRect(x, y, 2, 2, Hex(0xd8a830));
        c.Set(x, y, Hex(0xfff0a0));
    }
    return c;
}

Canvas Button(int state) {  // 0 normal, 1 pressed, 2 disabled
    Canvas c(24, 24);
    const Color* ramp = state == 2 ? kGrey : kOrange;
    if (state == 1) {
        // Pressed, the box starts two rows lower but still ends on row 23, so the button sinks
        // while its base stays in place.
        Box(c, 0, 2, 24, 22, ramp, 1);
        // Paints over the light lip that Box has just drawn on row 3, since a pressed face should
        // not catch the light.
        c.FillRect(2, 3, 20, 1, ramp[1]);
    } else {
        Box(c, 0, 0, 24, 24, ramp, 1);
        c.FillRect(1, 20, 22, 3, ramp[0]);  // the button's thickness
        // The ink line on row 19 separates the face from the dark front edge on rows 20 to 22. All
        // of it falls in the lowest 8 rows, inside the slice border.
        c.FillRect(1, 19, 22, 1, kInk);
        c.FillRect(3, 2, 3, 1, Hex(0xffffff, 180));
    }
    return c;
}

// When up, the face covers a dark disc set 2 pixels lower, which shows as the button's side. When
// pressed, that disc is left out and the face drops by 1 pixel. The canvas size is the same in
// both states, so swapping the sprites does not move the button.
Canvas RoundButton(int size, Color body, Color dark, Color light, bool pressed) {
    Canvas c(size, size);
    const float r = size / 2.0f - 1;
    const float cy = size / 2.0f + (pressed ? 1 : 0);
    if (!pressed) c.FillCircle(size / 2.0f, size / 2.0f + 2, r, dark);
    c.FillCircle(size / 2.0f, cy, r, body);
    c.FillEllipse(size / 2.0f - r * 0.25f, cy - r * 0.3f, r * 0.6f, r * 0.45f, light);
    c.Outline(kInk);
    return c;
}

Canvas JoystickBase() {
    Canvas c(64, 64);
    c.FillCircle(32, 32, 31, Hex(0x1a1420, 150));
    c.StrokeEllipse(32, 32, 31, 31, Hex(0xf4e8d0, 200));
    c.StrokeEllipse(32, 32, 29, 29, Hex(0x000000, 90));
    c.StrokeEllipse(32, 32, 20, 20, Hex(0xf4e8d0, 60));
    // four arrow heads: the game only ever moves along the axes
    for (int i = 0; i < 4; ++i) {
        const float a = i * 90 * kPi / 180, ca = std::cos(a), sa = std::sin(a);
        // The tip lies 26 pixels from the centre and the base 21, with (-sa, ca) as the sideways
        // direction. For i = 0 this gives a tip at (58, 32) and base corners at (53, 36) and (53,
        // 28).
        const float tx = 32 + ca * 26, ty = 32 + sa * 26, bx = 32 + ca * 21, by = 32 + sa * 21;
        c.FillTriangle(tx, ty, bx - sa * 4, by + ca * 4, bx + sa * 4, by - ca * 4, Hex(0xf4e8d0, 210));
    }
    return c;
}

Canvas JoystickKnob() {
    Canvas c(32, 32);
    // This brown disc is the same size as the face but 1.5 pixels lower, so only a thin crescent
    // of it shows as the knob's edge.
    c.FillCircle(16, 17.5f, 14, Hex(0x7e4e2e));
    c.FillCircle(16, 16, 14, kPaper[1]);
    c.FillCircle(16, 16, 10, kPaper[2]);
    c.StrokeEllipse(16, 16, 10, 10, kPaper[0]);
    c.FillEllipse(12, 11, 4, 3, Hex(0xffffff));
    c.Outline(kInk);
    return c;
}

Canvas AttackButton(bool pressed) {
    Canvas c = RoundButton(48, Hex(0xe04a3a), Hex(0x8a1e1e), Hex(0xff8a7a), pressed);
    // Must equal the shift RoundButton gives its pressed face, or the tools would slide across the
    // button on a press.
    const int dy = pressed ? 1 : 0;
    // crossed pick and sword
    Canvas icon(48, 48);
    icon.ThickLine(14, 34 + dy, 32, 16 + dy, 3, Hex(0xe8eef4));
    icon.ThickLine(30, 14 + dy, 35, 19 + dy, 3, Hex(0xe8eef4));
    icon.ThickLine(11, 37 + dy, 16, 32 + dy, 3.5f, Hex(0x8a5a34));
    icon.ThickLine(34, 34 + dy, 20, 18 + dy, 3, Hex(0xc8d0d8));
    icon.ThickLine(14, 16 + dy, 26, 14 + dy, 3, Hex(0xc8d0d8));
    // The tools have a canvas of their own so that the outline follows their shape. Called on the
    // button's canvas, it would follow the disc instead.
    icon.Outline(kInk);
    c.Draw(icon);
    return c;
}

Canvas PauseButton() {
    Canvas c = RoundButton(24, kPaper[1], kWood[0], kPaper[2], false);
    c.FillRect(8, 7, 3, 9, kWood[0]);
    c.FillRect(13, 7, 3, 9, kWood[0]);
    return c;
}

Canvas BarFrame(int w, int h) {
    Canvas c(w, h);
    Box(c, 0, 0, w, h, kWood, 1);
    // The frame takes 2 pixels on each side, so both sizes must exceed 4. The well left over fits
    // the matching fill: an 8-pixel-high bar leaves 4, the 5-pixel enemy bar leaves 1, and the
    // 12-pixel-wide gauge leaves 8.
    c.FillRect(2, 2, w - 4, h - 4, Hex(0x2a1a1e));
    return c;
}

Canvas BarFill(int w, int h, Color d, Color m, Color l) {
    Canvas c(w, h, m);
    c.FillRect(0, 0, w, 1, l);
    // Drawn last, so in a fill one pixel high the dark colour replaces the light one. The enemy
    // bar, which is that low, passes the same colour three times.
    c.FillRect(0, h - 1, w, 1, d);
    return c;
}

// Each branch draws only the bare symbol; the shading and outline at the end are shared. An
// unknown kind draws nothing and comes back as a blank 16 by 16 canvas.
Canvas Icon(const std::string& kind) {
    Canvas c(16, 16);
    const Color white = Hex(0xffffff);
    if (kind == "lock") {
        c.StrokeEllipse(8, 6, 3.5f, 3.5f, kGrey[2]);
        c.StrokeEllipse(8, 6, 2.5f, 2.5f, kGrey[1]);
        // The body starts at row 7 and covers the lower half of the rings, leaving an arch as the
        // shackle.
        c.FillRect(3, 7, 10, 8, Hex(0xd8a830));
        c.FillRect(3, 7, 10, 1, Hex(0xfff0a0));
        c.FillRect(7, 10, 2, 3, kInk);
    } else if (kind == "star" || kind == "star_empty") {
        const bool full = kind == "star";
        const Color body = full ? Hex(0xffd040) : Hex(0x5a5060);
        for (int i = 0; i < 5; ++i) {
            // One triangle per point: the tip at radius 7.5 and two base corners at radius 3, 36
            // degrees to either side. Starting at -90 puts the first tip straight up, at (8, 1).
            // The disc drawn afterwards fills the middle.
            const float a = (-90 + i * 72) * kPi / 180, b = (-90 + i * 72 + 36) * kPi / 180, b2 = (-90 + i * 72 - 36) * kPi / 180;
            c.FillTriangle(8 + std::cos(a) * 7.5f, 8.5f + std::sin(a) * 7.5f, 8 + std::cos(b) * 3, 8.5f + std::sin(b) * 3,
                           8 + std::cos(b2) * 3, 8.5f + std::sin(b2) * 3, body);
        }
        c.FillCircle(8, 8.5f, 3.2f, body);
        if (full) {
            c.Set(7, 5, white);
            c.Set(6, 7, Hex(0xfff0a0));
        }
    } else if (kind == "arrow_left" || kind == "arrow_right") {
        c.FillTriangle(12, 2, 12, 14, 3, 8, kOrange[1]);
        c.Line(11, 3, 4, 8, kOrange[2]);
        // Mirrored before the shared shading below, so that both arrows are shaded in the same
        // way.
        if (kind == "arrow_right") c = c.Mirrored();
    } else if (kind == "close") {
        c.FillCircle(8, 8, 7, Hex(0xd04a3a));
        c.ThickLine(5, 5, 11, 11, 2, white);
        c.ThickLine(11, 5, 5, 11, 2, white);
    } else if (kind == "checkbox_off" || kind == "checkbox_on") {
        // The one-pixel margin around the box leaves room for the soft outline added at the end.
        Box(c, 1, 1, 14, 14, kPaper, 1);
        if (kind == "checkbox_on") {
            c.ThickLine(4, 8, 7, 11, 2, Hex(0x3aa04a));
            c.ThickLine(7, 11, 12, 4, 2, Hex(0x3aa04a));
        }
    } else if (kind == "diary") {
        c.FillRect(3, 2, 10, 12, Hex(0x8a3a3a));
        c.FillRect(3, 2, 2, 12, Hex(0x5a2222));
        c.FillRect(6, 4, 6, 3, kPaper[1]);
        c.FillRect(3, 13, 10, 2, kPaper[2]);
        c.Set(11, 9, Hex(0xd8a830));
        c.Set(11, 10, Hex(0xd8a830));
    } else if (kind == "ad") {  // a video clapper with a play mark
        c.FillRect(2, 5, 12, 9, Hex(0x3a3a48));
        // The step of 3 makes x alternate between even and odd (2, 5, 8, 11), which is what
        // switches the stripes between dark and white.
        for (int x = 2; x < 14; x += 3) c.FillRect(x, 2, 2, 3, x % 2 ? white : Hex(0x3a3a48));
        c.FillRect(2, 4, 12, 1, white);
        c.FillTriangle(6, 7, 6, 12, 10.5f, 9.5f, Hex(0xffd040));
    } else if (kind == "clock") {
        c.FillCircle(8, 8.5f, 6.5f, kPaper[2]);
        c.StrokeEllipse(8, 8.5f, 6.5f, 6.5f, kWood[0]);
        c.Line(8, 8, 8, 4, kInk);
        c.Line(8, 8, 11, 9, kInk);
        c.FillRect(7, 1, 3, 2, kWood[0]);
    } else if (kind == "heart") {
        c.FillCircle(5.5f, 6, 3.5f, Hex(0xe04a5a));
        c.FillCircle(10.5f, 6, 3.5f, Hex(0xe04a5a));
        c.FillTriangle(2, 7, 14, 7, 8, 14, Hex(0xe04a5a));
        c.Set(4, 4, white);
        c.Set(5, 4, Hex(0xffb0b8));
    } else if (kind == "settings") {
        for (int i = 0; i < 8; ++i) {
            const float a = i * 45 * kPi / 180;
            c.FillCircle(8 + std::cos(a) * 5.5f, 8 + std::sin(a) * 5.5f, 1.6f, kGrey[1]);
        }
        c.FillCircle(8, 8, 5, kGrey[1]);
        c.FillCircle(8, 8, 2, kInk);
    } else if (kind == "home") {
        c.FillTriangle(1, 8, 15, 8, 8, 1, Hex(0xd04a3a));
        c.FillRect(3, 8, 10, 7, kPaper[1]);
        c.FillRect(7, 10, 3, 5, kWood[1]);
    } else if (kind == "replay") {
        for (int i = 0; i < 20; ++i) {
            // The dots run from 40 to 306 degrees and leave a gap at the upper right. The arrow
            // head sits at the 306 degree end, near (11, 4).
            const float a = (40 + i * 14) * kPi / 180;
            c.FillCircle(8 + std::cos(a) * 5, 8 + std::sin(a) * 5, 1.2f, kOrange[1]);
        }
        c.FillTriangle(10, 1, 15, 6, 9, 7, kOrange[1]);
    } else if (kind == "next") {
        c.FillTriangle(2, 2, 2, 14, 9, 8, kOrange[1]);
        c.FillTriangle(8, 2, 8, 14, 15, 8, kOrange[1]);
    } else if (kind == "inventory") {  // a satchel
        c.FillRect(2, 6, 12, 9, kWood[2]);
        c.FillRect(2, 6, 12, 4, kWood[1]);
        c.StrokeEllipse(8, 5, 3.5f, 3, kWood[0]);
        c.FillRect(7, 9, 2, 2, Hex(0xd8a830));
    } else if (kind == "upgrade") {  // hammer with an up arrow
        c.ThickLine(3, 13, 9, 7, 2, kWood[1]);
        c.FillRect(7, 3, 6, 4, kGrey[1]);
        c.FillTriangle(10, 9, 15, 9, 12.5f, 5, Hex(0x4ad060));
        c.FillRect(11, 9, 3, 5, Hex(0x4ad060));
    } else if (kind == "upgrade_digging") {
        c.ThickLine(4, 13, 10, 5, 2, kWood[1]);
        c.ThickLine(5, 3, 10, 5, 2, kGrey[2]);
        c.ThickLine(10, 5, 14, 10, 2, kGrey[2]);
    } else if (kind == "upgrade_attack") {
        c.ThickLine(4, 12, 12, 4, 2.2f, kGrey[2]);
        c.Line(5, 12, 12, 5, white);
        c.ThickLine(3, 9, 7, 13, 2, Hex(0xd8a830));
        c.ThickLine(2, 14, 4, 12, 2, kWood[1]);
    } else if (kind == "upgrade_speed") {  // a winged boot
        c.FillRect(5, 5, 4, 7, Hex(0x8a5a34));
        c.FillRect(5, 10, 9, 4, Hex(0x8a5a34));
        c.FillRect(5, 13, 9, 1, kInk);
        c.FillTriangle(1, 4, 5, 6, 4, 9, white);
    } else if (kind == "upgrade_luck") {  // four-leaf clover
        for (auto [x, y] : {std::pair{5.5f, 5.5f}, {10.5f, 5.5f}, {5.5f, 10.5f}, {10.5f, 10.5f}}) c.FillCircle(x, y, 3, Hex(0x3ab04a));
        c.Line(8, 8, 12, 15, Hex(0x2a7a30));
        c.Set(4, 4, Hex(0xa0f0a0));
    } else if (kind == "coin") {
        c.FillCircle(8, 8, 6, Hex(0xd89a20));
        c.FillCircle(7.6f, 7.6f, 4.8f, Hex(0xf2c230));
        c.Set(5, 4, Hex(0xfff6c0));
    }
    // Shading goes before the outline, so the outline keeps its ink colour.
    c.RimShade(0.1f, -0.15f);
    c.SoftOutline(kInk, 0.8f);
    return c;
}

Canvas SpeechBubble() {
    Canvas c(24, 24);
    c.FillRect(2, 0, 20, 24, kInk);
    c.FillRect(0, 2, 24, 20, kInk);
    // Fills the pixel diagonally inside each corner. The white rectangles below avoid it, so the
    // outline steps around the corner without a break.
    c.FillRect(1, 1, 22, 22, kInk);
    c.FillRect(2, 1, 20, 22, Hex(0xffffff));
    c.FillRect(1, 2, 22, 20, Hex(0xffffff));
    c.FillRect(2, 20, 20, 2, Hex(0xe0e4f0));
    return c;
}

Canvas SpeechTail() {
    Canvas c(12, 8);
    c.FillTriangle(1, 0, 9, 0, 3, 7, Hex(0xffffff));
    c.SoftOutline(kInk, 0.95f);
    // Wipes the outline off the top row, so the tail opens into the white of the bubble instead of
    // being cut off by a dark line.
    c.FillRect(1, 0, 8, 1, Hex(0xffffff));
    return c;
}

Canvas Spinner() {
    Canvas c(16, 16);
    for (int i = 0; i < 8; ++i) {
        const float a = i * 45 * kPi / 180;
        // Alpha climbs by 24 per dot, from 60 to 228, which makes a fading trail around the ring
        // in a single image.
        c.FillCircle(8 + std::cos(a) * 5.5f, 8 + std::sin(a) * 5.5f, 1.6f, Hex(0xf4e8d0, uint8_t(60 + i * 24)));
    }
    return c;
}

Canvas Tab(bool selected) {
    Canvas c(24, 16);
    const Color* ramp = selected ? kPaper : kWood;
    c.FillRect(1, 0, 22, 16, kInk);
    c.FillRect(0, 1, 24, 15, kInk);
    // The fill reaches the last row, so there is ink at the top and sides but none at the bottom.
    // The open edge lets the tab run into whatever is placed below it.
    c.FillRect(1, 1, 22, 15, ramp[1]);
    c.FillRect(2, 1, 20, 1, ramp[2]);
    return c;
}

Canvas StageButton(int state) {  // 0 open, 1 locked, 2 selected
    Canvas c(32, 32);
    const Color* ramp = state == 1 ? kGrey : (state == 2 ? kOrange : kPaper);
    Box(c, 0, 0, 32, 32, ramp, 2);
    // Works like the front edge of Button: this band joins the lower lip from Box, making rows 27
    // to 30 dark, and the ink line on row 26 ends the face.
    c.FillRect(1, 27, 30, 3, ramp[0]);
    c.FillRect(1, 26, 30, 1, kInk);
    if (state == 1) {
        Canvas lock = Icon("lock");
        // The 16-pixel icon is centred across the 32-pixel button and covers rows 6 to 21, clear
        // of the ink line on row 26.
        c.Draw(lock, 8, 6);
    }
    if (state == 2) c.StrokeRect(3, 3, 26, 21, Hex(0xffffff));
    return c;
}

}  // namespace

void PaintInterface(SpriteList& out) {
    out.Add("ui_panel", Panel(), SpriteFrame::NineSlice(8));
    out.Add("ui_popup_frame", PopupFrame(), SpriteFrame::NineSlice(10));
    out.Add("ui_button_normal", Button(0), SpriteFrame{0.5f, 0.5f, 16, 8, 8, 8, 8});
    out.Add("ui_button_pressed", Button(1), SpriteFrame{0.5f, 0.5f, 16, 8, 8, 8, 8});
    out.Add("ui_button_disabled", Button(2), SpriteFrame{0.5f, 0.5f, 16, 8, 8, 8, 8});
    out.Add("ui_joystick_base", JoystickBase());
    out.Add("ui_joystick_knob", JoystickKnob());
    out.Add("ui_button_attack", AttackButton(false));
    out.Add("ui_button_attack_pressed", AttackButton(true));
    out.Add("ui_button_pause", PauseButton());
    out.Add("ui_hpbar_frame", BarFrame(32, 8), SpriteFrame::NineSlice(3));
    // A border of 1 holds the light top row and the dark bottom row at one pixel while the bar's
    // length changes.
    out.Add("ui_hpbar_fill", BarFill(8, 4, Hex(0xa02030), Hex(0xe04a4a), Hex(0xff9a90)), SpriteFrame::NineSlice(1));
    // The chapters' gauges share one grey fill that each bar tints its own colour.
    out.Add("ui_status_gauge_fill", BarFill(8, 4, Hex(0x9a9a9a), Hex(0xdadada), Hex(0xffffff)), SpriteFrame::NineSlice(1));
    out.Add("ui_enemy_hpbar_frame", BarFrame(16, 5), SpriteFrame::NineSlice(2));
    out.Add("ui_enemy_hpbar_fill", BarFill(4, 1, Hex(0xe0a030), Hex(0xe0a030), Hex(0xe0a030)));
    out.Add("ui_gauge_frame", BarFrame(12, 48), SpriteFrame::NineSlice(4));
    out.Add("ui_gauge_fill", BarFill(8, 8, Hex(0x3a8ad0), Hex(0x62c0f4), Hex(0xd0f4ff)), SpriteFrame::NineSlice(2));
    out.Add("ui_timer_frame", BarFrame(48, 16), SpriteFrame::NineSlice(6));
    out.Add("ui_slider_track", BarFrame(24, 8), SpriteFrame::NineSlice(3));
    out.Add("ui_slider_fill", BarFill(8, 4, kOrange[0], kOrange[1], kOrange[2]), SpriteFrame::NineSlice(1));
    {
        Canvas handle = RoundButton(16, kPaper[1], kWood[0], kPaper[2], false);
        out.Add("ui_slider_handle", handle);
    }
    // These names must match the branches in Icon exactly; a misspelt one would still be
    // registered, but as an empty sprite.
    for (const char* icon : {"lock", "star", "star_empty", "arrow_left", "arrow_right", "close", "checkbox_off", "checkbox_on",
                             "diary", "ad", "clock", "heart", "settings", "home", "replay", "next", "inventory", "upgrade",
                             "upgrade_digging", "upgrade_attack", "upgrade_speed", "upgrade_luck", "coin"})
        out.Add(std::string("ui_icon_") + icon, Icon(icon));
    out.Add("ui_speech_bubble", SpeechBubble(), SpriteFrame::NineSlice(6));
    // A pivot height of 1 is the top edge, so the tail hangs from the open row that meets the
    // bubble.
    out.Add("ui_speech_bubble_tail", SpeechTail(), SpriteFrame{0.5f, 1.0f});
    out.Add("ui_spinner", Spinner());
    out.Add("ui_tab_normal", Tab(false), SpriteFrame{0.5f, 0.5f, 16, 6, 4, 6, 4});
    out.Add("ui_tab_selected", Tab(true), SpriteFrame{0.5f, 0.5f, 16, 6, 4, 6, 4});
    out.Add("ui_stage_button", StageButton(0), SpriteFrame::NineSlice(8));
    // Added without slice borders, unlike the other two states: the padlock fills columns 8 to 23,
    // exactly the part a border of 8 would stretch.
    out.Add("ui_stage_button_locked", StageButton(1));
    out.Add("ui_stage_button_selected", StageButton(2), SpriteFrame::NineSlice(8));
}

}  // namespace content::art
