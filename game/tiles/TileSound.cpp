#include "game/tiles/TileSound.h"

void PlayTileSound(const std::string& clipName) {
    // The audio manager joins here when the sound subsystem lands.
    (void)clipName;
}
