#include "content/art/ArtGroups.h"

namespace content::art {
void PaintScreens(SpriteList& out) { (void)out; }
}  // namespace content::art
