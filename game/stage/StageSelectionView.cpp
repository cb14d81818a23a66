/*
 * Fills the lobby's floor list from the selected character's saved progress and carries a floor
 * from tap to start. When the list opens, it unlocks buttons by their position, draws medals and
 * previews the last floor played. A button's first tap changes the view's selection, which redraws
 * the preview; a tap on the floor already selected opens a shared confirmation panel, whose OK
 * button sends the start signal. Buttons and view meet through the static instance, so a tap does
 * nothing without a live view. The help pages work separately: they are read once from JSON and
 * shown one at a time.
 */
#include "game/stage/StageSelectionView.h"

#include "engine/core/Resources.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UI.h"
#include "engine/ui/UIEvent.h"
#include "game/data/PlayerDataManager.h"
#include "game/common/AuthoredFields.h"
#include "game/common/ControlInput.h"
#include "game/common/GameSession.h"
#include "game/common/Signals.h"
#include "game/items/ItemAssets.h"
#include "game/stage/StageInfoAssets.h"
#include "game/stage/StageMedals.h"
#include "game/story/Story.h"
#include "game/story/StoryPlayer.h"

using namespace engine;

JISANG_COMPONENT(StageSelectionView);
JISANG_COMPONENT(StageSelectButton);
JISANG_COMPONENT(TutorialPlayer);
JISANG_UI_METHOD(StageSelectButton, OnButtonClick);
JISANG_UI_METHOD(StageSelectionView, StartSelected);
JISANG_UI_METHOD(TutorialPlayer, PlayTutorial);
JISANG_UI_METHOD(TutorialPlayer, NextPage);
JISANG_UI_METHOD(TutorialPlayer, PrevPage);
JISANG_UI_METHOD(TutorialPlayer, Close);

StageSelectionView* StageSelectionView::instance = nullptr;
TutorialPlayer* TutorialPlayer::instance = nullptr;

namespace {
// The confirmation's OK button starts the stage whose button opened it last.
WeakRef<Button> okButton;
// Id of the listener this code last added to okButton. The two belong together: the id is only
// good for removing that listener from that button, so they are set and cleared as a pair.
int okListener = 0;

const StaticReset resetStageSelection([] {
    StageSelectionView::instance = nullptr;
    TutorialPlayer::instance = nullptr;
    okButton.Reset(nullptr);
    okListener = 0;
});

// Looks at direct children only and returns the first match; a null parent gives null, so an unset
// panel needs no check by the caller.
Transform* ChildNamed(GameObject* parent, const std::string& name) {
    if (!parent) return nullptr;
    for (Transform* child : parent->transform().children())
        if (child->gameObject()->name == name) return child;
    return nullptr;
}

// Null when either the child or the component is missing, which lets callers find and test in a
// single if.
template <class T>
T* ChildComponent(GameObject* parent, const std::string& name) {
    Transform* child = ChildNamed(parent, name);
    return child ? child->gameObject()->GetComponent<T>() : nullptr;
}

// Depth first, a button before anything nested in it. This order matters: ActiveStageViewsOpened
// unlocks by position in the resulting list.
void CollectButtons(Transform& at, std::vector<StageSelectButton*>& out) {
    for (Transform* child : at.children()) {
        if (StageSelectButton* b = child->gameObject()->GetComponent<StageSelectButton>()) out.push_back(b);
        CollectButtons(*child, out);
    }
}
}  // namespace

// --- The list ------------------------------------------------------------------------------------

void StageSelectionView::Read(Fields& f) {
    f.GetRef("contents", contents);
    f.GetRef("stagePreviewPanel", stagePreviewPanel);
    f.GetTemplate("dropItemSlotPrefab", dropItemSlotPrefab);
    f.Get("dropSlotSpacing", dropSlotSpacing);
    f.GetRef("startButton", startButton);
    f.GetRef("hintText", hintText);
    f.Get("previewHint", previewHint);
    f.Get("noneHint", noneHint);
    f.Get("lockedHint", lockedHint);
    f.Get("lockedHintSeconds", lockedHintSeconds);
}

// The latest view to wake takes over the static instance. The buttons are gathered only here, so
// one added under contents later is not unlocked or given medals.
void StageSelectionView::Awake() {
    instance = this;
    stageViews.clear();
    if (contents) CollectButtons(contents->transform(), stageViews);
}

void StageSelectionView::OnDestroy() {
    // If another view has already taken over the instance, its pointer must survive this one's
    // destruction.
    if (instance == this) instance = nullptr;
}

// Each opening of the list shows what is open now (a stage cleared since, another character).
void StageSelectionView::OnEnable() { SetUP(); }

void StageSelectionView::SetStageSelected(int32_t stage) {
    // The countdown is cleared before the refresh because RefreshHint leaves the text alone while
    // it is above zero; the other way round, the locked-floor message would stay over the new
    // preview.
    _stageSelected = stage;
    lockedHintLeft_ = 0.0f;
    RefreshPreviewPanel();
}

void StageSelectionView::SetUP() {
    ActiveStageViewsOpened();
    // The list opens at its top (the first chapter), laid out as it stands now.
    if (contents)
        if (ScrollView* scroll = contents->gameObject()->GetComponentInParent<ScrollView>()) {
            UI::Layout();
            scroll->SetVerticalNormalizedPosition(0.0f);
        }
    const CharacterType who = GameSession::characterSelected;
    // 0 means no floor played yet with this character. The mouse then keeps 0 as the selection,
    // while any other character gets a prologue and floor 1.
    int32_t s = PlayerDataManager::data()->GetStageLastPlayed(who);
    if (s == 0 && who != CharacterType::Mice) {
        // A newcomer's own prologue; the mouse's is played by the game flow.
        PlayPrologue();
        // Only the selection moves to 1. The saved value is not written here, so this branch runs
        // again at the next opening if it is still 0.
        s = 1;
    }
    _stageSelected = s;
    RefreshPreviewPanel();
    // Nothing previewed and no start button yet: a player on keys or a controller gets the focus
    // on the first floor, so the main key picks it instead of doing nothing.
    const InputDevice last = Input::lastDevice();
    if (s == 0 && (last == InputDevice::Keyboard || last == InputDevice::Gamepad) && !stageViews.empty() && stageViews[0])
        UI::SetKeyFocus(stageViews[0]->gameObject());
}

void StageSelectionView::ActiveStageViewsOpened() {
    // Compares the place in the list, counted from 1, with the saved floor: a saved 3 opens the
    // first three buttons, 0 opens none. The button's own stage number is not consulted, so the
    // hierarchy must list the floors in ascending order from 1.
    const int32_t saved = PlayerDataManager::data()->GetStageSaved(GameSession::characterSelected);
    for (size_t k = 1; k <= stageViews.size(); ++k)
        if (stageViews[k - 1]) stageViews[k - 1]->SetIsActivated(static_cast<int32_t>(k) <= saved);
    // Must follow the unlocking, since the floor number's visibility depends on isActivated().
    ShowMedals();
}

void StageSelectionView::ShowMedals() {
    // The medals the selected character holds on each tile (on the tiles that have a place for
    // them); a medals file that cannot be read shows none and is left as it is.
    Medals::Table medals;
    // Without a nickname nothing is read. After an exception the table is still empty, so the loop
    // below clears the medal texts instead of leaving another character's marks.
    try {
        if (!GameSession::nickName.empty()) medals = Medals::Read(GameSession::nickName);
    } catch (const std::exception& e) {
        Log::Error(std::string("Stage Selection View : ") + e.what());
    }
    for (StageSelectButton* button : stageViews) {
        if (!button) continue;
        const auto it = medals.find({button->stage, static_cast<int32_t>(GameSession::characterSelected)});
        // An entry whose medal set is empty counts as nothing won, just like a missing entry.
        const bool won = it != medals.end() && it->second.medals.count() != 0;
        if (Transform* t = button->transform().Find("Medals"))
            if (Text* text = t->gameObject()->GetComponent<Text>()) text->text = won ? MedalMarks(it->second.medals) : "";
        // An open floor with nothing won yet shows its number on its face, where the medals will
        // go; a locked one keeps its lock.
        if (Transform* number = button->transform().Find("Number")) number->gameObject()->SetActive(button->isActivated() && !won);
    }
}

void StageSelectionView::PlayPrologue() {
    Log::Info("Stage Selection View : Starting Prologue...");
    // The lambda must stay free of captures: the coroutine can outlive this temporary, and a
    // capture would dangle after the co_await. The character is therefore read when the story
    // starts, not when the task is made.
    Tasks::Run([]() -> Routine {
        co_await WaitUntil{[] { return (StoryAssets::instance(), true); }};
        StoryPlayer::instance().StartStory(StoryAssets::GetStory(GameSession::characterSelected, 0));
    }());
}

void StageSelectionView::Update() {
    if (lockedHintLeft_ <= 0.0f) return;
    // Unscaled time lets the message run out even while the game's time scale is zero.
    lockedHintLeft_ -= Time::unscaledDeltaTime;
    if (lockedHintLeft_ <= 0.0f) RefreshHint();
}

// The start button follows the selection at once, but the text waits while a locked-floor message
// is showing; Update calls this again when that message expires.
void StageSelectionView::RefreshHint() {
    const bool previewed = StageInfoAssets::GetStageInfo(_stageSelected) != nullptr;
    if (startButton) startButton->SetActive(previewed);
    if (hintText && lockedHintLeft_ <= 0.0f) hintText->text = previewed ? previewHint : noneHint;
}

// The chosen floor is already the selected one, so OnButtonClick takes its second-tap path and
// opens the confirmation. If no unlocked button carries the selected floor, nothing happens.
void StageSelectionView::StartSelected() {
    for (StageSelectButton* b : stageViews)
        if (b && b->stage == _stageSelected && b->isActivated()) {
            b->OnButtonClick();
            return;
        }
}

void StageSelectionView::ShowLockedHint(int32_t stage) {
    // Floor 1 has no floor before it to clear. For floor 4 the format receives 4 and 3.
    if (!hintText || stage <= 1) return;
    hintText->text = Format(lockedHint, {std::to_string(stage), std::to_string(stage - 1)});
    lockedHintLeft_ = lockedHintSeconds;
}

void StageSelectionView::RefreshPreviewPanel() {
    RefreshHint();
    const StageInfo* info = StageInfoAssets::GetStageInfo(_stageSelected);
    Transform* titleChild = ChildNamed(stagePreviewPanel, "StageTitle");
    Text* stageTitle = titleChild ? titleChild->gameObject()->GetComponent<Text>() : nullptr;
    if (!titleChild)
        Log::Info("Can't find stagetitle");
    else if (!stageTitle)
        Log::Info("no text");
    // Without stage info the panel keeps its former title, picture and drops; only the hint and
    // the start button have been updated by now.
    if (!info) {
        Log::Info(Format("Can't get stageinfo of {0}", {std::to_string(_stageSelected)}));
        return;
    }
    if (Text* chapter = ChildComponent<Text>(stagePreviewPanel, "ChapterTitle"))
        chapter->text = Format("{0}", {ToString(static_cast<Chapter>(info->chapter))});
    if (stageTitle) stageTitle->text = Format("{0} 층", {std::to_string(info->stage)});
    if (Image* picture = ChildComponent<Image>(stagePreviewPanel, "StagePreview")) picture->sprite = info->icon;

    Transform* list = ChildNamed(stagePreviewPanel, "ItemDropList");
    Transform* container = nullptr;
    // The slots live two levels down, in the first child of the list's first child. Each level is
    // checked for children before it is indexed.
    if (list && !list->children().empty() && !list->children()[0]->children().empty()) container = list->children()[0]->children()[0];
    if (!container) return;
    // Iterates over a copy, because detaching a slot changes the container's own child list.
    for (Transform* slot : std::vector<Transform*>(container->children())) {
        slot->SetParent(nullptr, false);  // out of the layout at once; gone at the end of the frame
        Destroy(slot->gameObject());
    }
    size_t placed = 0;
    float width = 0.0f;
    for (const std::string& name : info->dropItemList) {
        // An unknown item name still gets a slot, with the template's picture left in place.
        const Item* item = ItemAssets::FindItem(name);
        GameObject* slot = Instantiate(dropItemSlotPrefab, container);
        if (Image* picture = slot->GetComponentInChildren<Image>(); picture && item) picture->sprite = item->icon;
        // One row from the left; the container scrolls sideways when a stage drops many.
        if (RectTransform* rt = slot->GetComponent<RectTransform>()) {
            rt->SetAnchors({0.0f, 0.5f}, {0.0f, 0.5f});
            rt->SetPivot({0.0f, 0.5f});
            // With slots 100 wide and a gap of 16, the offsets are 0, 116 and 232, and the
            // container ends up 348 wide, one gap after the last slot included.
            rt->SetAnchoredPosition({static_cast<float>(placed) * (rt->sizeDelta.x + dropSlotSpacing), 0.0f});
            width = static_cast<float>(placed + 1) * (rt->sizeDelta.x + dropSlotSpacing);
        }
        ++placed;
        Log::Info(Format("{0} 층 의 드롭아이템 {1} ", {std::to_string(info->stage), name}));
    }
    if (RectTransform* rt = container->gameObject()->GetComponent<RectTransform>()) rt->SetSizeDelta({width, rt->sizeDelta.y});
}

// --- One stage button ----------------------------------------------------------------------------

void StageSelectButton::Read(Fields& f) {
    f.Get("stage", stage);
    f.GetRef("image", image);
    f.Get("spriteActivated", spriteActivated);
    f.Get("spriteDeactivated", spriteDeactivated);
    f.Get("spriteSelected", spriteSelected);
    f.GetRef("playDoubleCheckPanel", playDoubleCheckPanel);
}

void StageSelectButton::SetIsActivated(bool value) {
    _isActivated = value;
    if (image) image->sprite = value ? spriteActivated : spriteDeactivated;
    if (Selectable* button = gameObject()->GetComponent<Selectable>()) button->SetInteractable(value);
}

// Chosen again each frame, so a button that loses the selection returns to its normal picture
// without being told. With no selected sprite, the picture set by SetIsActivated stays.
void StageSelectButton::Update() {
    // The previewed stage's button stands out.
    if (!image || !_isActivated || spriteSelected.empty() || !StageSelectionView::instance) return;
    image->sprite = StageSelectionView::instance->stageSelected() == stage ? spriteSelected : spriteActivated;
}

void StageSelectButton::OnButtonClick() {
    StageSelectionView* view = StageSelectionView::instance;
    if (!_isActivated || !view) return;
    if (view->stageSelected() != stage) {
        view->SetStageSelected(stage);
        return;
    }
    if (!playDoubleCheckPanel) return;
    playDoubleCheckPanel->SetActive(true);
    if (Text* text = ChildComponent<Text>(playDoubleCheckPanel, "StageText")) text->text = std::to_string(stage) + " 층";
    Button* ok = ChildComponent<Button>(playDoubleCheckPanel, "OKButton");
    if (!ok) return;
    // The panel's OK button is shared between floors. Opening floor 2, backing out and opening
    // floor 3 would otherwise leave both listeners on it, and one press would start both. This
    // must come before okListener is overwritten.
    if (Button* old = okButton.get()) old->onClick.RemoveListener(okListener);
    okButton = ok;
    // The listener stays on the OK button after the panel closes, so it holds a weak reference and
    // does nothing if this stage button is gone.
    WeakRef<StageSelectButton> self(this);
    okListener = ok->onClick.AddListener([self] {
        if (StageSelectButton* b = self.get()) b->PlayWithSelectedStage();
    });
}

void StageSelectButton::OnPointerClick(const PointerEvent&) {
    if (!_isActivated && StageSelectionView::instance) StageSelectionView::instance->ShowLockedHint(stage);
}

void StageSelectButton::PlayWithSelectedStage() {
    // The game flow, above the stage selection, starts it.
    FlowSignals::startStage(stage);
}

// --- Help pages ----------------------------------------------------------------------------------

std::vector<Tutorial> TutorialPlayer::LoadHelpPages() {
    constexpr const char* kResourcePath = "settings/HelpPages";
    return HelpPagesFromJson(Resources::LoadJson(kResourcePath), Resources::PathOf(std::string(kResourcePath) + ".json"));
}

std::vector<Tutorial> TutorialPlayer::HelpPagesFromJson(const Json& json, const std::string& file) {
    std::vector<Tutorial> out;
    Fields doc(json, file);
    const bool listed = doc.GetEach("pages", [&out](Fields& f) {
        Tutorial page;
        // Require covers a missing field; the two checks after it refuse one that is present but
        // empty.
        f.Require("title", page.title);
        f.Require("description", page.description);
        if (page.title.empty()) f.Fail("title", "expected a text");
        if (page.description.empty()) f.Fail("description", "expected a text");
        out.push_back(std::move(page));
    });
    if (!listed || out.empty()) doc.Fail("pages", "expected a list of the help pages");
    // Comes last, once every expected field has been read, so that what is left over can be told
    // apart.
    doc.CheckAllUsed();
    return out;
}

void TutorialPlayer::Read(Fields& f) {
    f.GetRef("tutorialPage", tutorialPage);
    f.GetRef("title", title);
    f.GetRef("discription", discription);
}

void TutorialPlayer::Awake() {
    // The first player to wake keeps the instance, unlike the stage view, where the latest takes
    // it.
    if (!instance) instance = this;
    if (tutorials.empty()) tutorials = LoadHelpPages();
}

void TutorialPlayer::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void TutorialPlayer::OnEnable() { ShowPage(page); }

void TutorialPlayer::PlayTutorial(int32_t index) {
    // Asked before the panel first woke (it starts hidden): the pages are read now.
    if (tutorials.empty()) tutorials = LoadHelpPages();
    // An index outside the list is ignored here, while ShowPage clamps it.
    if (index < 0 || index >= static_cast<int32_t>(tutorials.size())) return;
    // Set before activation because OnEnable shows whatever page holds. A panel that is already
    // active gets no OnEnable, hence the direct ShowPage call.
    page = index;
    if (!gameObject()->activeSelf())
        gameObject()->SetActive(true);
    else
        ShowPage(page);
}

void TutorialPlayer::ShowPage(int32_t index) {
    // Also guards the clamp below, whose upper bound would be -1 for an empty list.
    if (tutorials.empty()) return;
    page = std::clamp(index, 0, static_cast<int32_t>(tutorials.size()) - 1);
    const Tutorial& t = tutorials[static_cast<size_t>(page)];
    if (title) title->text = t.title;
    if (discription) discription->text = ControlInput::ForLastInput(t.description);
    // Remembers which device the text was worded for; Update redraws the page when the last device
    // differs.
    shownFor_ = Input::lastDevice();
    if (tutorialPage) tutorialPage->text = Format("{0} / {1}", {std::to_string(page + 1), std::to_string(tutorials.size())});
}

void TutorialPlayer::Update() {
    // The controls page speaks of whatever the player took up last.
    if (Input::lastDevice() != shownFor_) ShowPage(page);
}

// Neither button wraps round: ShowPage clamps, so going past an end shows the same page again.
void TutorialPlayer::NextPage() { ShowPage(page + 1); }
void TutorialPlayer::PrevPage() { ShowPage(page - 1); }
// The page number is kept, so enabling the panel again without PlayTutorial returns to the page
// last read.
void TutorialPlayer::Close() { gameObject()->SetActive(false); }
