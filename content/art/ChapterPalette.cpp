#include "content/art/ChapterPalette.h"

namespace content::art {
namespace {

const std::array<ChapterPalette, 4> kPalettes{{
    // Volcanic zone: warm basalt, glowing seams, grey ash.
    {"volcano", Hex(0x1b0f14), {Hex(0x4a2a2a), Hex(0x6b3b33), Hex(0x8c5140), Hex(0xb06f52)}, {Hex(0x2a1d24), Hex(0x3c2a32), Hex(0x544047), Hex(0x6e5a5c)}, {Hex(0xc8321c), Hex(0xff7a1a), Hex(0xffd35a)}, {Hex(0x56505a), Hex(0x7a7480), Hex(0xa59fa6)}, Hex(0xffe6a0)},
    // Crystal cave: cold blue stone, cyan and violet crystals, frost.
    {"crystal", Hex(0x0f1330), {Hex(0x2c3768), Hex(0x3b4d8a), Hex(0x5068a8), Hex(0x7390c8)}, {Hex(0x1a1f45), Hex(0x262d5c), Hex(0x343f74), Hex(0x4a5890)}, {Hex(0x2a9ad0), Hex(0x62e0f4), Hex(0xd0fcff)}, {Hex(0x7050c0), Hex(0xa080f0), Hex(0xe0d0ff)}, Hex(0xe8fbff)},
    // Laboratory: teal-grey concrete and steel, green indicator light, hazard yellow.
    {"lab", Hex(0x10181a), {Hex(0x3c4a4a), Hex(0x526462), Hex(0x6c8280), Hex(0x90a8a2)}, {Hex(0x252e34), Hex(0x343f47), Hex(0x4a5760), Hex(0x66747c)}, {Hex(0x1f9a5a), Hex(0x4ee88a), Hex(0xc0ffd0)}, {Hex(0xb08a1a), Hex(0xf2c230), Hex(0xfff0a0)}, Hex(0xf0fff4)},
    // Debris pile: packed earth, broken brick, rusted iron, pale concrete.
    {"rubble", Hex(0x1a1410), {Hex(0x4e3c2c), Hex(0x6c5440), Hex(0x8c7054), Hex(0xb09470)}, {Hex(0x2e2824), Hex(0x423a34), Hex(0x5a514a), Hex(0x777068)}, {Hex(0x8a3a24), Hex(0xbc5a38), Hex(0xe89068)}, {Hex(0x6e6e68), Hex(0x98968c), Hex(0xc4c0b2)}, Hex(0xfff4d8)},
}};

}  // namespace

const ChapterPalette& PaletteOf(ChapterArt chapter) { return kPalettes[size_t(chapter)]; }

}  // namespace content::art
