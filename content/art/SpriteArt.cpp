#include "content/art/SpriteArt.h"

#include "content/art/ArtGroups.h"

namespace content {
namespace {

/// Magenta and black checks: what a renderer shows for a sprite name nobody painted.
void PaintMissing(art::SpriteList& out) {
    art::Canvas c(16, 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            c.Set(x, y, ((x / 4 + y / 4) & 1) ? art::Hex(0xFF00FF) : art::Hex(0x000000));
    out.Add("missing", c);
}

}  // namespace

std::vector<engine::SpriteImage> GenerateSprites() {
    art::SpriteList out;
    PaintMissing(out);
    art::PaintTiles(out);
    art::PaintFluids(out);
    art::PaintHazards(out);
    art::PaintCharacters(out);
    art::PaintCreatures(out);
    art::PaintItems(out);
    art::PaintEffects(out);
    art::PaintInterface(out);
    art::PaintScreens(out);
    art::PaintStory(out);
    return std::move(out.Images());
}

}  // namespace content
