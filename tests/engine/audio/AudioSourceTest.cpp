#include <cmath>

#include "tests/engine/audio/AudioFixture.h"

using namespace engine;

TEST_F(AudioTest, GroupVolumeScalesWhatItsSourcesPlay) {
    const AudioClip* tone = Add(Constant("Tone", 1.0f, 16000));
    AudioSource* music = Source(tone, "BGM");
    music->Play();
    EXPECT_EQ(Mix(64)[10], 16000);

    AudioMixer::Find("BGM")->SetFloat("VolumeExposed", LinearToDecibel(0.5f));
    Mix(64);  // the change ramps in over one block, so it does not click
    EXPECT_NEAR(Mix(64)[10], 8000, 2);

    music->SetVolume(0.5f);  // source volume and group volume multiply
    Mix(64);
    EXPECT_NEAR(Mix(64)[10], 4000, 2);

    AudioSource* effect = Source(tone, "SFX");  // another group is unaffected
    effect->Play();
    Mix(64);
    EXPECT_NEAR(Mix(64)[10], 4000 + 16000, 2);

    AudioMixer::Find("BGM")->SetFloat("VolumeExposed", -80.0f);
    AudioMixer::Find("SFX")->SetFloat("VolumeExposed", -std::numeric_limits<float>::infinity());
    Mix(64);
    const auto silent = Mix(64);
    EXPECT_EQ(*std::max_element(silent.begin(), silent.end()), 0);
    EXPECT_TRUE(music->isPlaying());  // silent is not stopped
}

TEST_F(AudioTest, SourcesWithoutAGroupFollowTheirClipsKind) {
    const AudioClip* song = Add(Constant("Song", 1.0f, 16000, kOutputRate, true));
    const AudioClip* beep = Add(Constant("Beep", 1.0f, 16000));
    AudioMixer::Find("BGM")->SetFloat("VolumeExposed", -80.0f);
    Source(song)->Play();
    EXPECT_EQ(Mix(32)[0], 0);
    Source(beep)->Play();
    EXPECT_EQ(Mix(32)[0], 16000);
}

TEST_F(AudioTest, HeadlessPlaybackRunsOnScaledGameTime) {
    const AudioClip* half = Add(Constant("Half", 0.5f, 1000, 22050));
    struct Case {
        float timeScale, pitch, seconds;
    };
    for (const Case c : {Case{1.0f, 1.0f, 0.5f}, {0.5f, 1.0f, 1.0f}, {2.0f, 1.0f, 0.25f}, {1.0f, 2.0f, 0.25f}, {0.5f, 0.5f, 2.0f}}) {
        Time::timeScale = c.timeScale;
        AudioSource* s = Source(half);
        s->SetPitch(c.pitch);
        s->Play();
        const int expected = static_cast<int>(std::lround(c.seconds * 60.0f));
        const int frames = FramesUntilSilent(s, 300);
        EXPECT_GE(frames, expected) << "time scale " << c.timeScale << ", pitch " << c.pitch;
        EXPECT_LE(frames, expected + 1) << "time scale " << c.timeScale << ", pitch " << c.pitch;
        EXPECT_FLOAT_EQ(s->time(), 0.0f);
    }
    // Stopped game time holds the sound where it is.
    Time::timeScale = 0.0f;
    AudioSource* s = Source(half);
    s->Play();
    EXPECT_EQ(FramesUntilSilent(s, 120), 121);
    EXPECT_FLOAT_EQ(s->time(), 0.0f);
}

TEST_F(AudioTest, PlaybackCountsFromTheFrameAfterPlay) {
    // Started from an Update that runs before or after the source's own, a sound lasts the
    // same number of frames.
    struct Starter : Component {
        AudioSource* target = nullptr;
        void Update() override {
            if (target) target->Play();
            target = nullptr;
        }
    };
    const AudioClip* clip = Add(Constant("Tenth", 0.1f, 1000, 22050));
    GameObject* before = CreateGameObject("Before");
    auto* startsFirst = before->AddComponent<Starter>();
    AudioSource* a = Source(clip);
    AudioSource* b = Source(clip);
    auto* startsLast = CreateGameObject("After")->AddComponent<Starter>();
    startsFirst->target = a;
    startsLast->target = b;
    int aEnded = 0, bEnded = 0;
    for (int frame = 1; frame <= 60 && !(aEnded && bEnded); ++frame) {
        Frames(1);
        if (!aEnded && frame > 1 && !a->isPlaying()) aEnded = frame;
        if (!bEnded && frame > 1 && !b->isPlaying()) bEnded = frame;
    }
    EXPECT_EQ(aEnded, 7);  // started in frame 1, then six frames of 1/60 s
    EXPECT_EQ(bEnded, 7);
}

TEST_F(AudioTest, LoopingClipWrapsUntilLoopIsTurnedOff) {
    const AudioClip* clip = Add(Constant("Loop", 0.5f, 1000, 22050));
    AudioSource* s = Source(clip);
    s->SetLoop(true);
    s->Play();
    Frames(75);  // two and a half passes
    EXPECT_TRUE(s->isPlaying());
    EXPECT_NEAR(s->time(), 0.25f, 0.02f);
    s->SetLoop(false);  // ends at the end of this pass
    EXPECT_NEAR(FramesUntilSilent(s, 120), 15, 1);
}

TEST_F(AudioTest, MixedLoopHasNoSeamAndAOneShotEnds) {
    // Ten samples rising by 1000, at half the output rate: every second output frame falls
    // between two samples, and the last of them between the end and the start again.
    AudioClipData ramp;
    ramp.name = "Ramp";
    ramp.sampleRate = kOutputRate / 2;
    for (int i = 0; i < 10; ++i) ramp.samples.push_back(static_cast<int16_t>(1000 * (i + 1)));
    const AudioClip* clip = Add(ramp);
    auto expected = [](int frame, bool loop) {
        const int a = frame / 2 % 10, b = (a + 1) % 10;
        const int next = b == 0 && !loop ? 10000 : 1000 * (b + 1);
        return frame % 2 == 0 ? 1000 * (a + 1) : (1000 * (a + 1) + next) / 2;
    };

    AudioSource* looping = Source(clip);
    looping->SetLoop(true);
    looping->Play();
    auto out = Mix(50);
    for (int i = 0; i < 50; ++i) ASSERT_EQ(out[2 * i], expected(i, true)) << "frame " << i;
    EXPECT_EQ(out[2 * 19], 5500);  // the seam: halfway from the last sample back to the first
    EXPECT_EQ(out[1], out[0]);     // a mono clip plays on both sides
    looping->Stop();

    AudioSource* once = Source(clip);
    once->Play();
    out = Mix(30);
    for (int i = 0; i < 20; ++i) ASSERT_EQ(out[2 * i], expected(i, false)) << "frame " << i;
    for (int i = 20; i < 30; ++i) ASSERT_EQ(out[2 * i], 0) << "frame " << i;
    EXPECT_FALSE(once->isPlaying());
    EXPECT_EQ(AudioOutput::ActiveVoices(), 0);
}

TEST_F(AudioTest, PitchResamplesTheClip) {
    // 100 frames at 100 Hz rising by 100 a frame, mixed at 200 Hz.
    AudioClipData ramp;
    ramp.name = "Slow";
    ramp.sampleRate = 100;
    for (int i = 0; i < 100; ++i) ramp.samples.push_back(static_cast<int16_t>(100 * i));
    const AudioClip* clip = Add(ramp);

    AudioSource* s = Source(clip);
    s->Play();
    auto out = Mix(199, 200);
    EXPECT_EQ(out[2 * 3], 150);  // halfway between the second and third sample
    EXPECT_TRUE(s->isPlaying());
    Mix(1, 200);
    EXPECT_FALSE(s->isPlaying());  // twice the output frames of the clip at pitch 1

    s->SetPitch(2.0f);
    s->Play();
    out = Mix(99, 200);
    EXPECT_EQ(out[2 * 3], 300);
    EXPECT_TRUE(s->isPlaying());
    Mix(1, 200);
    EXPECT_FALSE(s->isPlaying());

    s->SetPitch(9.0f);
    EXPECT_FLOAT_EQ(s->pitch(), kMaxPitch);
    s->SetPitch(-1.0f);
    EXPECT_FLOAT_EQ(s->pitch(), 0.0f);
}

TEST_F(AudioTest, OneShotsOverlapAndEndWithStop) {
    const AudioClip* hit = Add(Constant("Hit", 0.5f, 8000));
    AudioSource* s = Source(nullptr);
    s->SetLoop(true);  // one-shots never loop
    s->PlayOneShot(hit);
    Frames(15);
    s->PlayOneShot(hit, 0.5f);
    Mix(32);
    EXPECT_EQ(Mix(32)[0], 8000 + 4000);
    // The first ends at 0.5 s, the second at 0.75 s: the source plays until then.
    EXPECT_NEAR(FramesUntilSilent(s, 120), 30, 1);

    s->PlayOneShot(hit);
    s->PlayOneShot(hit);
    EXPECT_EQ(Mix(16)[0], 16000);
    s->Stop();
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(Mix(16)[0], 0);
}

TEST_F(AudioTest, OneShotsKeepSoundingWhenTheMainClipRestarts) {
    const AudioClip* music = Add(Constant("Music", 1.0f, 1000));
    const AudioClip* hit = Add(Constant("Hit", 1.0f, 2000));
    AudioSource* s = Source(music);
    s->Play();
    s->PlayOneShot(hit);
    s->Play();
    EXPECT_EQ(Mix(8)[0], 3000);
    s->SetClip(hit);  // a new clip stops the main clip only
    EXPECT_EQ(Mix(8)[0], 2000);
    EXPECT_TRUE(s->isPlaying());
}

TEST_F(AudioTest, PauseHoldsThePlaceAndPlayStartsOver) {
    const AudioClip* clip = Add(Constant("Long", 2.0f, 1000, 22050));
    AudioSource* s = Source(clip);
    s->Play();
    Frames(30);
    s->Pause();
    EXPECT_FALSE(s->isPlaying());
    Frames(30);
    EXPECT_NEAR(s->time(), 0.5f, 0.02f);
    EXPECT_EQ(Mix(8)[0], 0);
    s->UnPause();
    Frames(30);
    EXPECT_NEAR(s->time(), 1.0f, 0.02f);
    s->SetTime(1.75f);
    EXPECT_NEAR(s->time(), 1.75f, 1e-3f);
    s->Play();
    EXPECT_FLOAT_EQ(s->time(), 0.0f);
    EXPECT_TRUE(s->isPlaying());
}

TEST_F(AudioTest, MuteSilencesWithoutStopping) {
    const AudioClip* clip = Add(Constant("Hum", 1.0f, 5000));
    AudioSource* s = Source(clip);
    s->SetMute(true);
    s->Play();
    s->PlayOneShot(clip);
    EXPECT_EQ(Mix(8)[0], 0);
    EXPECT_TRUE(s->isPlaying());
    s->SetMute(false);
    Mix(8);
    EXPECT_EQ(Mix(8)[0], 10000);
}

TEST_F(AudioTest, AuthoredSourcePlaysOnEachActivation) {
    Add(Constant("Theme", 1.0f, 1000, 22050, true));
    WriteAsset("templates/Jukebox.json", R"({"components": [
        {"type": "AudioSource", "clip": "Theme", "volume": 0.5, "pitch": 1.5, "loop": true, "group": "SFX"}]})");
    WriteAsset("templates/Quiet.json", R"({"components": [
        {"type": "AudioSource", "clip": "Theme", "playOnAwake": false}]})");
    GameObject* box = Instantiate("Jukebox");
    auto* s = box->GetComponent<AudioSource>();
    EXPECT_EQ(s->clip(), AudioClips::Find("Theme"));
    EXPECT_FLOAT_EQ(s->volume(), 0.5f);
    EXPECT_FLOAT_EQ(s->pitch(), 1.5f);
    EXPECT_TRUE(s->loop());
    EXPECT_EQ(s->outputAudioMixerGroup(), AudioMixerGroup::Find("SFX"));
    EXPECT_TRUE(s->isPlaying());
    Frames(30);
    EXPECT_NEAR(s->time(), 0.75f, 0.02f);

    box->SetActive(false);  // deactivation stops it; activation plays from the start
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(AudioOutput::ActiveVoices(), 0);
    box->SetActive(true);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_FLOAT_EQ(s->time(), 0.0f);

    EXPECT_FALSE(Instantiate("Quiet")->GetComponent<AudioSource>()->isPlaying());

    Destroy(box);
    Frames(1);
    EXPECT_EQ(AudioOutput::ActiveVoices(), 0);
}

TEST_F(AudioTest, DisabledSourceRefusesToPlay) {
    const AudioClip* clip = Add(Constant("Beep", 1.0f));
    AudioSource* s = Source(clip);
    s->SetEnabled(false);
    s->Play();
    s->PlayOneShot(clip);
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(Logged(LogLevel::Warning, {"\"Speaker\"", "disabled"}), 1);
}
