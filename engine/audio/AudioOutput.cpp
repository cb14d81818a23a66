#include "engine/audio/AudioOutput.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/StaticReset.h"

namespace engine {
namespace {
struct OutputState {
    std::mutex mutex;
    std::vector<std::shared_ptr<Voice>> voices;
    bool open = false;
    int deviceRate = kOutputRate;
};
// Never destroyed: a source that outlives main (a static holding objects) still finds its
// mutex, and the device thread never sees it go.
OutputState& S() {
    static OutputState* s = new OutputState;
    return *s;
}
// Voices belong to sources, which a reset destroys; the device belongs to app/ and stays open.
const StaticReset resetVoices([] {
    std::lock_guard lock(S().mutex);
    for (auto& v : S().voices) v->finished = true;
    S().voices.clear();
});

// While the application is away (a hidden tab, a minimised window) the device plays silence and
// the voices stand where they are, so the music goes on from there on return.
std::atomic<bool> silenced{false};
const StaticReset resetSilence([] { silenced = false; });

void DropFinished(std::vector<std::shared_ptr<Voice>>& voices) {
    std::erase_if(voices, [](const std::shared_ptr<Voice>& v) { return v->finished; });
}

// One voice added onto the float mix. The gain ramps from the last block's to this block's, so
// a volume change does not click.
void MixVoice(Voice& v, float* mix, int frames, int outputRate) {
    const AudioClipData& clip = *v.pcm;
    const int channels = clip.channels;
    if (clip.samples.empty()) return;  // a silent stand-in: nothing to add
    const int64_t length = v.frames();
    if (length <= 0 || clip.sampleRate <= 0) {
        v.finished = true;
        return;
    }
    const float target = v.volume * (v.bus ? v.bus->gain : 1.0f);
    const float from = v.lastGain < 0.0f ? target : v.lastGain;
    v.lastGain = target;
    const double step = static_cast<double>(v.pitch) * clip.sampleRate / outputRate;
    const int16_t* data = clip.samples.data();
    constexpr float kScale = 1.0f / 32768.0f;

    for (int i = 0; i < frames; ++i) {
        const int64_t i0 = static_cast<int64_t>(v.position);
        const float frac = static_cast<float>(v.position - static_cast<double>(i0));
        // The sample after the last is the first again when looping, so the seam is inaudible;
        // otherwise the last sample holds.
        const int64_t i1 = i0 + 1 < length ? i0 + 1 : (v.loop ? 0 : i0);
        const float gain = from + (target - from) * static_cast<float>(i + 1) / static_cast<float>(frames);
        const float l0 = data[i0 * channels], l1 = data[i1 * channels];
        const float left = (l0 + (l1 - l0) * frac) * kScale * gain;
        float right = left;
        if (channels == 2) {
            const float r0 = data[i0 * channels + 1], r1 = data[i1 * channels + 1];
            right = (r0 + (r1 - r0) * frac) * kScale * gain;
        }
        mix[2 * i] += left;
        mix[2 * i + 1] += right;

        v.position += step;
        if (v.position >= static_cast<double>(length)) {
            if (!v.loop) {
                v.position = static_cast<double>(length);
                v.finished = true;
                return;
            }
            v.position = std::fmod(v.position, static_cast<double>(length));
        }
    }
}

// Many effects over loud music can add up past full scale. Below the knee the mix passes
// untouched; above it the level bends smoothly towards full scale instead of being cut off
// there, which would crackle.
constexpr float kLimiterKnee = 0.8f;
float SoftLimit(float x) {
    const float a = std::abs(x);
    if (a <= kLimiterKnee) return x;
    // Slope 1 at the knee, flattening as the mix grows: four times full scale still stays under.
    const float room = 1.0f - kLimiterKnee;
    const float over = a - kLimiterKnee;
    return std::copysign(kLimiterKnee + room * over / (over + room), x);
}

void SDLCALL DeviceCallback(void*, Uint8* stream, int len) {
    const int frames = len / static_cast<int>(sizeof(int16_t) * kOutputChannels);
    AudioOutput::Render(reinterpret_cast<int16_t*>(stream), frames, S().deviceRate);
}
}  // namespace

int64_t Voice::frames() const { return pcm ? pcm->Frames() : 0; }

float Voice::seconds() const {
    return pcm && pcm->sampleRate > 0 ? static_cast<float>(position / pcm->sampleRate) : 0.0f;
}

namespace AudioOutput {
std::mutex& Mutex() { return S().mutex; }
void SetSilenced(bool silent) { silenced = silent; }
bool IsSilenced() { return silenced; }

void Start(std::shared_ptr<Voice> voice) {
    auto& voices = S().voices;
    DropFinished(voices);
    if (std::find(voices.begin(), voices.end(), voice) == voices.end()) voices.push_back(std::move(voice));
}

void Stop(Voice& voice) {
    voice.finished = true;
    voice.paused = false;
}

int ActiveVoices() {
    std::lock_guard lock(S().mutex);
    DropFinished(S().voices);
    return static_cast<int>(S().voices.size());
}

void Advance(Voice& v, float seconds) {
    if (v.finished || v.paused || !v.pcm || seconds <= 0.0f) return;
    const int64_t length = v.frames();
    if (length <= 0) {
        v.finished = true;
        return;
    }
    v.position += static_cast<double>(seconds) * v.pitch * v.pcm->sampleRate;
    if (v.position >= static_cast<double>(length)) {
        if (v.loop) {
            v.position = std::fmod(v.position, static_cast<double>(length));
        } else {
            v.position = static_cast<double>(length);
            v.finished = true;
        }
    }
}

void Render(int16_t* out, int frames, int outputRate) {
    if (frames <= 0) return;
    if (silenced) {
        std::memset(out, 0, static_cast<size_t>(frames) * kOutputChannels * sizeof(int16_t));
        return;
    }
    thread_local std::vector<float> mix;
    mix.assign(static_cast<size_t>(frames) * kOutputChannels, 0.0f);
    {
        std::lock_guard lock(S().mutex);
        for (const auto& v : S().voices)
            if (!v->finished && !v->paused) MixVoice(*v, mix.data(), frames, outputRate);
        DropFinished(S().voices);
    }
    for (size_t i = 0; i < mix.size(); ++i)
        out[i] = static_cast<int16_t>(std::lround(std::clamp(SoftLimit(mix[i]) * 32768.0f, -32768.0f, 32767.0f)));
}

bool Open() {
    OutputState& s = S();
    if (s.open) return true;
    auto fail = [](const std::string& what) {
        Log::Warning("no sound device (" + what + "): the game runs without sound");
        return false;
    };
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return fail(SDL_GetError());
    // OGG decoding is only needed for clips replaced by files; without it those keep their
    // generated sound.
    Mix_Init(MIX_INIT_OGG);
    // No format changes allowed: SDL converts for the device, and the mixing path always
    // writes 16-bit stereo at kOutputRate.
    if (Mix_OpenAudioDevice(kOutputRate, AUDIO_S16SYS, kOutputChannels, kOutputBufferFrames, nullptr, 0) != 0) {
        const std::string error = Mix_GetError();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return fail(error);
    }
    s.deviceRate = kOutputRate;
    Mix_HookMusic(DeviceCallback, nullptr);
    s.open = true;
    Log::Info("sound device open: " + std::to_string(kOutputRate) + " Hz stereo");
    return true;
}

void Close() {
    OutputState& s = S();
    if (!s.open) return;
    Mix_HookMusic(nullptr, nullptr);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    s.open = false;
}

bool IsOpen() { return S().open; }
}  // namespace AudioOutput

}  // namespace engine
