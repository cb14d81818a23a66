#pragma once
// The lobby's stage selection and the help pages. The selection is a scrolling list with one
// button per floor: stages up to the selected character's highest unlocked stage can be picked;
// one tap previews a stage (chapter, floor, picture, possible drops), a second tap on the same
// stage opens the confirmation whose OK button starts it. The tutorial player holds the
// game's thirteen help pages.
#include <string>
#include <vector>

#include "engine/Core.h"
#include "engine/input/Input.h"
#include "engine/ui/PointerEvents.h"
#include "game/GameTypes.h"

namespace engine {
class Image;
class Text;
class RectTransform;
}  // namespace engine
class StageSelectButton;

class StageSelectionView : public engine::Component {
public:
    static StageSelectionView* instance;

    /// The stage selected now, 0 for none; setting it refreshes the preview panel.
    int32_t stageSelected() const { return _stageSelected; }
    void SetStageSelected(int32_t stage);
    int32_t _stageSelected = 0;

    engine::RectTransform* contents = nullptr;
    engine::GameObject* stagePreviewPanel = nullptr;
    /// Template of one drop slot: an object with a picture.
    std::string dropItemSlotPrefab;
    /// Gap between drop slots, canvas pixels.
    float dropSlotSpacing = 16.0f;
    /// The stage buttons under contents, in hierarchy order.
    std::vector<StageSelectButton*> stageViews;
    /// Optional: the preview's own start control, shown while a stage is previewed (the same as
    /// a second tap on it), and the line under the floor that says what a tap does next, or
    /// what opens a locked floor.
    engine::GameObject* startButton = nullptr;
    engine::Text* hintText = nullptr;
    std::string previewHint = "한 번 더 누르거나 출발을 누르세요";
    std::string noneHint = "열린 층을 눌러 고르세요";
    /// {0} the locked floor, {1} the floor to clear first.
    std::string lockedHint = "{0}층은 {1}층을 클리어하면 열려요";
    float lockedHintSeconds = 3.0f;

    /// Unlocks the buttons, puts the list at its top and previews the last stage played (a
    /// newly available character's prologue plays the first time).
    void SetUP();
    /// Button k of the list is open when k is at most the selected character's stageSaved.
    void ActiveStageViewsOpened();
    /// Each tile's medals for the selected character (★ won, ☆ not yet).
    void ShowMedals();
    /// The selected character's own prologue, once the story catalogue exists.
    void PlayPrologue();
    void RefreshPreviewPanel();
    /// The preview's start control: the confirmation of the previewed stage.
    void StartSelected();
    /// Says for a while what opens a locked stage.
    void ShowLockedHint(int32_t stage);

    void Read(engine::Fields& f) override;
    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;
    void Update() override;

private:
    void RefreshHint();
    float lockedHintLeft_ = 0.0f;
};

class StageSelectButton : public engine::Component, public engine::IPointerClickHandler {
public:
    int32_t stage = 0;
    engine::Image* image = nullptr;
    std::string spriteActivated;
    std::string spriteDeactivated;
    /// Shown on the selected stage's button while it is the one previewed (optional).
    std::string spriteSelected;
    /// The confirmation panel; its children "StageText" (text) and "OKButton" (button).
    engine::GameObject* playDoubleCheckPanel = nullptr;

    bool isActivated() const { return _isActivated; }
    void SetIsActivated(bool value);
    bool _isActivated = false;

    /// A first tap previews this stage; a second opens the confirmation.
    void OnButtonClick();
    void PlayWithSelectedStage();
    /// A tap on a locked floor says what opens it (an open one is the button's own click).
    void OnPointerClick(const engine::PointerEvent& e) override;

    void Read(engine::Fields& f) override;
    void Update() override;
};

/// One help page.
struct Tutorial {
    std::string title;
    std::string description;
};

class TutorialPlayer : public engine::Component {
public:
    /// The help pages, from "settings/HelpPages" (assets/settings/HelpPages.json); an AssetError
    /// names the file and the field when one is missing or malformed.
    static std::vector<Tutorial> LoadHelpPages();
    static std::vector<Tutorial> HelpPagesFromJson(const engine::Json& doc, const std::string& file);
    static TutorialPlayer* instance;

    std::vector<Tutorial> tutorials;
    engine::Text* tutorialPage = nullptr;
    engine::Text* title = nullptr;
    engine::Text* discription = nullptr;
    /// The page shown.
    int32_t page = 0;

    /// Shows the help (on that page) when 0 <= index < 13 and it is hidden.
    void PlayTutorial(int32_t index);
    void ShowPage(int32_t index);
    void NextPage();
    void PrevPage();
    void Close();

    void Read(engine::Fields& f) override;
    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;
    void Update() override;

private:
    engine::InputDevice shownFor_ = engine::InputDevice::None;
};
