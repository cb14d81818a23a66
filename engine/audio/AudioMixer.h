#pragma once
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Fields;
class AudioMixer;
struct MixerBus;

/// The quietest level a mixer holds: at or below it the group is silent. Minus infinity (the
/// level of a slider at 0) is held here too.
constexpr float kMinDecibels = -80.0f;
/// The loudest level a mixer accepts (a gain of 10).
constexpr float kMaxDecibels = 20.0f;

/// Gain for a level in decibels: 10^(dB/20); 0 at or below kMinDecibels (and for minus infinity).
float DecibelToLinear(float decibels);
/// Level in decibels for a linear gain (a volume slider's 0..1): 20*log10(v); kMinDecibels for 0
/// or less, so a slider at 0 is silent rather than minus infinity.
float LinearToDecibel(float linear);

/// Where audio sources send their sound. Each mixer has one group of its own name ("BGM", "SFX");
/// a source routed to a group is scaled by that group's mixer volume.
class AudioMixerGroup {
public:
    const std::string& name() const { return name_; }
    /// The mixer that owns this group (its volume applies to everything routed here).
    AudioMixer* audioMixer() const { return mixer_; }

    /// The group with this name, or null.
    static AudioMixerGroup* Find(const std::string& name);

private:
    friend class AudioMixer;
    friend struct MixerTable;
    std::string name_;
    AudioMixer* mixer_ = nullptr;
};

/// A mixer with one output group and a volume in decibels, exposed under one or more parameter
/// names ("VolumeExposed", "BGMVolume"). The mixers come from assets/settings/Audio.json, or are
/// "BGM" (music) and "SFX" (effects) when that file is absent; a malformed file is an AssetError
/// naming the file and the field, at first use. Volumes start at the file's "volume" (0 dB).
class AudioMixer {
public:
    const std::string& name() const { return name_; }
    /// The group sources are routed to.
    AudioMixerGroup* outputGroup() { return &group_; }

    /// Sets an exposed parameter, in decibels, held between kMinDecibels and kMaxDecibels (minus
    /// infinity gives kMinDecibels). False, with a warning, for an unknown name or a NaN level.
    bool SetFloat(const std::string& parameter, float decibels);
    /// Reads an exposed parameter in decibels; false (value untouched) for an unknown name.
    bool GetFloat(const std::string& parameter, float& decibels) const;
    /// The names SetFloat and GetFloat accept.
    const std::vector<std::string>& exposedParameters() const { return exposed_; }

    /// The volume in decibels and as a gain (0 when silent).
    float volume() const { return decibels_; }
    float linearVolume() const;

    /// The mixer with this name, or null.
    static AudioMixer* Find(const std::string& name);
    /// Every mixer, in the order Audio.json lists them.
    static std::vector<AudioMixer*> All();
    /// Sets a parameter by name on whichever mixer exposes it ("BGMVolume", "SFXVolume"). False,
    /// with a warning, when no mixer or more than one exposes it.
    static bool SetGlobalFloat(const std::string& parameter, float decibels);
    static bool GetGlobalFloat(const std::string& parameter, float& decibels);
    /// Where a source with no group of its own sends music clips and effect clips.
    static AudioMixerGroup* MusicGroup();
    static AudioMixerGroup* EffectGroup();

    ~AudioMixer();

    /// The shared gain cell the mixing thread reads (engine-internal).
    const std::shared_ptr<MixerBus>& bus() const { return bus_; }

private:
    friend struct MixerTable;
    AudioMixer();
    void SetDecibels(float decibels);

    std::string name_;
    AudioMixerGroup group_;
    std::vector<std::string> exposed_;
    float decibels_ = 0.0f;
    std::shared_ptr<MixerBus> bus_;
};

/// Authored references to mixers and groups by name: "bgmMixer": "BGM". An unknown name is an
/// error naming the field and the known names. Both leave out untouched when the field is absent.
bool GetMixer(Fields& fields, const char* key, AudioMixer*& out);
bool GetMixerGroup(Fields& fields, const char* key, AudioMixerGroup*& out);

}  // namespace engine
