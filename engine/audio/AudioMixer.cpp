/*
 * Keeps one table of named mixers, built on first use from the audio settings file or, when there
 * is none, from two built-in entries. Lookups and default routing go through that table, so they
 * can throw while the file is malformed. A volume change is checked against the mixer's exposed
 * names, clamped in decibels, then written as a linear gain into a bus that the mixing thread
 * reads under the output mutex. A static reset empties the table and ends the life of mixer and
 * group pointers handed out before it.
 */
#include "engine/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "engine/audio/AudioOutput.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/StaticReset.h"
#include "engine/scene/Fields.h"

namespace engine {

// The floor returns an exact 0 instead of the 0.0001 that the formula gives at -80 dB, so a muted
// group adds nothing to the mix. For example, -20 dB gives 10^(-1) = 0.1, and 30 dB is first cut
// to 20 and gives 10.
float DecibelToLinear(float decibels) {
    if (std::isnan(decibels) || decibels <= kMinDecibels) return 0.0f;
    return std::pow(10.0f, std::min(decibels, kMaxDecibels) / 20.0f);
}

// Zero and below never reach log10, which has no finite result for them. A gain of 0.5 gives about
// -6.02 dB, while 0.00001 works out at -100 dB and is raised to -80.
float LinearToDecibel(float linear) {
    if (std::isnan(linear) || linear <= 0.0f) return kMinDecibels;
    return std::clamp(20.0f * std::log10(linear), kMinDecibels, kMaxDecibels);
}

// The mixers, loaded from assets/settings/Audio.json on first use.
struct MixerTable {
    bool loaded = false;
    // Held by pointer so that a mixer, and the group inside it, keeps its address while the vector
    // grows or is moved; music and effects point into these objects.
    std::vector<std::unique_ptr<AudioMixer>> mixers;
    AudioMixerGroup* music = nullptr;
    AudioMixerGroup* effects = nullptr;
    std::set<std::string> warned;

    // Gives the table without loading it, so that a reset can empty it without reading the
    // settings file.
    static MixerTable& Storage() {
        static MixerTable t;
        return t;
    }
    static MixerTable& Get() {
        MixerTable& t = Storage();
        Load(t);
        return t;
    }
    static void Load(MixerTable& t);
    static AudioMixer& Add(MixerTable& t, const std::string& name, std::vector<std::string> exposed, float dB) {
        std::unique_ptr<AudioMixer> m(new AudioMixer());
        m->name_ = name;
        m->group_.name_ = name;
        m->group_.mixer_ = m.get();
        m->exposed_ = std::move(exposed);
        // Not yet shared with any voice, so no lock (callers may hold it already).
        m->decibels_ = std::clamp(std::isnan(dB) ? 0.0f : dB, kMinDecibels, kMaxDecibels);
        m->bus_->gain = DecibelToLinear(m->decibels_);
        t.mixers.push_back(std::move(m));
        return *t.mixers.back();
    }
    void WarnOnce(const std::string& key, const std::string& message) {
        if (warned.insert(key).second) Log::Warning(message);
    }
};

namespace {
const char* kAudioSettings = "settings/Audio";

std::string Known(const MixerTable& t) {
    std::string known;
    for (const auto& m : t.mixers) known += (known.empty() ? "" : ", ") + m->name();
    return known;
}

// Leaves the table untouched on an error, so the next use reports it again.
void LoadFromFile(MixerTable& t) {
    Fields f(Resources::LoadJson(kAudioSettings), Resources::PathOf(std::string(kAudioSettings) + ".json"));
    MixerTable loaded;
    const bool listed = f.GetEach("mixers", [&loaded](Fields& m) {
        std::string name;
        std::vector<std::string> exposed;
        float dB = 0.0f;
        m.Get("name", name);
        if (name.empty()) m.Fail("name", "expected a mixer name");
        for (const auto& other : loaded.mixers)
            if (other->name() == name) m.Fail("name", "a second mixer named \"" + name + "\"");
        m.Get("exposed", exposed);
        for (const std::string& parameter : exposed)
            if (parameter.empty()) m.Fail("exposed", "expected an array of parameter names");
        m.Get("volume", dB);
        MixerTable::Add(loaded, name, std::move(exposed), dB);
    });
    if (!listed || loaded.mixers.empty()) f.Fail("mixers", "expected a non-empty array of mixers");
    std::string musicGroup, effectGroup;
    const bool music = f.Get("musicGroup", musicGroup);
    const bool effects = f.Get("effectGroup", effectGroup);
    f.CheckAllUsed();
    auto group = [&](const char* key, const std::string& name) -> AudioMixerGroup* {
        for (const auto& m : loaded.mixers)
            if (m->name() == name) return m->outputGroup();
        f.Fail(key, "no mixer named \"" + name + "\" (mixers: " + Known(loaded) + ")");
    };
    // Without the group keys, music goes to the first mixer and effects to the second, or to the
    // first when it is the only one. A file listing "Music", "Sounds" and "Voice" with neither key
    // routes music to "Music" and effects to "Sounds".
    AudioMixerGroup* first = loaded.mixers.front()->outputGroup();
    loaded.music = music ? group("musicGroup", musicGroup) : first;
    loaded.effects = effects ? group("effectGroup", effectGroup) : loaded.mixers.size() > 1 ? loaded.mixers[1]->outputGroup()
                                                                                            : first;
    // Moving the vector hands over the pointers and not the mixers, so the group addresses in
    // loaded.music and loaded.effects still hold. These assignments come after the last check that
    // can throw.
    t.mixers = std::move(loaded.mixers);
    t.music = loaded.music;
    t.effects = loaded.effects;
}
}  // namespace

void MixerTable::Load(MixerTable& t) {
    if (t.loaded) return;
    if (Resources::Exists(kAudioSettings)) {
        LoadFromFile(t);
    } else {
        // Music and effects, each with the parameter the settings screen sets and a name of
        // its own for code that does not hold the mixer.
        t.music = Add(t, "BGM", {"VolumeExposed", "BGMVolume"}, 0.0f).outputGroup();
        t.effects = Add(t, "SFX", {"VolumeExposed", "SFXVolume"}, 0.0f).outputGroup();
    }
    t.loaded = true;
}

namespace {
// Voices hold the buses by shared pointer, so dropping the mixers is safe at any time; the next
// use reads Audio.json again (tests point the assets folder elsewhere between resets).
const StaticReset resetMixers([] { MixerTable::Storage() = MixerTable{}; });
}  // namespace

AudioMixer::AudioMixer() : bus_(std::make_shared<MixerBus>()) {}
AudioMixer::~AudioMixer() = default;

// Only the gain is read by the mixing thread, so only that write takes the lock. The mutex is not
// recursive, so a caller must not hold it already. NaN has to be kept out beforehand, as SetFloat
// does, because std::clamp would let it through.
void AudioMixer::SetDecibels(float decibels) {
    decibels_ = std::clamp(decibels, kMinDecibels, kMaxDecibels);
    std::lock_guard lock(AudioOutput::Mutex());
    bus_->gain = DecibelToLinear(decibels_);
}

float AudioMixer::linearVolume() const { return DecibelToLinear(decibels_); }

// Every exposed name of a mixer drives the same level: on the built-in "BGM", "VolumeExposed" and
// "BGMVolume" are two names for one value. A level of -100 is stored as -80, and the call still
// returns true.
bool AudioMixer::SetFloat(const std::string& parameter, float decibels) {
    MixerTable& t = MixerTable::Get();
    if (std::find(exposed_.begin(), exposed_.end(), parameter) == exposed_.end()) {
        std::string known;
        for (const std::string& p : exposed_) known += (known.empty() ? "" : ", ") + p;
        t.WarnOnce(name_ + "/" + parameter, "audio mixer \"" + name_ + "\" exposes no parameter \"" + parameter +
                                                "\" (it has: " + (known.empty() ? "none" : known) + ")");
        return false;
    }
    if (std::isnan(decibels)) {
        Log::Warning("audio mixer \"" + name_ + "\": \"" + parameter + "\" set to NaN decibels; kept at " +
                     std::to_string(decibels_));
        return false;
    }
    SetDecibels(decibels);
    return true;
}

bool AudioMixer::GetFloat(const std::string& parameter, float& decibels) const {
    if (std::find(exposed_.begin(), exposed_.end(), parameter) == exposed_.end()) return false;
    decibels = decibels_;
    return true;
}

AudioMixer* AudioMixer::Find(const std::string& name) {
    for (const auto& m : MixerTable::Get().mixers)
        if (m->name() == name) return m.get();
    return nullptr;
}

std::vector<AudioMixer*> AudioMixer::All() {
    std::vector<AudioMixer*> all;
    for (const auto& m : MixerTable::Get().mixers) all.push_back(m.get());
    return all;
}

namespace {
// The one mixer exposing a parameter, or null (with a warning) when none or several do.
AudioMixer* Exposing(const std::string& parameter) {
    MixerTable& t = MixerTable::Get();
    std::vector<AudioMixer*> found;
    for (const auto& m : t.mixers) {
        const auto& e = m->exposedParameters();
        if (std::find(e.begin(), e.end(), parameter) != e.end()) found.push_back(m.get());
    }
    // Exactly one match is needed. With the built-in mixers "BGMVolume" finds "BGM", while
    // "VolumeExposed" is on both and yields null, as picking one could change the wrong volume
    // unnoticed.
    if (found.size() == 1) return found.front();
    t.WarnOnce("*/" + parameter, found.empty() ? "no audio mixer exposes a parameter \"" + parameter + "\""
                                               : "audio parameter \"" + parameter +
                                                     "\" is exposed by several mixers; set it on one of them");
    return nullptr;
}
}  // namespace

bool AudioMixer::SetGlobalFloat(const std::string& parameter, float decibels) {
    AudioMixer* m = Exposing(parameter);
    return m && m->SetFloat(parameter, decibels);
}

// An unknown or ambiguous name is warned about here too, through Exposing, although the member
// GetFloat is silent.
bool AudioMixer::GetGlobalFloat(const std::string& parameter, float& decibels) {
    AudioMixer* m = Exposing(parameter);
    return m && m->GetFloat(parameter, decibels);
}

AudioMixerGroup* AudioMixer::MusicGroup() { return MixerTable::Get().music; }
AudioMixerGroup* AudioMixer::EffectGroup() { return MixerTable::Get().effects; }

AudioMixerGroup* AudioMixerGroup::Find(const std::string& name) {
    AudioMixer* m = AudioMixer::Find(name);
    return m ? m->outputGroup() : nullptr;
}

bool GetMixer(Fields& fields, const char* key, AudioMixer*& out) {
    if (!fields.Has(key)) return false;
    std::string name;
    fields.Get(key, name);
    AudioMixer* m = AudioMixer::Find(name);
    if (!m) fields.Fail(key, "no audio mixer named \"" + name + "\" (mixers: " + Known(MixerTable::Get()) + ")");
    out = m;
    return true;
}

bool GetMixerGroup(Fields& fields, const char* key, AudioMixerGroup*& out) {
    AudioMixer* m = nullptr;
    if (!fields.Has(key)) return false;
    std::string name;
    fields.Get(key, name);
    m = AudioMixer::Find(name);
    // Fail must not return here, because the next statement dereferences m.
    if (!m)
        fields.Fail(key, "no audio mixer group named \"" + name + "\" (groups: " + Known(MixerTable::Get()) + ")");
    out = m->outputGroup();
    return true;
}

}  // namespace engine
