#pragma once
// Engine-internal: the voices that are sounding and the mixing path that turns them into the
// device's samples. Game code uses AudioSource and AudioMixer instead.
#include <cstdint>
#include <memory>
#include <mutex>

#include "engine/audio/AudioClipData.h"

namespace engine {

/// The device format the mixing path produces: interleaved stereo signed 16-bit.
constexpr int kOutputRate = 44100;
constexpr int kOutputChannels = 2;
/// Frames per device callback; about 23 ms at kOutputRate.
constexpr int kOutputBufferFrames = 1024;
/// Highest source pitch (playback rate); lower than 0 is held at 0 (the sound stands still).
constexpr float kMaxPitch = 3.0f;

/// One mixer's gain as the mixing thread sees it. Guarded by AudioOutput::Mutex().
struct MixerBus {
    float gain = 1.0f;
};

/// One clip sounding on one source: the source's main clip or one of its one-shots. Every field
/// is guarded by AudioOutput::Mutex(): the mixing thread advances position and sets finished.
struct Voice {
    std::shared_ptr<const AudioClipData> pcm;
    std::shared_ptr<const MixerBus> bus;
    double position = 0.0;   ///< frames into the clip (fractional while resampling)
    float pitch = 1.0f;      ///< playback rate, 0..kMaxPitch
    float volume = 1.0f;     ///< source volume times the one-shot scale; 0 while muted
    float lastGain = -1.0f;  ///< gain at the end of the last mixed block; changes ramp from it
    bool loop = false;
    bool paused = false;
    bool finished = false;
    /// The frame it started in: playback without a device advances it from the next frame on,
    /// whichever order the frame's updates run in.
    int64_t startFrame = 0;

    /// Frames in the clip.
    int64_t frames() const;
    /// Seconds into the clip.
    float seconds() const;
};

namespace AudioOutput {
/// Guards every Voice and MixerBus.
std::mutex& Mutex();

/// Adds a voice to the ones being mixed. Call with the mutex held.
void Start(std::shared_ptr<Voice> voice);
/// Ends a voice at once. Call with the mutex held.
void Stop(Voice& voice);
/// How many voices are sounding or paused (finished ones are dropped). Takes the mutex.
int ActiveVoices();

/// Playback without a device (headless runs, or no device could be opened): moves a voice on by
/// seconds of game time at its pitch, wrapping or finishing at the clip's end. Mutex held.
void Advance(Voice& voice, float seconds);

/// Mixes every sounding voice into out (frames of interleaved stereo at outputRate),
/// overwriting it, and moves the voices on. The device callback runs this; tests call it
/// directly. Takes the mutex.
void Render(int16_t* out, int frames, int outputRate = kOutputRate);

/// Opens the sound device through SDL_mixer. On failure logs one warning and returns false;
/// the game then runs silently, with voices timed by game time as in a headless run.
bool Open();
void Close();
/// True while a device is playing the mix.
bool IsOpen();
/// While set, the device plays silence and the voices do not move on (the application is away).
void SetSilenced(bool silent);
bool IsSilenced();
}  // namespace AudioOutput

}  // namespace engine
