#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/Component.h"

namespace engine {

class AudioClip;
class AudioMixerGroup;
struct Voice;

/// Plays clips on an object: one main clip (Play, Stop, Pause, loop) and any number of
/// overlapping one-shots. Authored fields: "clip" (a clip name), "volume" (0..1), "pitch"
/// (playback rate, 0..3), "loop", "playOnAwake" (default true: plays each time the source is
/// enabled, when it has a clip), "group" (a mixer group name, "BGM" or "SFX"; absent means
/// by the clip: music to the music group, effects to the effect group).
///
/// With a sound device the mixing thread times playback. Headless runs, and window runs where no
/// device could be opened, play nothing but keep the same state: a sound advances with scaled
/// game time at its pitch, and isPlaying turns false once the clip has run out.
/// Disabling the source or deactivating its object stops everything it plays.
class AudioSource : public Component {
public:
    AudioSource();
    ~AudioSource() override;

    void Read(Fields& fields) override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Update() override;

    const AudioClip* clip() const { return clip_; }
    /// Changing the clip stops the main clip.
    void SetClip(const AudioClip* clip);
    /// 0..1; applies at once to everything playing, one-shots included.
    float volume() const { return volume_; }
    void SetVolume(float volume);
    /// Playback rate (2 is an octave up and twice as fast), held between 0 and 3.
    float pitch() const { return pitch_; }
    void SetPitch(float pitch);
    /// The main clip starts over at its end, without a gap. One-shots never loop.
    bool loop() const { return loop_; }
    void SetLoop(bool loop);
    /// Silences the source while it keeps playing.
    bool mute() const { return mute_; }
    void SetMute(bool mute);
    bool playOnAwake() const { return playOnAwake_; }
    void SetPlayOnAwake(bool play) { playOnAwake_ = play; }
    /// The group the source plays through; null routes by the clip (music or effect group).
    AudioMixerGroup* outputAudioMixerGroup() const { return group_; }
    void SetOutputAudioMixerGroup(AudioMixerGroup* group);

    /// Plays the clip from the start (restarting it when it already plays). Nothing without a
    /// clip, or while the source is disabled or its object inactive.
    void Play();
    /// Stops the main clip and every one-shot.
    void Stop();
    /// Holds the main clip and the one-shots where they are; UnPause (not Play) resumes.
    void Pause();
    void UnPause();
    /// Plays a clip once over whatever else plays, at volume times volumeScale; it keeps
    /// sounding if the main clip changes or restarts. Stop ends it.
    void PlayOneShot(const AudioClip* clip, float volumeScale = 1.0f);

    /// True while the main clip or any one-shot sounds (false while paused).
    bool isPlaying() const;
    /// Seconds into the main clip while it plays or is paused; 0 once it stopped or ran out.
    float time() const;
    /// Moves the playing or paused main clip to this many seconds in (held inside the clip).
    void SetTime(float seconds);

private:
    std::shared_ptr<Voice> NewVoice(const AudioClip* clip, float volumeScale, bool loop);
    void ApplyToVoices();
    float Gain(float scale) const;

    const AudioClip* clip_ = nullptr;
    float volume_ = 1.0f;
    float pitch_ = 1.0f;
    bool loop_ = false;
    bool mute_ = false;
    bool playOnAwake_ = true;
    AudioMixerGroup* group_ = nullptr;

    std::shared_ptr<Voice> main_;
    struct Shot {
        std::shared_ptr<Voice> voice;
        float scale;
    };
    std::vector<Shot> shots_;
};

}  // namespace engine
