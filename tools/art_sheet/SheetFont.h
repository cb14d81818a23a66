#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

namespace art_sheet {

/// Draws ASCII text with a built-in 3x5 pixel font into a 32-bit RGBA buffer (row-major, `pitch`
/// pixels per row). Letters are shown in capitals; unknown characters become a small box.
void DrawText(std::vector<uint32_t>& pixels, int pitch, int height, int x, int y, std::string_view text,
              int scale, uint32_t color);

/// Width in pixels of `text` drawn at `scale`.
int TextWidth(std::string_view text, int scale);

}  // namespace art_sheet
