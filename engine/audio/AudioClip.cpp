/*
 * Keeps the game's sounds by name and decides which PCM each name plays. A clip can have a file's
 * sound and a generated one, the latter handed over ready through Register() or made by pcm() on
 * first use from a function given to RegisterGenerator(). LoadFileOverrides() decodes WAV and OGG
 * files and sets them over the generated sound. Length, rate and kind are read through pcm(), so
 * asking for them can make the sound. The clips live in one ClipTable, which a reset empties.
 */
#include "engine/audio/AudioClip.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <set>

#include "engine/audio/AudioOutput.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/StaticReset.h"

namespace fs = std::filesystem;

namespace engine {

// Why a clip cannot be played, or empty when it can.
static std::string Problem(const AudioClipData& c) {
    if (c.sampleRate <= 0) return "sample rate " + std::to_string(c.sampleRate) + " is not positive";
    if (c.channels != 1 && c.channels != 2) return std::to_string(c.channels) + " channels (expected 1 or 2)";
    // The channel check above rules out a zero divisor here. Five samples in two channels leave a
    // remainder of 1 and are refused; an empty clip passes.
    if (c.samples.size() % static_cast<size_t>(c.channels) != 0)
        return std::to_string(c.samples.size()) + " samples do not fill whole " + std::to_string(c.channels) +
               "-channel frames";
    return {};
}

std::shared_ptr<const AudioClipData> AudioClip::pcm() const {
    if (file_) return file_;
    // make_ is kept on this path, so the real music can still be made once musicUnheard() is off.
    // Music that was already made is returned as usual.
    if (!generated_ && make_ && generatorMusic_ && AudioClips::musicUnheard()) {
        if (!standIn_) {
            auto standIn = std::make_shared<AudioClipData>();
            standIn->name = name_;
            standIn->isMusic = true;
            // At a rate of 22050 this is 60 times 22050, or 1323000 frames of timing, with no
            // samples stored.
            standIn->silentFrames = static_cast<int64_t>(AudioClips::kUnheardMusicSeconds * standIn->sampleRate);
            standIn_ = std::move(standIn);
        }
        return standIn_;
    }
    if (!generated_ && make_) {
        // The maker is taken out before it runs, so it runs once: after a failure both it and
        // generated_ are empty, and later calls return null without trying again. The explicit
        // null is needed because a moved-from std::function has an unspecified state.
        const auto make = std::move(make_);
        make_ = nullptr;
        try {
            AudioClipData data = make();
            data.name = name_;
            if (const std::string problem = Problem(data); !problem.empty())
                Log::Error("audio clip \"" + name_ + "\" stays silent: " + problem);
            else
                generated_ = std::make_shared<const AudioClipData>(std::move(data));
        } catch (const std::exception& e) {
            Log::Error("audio clip \"" + name_ + "\" stays silent: " + e.what());
        }
    }
    return generated_;
}

float AudioClip::length() const {
    const auto d = pcm();
    return d ? d->Length() : 0.0f;
}
int AudioClip::frequency() const {
    const auto d = pcm();
    return d ? d->sampleRate : 0;
}
int AudioClip::channels() const {
    const auto d = pcm();
    return d ? d->channels : 0;
}
int AudioClip::samples() const {
    const auto d = pcm();
    return d ? static_cast<int>(d->Frames()) : 0;
}
bool AudioClip::isMusic() const {
    const auto d = pcm();
    return d && d->isMusic;
}

// Each clip has the synthesiser's sound (made now or on first use) and, optionally, a file's;
// the file's wins whichever came first, so app/ may register and load in any order.
struct ClipTable {
    std::map<std::string, std::unique_ptr<AudioClip>> clips;
    std::set<std::string> warnedUnknown;
    std::set<std::string> warnedOgg;

    static ClipTable& Get() {
        static ClipTable t;
        return t;
    }
    // Adds an empty entry for an unknown name, which Find() and Names() pass over until it gets a
    // sound.
    AudioClip& At(const std::string& name) {
        auto& clip = clips[name];
        if (!clip) clip = std::make_unique<AudioClip>(name);
        return *clip;
    }
    // Known by a name with a sound now or to come.
    static bool Playable(const AudioClip& c) { return c.file_ || c.generated_ || c.make_; }
    static void SetGenerated(AudioClip& c, std::shared_ptr<const AudioClipData> data) {
        c.generated_ = std::move(data);
        c.make_ = nullptr;
    }
    static void SetMaker(AudioClip& c, std::function<AudioClipData()> make, bool music) {
        // Dropping the old sound makes the next pcm() turn to the new maker. A file's sound is
        // left alone and still wins.
        c.generated_.reset();
        c.standIn_.reset();
        c.make_ = std::move(make);
        c.generatorMusic_ = music;
    }
    static void SetFile(AudioClip& c, std::shared_ptr<const AudioClipData> data) { c.file_ = std::move(data); }
    // Whether the sound a file replaces is music; fallback for a name nothing else has.
    static bool KindOfReplaced(const AudioClip& c, bool fallback) {
        if (c.file_) return c.file_->isMusic;
        if (!c.generated_ && !c.make_) return fallback;
        const auto generated = c.pcm();  // no file yet, so this is the generated sound
        // If the sound could not be made, the file counts as an effect.
        return generated && generated->isMusic;
    }
};

namespace {
bool unheardMusic = false;
const StaticReset resetClips([] {
    // Destroys the clips, so AudioClip pointers from before a reset are dead; PCM still held
    // through a shared_ptr lives on.
    ClipTable::Get() = ClipTable{};
    unheardMusic = false;
});

// A WAV file as 16-bit PCM at its own rate, mono or stereo. Throws a message on failure.
AudioClipData LoadWav(const std::string& path) {
    SDL_AudioSpec wavFormat{};
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    if (!SDL_LoadWAV(path.c_str(), &wavFormat, &buffer, &length)) throw std::runtime_error(SDL_GetError());
    // A file with more than two channels is converted to stereo, so six channels become two. The
    // rate is the same on both sides of the stream, so only sample format and channel count
    // change.
    const int channels = wavFormat.channels >= 2 ? 2 : 1;
    SDL_AudioStream* stream = SDL_NewAudioStream(wavFormat.format, wavFormat.channels, wavFormat.freq, AUDIO_S16SYS,
                                                 static_cast<Uint8>(channels), wavFormat.freq);
    if (!stream) {
        SDL_FreeWAV(buffer);
        throw std::runtime_error(SDL_GetError());
    }
    // The flush releases samples the stream may still hold back for conversion; without it the end
    // of the sound could be missing.
    const bool ok = SDL_AudioStreamPut(stream, buffer, static_cast<int>(length)) == 0 && SDL_AudioStreamFlush(stream) == 0;
    SDL_FreeWAV(buffer);
    AudioClipData clip;
    clip.sampleRate = wavFormat.freq;
    clip.channels = channels;
    if (ok) {
        clip.samples.resize(static_cast<size_t>(SDL_AudioStreamAvailable(stream)) / sizeof(int16_t));
        SDL_AudioStreamGet(stream, clip.samples.data(), static_cast<int>(clip.samples.size() * sizeof(int16_t)));
    }
    SDL_FreeAudioStream(stream);
    if (!ok) throw std::runtime_error("cannot convert its samples");
    // Drops a partial last frame: 1001 stereo samples become 1000.
    clip.samples.resize(clip.samples.size() - clip.samples.size() % static_cast<size_t>(channels));
    return clip;
}

// An OGG file, decoded by SDL_mixer into the open device's format.
AudioClipData LoadOgg(const std::string& path) {
    Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
    if (!chunk) throw std::runtime_error(Mix_GetError());
    AudioClipData clip;
    // The chunk carries no rate or channel count of its own, so the output constants are used;
    // they are right only while the device runs in that format.
    clip.sampleRate = kOutputRate;
    clip.channels = kOutputChannels;
    const auto* samples = reinterpret_cast<const int16_t*>(chunk->abuf);
    const size_t count = chunk->alen / sizeof(int16_t);
    clip.samples.assign(samples, samples + count - count % kOutputChannels);
    Mix_FreeChunk(chunk);
    return clip;
}

bool InMusicFolder(const fs::path& relative) {
    // Only folder names count, at any depth and in exact case: music/boss/Lobby.ogg matches, while
    // music.wav at the top does not.
    for (const fs::path& part : relative.parent_path())
        if (part == "music") return true;
    return false;
}
}  // namespace

namespace AudioClips {
void Register(std::vector<AudioClipData> clips) {
    ClipTable& t = ClipTable::Get();
    for (AudioClipData& c : clips) {
        if (c.name.empty()) {
            Log::Error("an audio clip with no name was skipped");
            continue;
        }
        // Checked before At(), so a refused clip leaves no new entry behind and a known one keeps
        // its sound.
        if (const std::string problem = Problem(c); !problem.empty()) {
            Log::Error("audio clip \"" + c.name + "\" skipped: " + problem);
            continue;
        }
        AudioClip& clip = t.At(c.name);
        ClipTable::SetGenerated(clip, std::make_shared<const AudioClipData>(std::move(c)));
    }
}

void RegisterGenerator(const std::vector<std::string>& names, std::function<AudioClipData(const std::string&)> make,
                       std::function<bool(const std::string&)> isMusic) {
    ClipTable& t = ClipTable::Get();
    auto shared = std::make_shared<std::function<AudioClipData(const std::string&)>>(std::move(make));
    for (const std::string& name : names) {
        if (name.empty()) {
            Log::Error("an audio clip with no name was skipped");
            continue;
        }
        ClipTable::SetMaker(
            t.At(name), [shared, name] { return (*shared)(name); }, isMusic && isMusic(name));
    }
}

void SetMusicUnheard(bool unheard) { unheardMusic = unheard; }
bool musicUnheard() { return unheardMusic; }

void MakeAll() {
    for (const auto& [name, clip] : ClipTable::Get().clips) clip->pcm();
}

int LoadFileOverrides() {
    ClipTable& t = ClipTable::Get();
    const fs::path folder = Resources::PathOf("audio");
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) return 0;
    std::vector<fs::path> files;
    // An error while walking the folders ends the search, and the files found so far are still
    // loaded.
    for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec))
        if (it->is_regular_file()) files.push_back(it->path());
    // Directory order is unspecified, so sorting settles which file wins when two share a name:
    // the later path replaces the earlier. Of Dig.ogg and Dig.wav in one folder, both loaded, the
    // WAV stays, and both are counted.
    std::sort(files.begin(), files.end());

    int loaded = 0;
    for (const fs::path& path : files) {
        std::string ext = path.extension().string();
        std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char ch) { return std::tolower(ch); });
        if (ext != ".wav" && ext != ".ogg") continue;
        const std::string name = path.stem().string();
        if (ext == ".ogg" && !AudioOutput::IsOpen()) {
            if (t.warnedOgg.insert(name).second)
                Log::Info(path.string() + ": OGG files are decoded only with a sound device; \"" + name +
                          "\" keeps its generated sound");
            continue;
        }
        AudioClipData clip;
        try {
            clip = ext == ".wav" ? LoadWav(path.string()) : LoadOgg(path.string());
        } catch (const std::exception& error) {
            Log::Error(path.string() + ": cannot read this sound file (" + error.what() + "); \"" + name +
                       "\" keeps its generated sound");
            continue;
        }
        // Problem() accepts zero samples, since they leave no remainder, so emptiness is tested
        // separately.
        if (const std::string problem = Problem(clip); !problem.empty() || clip.samples.empty()) {
            Log::Error(path.string() + ": " + (problem.empty() ? "no samples" : problem) + "; \"" + name +
                       "\" keeps its generated sound");
            continue;
        }
        AudioClip& target = t.At(name);
        clip.name = name;
        // A file keeps the kind of the sound it replaces (asking makes a pending one now).
        clip.isMusic = ClipTable::KindOfReplaced(target, InMusicFolder(fs::relative(path, folder, ec)));
        // Set only after the checks have passed, so a bad file leaves the clip's current sound as
        // it was.
        ClipTable::SetFile(target, std::make_shared<const AudioClipData>(std::move(clip)));
        ++loaded;
    }
    if (loaded > 0) Log::Info("loaded " + std::to_string(loaded) + " sound files from " + folder.string());
    return loaded;
}

const AudioClip* Find(const std::string& name) {
    const auto& clips = ClipTable::Get().clips;
    const auto it = clips.find(name);
    // An entry whose maker failed and that has no file is reported as missing, even though its
    // name is in the table.
    return it != clips.end() && ClipTable::Playable(*it->second) ? it->second.get() : nullptr;
}

const AudioClip* Get(const std::string& name) {
    if (const AudioClip* clip = Find(name)) return clip;
    if (ClipTable::Get().warnedUnknown.insert(name).second) Log::Warning("no audio clip named \"" + name + "\"");
    return nullptr;
}

std::vector<std::string> Names() {
    std::vector<std::string> names;
    for (const auto& [name, clip] : ClipTable::Get().clips)
        if (ClipTable::Playable(*clip)) names.push_back(name);
    return names;
}
}  // namespace AudioClips

}  // namespace engine
