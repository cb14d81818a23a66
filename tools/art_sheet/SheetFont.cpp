/*
 * Renders text by looking up a 3x5 bitmap for each character and writing every set bit as a
 * scale-by-scale block of pixels. Drawing and measuring share one fixed advance of four scaled
 * columns per character, so the two must change together. Nothing is kept between calls, and
 * background pixels are left untouched.
 */
#include "tools/art_sheet/SheetFont.h"

#include <cctype>

namespace art_sheet {
namespace {

// Each glyph: 5 rows of 3 bits, top row first, high bit on the left.
struct Glyph {
    char c;
    uint8_t rows[5];
};
constexpr Glyph kGlyphs[] = {
    {'A', {2, 5, 7, 5, 5}},
    {'B', {6, 5, 6, 5, 6}},
    {'C', {3, 4, 4, 4, 3}},
    {'D', {6, 5, 5, 5, 6}},
    {'E', {7, 4, 6, 4, 7}},
    {'F', {7, 4, 6, 4, 4}},
    {'G', {3, 4, 5, 5, 3}},
    {'H', {5, 5, 7, 5, 5}},
    {'I', {7, 2, 2, 2, 7}},
    {'J', {1, 1, 1, 5, 2}},
    {'K', {5, 5, 6, 5, 5}},
    {'L', {4, 4, 4, 4, 7}},
    {'M', {5, 7, 7, 5, 5}},
    {'N', {6, 5, 5, 5, 5}},
    {'O', {2, 5, 5, 5, 2}},
    {'P', {6, 5, 6, 4, 4}},
    {'Q', {2, 5, 5, 6, 3}},
    {'R', {6, 5, 6, 5, 5}},
    {'S', {3, 4, 2, 1, 6}},
    {'T', {7, 2, 2, 2, 2}},
    {'U', {5, 5, 5, 5, 7}},
    {'V', {5, 5, 5, 5, 2}},
    {'W', {5, 5, 7, 7, 5}},
    {'X', {5, 5, 2, 5, 5}},
    {'Y', {5, 5, 2, 2, 2}},
    {'Z', {7, 1, 2, 4, 7}},
    {'0', {7, 5, 5, 5, 7}},
    {'1', {2, 6, 2, 2, 7}},
    {'2', {6, 1, 2, 4, 7}},
    {'3', {6, 1, 2, 1, 6}},
    {'4', {5, 5, 7, 1, 1}},
    {'5', {7, 4, 6, 1, 6}},
    {'6', {3, 4, 7, 5, 7}},
    {'7', {7, 1, 2, 2, 2}},
    {'8', {7, 5, 7, 5, 7}},
    {'9', {7, 5, 7, 1, 6}},
    {'_', {0, 0, 0, 0, 7}},
    {'-', {0, 0, 7, 0, 0}},
    {'.', {0, 0, 0, 0, 2}},
    {' ', {0, 0, 0, 0, 0}},
    {'(', {1, 2, 2, 2, 1}},
    {')', {4, 2, 2, 2, 4}},
    {':', {0, 2, 0, 2, 0}},
};

// Tries the exact character before its capital, and falls back to a box, so the result is never
// null.
const uint8_t* Find(char c) {
    for (const Glyph& g : kGlyphs)
        if (g.c == c) return g.rows;
    // The cast matters because toupper is undefined for negative char values other than EOF.
    const char up = char(std::toupper(static_cast<unsigned char>(c)));
    for (const Glyph& g : kGlyphs)
        if (g.c == up) return g.rows;
    // Static storage keeps the returned pointer valid after the function ends.
    static constexpr uint8_t box[5] = {7, 5, 5, 5, 7};
    return box;
}

}  // namespace

// Counts the blank column after the last character too: "AB" at scale 2 gives 16.
int TextWidth(std::string_view text, int scale) { return int(text.size()) * 4 * scale; }

void DrawText(std::vector<uint32_t>& pixels, int pitch, int height, int x, int y, std::string_view text,
              int scale, uint32_t color) {
    for (char c : text) {
        const uint8_t* rows = Find(c);
        // Mask 4 >> b tests the left column first; row value 6 lights columns 0 and 1.
        for (int r = 0; r < 5; ++r)
            for (int b = 0; b < 3; ++b)
                if (rows[r] & (4 >> b))
                    for (int sy = 0; sy < scale; ++sy)
                        for (int sx = 0; sx < scale; ++sx) {
                            const int px = x + b * scale + sx, py = y + r * scale + sy;
                            // Clips per pixel, so text may start off-canvas; pixels must hold at
                            // least pitch * height entries.
                            if (px >= 0 && py >= 0 && px < pitch && py < height) pixels[size_t(py) * pitch + px] = color;
                        }
        x += 4 * scale;
    }
}

}  // namespace art_sheet
