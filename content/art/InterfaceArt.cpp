#include "content/art/ArtGroups.h"

namespace content::art {
void PaintInterface(SpriteList& out) { (void)out; }
}  // namespace content::art
