#pragma once
#include <vector>

#include "engine/render/SpriteImage.h"

namespace content {

/// Paints every sprite the game names (tiles, hazards, characters, creatures, items, effects,
/// interface pieces, portraits and backdrops) and returns them for the atlas. The result is the
/// same on every call and every machine; SpriteCatalogue.md lists the names.
std::vector<engine::SpriteImage> GenerateSprites();

}  // namespace content
