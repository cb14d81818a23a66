#include "content/art/ArtGroups.h"

namespace content::art {
void PaintEffects(SpriteList& out) { (void)out; }
}  // namespace content::art
