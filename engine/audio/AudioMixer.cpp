/*
 * Holds the mixers, their volumes in decibels and the gain cells that the mixing code reads.
 * Nearly all lookups go through MixerTable::Get(), which fills the table on first use from the
 * settings file or, without one, with two defaults. SetFloat checks the parameter and level, then
 * SetDecibels stores the level and writes the matching gain to the bus under the audio mutex. The
 * global setters and the Fields helpers find a mixer by parameter or by name and then use the same
 * path.
 */
#include "engine/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "engine/audio/AudioOutput.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/StaticReset.h"
#include "engine/scene/Fields.h"

namespace engine {

float DecibelToLinear(float decibels) {
    // NaN is tested by itself because it fails every comparison and would reach pow. Otherwise -20
    // dB gives 0.1 and 20 dB gives 10, while 60 dB is capped and also gives 10.
    if (std::isnan(decibels) || decibels <= kMinDecibels) return 0.0f;
    return std::pow(10.0f, std::min(decibels, kMaxDecibels) / 20.0f);
}

float LinearToDecibel(float linear) {
    // Returns early because log10 of 0 is minus infinity. A gain of 0.5 gives about -6 dB; 0.00001
    // works out at -100 and is held at -80, which converts back to 0.
    if (std::isnan(linear) || linear <= 0.0f) return kMinDecibels;
    return std::clamp(20.0f * std::log10(linear), kMinDecibels, kMaxDecibels);
}

// The mixers, loaded from assets/settings/Audio.json on first use.
struct MixerTable {
    bool loaded = false;
    std::vector<std::unique_ptr<AudioMixer>> mixers;
    // Points at a group inside one of the mixers above, so the two must be replaced together.
    AudioMixerGroup* music = nullptr;
    AudioMixerGroup* effects = nullptr;
    std::set<std::string> warned;

    // Gives the table without loading it, so that a reset does not read the settings just to
    // discard them.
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
        // The group points back at its mixer, which works because each mixer has its own heap
        // allocation and does not move when the vector grows or is moved.
        m->group_.mixer_ = m.get();
        m->exposed_ = std::move(exposed);
        // Not yet shared with any voice, so no lock (callers may hold it already).
        m->decibels_ = std::clamp(std::isnan(dB) ? 0.0f : dB, kMinDecibels, kMaxDecibels);
        m->bus_->gain = DecibelToLinear(m->decibels_);
        t.mixers.push_back(std::move(m));
        return *t.mixers.back();
    }
    // The key, not the message, decides what counts as a repeat. A reset empties the set, so
    // warnings can appear again.
    void WarnOnce(const std::string& key, const std::string& message) {
        if (warned.insert(key).second) Log::Warning(message);
    }
};

namespace {
const char* kAudioSettings = "settings/Audio";

// Takes the table as an argument so that LoadFromFile can list the mixers it has read so far;
// calling Get() there would start the load again.
std::string Known(const MixerTable& t) {
    std::string known;
    for (const auto& m : t.mixers) known += (known.empty() ? "" : ", ") + m->name();
    return known;
}

[[noreturn]] void Fail(const std::string& file, const std::string& field, const std::string& problem) {
    throw AssetError(file + ": " + field + ": " + problem);
}

// Leaves the table untouched on an error, so the next use reports it again.
void LoadFromFile(MixerTable& t) {
    const Json& doc = Resources::LoadJson(kAudioSettings);
    const std::string file = Resources::PathOf(std::string(kAudioSettings) + ".json");
    auto fail = [&file](const std::string& field, const std::string& problem) { Fail(file, field, problem); };
    if (!doc.is_object()) fail("(top level)", "expected an object");
    const auto mixers = doc.find("mixers");
    if (mixers == doc.end() || !mixers->is_array() || mixers->empty())
        fail("mixers", "expected a non-empty array of mixers");
    // Everything is built in this local table, and the caller's is changed only after the last
    // check has passed.
    MixerTable loaded;
    for (size_t i = 0; i < mixers->size(); ++i) {
        const Json& m = (*mixers)[i];
        const std::string where = "mixers[" + std::to_string(i) + "]";
        if (!m.is_object()) fail(where, "expected an object");
        // Rejecting unknown keys turns a misspelt "volume" into an error instead of a silent 0 dB.
        for (const auto& [key, value] : m.items())
            if (key != "name" && key != "exposed" && key != "volume") fail(where + "." + key, "unknown field");
        const auto name = m.find("name");
        if (name == m.end() || !name->is_string() || name->get<std::string>().empty())
            fail(where + ".name", "expected a mixer name");
        const std::string mixerName = name->get<std::string>();
        // Mixers and groups are looked up by name and the first match wins, so a second one with
        // the same name could not be reached.
        for (const auto& other : loaded.mixers)
            if (other->name() == mixerName) fail(where + ".name", "a second mixer named \"" + mixerName + "\"");
        std::vector<std::string> exposed;
        if (const auto e = m.find("exposed"); e != m.end()) {
            if (!e->is_array()) fail(where + ".exposed", "expected an array of parameter names");
            for (const Json& p : *e) {
                if (!p.is_string() || p.get<std::string>().empty())
                    fail(where + ".exposed", "expected an array of parameter names");
                exposed.push_back(p.get<std::string>());
            }
        }
        // Range is not checked here, since Add() clamps: a volume of 35 becomes 20 dB.
        float dB = 0.0f;
        if (const auto v = m.find("volume"); v != m.end()) {
            if (!v->is_number()) fail(where + ".volume", "expected a level in decibels");
            dB = v->get<float>();
        }
        MixerTable::Add(loaded, mixerName, std::move(exposed), dB);
    }
    auto group = [&](const char* key, AudioMixerGroup* fallback) -> AudioMixerGroup* {
        const auto g = doc.find(key);
        if (g == doc.end()) return fallback;
        if (!g->is_string()) fail(key, "expected a group name");
        for (const auto& m : loaded.mixers)
            if (m->name() == g->get<std::string>()) return m->outputGroup();
        // Calls Fail directly because it is marked noreturn; the fail lambda is not, and the
        // compiler would see a path that returns no value.
        Fail(file, key, "no mixer named \"" + g->get<std::string>() + "\" (mixers: " + Known(loaded) + ")");
    };
    for (const auto& [key, value] : doc.items())
        if (key != "mixers" && key != "musicGroup" && key != "effectGroup") fail(key, "unknown field");
    AudioMixerGroup* first = loaded.mixers.front()->outputGroup();
    loaded.music = group("musicGroup", first);
    // Effects default to the second mixer, or share the first when there is only one.
    loaded.effects = group("effectGroup", loaded.mixers.size() > 1 ? loaded.mixers[1]->outputGroup() : first);
    // Moving the vector leaves the mixers at their addresses, so the group pointers copied below
    // still hold.
    t.mixers = std::move(loaded.mixers);
    t.music = loaded.music;
    t.effects = loaded.effects;
}
}  // namespace

void MixerTable::Load(MixerTable& t) {
    if (t.loaded) return;
    // The defaults serve only when the file is absent; a malformed one throws rather than falling
    // back to them.
    if (Resources::Exists(kAudioSettings)) {
        LoadFromFile(t);
    } else {
        // Music and effects, each with the parameter the settings screen sets and a name of
        // its own for code that does not hold the mixer.
        t.music = Add(t, "BGM", {"VolumeExposed", "BGMVolume"}, 0.0f).outputGroup();
        // Both defaults expose "VolumeExposed", so SetGlobalFloat refuses that name as ambiguous,
        // while "SFXVolume" finds this mixer alone.
        t.effects = Add(t, "SFX", {"VolumeExposed", "SFXVolume"}, 0.0f).outputGroup();
    }
    // Set last, so a load that throws is attempted again on the next use.
    t.loaded = true;
}

namespace {
// Voices hold the buses by shared pointer, so dropping the mixers is safe at any time; the next
// use reads Audio.json again (tests point the assets folder elsewhere between resets).
const StaticReset resetMixers([] { MixerTable::Storage() = MixerTable{}; });
}  // namespace

AudioMixer::AudioMixer() : bus_(std::make_shared<MixerBus>()) {}
AudioMixer::~AudioMixer() = default;

// The level must not be NaN, which clamp would let through; SetFloat filters it out. Callers must
// not hold the audio mutex, as it is not recursive.
void AudioMixer::SetDecibels(float decibels) {
    decibels_ = std::clamp(decibels, kMinDecibels, kMaxDecibels);
    // Render holds this mutex while it reads the gain. The level itself needs no lock because the
    // mixing code reads only the bus.
    std::lock_guard lock(AudioOutput::Mutex());
    bus_->gain = DecibelToLinear(decibels_);
}

float AudioMixer::linearVolume() const { return DecibelToLinear(decibels_); }

// Each exposed name is an alias for the one volume: after setting "VolumeExposed" to -10,
// "BGMVolume" on the same mixer reads -10 too. An unknown name warns once per mixer and parameter,
// a NaN level on every call.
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

// Reports the level after clamping, so 20 after a request for 35. Unlike SetFloat, it gives no
// warning for an unknown name.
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

// The pointers are borrowed from the table and end with it at a reset.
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
    if (found.size() == 1) return found.front();
    t.WarnOnce("*/" + parameter, found.empty() ? "no audio mixer exposes a parameter \"" + parameter + "\""
                                               : "audio parameter \"" + parameter +
                                                     "\" is exposed by several mixers; set it on one of them");
    return nullptr;
}
}  // namespace

bool AudioMixer::SetGlobalFloat(const std::string& parameter, float decibels) {
    AudioMixer* m = Exposing(parameter);
    // Exposing() has already matched the parameter, so SetFloat can refuse only a NaN level here.
    return m && m->SetFloat(parameter, decibels);
}

// Warns when the parameter is missing or ambiguous, because the search does, although the
// per-mixer GetFloat stays silent.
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
    // Written only after the lookup, so an absent key leaves the caller's default in place.
    out = m;
    return true;
}

bool GetMixerGroup(Fields& fields, const char* key, AudioMixerGroup*& out) {
    AudioMixer* m = nullptr;
    if (!fields.Has(key)) return false;
    std::string name;
    fields.Get(key, name);
    // A group carries its mixer's name, so looking up the mixer is enough to find the group.
    m = AudioMixer::Find(name);
    if (!m)
        fields.Fail(key, "no audio mixer group named \"" + name + "\" (groups: " + Known(MixerTable::Get()) + ")");
    out = m->outputGroup();
    return true;
}

}  // namespace engine
