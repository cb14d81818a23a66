#pragma once
#include <array>

#include "content/art/Color.h"

namespace content::art {

/// The four underground chapters in the order the game plays them (chapter numbers 1 to 4).
enum class ChapterArt { Volcano = 0,
                        Crystal = 1,
                        Lab = 2,
                        Rubble = 3 };

constexpr std::array<ChapterArt, 4> kChapters{ChapterArt::Volcano, ChapterArt::Crystal, ChapterArt::Lab,
                                              ChapterArt::Rubble};

/// A chapter's limited palette. Ramps run from dark to light.
struct ChapterPalette {
    const char* key;              ///< ASCII word used in sprite names: "volcano", "crystal", "lab", "rubble"
    Color ink;                    ///< darkest colour: outlines, gaps, deep shadow
    std::array<Color, 4> ground;  ///< diggable ground
    std::array<Color, 4> wall;    ///< indestructible rock
    std::array<Color, 3> accent;  ///< the chapter's signature glow (lava, crystal, LED, rust)
    std::array<Color, 3> second;  ///< a secondary material (ash, frost, tile, brick)
    Color light;                  ///< colour of light falling in from above at the exit
};

const ChapterPalette& PaletteOf(ChapterArt chapter);

}  // namespace content::art
