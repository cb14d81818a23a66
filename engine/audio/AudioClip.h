#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClipData.h"

namespace engine {

/// A named sound, ready to play on an AudioSource. Clips live in the AudioClips registry; a
/// pointer to one stays valid until Engine::ResetAll, even when a file replaces its sound.
class AudioClip {
public:
    explicit AudioClip(std::string name) : name_(std::move(name)) {}

    /// The lookup key ("Player_Dig", "Lobby").
    const std::string& name() const { return name_; }
    /// Seconds, at pitch 1.
    float length() const;
    /// Samples per second.
    int frequency() const;
    int channels() const;
    /// Sample frames (samples per channel).
    int samples() const;
    /// Made as music: routed to the music group unless a source names a group.
    bool isMusic() const;

    /// The PCM, made now if it was registered to be made on first use; null when it could not
    /// be made (engine-internal: voices keep it alive while they sound).
    std::shared_ptr<const AudioClipData> pcm() const;

private:
    friend struct ClipTable;
    std::string name_;
    std::shared_ptr<const AudioClipData> file_;  // from assets/audio/, wins when present
    mutable std::shared_ptr<const AudioClipData> generated_;
    mutable std::function<AudioClipData()> make_;           // makes generated_ on first use
    bool generatorMusic_ = false;                           // the generator makes music of it
    mutable std::shared_ptr<const AudioClipData> standIn_;  // timing only, while music is unheard
};

/// Every clip the game can play, by name: the synthesiser's PCM, registered by app/ at start-up,
/// and sound files in assets/audio/ (NAME.wav or NAME.ogg), which replace a registered clip of
/// the same name or add a new one.
namespace AudioClips {
/// Adds clips, or replaces the generated sound of clips already known by name. A clip with no
/// name, a bad sample rate or channel count, or a sample count that does not fill whole
/// frames is skipped with an error naming it.
void Register(std::vector<AudioClipData> clips);
/// Loads every .wav (and, with a sound device open, .ogg) under assets/audio/; files in a
/// "music" folder are music. A file that cannot be read is skipped with an error naming it and
/// the clip keeps its generated sound. Returns how many files were loaded.
int LoadFileOverrides();
/// Registers clips by name whose sound is made the first time it is needed (played, or its
/// length asked), so a run that plays little does not pay for making every sound. make(name)
/// returns the clip; if it throws, the error is logged and the clip stays silent.
void RegisterGenerator(const std::vector<std::string>& names,
                       std::function<AudioClipData(const std::string&)> make,
                       std::function<bool(const std::string&)> isMusic = nullptr);
/// For a run that nothing hears (no sound device, no recording): the generator's music is not
/// made at all; playing it times a silent stand-in of kUnheardMusicSeconds instead, looping as
/// the music would. Effects are made as before, since their lengths time the game's sounds.
/// Files' sounds are unaffected. Off by default.
void SetMusicUnheard(bool unheard);
bool musicUnheard();
constexpr float kUnheardMusicSeconds = 60.0f;
/// Makes every clip still waiting for its first use (a window run does this at start-up, so
/// the first play of a long track does not stall a frame).
void MakeAll();
/// The clip with this name, or null with a warning (once per name).
const AudioClip* Get(const std::string& name);
/// The clip with this name, or null, without a warning.
const AudioClip* Find(const std::string& name);
/// Every clip name, sorted.
std::vector<std::string> Names();
}  // namespace AudioClips

}  // namespace engine
