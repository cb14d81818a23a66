#pragma once
#include <string>

/// Plays a named sound effect of the map (tile breaks and the like) through the game's audio,
/// once the audio manager is up; silent before that.
void PlayTileSound(const std::string& clipName);
