#include "engine/audio/AudioModule.h"

#include "engine/audio/AudioCapture.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioOutput.h"
#include "engine/core/Time.h"

namespace engine {

AudioModule::AudioModule() {
    if (!Engine::IsHeadless()) AudioOutput::Open();
    AudioClips::LoadFileOverrides();
    // With a device, make every clip now so the first play of a long track costs no frame;
    // without one only the clips that play are made, when they play.
    if (AudioOutput::IsOpen()) AudioClips::MakeAll();
}

AudioModule::~AudioModule() {
    Engine::RemoveModule(this);
    AudioOutput::Close();
}

void AudioModule::EndFrame() {
    // A device plays in real time, whatever the game clock does; a capture does the same.
    if (AudioCapture::IsActive()) AudioCapture::Advance(Time::unscaledDeltaTime);
    AudioOutput::ActiveVoices();
}

bool AudioModule::deviceOpen() const { return AudioOutput::IsOpen(); }

}  // namespace engine
