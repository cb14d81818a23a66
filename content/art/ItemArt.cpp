// Item icons, 16 x 16: every material the upgrades ask for, the chapter resources, coins and
// gems, and the scenario items. Each has its own silhouette so it reads in a small slot, a dark
// outline, light from the top left and one bright highlight pixel.
#include <cmath>
#include <functional>
#include <string>

#include "content/art/ArtGroups.h"
#include "content/art/ArtRandom.h"

namespace content::art {
namespace {

// Paints a table of small item pictures and files each one in the sprite list under an "item_"
// name. Each table entry pairs a name with a drawing function that has the canvas to itself, and
// PaintItems then gives all of them the same shading and outline. Within a drawing function later
// calls cover earlier ones, so big shapes come first and highlights last, and reordering calls
// changes the picture. The chapter icons in ScreenArt.cpp look up "item_sticky_liquid" and
// "item_broken_brick", so PaintItems has to run before PaintScreens.
const Color kInk = Hex(0x1e1418);

// One row of the table. The name becomes part of the sprite's lookup key, so renaming an entry
// breaks whoever finds it by that key. Nothing here checks for two rows with the same name.
struct ItemDef {
    const char* name;
    std::function<void(Canvas&)> paint;
};

// Cut stone shared by the crystal and the three coloured gems, which differ only in the three
// tones passed: dark, middle and light, in that order. Swapping the first two would put the shadow
// on the lit left side.
void Gem(Canvas& c, Color d, Color m, Color l) {
    c.FillTriangle(3, 6, 13, 6, 8, 14, d);
    // Shares the left edge and the tip (8, 14) with the dark triangle and covers its left half, so
    // it must be drawn second.
    c.FillTriangle(3, 6, 8, 6, 8, 14, m);
    // Top of the stone: a block over columns 5 to 10, widened by the next two triangles to the
    // full width of 3 to 13 at row 6.
    c.FillRect(5, 3, 6, 3, m);
    c.FillTriangle(3, 6, 5, 3, 5, 6, m);
    c.FillTriangle(11, 3, 13, 6, 11, 6, d);
    c.Line(5, 3, 10, 3, l);
    c.Line(4, 6, 12, 6, l);
    c.Set(6, 4, Hex(0xffffff));
}

// Sprites are added in the order of this table. The lambdas capture nothing, so kInk and the other
// colours are read when an item is painted, not when the table is built.
const ItemDef kItems[] = {
    // ---- shared materials
    {"coal", [](Canvas& c) {
         c.FillEllipse(8, 9, 6, 4.8f, Hex(0x26222a));
         // This facet and the next share the edge from (8, 3) to (11, 7), so they meet without a
         // gap and the left one reads as the lit side.
         c.FillTriangle(3, 8, 8, 3, 11, 7, Hex(0x3a3640));
         c.FillTriangle(8, 3, 13, 7, 11, 7, Hex(0x2e2a34));
         c.Set(6, 6, Hex(0x8a8698));
         c.Set(10, 9, Hex(0x5a5668));
         c.Set(5, 10, Hex(0x4a4658));
     }},
    {"flint", [](Canvas& c) {
         c.FillTriangle(2, 12, 9, 2, 14, 11, Hex(0x8a8478));
         // Repaints the left part of the stone, leaving a ridge from (9, 2) down to (7, 12) where
         // the two tones meet.
         c.FillTriangle(2, 12, 9, 2, 7, 12, Hex(0xaaa498));
         c.FillTriangle(7, 12, 14, 11, 9, 14, Hex(0x6a6458));
         c.Line(9, 3, 5, 10, Hex(0xd8d2c4));
         c.Set(11, 4, Hex(0xfff0a0));
         c.Set(12, 3, Hex(0xffd040));  // a spark
     }},
    // ---- volcanic zone
    {"basalt_chip", [](Canvas& c) {
         c.FillRect(3, 5, 10, 8, Hex(0x3c3440));
         c.FillTriangle(3, 5, 7, 2, 13, 5, Hex(0x564c5a));
         c.Line(6, 6, 6, 12, Hex(0x2a2430));
         c.Line(10, 6, 10, 12, Hex(0x2a2430));
         c.Set(4, 4, Hex(0x8a7e90));
     }},
    {"skull", [](Canvas& c) {
         c.FillEllipse(8, 7, 5.5f, 5, Hex(0xe8dcc0));
         // The jaw has the same colour as the cranium and overlaps it, so the two merge into one
         // shape.
         c.FillRect(5, 10, 6, 4, Hex(0xe8dcc0));
         c.FillRect(5, 7, 2, 2, kInk);
         c.FillRect(9, 7, 2, 2, kInk);
         c.Set(8, 10, kInk);
         // Marks x = 5, 7 and 9 on row 13, the last row of the jaw, so the gaps between them read
         // as teeth.
         for (int x = 5; x < 11; x += 2) c.Set(x, 13, Hex(0xa89a80));
         c.Set(5, 4, Hex(0xffffff));
     }},
    {"lizard_cornea", [](Canvas& c) {
         c.FillEllipse(8, 8, 5.5f, 5.5f, Hex(0xffc83a));
         c.FillEllipse(8, 8, 4, 4, Hex(0xff8a1a));
         c.FillRect(7, 4, 2, 8, kInk);
         c.Set(5, 5, Hex(0xffffff));
         c.Set(6, 5, Hex(0xfff0c0));
     }},
    {"golem_core", [](Canvas& c) {
         c.FillRect(4, 4, 8, 8, Hex(0x4a3a40));
         c.FillTriangle(8, 1, 4, 4, 12, 4, Hex(0x5e4c52));
         c.FillTriangle(8, 15, 4, 12, 12, 12, Hex(0x3a2c32));
         c.FillCircle(8, 8, 2.5f, Hex(0xff7a1a));
         c.FillCircle(8, 8, 1.2f, Hex(0xffe890));
     }},
    // ---- crystal cave
    {"seaweed_cord", [](Canvas& c) {
         // Three stacked loops, each narrower than the one above: centres at y = 5, 8 and 11 with
         // half-widths 4.5, 4 and 3.5. The odd one is darker, which keeps the coils apart where
         // they overlap.
         for (int i = 0; i < 3; ++i) c.StrokeEllipse(8, 5 + i * 3.0f, 4.5f - i * 0.5f, 1.6f, i % 2 ? Hex(0x2e7a5a) : Hex(0x4aa878));
         c.Line(11, 11, 13, 15, Hex(0x2e7a5a));
         c.Set(5, 4, Hex(0xa0e8c0));
     }},
    {"yeti_hide", [](Canvas& c) {
         c.FillEllipse(8, 8, 6, 5, Hex(0xe8f0f8));
         c.FillTriangle(2, 5, 5, 4, 3, 2, Hex(0xe8f0f8));
         c.FillTriangle(14, 5, 11, 4, 13, 2, Hex(0xe8f0f8));
         c.FillTriangle(3, 12, 6, 12, 3, 15, Hex(0xd0dcea));
         c.FillTriangle(13, 12, 10, 12, 13, 15, Hex(0xd0dcea));
         c.Dither(4, 8, 8, 4, Hex(0xb0c0d8));
     }},
    {"bat_wing", [](Canvas& c) {
         c.FillTriangle(2, 4, 14, 3, 8, 13, Hex(0x5a74c0));
         c.FillTriangle(2, 4, 5, 12, 8, 9, Hex(0x3a4a8a));
         c.FillTriangle(8, 13, 11, 9, 14, 13, Hex(0x3a4a8a));
         c.Line(2, 4, 14, 3, Hex(0x9ac0f0));
         c.Line(8, 4, 8, 12, Hex(0x2a3468));
     }},
    {"lungfish_scale", [](Canvas& c) {
         c.FillEllipse(8, 8, 5, 6, Hex(0x5ab0b0));
         // Shifted one pixel up and left as well as smaller, so the dark rim is about 0.5 wide on
         // the left (3 to 3.5) and 2.5 on the right (10.5 to 13).
         c.FillEllipse(7, 7, 3.5f, 4.5f, Hex(0x88d8d0));
         for (int y = 5; y <= 11; y += 3) c.Line(5, y, 11, y + 1, Hex(0x3a8088));
         c.Set(6, 4, Hex(0xffffff));
     }},
    {"crystal", [](Canvas& c) { Gem(c, Hex(0x2a9ad0), Hex(0x62e0f4), Hex(0xd0fcff)); }},
    {"flame_crystal", [](Canvas& c) {
         c.FillTriangle(4, 14, 12, 14, 8, 1, Hex(0xe04020));
         // Recolours only the right half of the triangle above, from the centre line x = 8
         // outwards.
         c.FillTriangle(8, 14, 12, 14, 8, 1, Hex(0xff7a1a));
         c.FillTriangle(6, 13, 10, 13, 8, 5, Hex(0xffc040));
         c.Line(8, 7, 8, 12, Hex(0xfff0a0));
     }},
    // ---- laboratory
    {"wire_sheath", [](Canvas& c) {
         // The three strokes share their end points (6, 5) and (10, 11), so they read as one bent
         // wire; move a joint in both strokes or it comes apart.
         c.ThickLine(2, 12, 6, 5, 2.4f, Hex(0xd04040));
         c.ThickLine(6, 5, 10, 11, 2.4f, Hex(0xd04040));
         c.ThickLine(10, 11, 14, 4, 2.4f, Hex(0x4060d0));
         c.Line(2, 11, 5, 5, Hex(0xff9090));
         c.Set(14, 3, Hex(0xf0a040));
         c.Set(1, 13, Hex(0xf0a040));  // copper ends
     }},
    {"lead_chip", [](Canvas& c) {
         c.FillTriangle(2, 11, 13, 13, 10, 4, Hex(0x707480));
         c.FillTriangle(2, 11, 10, 4, 5, 5, Hex(0x9094a0));
         c.Line(5, 5, 10, 4, Hex(0xc8ccd8));
         c.Set(7, 9, Hex(0x50545e));
     }},
    {"sticky_liquid", [](Canvas& c) {  // a stoppered flask of green goo
         c.FillEllipse(8, 10.5f, 5, 4.5f, Hex(0xd8f0f0));
         c.FillRect(6, 2, 4, 5, Hex(0xd8f0f0));
         // Smaller than the glass and one pixel lower, so a pale rim of flask stays visible around
         // the liquid.
         c.FillEllipse(8, 11.5f, 4, 3.2f, Hex(0x5acc4a));
         // Covers rows 1 and 2, hiding the top row of the neck, so it has to follow the glass.
         c.FillRect(6, 1, 4, 2, Hex(0x9a6a3a));
         c.Set(5, 9, Hex(0xffffff));
         c.Set(9, 12, Hex(0xb0f070));
     }},
    {"tusk", [](Canvas& c) {
         // The taper comes from three joined strokes of falling width: 3.0, 2.2, then 1.2 at the
         // tip.
         c.ThickLine(3, 13, 7, 8, 3.0f, Hex(0xf4ecd8));
         c.ThickLine(7, 8, 12, 5, 2.2f, Hex(0xf4ecd8));
         c.ThickLine(12, 5, 14, 2, 1.2f, Hex(0xf4ecd8));
         c.Line(4, 14, 8, 9, Hex(0xc8b898));
         c.FillRect(2, 12, 3, 3, Hex(0x948ab0));
     }},
    {"circuit", [](Canvas& c) {
         c.FillRect(2, 3, 12, 10, Hex(0x1f7a4a));
         c.FillRect(6, 6, 4, 4, Hex(0x2a2a30));
         // Four contacts on rows 6 to 9, in columns 5 and 10, just outside the chip that fills
         // columns 6 to 9.
         for (int i = 0; i < 4; ++i) {
             c.Set(5, 6 + i, Hex(0xd8c070));
             c.Set(10, 6 + i, Hex(0xd8c070));
         }
         c.Line(3, 4, 5, 4, Hex(0xd8c070));
         c.Line(11, 11, 13, 11, Hex(0xd8c070));
         c.Set(12, 4, Hex(0xff4040));
         c.Line(2, 3, 13, 3, Hex(0x4ee88a));
     }},
    // ---- debris pile
    {"broken_brick", [](Canvas& c) {
         c.FillRect(2, 5, 11, 7, Hex(0xbc5a38));
         // Filled with kClear to bite a notch out of the right side. Its deepest point is (10, 8),
         // where the mortar line below ends. The loose crumb at (12, 12) is drawn after it, so the
         // notch cannot cut into it.
         c.FillTriangle(13, 5, 13, 12, 10, 8, kClear);
         c.FillRect(2, 5, 11, 1, Hex(0xe89068));
         c.Line(2, 8, 10, 8, Hex(0x8a3a24));
         c.Line(6, 5, 6, 8, Hex(0x8a3a24));
         c.Dither(3, 9, 7, 2, Hex(0xa04a2c));
         c.FillRect(12, 12, 2, 2, Hex(0xbc5a38));
     }},
    {"bottle_cap", [](Canvas& c) {
         c.FillEllipse(8, 9, 6, 3.5f, Hex(0x2a7ad0));
         c.FillRect(2, 6, 12, 3, Hex(0x2a7ad0));
         // The lighter top goes on last, over the side wall, which gives the cap its depth.
         c.FillEllipse(8, 6, 6, 3, Hex(0x5aa0f0));
         for (int x = 3; x < 14; x += 2) c.Set(x, 9, Hex(0x1a5aa0));
         c.Set(5, 5, Hex(0xffffff));
     }},
    {"cloth_scrap", [](Canvas& c) {
         c.FillTriangle(2, 4, 14, 3, 12, 13, Hex(0xc86a8a));
         // Shares the diagonal from (2, 4) to (12, 13) with the first triangle, so together they
         // form one four-sided rag with a fold.
         c.FillTriangle(2, 4, 12, 13, 4, 12, Hex(0xa84a6a));
         c.Line(3, 6, 12, 5, Hex(0xf0c0d0));
         c.Line(4, 9, 12, 9, Hex(0xf0c0d0));
         c.Set(13, 14, Hex(0xa84a6a));
         c.Set(3, 13, Hex(0xa84a6a));
     }},
    {"wasp_sting", [](Canvas& c) {
         c.FillTriangle(2, 11, 6, 14, 14, 2, Hex(0x2a2018));
         c.FillEllipse(4.5f, 11.5f, 2.5f, 2.5f, Hex(0xf2c030));
         c.Line(5, 10, 13, 3, Hex(0x8a7a6a));
         c.Set(14, 2, Hex(0xffffff));
     }},
    {"scrap", [](Canvas& c) {
         c.FillRect(3, 6, 8, 6, Hex(0x8a8a84));
         c.FillTriangle(8, 3, 14, 6, 10, 12, Hex(0xa0582a));
         c.FillCircle(5, 9, 1.2f, Hex(0x4a4a46));
         c.Line(3, 6, 10, 6, Hex(0xc8c8c0));
     }},
    // ---- money and gems
    {"coin", [](Canvas& c) {
         c.FillCircle(8, 8, 6, Hex(0xd89a20));
         // Offset by 0.4 up and left, which leaves the darker rim about 0.8 wide on the left (2 to
         // 2.8) and 1.6 on the right (12.4 to 14).
         c.FillCircle(7.6f, 7.6f, 4.8f, Hex(0xf2c230));
         c.FillRect(7, 5, 2, 6, Hex(0xd89a20));
         c.Set(5, 4, Hex(0xfff6c0));
         c.Set(4, 5, Hex(0xfff0a0));
     }},
    {"gem_red", [](Canvas& c) { Gem(c, Hex(0xa01830), Hex(0xe83a50), Hex(0xffb0b8)); }},
    {"gem_blue", [](Canvas& c) { Gem(c, Hex(0x1a3aa0), Hex(0x3a6ae8), Hex(0xb0c8ff)); }},
    {"gem_green", [](Canvas& c) { Gem(c, Hex(0x1a8040), Hex(0x3ac868), Hex(0xb0f0c0)); }},
    // ---- scenario items
    {"old_key", [](Canvas& c) {
         c.StrokeEllipse(5, 5, 3, 3, Hex(0xd8a830));
         c.StrokeEllipse(5, 5, 2.2f, 2.2f, Hex(0xb08020));
         c.ThickLine(7, 7, 13, 13, 1.6f, Hex(0xd8a830));
         c.Line(11, 13, 12, 12, Hex(0xb08020));
         c.Set(10, 12, Hex(0xd8a830));
         c.Set(12, 10, Hex(0xd8a830));
     }},
    {"family_photo", [](Canvas& c) {
         c.FillRect(2, 3, 12, 10, Hex(0xf4ecd8));
         // Inset by one pixel at the top and sides but two at the bottom: the print ends at row 12
         // and the picture at row 10.
         c.FillRect(3, 4, 10, 7, Hex(0x8ab0d0));
         c.FillRect(3, 9, 10, 2, Hex(0x6aa050));
         c.FillCircle(6, 8, 1.5f, Hex(0x5a4030));
         c.FillCircle(9.5f, 7.5f, 1.8f, Hex(0x5a4030));
         c.Set(11, 5, Hex(0xfff0a0));
     }},
    {"lantern", [](Canvas& c) {
         c.FillRect(5, 5, 6, 8, Hex(0xffd870));
         c.FillRect(6, 6, 2, 5, Hex(0xfff6d0));
         // The frame runs one pixel outside the glow on all sides; the base drawn last covers its
         // bottom row, 13.
         c.StrokeRect(4, 4, 8, 10, Hex(0x6a4a30));
         c.StrokeEllipse(8, 2.5f, 2.5f, 2, Hex(0x6a4a30));
         c.FillRect(4, 13, 8, 2, Hex(0x8a6240));
     }},
    {"lizard_scale", [](Canvas& c) {
         c.FillEllipse(8, 8.5f, 5, 6, Hex(0xd0602a));
         c.FillEllipse(7.4f, 7.6f, 3.6f, 4.4f, Hex(0xf08a3a));
         // The spine and the two ribs that follow meet at (8, 10); move all three together.
         c.Line(8, 3, 8, 14, Hex(0xa04420));
         c.Line(5, 7, 8, 10, Hex(0xa04420));
         c.Line(11, 7, 8, 10, Hex(0xa04420));
         c.Set(6, 5, Hex(0xffe0a0));
     }},
    {"recorder", [](Canvas& c) {
         c.FillRect(2, 5, 12, 8, Hex(0x4a4a52));
         c.FillRect(3, 6, 10, 3, Hex(0x8a8a94));
         c.FillCircle(5.5f, 7.5f, 1.2f, Hex(0x2a2a30));
         c.FillCircle(10.5f, 7.5f, 1.2f, Hex(0x2a2a30));
         c.FillRect(4, 10, 2, 2, Hex(0xd84040));
         c.FillRect(7, 10, 2, 2, Hex(0xe0e0e0));
         c.FillRect(10, 10, 2, 2, Hex(0xe0e0e0));
         c.Set(3, 5, Hex(0xb0b0ba));
     }},
    {"mitten", [](Canvas& c) {
         c.FillEllipse(8, 7, 4.5f, 5, Hex(0xd02a30));
         c.FillEllipse(3.8f, 8.5f, 1.8f, 2.6f, Hex(0xd02a30));
         // The cuff starts at row 11 and the hand reaches down to about row 12, so drawing it
         // later hides the rounded end.
         c.FillRect(4, 11, 8, 3, Hex(0xf4ecd8));
         c.Line(5, 12, 11, 12, Hex(0xd8ccb4));
         c.Set(6, 4, Hex(0xff8a8a));
         c.Set(10, 6, Hex(0xa01820));
     }},
    {"letter", [](Canvas& c) {
         c.FillRect(2, 4, 12, 9, Hex(0xf4ecd8));
         c.Line(2, 4, 8, 9, Hex(0xc8b898));
         c.Line(14, 4, 8, 9, Hex(0xc8b898));
         // The seal sits on (8, 9), where the two flap lines meet, and must follow them to cover
         // the joint.
         c.FillCircle(8, 9, 1.4f, Hex(0xd02a30));
         c.Set(3, 12, Hex(0xd8ccb4));
         c.Set(13, 12, Hex(0xd8ccb4));
     }},
    {"hand_warmer", [](Canvas& c) {
         c.FillEllipse(8, 9, 5.5f, 4.5f, Hex(0xe07a2a));
         c.FillEllipse(7.2f, 8.2f, 3.6f, 2.8f, Hex(0xf8a84a));
         c.Line(6, 2, 6, 4, Hex(0xffd8a0));
         c.Line(9, 1, 9, 4, Hex(0xffd8a0));
         c.Line(12, 2, 12, 4, Hex(0xffd8a0));
         c.Set(5, 7, Hex(0xfff0c0));
     }},
    {"glow_moss", [](Canvas& c) {
         c.FillEllipse(8, 10, 6, 3.5f, Hex(0x2a8a6a));
         c.FillEllipse(6, 8.5f, 3, 2.5f, Hex(0x4ad8a0));
         c.FillEllipse(10.5f, 8, 3, 2.6f, Hex(0x5ae8b8));
         c.Set(4, 6, Hex(0xc0fff0));
         c.Set(12, 5, Hex(0xc0fff0));
         c.Set(8, 4, Hex(0xe0fff8));
     }},
    {"music_box", [](Canvas& c) {
         c.FillRect(3, 7, 10, 7, Hex(0x8a5a34));
         // Lies over the top row of the body, row 7, so the lid seems to close onto the box.
         c.FillRect(3, 5, 10, 3, Hex(0xb07a48));
         c.FillRect(7, 9, 2, 2, Hex(0xf2c230));
         c.Line(13, 9, 15, 9, Hex(0xc8c8c0));
         c.Line(15, 8, 15, 10, Hex(0xc8c8c0));
         c.Set(5, 3, Hex(0x3a2418));
         c.Set(6, 2, Hex(0x3a2418));
         c.Set(6, 3, Hex(0x3a2418));
         c.Set(4, 6, Hex(0xe0b080));
     }},
    {"hot_pack", [](Canvas& c) {
         c.FillRect(3, 3, 10, 11, Hex(0xf0f0e8));
         c.FillRect(4, 4, 8, 9, Hex(0xf8d8a0));
         c.FillCircle(8, 8.5f, 2.5f, Hex(0xe8602a));
         c.Set(8, 5, Hex(0xe8602a));
         c.Set(6, 6, Hex(0xe8602a));
         c.Set(10, 6, Hex(0xe8602a));
         c.Set(4, 4, Hex(0xffffff));
     }},
    {"dust_mask", [](Canvas& c) {
         c.FillEllipse(8, 9, 5.5f, 4, Hex(0xe8e8e0));
         c.FillEllipse(8, 9.5f, 2.5f, 2, Hex(0x8a8a84));
         c.Line(2, 7, 5, 8, Hex(0x6a6a64));
         c.Line(14, 7, 11, 8, Hex(0x6a6a64));
         c.Set(6, 7, Hex(0xffffff));
     }},
    {"journal", [](Canvas& c) {
         c.FillRect(3, 2, 10, 12, Hex(0x3a6a9a));
         // One pixel smaller on each side than the cover, leaving a darker border; the spine and
         // page edge are then drawn over that border.
         c.FillRect(4, 3, 8, 10, Hex(0x4a80b8));
         c.FillRect(6, 5, 5, 2, Hex(0xf4ecd8));
         c.Line(3, 2, 3, 13, Hex(0x2a4a70));
         c.Line(13, 4, 13, 13, Hex(0xf4ecd8));
         c.Set(5, 3, Hex(0x9ac8f0));
     }},
    {"spoon", [](Canvas& c) {
         c.ThickLine(3, 13, 9, 7, 1.6f, Hex(0x8890a0));
         c.FillEllipse(11, 5, 3, 2.4f, Hex(0xc8d0d8));
         c.Set(10, 4, Hex(0xffffff));
     }},
};

}  // namespace

// Adds one sprite per table row to the list it is given.
void PaintItems(SpriteList& out) {
    for (const ItemDef& def : kItems) {
        // A new canvas for each item, so nothing from the previous picture carries over.
        Canvas c(16, 16);
        def.paint(c);
        // Shading comes before the outline so that it works on the item's own edge and leaves the
        // ink untouched.
        c.RimShade(0.12f, -0.18f);
        c.SoftOutline(kInk, 0.75f);
        // The prefix keeps item names apart from other sprites: "coal" is stored as "item_coal".
        out.Add(std::string("item_") + def.name, c);
    }
}

}  // namespace content::art
