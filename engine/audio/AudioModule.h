#pragma once
#include "engine/Engine.h"

namespace engine {

/// The sound back-end of a run. app/ makes one after choosing headless or window and after
/// registering the clips: a window run opens the sound device through SDL_mixer (a run without
/// one logs a warning and stays silent) and makes every registered clip; a headless run opens
/// nothing. Either way sound files in assets/audio/ are loaded over the generated clips.
/// Destroying it closes the device.
class AudioModule : public EngineModule {
public:
    AudioModule();
    ~AudioModule() override;
    AudioModule(const AudioModule&) = delete;
    AudioModule& operator=(const AudioModule&) = delete;

    /// Drops voices that have finished, once a frame.
    void EndFrame() override;

    /// True when a sound device plays the mix.
    bool deviceOpen() const;
};

}  // namespace engine
