// The creatures and the chaser warning of a stage sound through the effects catalogue, like
// every other actor: the floors below the audio reach it only through these hooks, which the
// stage fills.
#include "engine/audio/AudioSource.h"
#include "game/audio/AudioManager.h"
#include "game/audio/SFXAssets.h"
#include "game/creatures/Enemy.h"
#include "game/stage/StageViews.h"

namespace {
const bool creatureSoundsHooked = [] {
    Enemy::playSFX = [](engine::GameObject*, const char* clipName) {
        AudioManager::PlaySFX(SFXAssets::GetSFX(clipName));
    };
    return true;
}();

// The rising chaser's grinding loop, for as long as its warning is up.
const bool rumbleHooked = [] {
    ChaserWarning::rumbleSound = [](bool start) {
        Sound* rumble = SFXAssets::GetSFX("Tracer_Rumble");
        if (!rumble || !rumble->source) return;
        if (start)
            AudioManager::PlaySFX(rumble);
        else
            rumble->source->Stop();
    };
    return true;
}();
}  // namespace
