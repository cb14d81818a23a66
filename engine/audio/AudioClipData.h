#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

/// A sound as raw PCM, made by the synthesiser or loaded from a file.
struct AudioClipData {
    std::string name;              ///< lookup key, e.g. "Dig" or "BGM_Lobby"
    int sampleRate = 44100;        ///< samples per second
    int channels = 1;              ///< 1 mono, 2 interleaved stereo
    std::vector<int16_t> samples;  ///< signed 16-bit PCM
    bool isMusic = false;          ///< music loops and is routed to the music group
    /// A stand-in with no samples that only times its playing: this many frames of silence
    /// (music in a run that nothing hears; see AudioClips::SetMusicUnheard).
    int64_t silentFrames = 0;

    /// Sample frames (samples per channel), the silent stand-in's included.
    int64_t Frames() const {
        return channels > 0 ? static_cast<int64_t>(samples.size()) / channels + silentFrames : silentFrames;
    }
    float Length() const { return sampleRate > 0 ? static_cast<float>(Frames()) / static_cast<float>(sampleRate) : 0.0f; }
};

}  // namespace engine
