// The creatures of a stage sound through the effects catalogue, like every other actor: the
// creatures' floor stands above the audio only through this hook, which the stage fills.
#include "game/audio/AudioManager.h"
#include "game/audio/SFXAssets.h"
#include "game/creatures/Enemy.h"

namespace {
const bool creatureSoundsHooked = [] {
    Enemy::playSFX = [](engine::GameObject*, const char* clipName) {
        AudioManager::PlaySFX(SFXAssets::GetSFX(clipName));
    };
    return true;
}();
}  // namespace
