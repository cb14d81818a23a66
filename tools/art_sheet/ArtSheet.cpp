// Writes a contact sheet of every generated sprite: sections by family, frames of one animation
// side by side under one label, each sprite scaled up on a checkerboard so transparency shows.
//   art_sheet <out.png> [scale=4] [name-prefix,...] [sheet-width=2400]
#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "content/art/SpriteArt.h"
#include "tools/art_sheet/SheetFont.h"

namespace {

// Not a constant despite its prefix: main may replace it from the command line, and must do so
// before cells are grouped, since wrapping depends on it.
int kSheetWidth = 2400;
constexpr int kPad = 10;

// The first matching prefix decides. The names returned must also stand in main's sectionOrder,
// because a section missing there would be grouped but not drawn.
std::string SectionOf(const std::string& name) {
    auto starts = [&](const char* p) { return name.rfind(p, 0) == 0; };
    if (starts("tile_") || starts("crack_")) return "tiles";
    if (starts("fluid_")) return "fluids";
    if (starts("trap_") || starts("tracer_") || starts("laser_") || starts("arrow_") || starts("time_capsule") ||
        starts("obstacle_"))
        return "hazards";
    if (starts("Mice_") || starts("Laila_") || starts("DrillGgabijo_") || starts("Ailey_")) return "characters";
    if (starts("creature_")) return "creatures";
    if (starts("item_")) return "items";
    if (starts("fx_") || starts("buff_")) return "effects";
    if (starts("ui_")) return "interface";
    return "screens and other";
}

/// Name with a trailing _<number> removed: the frames of one animation share it.
std::string StemOf(const std::string& name) {
    // Mice_back_idle_0 becomes Mice_back_idle. A name with no underscore, with nothing after the
    // last one, or with a non-digit there is its own stem.
    const size_t us = name.find_last_of('_');
    if (us == std::string::npos || us + 1 >= name.size()) return name;
    for (size_t i = us + 1; i < name.size(); ++i)
        if (name[i] < '0' || name[i] > '9') return name;
    return name.substr(0, us);
}

/// True when `name` starts with one of the comma-separated prefixes (or the list is empty).
bool MatchesAny(const std::string& name, const std::string& prefixes) {
    if (prefixes.empty()) return true;
    size_t start = 0;
    while (start <= prefixes.size()) {
        const size_t comma = prefixes.find(',', start);
        const std::string p = prefixes.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        // An empty piece, as in a doubled or trailing comma, is skipped; as a prefix it would
        // match every name.
        if (!p.empty() && name.rfind(p, 0) == 0) return true;
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return false;
}

// Frames point into main's sprite list, which must outlive the cells and not be resized. The size
// is in sheet pixels, includes the label and stays 0 until main measures it.
struct Cell {
    std::string label;
    std::vector<const engine::SpriteImage*> frames;
    int width = 0, height = 0;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: art_sheet <out.png> [scale] [name-prefix,...] [sheet-width]\n");
        return 2;
    }
    const std::string outPath = argv[1];
    // Text that is not a number reads as 0 and is raised to 1, since the drawing loop divides by
    // the scale.
    const int scale = argc > 2 ? std::max(1, std::atoi(argv[2])) : 4;
    const std::string prefix = argc > 3 ? argv[3] : "";
    if (argc > 4) kSheetWidth = std::max(200, std::atoi(argv[4]));

    const auto t0 = std::chrono::steady_clock::now();
    const std::vector<engine::SpriteImage> sprites = content::GenerateSprites();
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    std::printf("%zu sprites generated in %.1f ms\n", sprites.size(), ms);

    // Group: section -> cells, sections in a fixed reading order.
    const std::vector<std::string> sectionOrder = {"tiles", "fluids", "hazards", "characters", "creatures",
                                                   "items", "effects", "interface", "screens and other"};
    std::map<std::string, std::vector<Cell>> sections;
    for (const auto& s : sprites) {
        if (!MatchesAny(s.name, prefix)) continue;
        auto& cells = sections[SectionOf(s.name)];
        const std::string stem = StemOf(s.name);
        // A long animation row wraps into a second cell rather than running off the sheet.
        int rowWidth = 0;
        // A frame takes its scaled width plus a gap of 4. At scale 4 a 32 pixel frame needs 132,
        // so on a 2400 sheet 17 fit within the limit of 2360 and the 18th starts a new cell.
        if (!cells.empty())
            for (const auto* f : cells.back().frames) rowWidth += f->width * scale + 4;
        // Only the last cell is compared, so frames share a cell when they follow one another in
        // the generated list.
        if (cells.empty() || cells.back().label != stem || rowWidth + s.width * scale > kSheetWidth - 4 * kPad)
            cells.push_back(Cell{stem, {}, 0, 0});
        cells.back().frames.push_back(&s);
    }

    const int labelScale = 2, labelH = 5 * labelScale + 4;
    for (auto& [sec, cells] : sections)
        for (Cell& c : cells) {
            int w = 0, h = 0;
            for (const auto* f : c.frames) {
                w += f->width * scale + 4;
                h = std::max(h, f->height * scale);
            }
            // The gap after the last frame is dropped. The label can be wider than the frames, and
            // then sets the width so it does not run into its neighbour.
            c.width = std::max(w - 4, art_sheet::TextWidth(c.label, labelScale));
            c.height = h + labelH;
        }

    // Flow layout.
    struct Placed {
        // Points into the section vectors, which must not change once placing has begun.
        const Cell* cell;
        int x, y;
    };
    std::vector<Placed> placed;
    std::vector<std::pair<std::string, int>> titles;
    int y = kPad;
    for (const std::string& sec : sectionOrder) {
        if (!sections.count(sec)) continue;
        titles.push_back({sec, y});
        y += 5 * 4 + 10;
        int x = kPad, rowH = 0;
        for (const Cell& c : sections[sec]) {
            // A cell wider than the sheet is still placed at the start of a row; without the
            // second test it would first wrap and leave an empty row.
            if (x + c.width > kSheetWidth - kPad && x > kPad) {
                x = kPad;
                y += rowH + kPad;
                rowH = 0;
            }
            placed.push_back({&c, x, y});
            x += c.width + 2 * kPad;
            rowH = std::max(rowH, c.height);
        }
        // The loop adds a row's height only when it wraps, so the last row is added here.
        y += rowH + 3 * kPad;
    }
    // The height is known only after the layout, which is why placing and drawing are separate
    // passes. If no sprite matched, it is just the top padding of 10.
    const int sheetH = y;

    std::vector<uint32_t> px(size_t(kSheetWidth) * sheetH, 0xFF2A2630u);  // ABGR in memory order R G B A
    // Clips to the sheet, so a sprite too wide for it loses its right side instead of writing
    // outside the buffer.
    auto put = [&](int x, int yy, uint32_t abgr) {
        if (x >= 0 && yy >= 0 && x < kSheetWidth && yy < sheetH) px[size_t(yy) * kSheetWidth + x] = abgr;
    };
    auto pack = [](int r, int g, int b) { return 0xFF000000u | (uint32_t(b) << 16) | (uint32_t(g) << 8) | uint32_t(r); };

    for (const auto& [title, ty] : titles) art_sheet::DrawText(px, kSheetWidth, sheetH, kPad, ty, title, 4, pack(255, 214, 120));
    for (const Placed& p : placed) {
        art_sheet::DrawText(px, kSheetWidth, sheetH, p.x, p.y, p.cell->label, labelScale, pack(220, 220, 230));
        int fx = p.x;
        for (const auto* f : p.cell->frames) {
            const int oy = p.y + labelH;
            for (int sy = 0; sy < f->height * scale; ++sy)
                for (int sx = 0; sx < f->width * scale; ++sx) {
                    // Squares are 8 sheet pixels wide whatever the scale, and adding the two
                    // indices makes neighbours differ.
                    const bool check = ((sx / 8) + (sy / 8)) & 1;
                    const int bg = check ? 92 : 74;
                    // Integer division repeats a source pixel scale times in both directions: at
                    // scale 4, sx 0 to 3 read column 0 and 4 to 7 column 1.
                    const size_t i = (size_t(sy / scale) * f->width + sx / scale) * 4;
                    // Blends over the checkerboard: red 200 at alpha 128 over 74 gives 100.4 +
                    // 36.9, stored as 137. The result is opaque.
                    const float a = f->rgba[i + 3] / 255.0f;
                    put(fx + sx, oy + sy,
                        pack(int(f->rgba[i] * a + bg * (1 - a)), int(f->rgba[i + 1] * a + bg * (1 - a)),
                             int(f->rgba[i + 2] * a + (bg + 6) * (1 - a))));
                }
            fx += f->width * scale + 4;
        }
    }

    // The surface uses the pixel buffer in place without copying it, so px must live until the
    // surface is freed. The format matches the 32-bit values that pack builds.
    SDL_Surface* surf = SDL_CreateRGBSurfaceWithFormatFrom(px.data(), kSheetWidth, sheetH, 32, kSheetWidth * 4,
                                                           SDL_PIXELFORMAT_ABGR8888);
    if (!surf) {
        std::fprintf(stderr, "art_sheet: cannot make a surface: %s\n", SDL_GetError());
        return 1;
    }
    const int rc = IMG_SavePNG(surf, outPath.c_str());
    // Freed before the result is checked, so both ways out release it.
    SDL_FreeSurface(surf);
    if (rc != 0) {
        std::fprintf(stderr, "art_sheet: cannot write %s: %s\n", outPath.c_str(), IMG_GetError());
        return 1;
    }
    std::printf("wrote %s (%d x %d)\n", outPath.c_str(), kSheetWidth, sheetH);
    return 0;
}
