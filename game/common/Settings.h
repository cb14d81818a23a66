#pragma once
// The settings panel and the typed front of the device's preference store: volumes, joystick
// sensitivity, first-time tutorial flags and the latest guest nickname. Each property reads
// its key (falling back to the in-memory field) and its setter writes the field and the key.
#include <string>

#include "engine/Core.h"

namespace engine {
class AudioMixer;
class Slider;
}  // namespace engine

class Settings : public engine::Component {
public:
    /// The first panel created; it survives scene changes.
    static Settings* instance;
    /// The panel when there is one, else a panel-less front over the same store (tests, tools
    /// and scenes started without the boot scene read and write the same keys).
    static Settings& Current();

    // In-memory fields behind the properties.
    int isPrefsDataExist = 0;
    float sound_BGMVolume = 0.0f;
    float sound_SFXVolume = 0.0f;
    float touch_JoystickSensitivity = 0.0f;
    bool tutorial_FirstStage = false;
    bool tutorial_Stage4Cleared = false;
    bool tutorial_Stage6Playing = false;
    bool tutorial_Stage8Playing = false;
    bool tutorial_Stage13Playing = false;
    bool tutorial_Diary = false;
    bool tutorial_Upgrade = false;
    std::string nickName_LatestGuest;

    // Set by the designer.
    engine::AudioMixer* bgmMixer = nullptr;
    engine::AudioMixer* sfxMixer = nullptr;
    engine::Slider* sound_BGMVolume_Slider = nullptr;
    engine::Slider* sound_SFXVolume_Slider = nullptr;
    engine::Slider* touch_JoystickSensitivity_Slider = nullptr;

    // Properties.
    int PrefsDataExist() const;
    void SetPrefsDataExist(int value);
    float Sound_BGMVolume() const;
    /// Also sets the music mixer's "VolumeExposed" to 20 * log10(value) dB.
    void SetSound_BGMVolume(float value);
    float Sound_SFXVolume() const;
    /// Also sets the effects mixer's "VolumeExposed".
    void SetSound_SFXVolume(float value);
    float Touch_JoystickSensitivity() const;
    /// Whether a sensitivity has been stored on this device (the first start stores 0.15).
    bool Touch_JoystickSensitivityStored() const;
    void SetTouch_JoystickSensitivity(float value);
    bool Tutorial_FirstStage() const;
    void SetTutorial_FirstStage(bool value);
    bool Tutorial_Stage4Cleared() const;
    void SetTutorial_Stage4Cleared(bool value);
    bool Tutorial_Stage6Playing() const;
    void SetTutorial_Stage6Playing(bool value);
    bool Tutorial_Stage8Playing() const;
    void SetTutorial_Stage8Playing(bool value);
    bool Tutorial_Stage13Playing() const;
    void SetTutorial_Stage13Playing(bool value);
    bool Tutorial_Diary() const;
    void SetTutorial_Diary(bool value);
    bool Tutorial_Upgrade() const;
    void SetTutorial_Upgrade(bool value);
    /// The in-play hints ("FirstLava", "FirstWall", "FirstChaser", ...), one set per account:
    /// how many times this account has been shown that hint (0 when the store has no key for
    /// it, so a store from before the hints reads as never shown).
    int HintShownCount(const std::string& hint) const;
    void SetHintShownCount(const std::string& hint, int count);
    /// The store's key of that hint for the account logged in ("Hint_FirstLava_{nickname}").
    static std::string HintKey(const std::string& hint);
    std::string NickName_LatestGuest() const;
    void SetNickName_LatestGuest(const std::string& value);

    /// For the sliders' change events.
    void OnValueChange_BGMSlider(float value);
    void OnValueChange_SFXSlider(float value);
    void OnValueChange_JoystickSlider(float value);
    /// Writes the store now (the panel's close button).
    void SaveSettings();
    /// Hides the panel after saving (the close button).
    void ClosePanel();
    /// First run on this device sets the defaults; then the sliders and fields take the stored values.
    void LoadSavedData();
    void SetupAtVeryFirstTime();

    void Read(engine::Fields& f) override;
    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDestroy() override;

private:
    void ShowOnSliders();
    bool registered_ = false;
};
