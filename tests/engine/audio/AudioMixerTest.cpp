/*
 * Checks the decibel conversions, the mixers built from defaults or from settings, and the
 * component fields that refer to mixers by name. A typical case looks a mixer up, sets its level
 * in decibels through an exposed parameter, then reads it back as a linear gain. Each mixer has
 * one level, however many parameter names lead to it. Settings are written before the case's first
 * mixer call, because loading, and any error in the file, surfaces from calls such as
 * AudioMixer::All().
 */
#include <cmath>
#include <limits>

#include "tests/engine/audio/AudioFixture.h"

using namespace engine;

namespace {
constexpr float kInf = std::numeric_limits<float>::infinity();
}

// The tables are not exact inverses at the ends. Linear 0.0001, 0 and -1 all become -80 dB, and
// the gain stops at 10: 20 dB gives 10^(20/20) = 10, while 40 dB would give 100 but is held at 10
// as well.
TEST(Decibels, ConvertBothWays) {
    struct Case {
        float linear, decibels;
    };
    // Slider value to mixer level: 20 log10(v), with 0 held at the silent floor.
    for (const Case c : {Case{1.0f, 0.0f}, {0.5f, -6.0206f}, {0.3f, -10.4576f}, {0.1f, -20.0f}, {0.0001f, -80.0f}, {0.0f, -80.0f}, {-1.0f, -80.0f}})
        EXPECT_NEAR(LinearToDecibel(c.linear), c.decibels, 1e-3f) << "linear " << c.linear;
    // Mixer level to gain: 10^(dB/20), silent at or below -80 dB and at minus infinity.
    for (const Case c : {Case{1.0f, 0.0f}, {0.5f, -6.0206f}, {0.3f, -10.4576f}, {10.0f, 20.0f}, {10.0f, 40.0f}, {0.0f, -80.0f}, {0.0f, -100.0f}, {0.0f, -kInf}})
        EXPECT_NEAR(DecibelToLinear(c.decibels), c.linear, 1e-4f) << c.decibels << " dB";
    // One step above the floor the gain is about 0.00011, barely outside the loop's 1e-4
    // tolerance, so a strict comparison shows that silence starts only at -80 dB.
    EXPECT_GT(DecibelToLinear(-79.0f), 0.0f);
}

TEST_F(AudioTest, MixersStartFullAndHoldLevelsInRange) {
    AudioMixer* bgm = AudioMixer::Find("BGM");
    ASSERT_NE(bgm, nullptr);
    ASSERT_NE(AudioMixer::Find("SFX"), nullptr);
    EXPECT_EQ(AudioMixer::MusicGroup(), AudioMixerGroup::Find("BGM"));
    EXPECT_EQ(AudioMixer::EffectGroup(), AudioMixerGroup::Find("SFX"));
    EXPECT_EQ(AudioMixerGroup::Find("BGM")->audioMixer(), bgm);

    // A start value no mixer can hold, so a GetFloat that returned true without writing would be
    // noticed.
    float dB = 123.0f;
    ASSERT_TRUE(bgm->GetFloat("VolumeExposed", dB));
    EXPECT_FLOAT_EQ(dB, 0.0f);
    EXPECT_FLOAT_EQ(bgm->linearVolume(), 1.0f);

    // A slider at 0 gives minus infinity; the mixer holds its floor and is silent.
    ASSERT_TRUE(bgm->SetFloat("VolumeExposed", 20.0f * std::log10(0.0f)));
    bgm->GetFloat("VolumeExposed", dB);
    EXPECT_FLOAT_EQ(dB, kMinDecibels);
    EXPECT_FLOAT_EQ(bgm->linearVolume(), 0.0f);

    // A finite level above the range is accepted and clamped, so SetFloat still returns true.
    ASSERT_TRUE(bgm->SetFloat("VolumeExposed", 35.0f));
    EXPECT_FLOAT_EQ(bgm->volume(), kMaxDecibels);

    ASSERT_TRUE(bgm->SetFloat("BGMVolume", -10.4576f));  // the same level under its second name
    EXPECT_NEAR(bgm->linearVolume(), 0.3f, 1e-4f);
    // Unlike minus infinity, NaN has no place in the range: it is refused and the earlier level of
    // 0.3 stays.
    EXPECT_FALSE(bgm->SetFloat("VolumeExposed", std::nanf("")));
    EXPECT_NEAR(bgm->linearVolume(), 0.3f, 1e-4f);
}

TEST_F(AudioTest, UnknownParametersAreRefusedWithOneWarning) {
    AudioMixer* sfx = AudioMixer::Find("SFX");
    EXPECT_FALSE(sfx->SetFloat("Volume", -3.0f));
    // Repeated on purpose: two refusals of the same name must leave a single warning.
    EXPECT_FALSE(sfx->SetFloat("Volume", -3.0f));
    EXPECT_EQ(Logged(LogLevel::Warning, {"\"SFX\"", "\"Volume\"", "VolumeExposed"}), 1);
    // On failure the output argument keeps the caller's value, here 7.
    float dB = 7.0f;
    EXPECT_FALSE(sfx->GetFloat("Volume", dB));
    EXPECT_FLOAT_EQ(dB, 7.0f);
    EXPECT_FLOAT_EQ(sfx->volume(), 0.0f);
    EXPECT_EQ(AudioMixer::Find("Master"), nullptr);
    EXPECT_EQ(AudioMixerGroup::Find("Master"), nullptr);
}

TEST_F(AudioTest, GlobalParametersReachTheMixerThatExposesThem) {
    // No mixer is given, so the parameter name alone must pick it; that works only for a name
    // exposed by exactly one mixer.
    ASSERT_TRUE(AudioMixer::SetGlobalFloat("BGMVolume", -6.0206f));
    ASSERT_TRUE(AudioMixer::SetGlobalFloat("SFXVolume", -80.0f));
    EXPECT_NEAR(AudioMixer::Find("BGM")->linearVolume(), 0.5f, 1e-4f);
    EXPECT_FLOAT_EQ(AudioMixer::Find("SFX")->linearVolume(), 0.0f);
    float dB = 0.0f;
    ASSERT_TRUE(AudioMixer::GetGlobalFloat("BGMVolume", dB));
    EXPECT_NEAR(dB, -6.0206f, 1e-4f);
    // Both mixers expose "VolumeExposed": by name alone it is ambiguous.
    EXPECT_FALSE(AudioMixer::SetGlobalFloat("VolumeExposed", 0.0f));
    EXPECT_FALSE(AudioMixer::SetGlobalFloat("MasterVolume", 0.0f));
    EXPECT_EQ(Logged(LogLevel::Warning, {"\"VolumeExposed\"", "several"}), 1);
    EXPECT_EQ(Logged(LogLevel::Warning, {"\"MasterVolume\""}), 1);
}

TEST_F(AudioTest, AudioSettingsDefineTheMixers) {
    // The file replaces the default mixers instead of adding to them, so "BGM" is gone below.
    // All() keeps the order of the file.
    WriteAsset("settings/Audio.json", R"({
        "mixers": [{"name": "Effects", "exposed": ["VolumeExposed"]},
                   {"name": "Music", "exposed": ["VolumeExposed", "MusicVolume"], "volume": -6.0206},
                   {"name": "Voice", "exposed": ["VoiceVolume"]}],
        "musicGroup": "Music", "effectGroup": "Effects"})");
    ASSERT_EQ(AudioMixer::All().size(), 3u);
    EXPECT_EQ(AudioMixer::All()[2]->name(), "Voice");
    EXPECT_EQ(AudioMixer::Find("BGM"), nullptr);
    EXPECT_EQ(AudioMixer::MusicGroup()->name(), "Music");
    EXPECT_EQ(AudioMixer::EffectGroup()->name(), "Effects");
    // The authored volume is in decibels: -6.0206 dB is a gain of 0.5.
    EXPECT_NEAR(AudioMixer::Find("Music")->linearVolume(), 0.5f, 1e-4f);
    EXPECT_TRUE(AudioMixer::SetGlobalFloat("VoiceVolume", -20.0f));
    EXPECT_NEAR(AudioMixer::Find("Voice")->linearVolume(), 0.1f, 1e-5f);
}

TEST_F(AudioTest, BadAudioSettingsNameTheFileAndField) {
    struct Case {
        const char* text;
        const char* field;
    };
    // Each text breaks one rule, and the field is the path expected in the error. Indexes count
    // from 0, so the second mixer named "A" is reported as mixers[1].name.
    for (const Case c : {Case{R"({"mixers": []})", "mixers"},
                         {R"({"mixers": [{"exposed": ["V"]}]})", "mixers[0].name"},
                         {R"({"mixers": [{"name": "A"}, {"name": "A"}]})", "mixers[1].name"},
                         {R"({"mixers": [{"name": "A", "exposed": "V"}]})", "mixers[0].exposed"},
                         {R"({"mixers": [{"name": "A", "volume": "loud"}]})", "mixers[0].volume"},
                         {R"({"mixers": [{"name": "A", "gain": 1}]})", "mixers[0].gain"},
                         {R"({"mixers": [{"name": "A"}], "musicGroup": "B"})", "musicGroup"},
                         {R"({"mixers": [{"name": "A"}], "master": "A"})", "master"}}) {
        // Clears what the previous case loaded, so that All() reads this case's file.
        Engine::ResetAll();
        WriteAsset("settings/Audio.json", c.text);
        try {
            AudioMixer::All();
            ADD_FAILURE() << "accepted " << c.text;
        } catch (const AssetError& e) {
            // The closing colon makes the match exact: "mixers:" is not satisfied by an error
            // about "mixers[0].name".
            EXPECT_NE(std::string(e.what()).find("Audio.json: " + std::string(c.field) + ":"), std::string::npos)
                << e.what();
        }
    }
}

TEST_F(AudioTest, AuthoredMixerReferencesAreCheckedByName) {
    struct Holder : Component {
        AudioMixer* mixer = nullptr;
        AudioMixerGroup* group = nullptr;
        void Read(Fields& f) override {
            GetMixer(f, "mixer", mixer);
            GetMixerGroup(f, "group", group);
        }
    };
    // Templates find the component by this name, so it must equal their "type" and be registered
    // before they are instantiated.
    ComponentRegistry::Add<Holder>("MixerHolder");
    WriteAsset("templates/Good.json", R"({"components": [{"type": "MixerHolder", "mixer": "BGM", "group": "SFX"}]})");
    WriteAsset("templates/Bad.json", R"({"components": [{"type": "MixerHolder", "group": "Music"}]})");
    auto* h = Instantiate("Good")->GetComponent<Holder>();
    EXPECT_EQ(h->mixer, AudioMixer::Find("BGM"));
    EXPECT_EQ(h->group, AudioMixerGroup::Find("SFX"));
    try {
        Instantiate("Bad");
        ADD_FAILURE() << "an unknown group was accepted";
    } catch (const AssetError& e) {
        const std::string what = e.what();
        EXPECT_NE(what.find("group"), std::string::npos) << what;
        EXPECT_NE(what.find("\"Music\""), std::string::npos) << what;
        // The message also lists the groups that do exist, in mixer order, to help whoever wrote
        // the template.
        EXPECT_NE(what.find("BGM, SFX"), std::string::npos) << what;
    }
}
