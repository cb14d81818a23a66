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

    float Length() const {
        return sampleRate > 0 && channels > 0
                   ? static_cast<float>(samples.size()) / static_cast<float>(sampleRate * channels)
                   : 0.0f;
    }
};

}  // namespace engine
