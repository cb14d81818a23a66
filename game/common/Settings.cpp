/*
 * Puts typed getters and setters over the preference store and drives the panel whose sliders edit
 * it. A getter asks the store and uses the member field only as the default for an absent key,
 * while a setter updates the field and the key, and for volumes the mixer too. A slider change
 * travels through its handler to a setter, and the store is told to save when SaveSettings runs.
 * One registered panel, or a detached object when there is none, serves callers through Current().
 */
#include "game/common/Settings.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/audio/AudioMixer.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UIEvent.h"
#include "game/common/GameSession.h"

using namespace engine;

JISANG_COMPONENT(Settings);
JISANG_UI_METHOD(Settings, OnValueChange_BGMSlider);
JISANG_UI_METHOD(Settings, OnValueChange_SFXSlider);
JISANG_UI_METHOD(Settings, OnValueChange_JoystickSlider);
JISANG_UI_METHOD(Settings, SaveSettings);
JISANG_UI_METHOD(Settings, ClosePanel);

Settings* Settings::instance = nullptr;

namespace {
// Keys exactly as the store has always had them ("sound_SFXVolume" and
// "Touch_JoysticSensitivity" included).
constexpr const char* kPrefsDataExist = "PrefsDataExist";
constexpr const char* kBGMVolume = "Sound_BGMVolume";
constexpr const char* kSFXVolume = "sound_SFXVolume";
constexpr const char* kJoystickSensitivity = "Touch_JoysticSensitivity";
constexpr const char* kTutorialFirstStage = "Tutorial_FirstStage";
constexpr const char* kTutorialStage4Cleared = "Tutorial_Stage4Cleared";
constexpr const char* kTutorialStage6Playing = "Tutorial_Stage6Playing";
constexpr const char* kTutorialStage8Playing = "Tutorial_Stage8Playing";
constexpr const char* kTutorialStage13Playing = "Tutorial_Stage13Playing";
constexpr const char* kTutorialDiary = "Tutorial_Diary";
constexpr const char* kTutorialUpgrade = "Tutorial_Upgrade";
constexpr const char* kLatestGuest = "NickName_LatestGuest";
// Both mixers are driven through this one parameter name; the mixer object passed in decides
// whether music or effects change.
constexpr const char* kVolumeParameter = "VolumeExposed";

// Owns the panel-less object. Its mixer and slider pointers stay null, so its setters change only
// fields and store.
std::unique_ptr<Settings>& Detached() {
    static std::unique_ptr<Settings> front;
    return front;
}
// The panel is merely forgotten here because the pointer does not own it, whereas the detached
// object is destroyed. A reference kept from Current() to the detached object dangles after this.
const StaticReset resetSettings([] {
    Settings::instance = nullptr;
    Detached().reset();
});

// Flags are stored as integers, and any nonzero value reads as true. With no key and a false field
// the default is 0, so the flag reads false.
bool GetFlag(const char* key, bool field) { return Prefs::GetInt(key, field ? 1 : 0) != 0; }
void SetFlag(const char* key, bool& field, bool value) {
    field = value;
    Prefs::SetInt(key, value ? 1 : 0);
}

// For example, 1 gives 0 dB, 0.5 about -6 dB and the first-run 0.3 about -10.5 dB. A null mixer is
// skipped, so the value is still stored without sound being touched.
void SetMixerVolume(AudioMixer* mixer, float value) {
    // The slider is linear; the mixer works in decibels (0 gives minus infinity, held at the
    // mixer's lowest level).
    if (mixer) mixer->SetFloat(kVolumeParameter, 20.0f * std::log10(value));
}
}  // namespace

// The panel wins as soon as one has registered, even if the detached object was made earlier. Both
// use the same keys, so values written through one are read through the other.
Settings& Settings::Current() {
    if (instance) return *instance;
    if (!Detached()) Detached() = std::make_unique<Settings>();
    return *Detached();
}

int Settings::PrefsDataExist() const { return Prefs::GetInt(kPrefsDataExist, isPrefsDataExist); }
void Settings::SetPrefsDataExist(int value) {
    isPrefsDataExist = value;
    Prefs::SetInt(kPrefsDataExist, value);
}

float Settings::Sound_BGMVolume() const { return Prefs::GetFloat(kBGMVolume, sound_BGMVolume); }
void Settings::SetSound_BGMVolume(float value) {
    sound_BGMVolume = value;
    SetMixerVolume(bgmMixer, value);
    Prefs::SetFloat(kBGMVolume, value);
}

float Settings::Sound_SFXVolume() const { return Prefs::GetFloat(kSFXVolume, sound_SFXVolume); }
void Settings::SetSound_SFXVolume(float value) {
    sound_SFXVolume = value;
    SetMixerVolume(sfxMixer, value);
    Prefs::SetFloat(kSFXVolume, value);
}

float Settings::Touch_JoystickSensitivity() const {
    return Prefs::GetFloat(kJoystickSensitivity, touch_JoystickSensitivity);
}
// Tells a stored value from the getter's fallback, which look alike when the number happens to be
// equal.
bool Settings::Touch_JoystickSensitivityStored() const { return Prefs::HasKey(kJoystickSensitivity); }
void Settings::SetTouch_JoystickSensitivity(float value) {
    touch_JoystickSensitivity = value;
    Prefs::SetFloat(kJoystickSensitivity, value);
}

bool Settings::Tutorial_FirstStage() const { return GetFlag(kTutorialFirstStage, tutorial_FirstStage); }
void Settings::SetTutorial_FirstStage(bool value) { SetFlag(kTutorialFirstStage, tutorial_FirstStage, value); }
bool Settings::Tutorial_Stage4Cleared() const { return GetFlag(kTutorialStage4Cleared, tutorial_Stage4Cleared); }
void Settings::SetTutorial_Stage4Cleared(bool value) { SetFlag(kTutorialStage4Cleared, tutorial_Stage4Cleared, value); }
bool Settings::Tutorial_Stage6Playing() const { return GetFlag(kTutorialStage6Playing, tutorial_Stage6Playing); }
void Settings::SetTutorial_Stage6Playing(bool value) { SetFlag(kTutorialStage6Playing, tutorial_Stage6Playing, value); }
bool Settings::Tutorial_Stage8Playing() const { return GetFlag(kTutorialStage8Playing, tutorial_Stage8Playing); }
void Settings::SetTutorial_Stage8Playing(bool value) { SetFlag(kTutorialStage8Playing, tutorial_Stage8Playing, value); }
bool Settings::Tutorial_Stage13Playing() const { return GetFlag(kTutorialStage13Playing, tutorial_Stage13Playing); }
void Settings::SetTutorial_Stage13Playing(bool value) {
    SetFlag(kTutorialStage13Playing, tutorial_Stage13Playing, value);
}
bool Settings::Tutorial_Diary() const { return GetFlag(kTutorialDiary, tutorial_Diary); }
void Settings::SetTutorial_Diary(bool value) { SetFlag(kTutorialDiary, tutorial_Diary, value); }
bool Settings::Tutorial_Upgrade() const { return GetFlag(kTutorialUpgrade, tutorial_Upgrade); }
void Settings::SetTutorial_Upgrade(bool value) { SetFlag(kTutorialUpgrade, tutorial_Upgrade, value); }

// The nickname is read on every call, so a change of account switches counters at once. With
// "FirstLava" and nickname "Ann" the key is "Hint_FirstLava_Ann"; with no nickname it is
// "Hint_FirstLava", without a trailing underscore.
std::string Settings::HintKey(const std::string& hint) {
    const std::string& nick = GameSession::nickName;
    return "Hint_" + hint + (nick.empty() ? std::string() : "_" + nick);
}
// A negative stored count reads as 0.
int Settings::HintShownCount(const std::string& hint) const { return std::max(Prefs::GetInt(HintKey(hint), 0), 0); }
void Settings::SetHintShownCount(const std::string& hint, int count) { Prefs::SetInt(HintKey(hint), count); }

std::string Settings::NickName_LatestGuest() const { return Prefs::GetString(kLatestGuest, nickName_LatestGuest); }
void Settings::SetNickName_LatestGuest(const std::string& value) {
    nickName_LatestGuest = value;
    Prefs::SetString(kLatestGuest, value);
}

// Runs on each slider change, so the new volume is heard while dragging; nothing here calls
// Prefs::Save.
void Settings::OnValueChange_BGMSlider(float value) { SetSound_BGMVolume(value); }
void Settings::OnValueChange_SFXSlider(float value) { SetSound_SFXVolume(value); }
void Settings::OnValueChange_JoystickSlider(float value) { SetTouch_JoystickSensitivity(value); }

void Settings::SaveSettings() { Prefs::Save(); }

// Overwrites the volumes, sensitivity and guest name, so it must run only while the existence
// marker is 0. Tutorial flags and hint counts are left alone.
void Settings::SetupAtVeryFirstTime() {
    SetPrefsDataExist(1);
    SetSound_BGMVolume(0.3f);
    SetSound_SFXVolume(0.3f);
    SetTouch_JoystickSensitivity(0.15f);
    SetNickName_LatestGuest("");
}

void Settings::LoadSavedData() {
    // Must come first: the sliders and fields below then pick up the defaults just stored, such as
    // 0.3 for both volumes.
    if (PrefsDataExist() == 0) SetupAtVeryFirstTime();
    ShowOnSliders();
    sound_BGMVolume = Sound_BGMVolume();
    sound_SFXVolume = Sound_SFXVolume();
    touch_JoystickSensitivity = Touch_JoystickSensitivity();
    tutorial_Diary = Tutorial_Diary();
    tutorial_Upgrade = Tutorial_Upgrade();
    nickName_LatestGuest = NickName_LatestGuest();
}

void Settings::ClosePanel() {
    SaveSettings();
    gameObject()->SetActive(false);
}

void Settings::ShowOnSliders() {
    // Without notifying: showing the stored value must not write it back through the setters.
    if (sound_BGMVolume_Slider) sound_BGMVolume_Slider->SetValueWithoutNotify(Sound_BGMVolume());
    if (sound_SFXVolume_Slider) sound_SFXVolume_Slider->SetValueWithoutNotify(Sound_SFXVolume());
    if (touch_JoystickSensitivity_Slider)
        touch_JoystickSensitivity_Slider->SetValueWithoutNotify(Touch_JoystickSensitivity());
}

// The quoted names are the lookup keys for the designer's references, so they must keep matching
// the authored data even if a member is renamed.
void Settings::Read(Fields& f) {
    GetMixer(f, "bgmMixer", bgmMixer);
    GetMixer(f, "sfxMixer", sfxMixer);
    f.GetRef("sound_BGMVolume_Slider", sound_BGMVolume_Slider);
    f.GetRef("sound_SFXVolume_Slider", sound_SFXVolume_Slider);
    f.GetRef("touch_JoystickSensitivity_Slider", touch_JoystickSensitivity_Slider);
}

void Settings::Awake() {
    // A later panel leaves the first one in place and keeps registered_ false.
    if (instance) return;
    instance = this;
    registered_ = true;
    DontDestroyOnLoad(gameObject());  // the whole tree it stands in, from its root
}

// Loading precedes hiding, so the panel is already filled in when it is first opened.
void Settings::Start() {
    LoadSavedData();
    gameObject()->SetActive(false);
}

void Settings::OnEnable() {
    // Each showing of the panel starts from the stored volumes.
    ShowOnSliders();
}

void Settings::OnDestroy() {
    // Only the registered panel clears the pointer, so destroying a duplicate leaves the live one
    // reachable. Afterwards Current() falls back to the detached object.
    if (registered_ && instance == this) instance = nullptr;
}
