// The settings store: first-run values, the exact keys, the mixers and the panel's sliders.
#include <cmath>
#include <filesystem>

#include "engine/audio/AudioMixer.h"
#include "engine/ui/Slider.h"
#include "game/common/SaveFailures.h"
#include "game/common/Settings.h"
#include "game/ui/SaveNotice.h"
#include "game/support/FlowFixture.h"

using namespace engine;

namespace {
// Checks the settings store from three sides: the prefs.json file on disk, the audio mixers, and
// the in-memory Settings object behind the panel. Tests that need the panel start the Boot scene
// through Panel(), so whatever they want already stored must be written before that call.
class SettingsTest : public FlowTest {
protected:
    Json StoredPrefs() { return ParseJson(ReadData("prefs.json"), "prefs.json"); }
    float MixerDb(const char* name) {
        // A value no test expects: if the parameter is not read, 99 remains and the comparison
        // fails.
        float db = 99.0f;
        AudioMixer::Find(name)->GetFloat("VolumeExposed", db);
        return db;
    }
    /// The boot scene's settings panel, started.
    Settings& Panel() {
        StartIn("Boot");
        Frames(1);
        EXPECT_NE(Settings::instance, nullptr);
        return *Settings::instance;
    }
};
}  // namespace

TEST_F(SettingsTest, TheFirstStartWritesTheDefaultsUnderTheirKeys) {
    Settings& s = Panel();
    const Json p = StoredPrefs();
    EXPECT_EQ(p["PrefsDataExist"], 1);
    // The stored number comes from a float, and 0.3f is not exactly the double 0.3, hence the
    // tolerance.
    EXPECT_NEAR(p["Sound_BGMVolume"].get<double>(), 0.3, 1e-6);
    EXPECT_NEAR(p["sound_SFXVolume"].get<double>(), 0.3, 1e-6);
    EXPECT_NEAR(p["Touch_JoysticSensitivity"].get<double>(), 0.15, 1e-6);
    EXPECT_EQ(p["NickName_LatestGuest"], "");
    // The keys in use are the oddly spelled ones above; these tidier spellings must stay absent,
    // since a renamed key would no longer find values already stored.
    EXPECT_FALSE(p.contains("Sound_SFXVolume"));
    EXPECT_FALSE(p.contains("Touch_JoystickSensitivity"));
    // 20 * log10(0.3) = -10.4576 dB.
    EXPECT_NEAR(MixerDb("BGM"), -10.4576f, 0.01f);
    EXPECT_NEAR(MixerDb("SFX"), -10.4576f, 0.01f);
    EXPECT_NEAR(s.sound_BGMVolume, 0.3f, 1e-6f);
    EXPECT_FALSE(s.gameObject()->activeSelf());  // hidden until opened
}

TEST_F(SettingsTest, ALaterStartKeepsWhatIsStored) {
    // Must precede Panel(): with this marker stored, the start skips writing defaults, which the
    // missing sound_SFXVolume key confirms below.
    Prefs::SetInt("PrefsDataExist", 1);
    Prefs::SetFloat("Sound_BGMVolume", 0.8f);
    Prefs::SetString("NickName_LatestGuest", "두더지");
    Settings& s = Panel();
    EXPECT_NEAR(s.Sound_BGMVolume(), 0.8f, 1e-6f);
    EXPECT_EQ(s.NickName_LatestGuest(), "두더지");
    EXPECT_FALSE(Prefs::HasKey("sound_SFXVolume"));
    // An absent key reads the in-memory field.
    s.sound_SFXVolume = 0.25f;
    EXPECT_EQ(s.Sound_SFXVolume(), 0.25f);
}

TEST_F(SettingsTest, EachSetterWritesOnlyItsOwnKey) {
    Settings& s = Settings::Current();
    s.SetupAtVeryFirstTime();
    const Json before = StoredPrefs();
    s.SetTutorial_Stage6Playing(true);
    Json after = StoredPrefs();
    EXPECT_EQ(after["Tutorial_Stage6Playing"], 1);
    // With the one new key taken out, the whole documents must match, so a setter that touches any
    // other key fails here.
    after.erase("Tutorial_Stage6Playing");
    EXPECT_EQ(after, before);

    // The diary's and the upgrade view's tutorials are independent.
    s.SetTutorial_Diary(true);
    EXPECT_TRUE(s.Tutorial_Diary());
    EXPECT_FALSE(s.Tutorial_Upgrade());
    for (const char* key : {"Tutorial_FirstStage", "Tutorial_Stage4Cleared", "Tutorial_Stage8Playing", "Tutorial_Stage13Playing"})
        EXPECT_FALSE(Prefs::HasKey(key)) << key;
}

TEST_F(SettingsTest, VolumesGoToTheMixersInDecibels) {
    Settings& s = Panel();
    s.SetSound_BGMVolume(1.0f);
    EXPECT_NEAR(MixerDb("BGM"), 0.0f, 1e-4f);
    // Zero has no logarithm, so silence maps to the fixed floor instead of minus infinity.
    s.SetSound_SFXVolume(0.0f);
    EXPECT_EQ(MixerDb("SFX"), kMinDecibels);
    // The fallback of -1 tells a stored 0 from a missing key.
    EXPECT_EQ(Prefs::GetFloat("sound_SFXVolume", -1.0f), 0.0f);
}

TEST_F(SettingsTest, ThePanelShowsTheStoredValuesAndItsSlidersWriteThem) {
    Settings& s = Panel();
    // Set while the panel is still hidden, so the slider has to pick the value up when the panel
    // opens.
    s.SetSound_BGMVolume(0.7f);
    s.gameObject()->SetActive(true);
    Frames(1);
    ASSERT_NE(s.sound_BGMVolume_Slider, nullptr);
    EXPECT_NEAR(s.sound_BGMVolume_Slider->value(), 0.7f, 1e-6f);
    EXPECT_NEAR(s.sound_SFXVolume_Slider->value(), 0.3f, 1e-6f);
    s.sound_SFXVolume_Slider->SetValue(0.9f);
    EXPECT_NEAR(Prefs::GetFloat("sound_SFXVolume"), 0.9f, 1e-6f);
    TapWidget("CloseButton");
    EXPECT_FALSE(s.gameObject()->activeSelf());
}

// A disk that refuses the settings (full, read-only): the change holds in memory, the player sees
// the save notice as for any other save, and the file gets the new value once the disk takes it.
TEST_F(SettingsTest, ASettingTheDiskRefusesIsToldKeptAndSavedLater) {
    Settings& s = Panel();
    SaveNotice* notice = FindObjectOfType<SaveNotice>();
    ASSERT_NE(notice, nullptr);
    ASSERT_NE(notice->panel, nullptr);
    const std::string file = DataPath("prefs.json");
    const std::string before = ReadData("prefs.json");
    std::vector<std::string> told;
    const int connection = SaveSignals::failed.Connect([&told](const std::string& line) { told.push_back(line); });
    // A directory occupying the temporary file's name makes the write fail without changing any
    // permissions.
    std::filesystem::create_directories(file + ".tmp");  // where the new file would go
    s.SetSound_BGMVolume(0.9f);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(told[0].find("The settings"), std::string::npos) << told[0];
    EXPECT_NE(told[0].find(file), std::string::npos) << told[0];
    EXPECT_TRUE(notice->panel->activeSelf());
    // The failed write leaves the old file intact, while the getter on the next line already
    // returns the new value.
    EXPECT_EQ(ReadData("prefs.json"), before);
    EXPECT_NEAR(s.Sound_BGMVolume(), 0.9f, 1e-6f);
    EXPECT_TRUE(Files::HasWaiting());
    // The obstacle has to go before the retry, or the waiting write would fail again.
    std::filesystem::remove_all(file + ".tmp");
    EXPECT_TRUE(Files::RetryWaiting());
    EXPECT_NEAR(StoredPrefs()["Sound_BGMVolume"].get<double>(), 0.9, 1e-6);
    SaveSignals::failed.Disconnect(connection);
}
