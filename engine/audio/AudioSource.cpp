/*
 * Turns a source's settings and calls into Voice objects that the mixing path plays. Play and
 * PlayOneShot build voices through NewVoice and hand them to AudioOutput, while the setters store
 * a value and push it to existing voices through ApplyToVoices. The source shares those voices
 * with the mixing thread, so their fields are read and written here under AudioOutput::Mutex().
 * Update drops finished one-shots and, with neither a device nor a capture, moves the voices on by
 * game time. Disabling or destroying the source ends in Stop.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "engine/audio/AudioCapture.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioOutput.h"
#include "engine/core/Log.h"
#include "engine/core/StaticReset.h"
#include "engine/core/Time.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Fields.h"
#include "engine/scene/GameObject.h"

namespace engine {

JISANG_COMPONENT(AudioSource);

namespace {
std::set<std::string>& Warned() {
    static std::set<std::string> warned;
    return warned;
}
const StaticReset resetWarned([] { Warned().clear(); });

void WarnOnce(const std::string& message) {
    // insert reports true only for a message not yet in the set, so a repeated call with the same
    // text logs nothing.
    if (Warned().insert(message).second) Log::Warning(message);
}

// NaN needs its own case because std::clamp would pass it through. Otherwise 5 becomes 3 and -1
// becomes 0.
float ClampPitch(float pitch) { return std::isnan(pitch) ? 1.0f : std::clamp(pitch, 0.0f, kMaxPitch); }
float ClampVolume(float volume) { return std::isnan(volume) ? 1.0f : std::clamp(volume, 0.0f, 1.0f); }

// A finished voice can stay in main_ until it is replaced or stopped, so a non-null pointer alone
// does not mean sound.
bool Sounding(const std::shared_ptr<Voice>& v) { return v && !v->finished; }

// The bus a voice plays through: the source's group, or the default group for its clip's kind.
std::shared_ptr<const MixerBus> BusFor(AudioMixerGroup* group, const AudioClipData& pcm) {
    // An explicit group wins over the clip's kind. The result can still be null, and the voice
    // then gets no bus.
    if (!group) group = pcm.isMusic ? AudioMixer::MusicGroup() : AudioMixer::EffectGroup();
    return group ? group->audioMixer()->bus() : nullptr;
}
}  // namespace

AudioSource::AudioSource() = default;

AudioSource::~AudioSource() { Stop(); }

void AudioSource::Read(Fields& f) {
    std::string clipName;
    if (f.Get("clip", clipName)) {
        // An unknown name leaves clip_ null, which makes OnEnable and Play do nothing.
        clip_ = AudioClips::Find(clipName);
        if (!clip_)
            WarnOnce(f.file() + ": " + f.objectPath() + ": AudioSource.clip: no audio clip named \"" + clipName +
                     "\"; the source stays silent");
    }
    if (f.Get("volume", volume_)) volume_ = ClampVolume(volume_);
    if (f.Get("pitch", pitch_)) pitch_ = ClampPitch(pitch_);
    f.Get("loop", loop_);
    f.Get("mute", mute_);
    f.Get("playOnAwake", playOnAwake_);
    GetMixerGroup(f, "group", group_);
}

void AudioSource::OnEnable() {
    if (playOnAwake_ && clip_) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::OnDestroy() { Stop(); }

void AudioSource::Update() {
    std::lock_guard lock(AudioOutput::Mutex());
    // Without a device, game time plays the sounds. A voice started this frame waits for the
    // next one, so a sound lasts the same number of frames whichever update started it. A
    // capture mixes the sounds as a device would, and that moves them on.
    if (!AudioOutput::IsOpen() && !AudioCapture::IsActive()) {
        const float dt = Time::deltaTime;
        if (main_ && main_->startFrame != Time::frameCount) AudioOutput::Advance(*main_, dt);
        for (Shot& s : shots_)
            if (s.voice->startFrame != Time::frameCount) AudioOutput::Advance(*s.voice, dt);
    }
    // This runs with a device too, since the mixing thread marks voices finished but leaves the
    // source's list alone.
    std::erase_if(shots_, [](const Shot& s) { return s.voice->finished; });
}

// Volume 0.5 with a one-shot scale of 0.5 gives 0.25. Muting changes only this result, so volume_
// is intact when the mute ends.
float AudioSource::Gain(float scale) const { return mute_ ? 0.0f : volume_ * scale; }

// Call with the mutex held and a clip whose pcm() is not null. Start expects the lock, and taking
// it again here would deadlock, as std::mutex is not recursive.
std::shared_ptr<Voice> AudioSource::NewVoice(const AudioClip* clip, float volumeScale, bool loop) {
    auto v = std::make_shared<Voice>();
    v->pcm = clip->pcm();
    v->bus = BusFor(group_, *v->pcm);
    v->pitch = pitch_;
    v->volume = Gain(volumeScale);
    v->loop = loop;
    v->startFrame = Time::frameCount;
    AudioOutput::Start(v);
    return v;
}

// Takes the mutex itself, so setters must call it without holding the lock. One lock covers all
// voices, so the mixer cannot run between two of them.
void AudioSource::ApplyToVoices() {
    std::lock_guard lock(AudioOutput::Mutex());
    if (main_) {
        main_->volume = Gain(1.0f);
        main_->pitch = pitch_;
        main_->loop = loop_;
        main_->bus = BusFor(group_, *main_->pcm);
    }
    for (Shot& s : shots_) {
        s.voice->volume = Gain(s.scale);
        s.voice->pitch = pitch_;
        // Routing uses the one-shot's own clip, which may be of another kind than the main clip.
        s.voice->bus = BusFor(group_, *s.voice->pcm);
    }
}

void AudioSource::SetClip(const AudioClip* clip) {
    // Setting the same clip again leaves its playback running.
    if (clip == clip_) return;
    clip_ = clip;
    std::lock_guard lock(AudioOutput::Mutex());
    if (main_) AudioOutput::Stop(*main_);
    main_.reset();
}

void AudioSource::SetVolume(float volume) {
    volume_ = ClampVolume(volume);
    ApplyToVoices();
}

void AudioSource::SetPitch(float pitch) {
    pitch_ = ClampPitch(pitch);
    ApplyToVoices();
}

void AudioSource::SetLoop(bool loop) {
    loop_ = loop;
    ApplyToVoices();
}

void AudioSource::SetMute(bool mute) {
    mute_ = mute;
    ApplyToVoices();
}

void AudioSource::SetOutputAudioMixerGroup(AudioMixerGroup* group) {
    group_ = group;
    ApplyToVoices();
}

void AudioSource::Play() {
    if (!clip_ || !clip_->pcm()) return;
    if (!isActiveAndEnabled()) {
        WarnOnce("AudioSource on \"" + name() + "\" cannot play while disabled or inactive");
        return;
    }
    std::lock_guard lock(AudioOutput::Mutex());
    if (main_) AudioOutput::Stop(*main_);
    // The fresh voice starts unpaused at position 0, so Play after Pause restarts the main clip
    // while earlier one-shots stay paused.
    main_ = NewVoice(clip_, 1.0f, loop_);
}

// Repeated calls are harmless, as the first one empties main_ and shots_; OnDisable, OnDestroy and
// the destructor may follow each other.
void AudioSource::Stop() {
    std::lock_guard lock(AudioOutput::Mutex());
    if (main_) AudioOutput::Stop(*main_);
    main_.reset();
    for (Shot& s : shots_) AudioOutput::Stop(*s.voice);
    shots_.clear();
}

void AudioSource::Pause() {
    std::lock_guard lock(AudioOutput::Mutex());
    if (Sounding(main_)) main_->paused = true;
    for (Shot& s : shots_)
        if (Sounding(s.voice)) s.voice->paused = true;
}

void AudioSource::UnPause() {
    std::lock_guard lock(AudioOutput::Mutex());
    if (main_) main_->paused = false;
    for (Shot& s : shots_) s.voice->paused = false;
}

void AudioSource::PlayOneShot(const AudioClip* clip, float volumeScale) {
    if (!clip || !clip->pcm()) {
        WarnOnce("AudioSource on \"" + name() + "\": PlayOneShot was given no clip");
        return;
    }
    if (!isActiveAndEnabled()) {
        WarnOnce("AudioSource on \"" + name() + "\" cannot play while disabled or inactive");
        return;
    }
    // There is no upper limit: scale 2 at volume 0.5 gives a gain of 1.
    const float scale = std::isnan(volumeScale) ? 1.0f : std::max(0.0f, volumeScale);
    std::lock_guard lock(AudioOutput::Mutex());
    // The scale is kept beside the voice so that ApplyToVoices can recompute the gain after a
    // volume or mute change.
    shots_.push_back({NewVoice(clip, scale, false), scale});
}

bool AudioSource::isPlaying() const {
    std::lock_guard lock(AudioOutput::Mutex());
    if (Sounding(main_) && !main_->paused) return true;
    return std::any_of(shots_.begin(), shots_.end(),
                       [](const Shot& s) { return Sounding(s.voice) && !s.voice->paused; });
}

float AudioSource::time() const {
    std::lock_guard lock(AudioOutput::Mutex());
    return Sounding(main_) ? main_->seconds() : 0.0f;
}

void AudioSource::SetTime(float seconds) {
    std::lock_guard lock(AudioOutput::Mutex());
    if (!Sounding(main_) || std::isnan(seconds)) return;
    const double frames = static_cast<double>(main_->frames());
    // The last frame is the upper limit: 2 seconds into a 44100-frame clip at 44100 Hz asks for
    // 88200 and gets 44099. The inner max keeps the range valid for an empty clip.
    main_->position = std::clamp(static_cast<double>(seconds) * main_->pcm->sampleRate, 0.0, std::max(0.0, frames - 1.0));
}

}  // namespace engine
