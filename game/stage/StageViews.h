#pragma once
// The stage screen's small displays and controls: the time left, the height climbed, the
// stage's title, the pause menu and the first-time tutorial panels.
#include <string>
#include <vector>

#include "engine/Core.h"
#include "engine/input/Input.h"
#include "game/stage/StageResults.h"

namespace engine {
class Slider;
class Text;
class Graphic;
}  // namespace engine

/// The time left, in whole seconds rounded up, so it reads 0 only when the time is out. Before
/// the clock is armed it shows the stage's time limit rather than an alarming 0.
class StageTimer : public engine::Component {
public:
    engine::Text* timeText = nullptr;
    /// Below this many seconds the text takes warningColor (0: never).
    float warningTime = 10.0f;
    engine::Color warningColor{1.0f, 0.35f, 0.25f, 1.0f};

    /// How the time left reads: whole seconds, rounded up, never negative.
    static std::string Format(float secondsLeft);

    void Read(engine::Fields& f) override;
    void Start() override;
    void Update() override;

private:
    engine::Color normalColor_ = engine::Color::white();
    bool warned_ = false;
};

/// How far up the map the player has climbed: 0 on the start tile, 1 two rows below the top.
class HeightGauge : public engine::Component {
public:
    engine::Slider* slider = nullptr;
    /// Optional: the rows left to climb to the exit's row.
    engine::Text* rowText = nullptr;
    /// {0}: rows left to the exit's row, {1}: rows climbed, {2}: the rows from the start's to
    /// the exit's.
    std::string rowFormat = "{0}칸";
    /// What rowText says on the exit's row.
    std::string arrivedText = "도착!";

    void Read(engine::Fields& f) override;
    void Update() override;
};

/// The warning on the screen's lower edge while a chaser that is rising is within warnRows rows
/// of the character: shown, pulsing, and the rumble started; hidden and the rumble stopped when
/// the character gets away, the chaser stops (it waits a few seconds at the start, right under
/// the start tile) or the stage is not being played.
class ChaserWarning : public engine::Component {
public:
    /// The strip that shows; its CanvasGroup, if any, pulses.
    engine::GameObject* warning = nullptr;
    float warnRows = 4.0f;
    /// Pulses per second of the strip (0: steady).
    float pulseSpeed = 1.5f;
    /// Where the chaser's rumble is played: the sound player connects it, and it is called with
    /// true when the warning comes up and false when it goes. Nothing plays while it is empty.
    static inline void (*rumbleSound)(bool start) = nullptr;

    /// Rows between the character's feet and the chaser's top edge, or a negative number when no
    /// rising chaser is in the stage; top, when given, gets the chaser's top edge.
    static float RowsToChaser(float* top = nullptr);
    /// How long after its last move up a chaser still counts as rising, seconds.
    float risingGrace = 0.5f;
    bool shown() const { return shown_; }

    void Read(engine::Fields& f) override;
    void Start() override;
    void Update() override;
    void OnDisable() override;

private:
    void Show(bool on);
    bool shown_ = false;
    float pulse_ = 0.0f;
    float lastTop_ = 0.0f;
    bool hasLastTop_ = false;
    float sinceRise_ = 1e9f;
};

/// The stage's chapter and floor ("화산지대 1층"), filled from the catalogue when shown.
class StageTitleText : public engine::Component {
public:
    engine::Text* text = nullptr;
    /// {0}: the chapter title, {1}: the stage number.
    std::string format = "{0} {1}층";

    void Read(engine::Fields& f) override;
    void OnEnable() override;
};

/// The pause button, the pause pop-up's resume and the back key. A pause is only offered while
/// the stage is being played; the back key opens the pop-up and closes it again.
class StagePauseMenu : public engine::Component {
public:
    /// The menu of the stage screen (the last one to wake).
    static StagePauseMenu* instance;
    engine::GameObject* popUp = nullptr;

    /// Shows the pop-up and pauses (only while the stage is on).
    void Pause();
    /// Hides the pop-up and plays on.
    void Resume();

    void Read(engine::Fields& f) override;
    void Awake() override;
    void OnDestroy() override;
    void Update() override;
};

/// The pause button of the stage screen and the pause pop-up's resume button: each sits on an
/// object with a Button and calls the stage's pause menu.
class PauseButton : public StageButton {
public:
    /// The arrows steer the character: the focus never lands on the pause button in play.
    void Awake() override;
    void OnClick() override;
};
class ResumeButton : public StageButton {
public:
    void OnClick() override;
};

/// One page of a tutorial panel.
struct TutorialPage {
    std::string title;
    std::string description;
    void Read(engine::Fields& f);
};

/// A first-time tutorial panel: a few pages turned with the next control; closing it (from any
/// page, or by turning past the last) sets its preference, so it is not shown again.
class StageTutorialPanel : public engine::Component {
public:
    /// The preference key the close sets: "Tutorial_FirstStage", "Tutorial_Stage4Cleared",
    /// "Tutorial_Stage6Playing", "Tutorial_Stage8Playing" or "Tutorial_Stage13Playing".
    std::string preference;
    std::vector<TutorialPage> pages;
    engine::Text* titleText = nullptr;
    engine::Text* descriptionText = nullptr;
    /// "1 / 3"
    engine::Text* pageText = nullptr;
    /// The next control's label: nextLabel, and closeLabel on the last page.
    engine::Text* nextLabel = nullptr;
    std::string nextText = "다음";
    std::string closeText = "시작하기";
    int page = 0;

    void NextPage();
    void PreviousPage();
    /// Sets the preference and hides the panel.
    void Close();
    /// Writes the preference named by key (false for a key that is not a tutorial flag).
    static bool SetPreference(const std::string& key, bool value);

    void Read(engine::Fields& f) override;
    void OnEnable() override;
    void Update() override;

    StageTutorialPanel();
    ~StageTutorialPanel() override;
    /// Every panel that exists, shown or not, in the order they were made: what looks for the
    /// panel on screen need not search the whole world for one.
    static const std::vector<StageTutorialPanel*>& Instances();

private:
    void ShowPage();
    engine::InputDevice shownFor_ = engine::InputDevice::None;
};
