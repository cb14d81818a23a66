#include "content/art/ArtGroups.h"

namespace content::art {
void PaintItems(SpriteList& out) { (void)out; }
}  // namespace content::art
