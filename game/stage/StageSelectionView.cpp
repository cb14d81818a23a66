#include "game/stage/StageSelectionView.h"

#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UI.h"
#include "engine/ui/UIEvent.h"
#include "game/data/PlayerDataManager.h"
#include "game/common/ControlInput.h"
#include "game/common/GameSession.h"
#include "game/common/Signals.h"
#include "game/items/ItemAssets.h"
#include "game/stage/StageInfoAssets.h"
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
int okListener = 0;

const StaticReset resetStageSelection([] {
    StageSelectionView::instance = nullptr;
    TutorialPlayer::instance = nullptr;
    okButton.Reset(nullptr);
    okListener = 0;
});

Transform* ChildNamed(GameObject* parent, const std::string& name) {
    if (!parent) return nullptr;
    for (Transform* child : parent->transform().children())
        if (child->gameObject()->name == name) return child;
    return nullptr;
}

template <class T>
T* ChildComponent(GameObject* parent, const std::string& name) {
    Transform* child = ChildNamed(parent, name);
    return child ? child->gameObject()->GetComponent<T>() : nullptr;
}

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

void StageSelectionView::Awake() {
    instance = this;
    stageViews.clear();
    if (contents) CollectButtons(contents->transform(), stageViews);
}

void StageSelectionView::OnDestroy() {
    if (instance == this) instance = nullptr;
}

// Each opening of the list shows what is open now (a stage cleared since, another character).
void StageSelectionView::OnEnable() { SetUP(); }

void StageSelectionView::SetStageSelected(int32_t stage) {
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
    int32_t s = PlayerDataManager::data()->GetStageLastPlayed(who);
    if (s == 0 && who != CharacterType::Mice) {
        // A newcomer's own prologue; the mouse's is played by the game flow.
        PlayPrologue();
        s = 1;
    }
    _stageSelected = s;
    RefreshPreviewPanel();
}

void StageSelectionView::ActiveStageViewsOpened() {
    const int32_t saved = PlayerDataManager::data()->GetStageSaved(GameSession::characterSelected);
    for (size_t k = 1; k <= stageViews.size(); ++k)
        if (stageViews[k - 1]) stageViews[k - 1]->SetIsActivated(static_cast<int32_t>(k) <= saved);
}

void StageSelectionView::PlayPrologue() {
    Log::Info("Stage Selection View : Starting Prologue...");
    Tasks::Run([]() -> Routine {
        co_await WaitUntil{[] { return (StoryAssets::instance(), true); }};
        StoryPlayer::instance().StartStory(StoryAssets::GetStory(GameSession::characterSelected, 0));
    }());
}

void StageSelectionView::Update() {
    if (lockedHintLeft_ <= 0.0f) return;
    lockedHintLeft_ -= Time::unscaledDeltaTime;
    if (lockedHintLeft_ <= 0.0f) RefreshHint();
}

void StageSelectionView::RefreshHint() {
    const bool previewed = StageInfoAssets::GetStageInfo(_stageSelected) != nullptr;
    if (startButton) startButton->SetActive(previewed);
    if (hintText && lockedHintLeft_ <= 0.0f) hintText->text = previewed ? previewHint : noneHint;
}

void StageSelectionView::StartSelected() {
    for (StageSelectButton* b : stageViews)
        if (b && b->stage == _stageSelected && b->isActivated()) {
            b->OnButtonClick();
            return;
        }
}

void StageSelectionView::ShowLockedHint(int32_t stage) {
    if (!hintText || stage <= 1) return;
    hintText->text = Format(lockedHint, {std::to_string(stage), std::to_string(stage - 1)});
    lockedHintLeft_ = lockedHintSeconds;
}

void StageSelectionView::RefreshPreviewPanel() {
    RefreshHint();
    const StageInfo* info = StageInfoAssets::GetStageInfo(_stageSelected);
    Transform* titleChild = ChildNamed(stagePreviewPanel, "StageTitle");
    Text* stageTitle = titleChild ? titleChild->gameObject()->GetComponent<Text>() : nullptr;
    if (!titleChild) Log::Info("Can't find stagetitle");
    else if (!stageTitle) Log::Info("no text");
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
    if (list && !list->children().empty() && !list->children()[0]->children().empty()) container = list->children()[0]->children()[0];
    if (!container) return;
    for (Transform* slot : std::vector<Transform*>(container->children())) {
        slot->SetParent(nullptr, false);  // out of the layout at once; gone at the end of the frame
        Destroy(slot->gameObject());
    }
    size_t placed = 0;
    float width = 0.0f;
    for (const std::string& name : info->dropItemList) {
        const Item* item = ItemAssets::FindItem(name);
        GameObject* slot = Instantiate(dropItemSlotPrefab, container);
        if (Image* picture = slot->GetComponentInChildren<Image>(); picture && item) picture->sprite = item->icon;
        // One row from the left; the container scrolls sideways when a stage drops many.
        if (RectTransform* rt = slot->GetComponent<RectTransform>()) {
            rt->SetAnchors({0.0f, 0.5f}, {0.0f, 0.5f});
            rt->SetPivot({0.0f, 0.5f});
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
    if (Button* old = okButton.get()) old->onClick.RemoveListener(okListener);
    okButton = ok;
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

void TutorialPlayer::Read(Fields& f) {
    f.GetRef("tutorialPage", tutorialPage);
    f.GetRef("title", title);
    f.GetRef("discription", discription);
}

void TutorialPlayer::Awake() {
    if (!instance) instance = this;
    tutorials = {
        {"조작방법",
         "이동 및 굴착\n좌측 하단에 있는 조이스틱으로 캐릭터를 움직일 수 있습니다.\n블록 방향으로 캐릭터를 움직일 시 해당 블록을 부숴 캐릭터가 이동 "
         "할 수 있습니다.\n단, 맵에는 파괴불가한 블록(벽)이 존재합니다."},
        {"조작방법", "공격\n우측 하단에 있는 공격버튼으로 크리처를 공격할 수 있습니다."},
        {"스테이지 클리어", "스테이지 클리어\n모든 스테이지의 최고 높이까지 올라간 후, 벽 사이의 비어있는 한 칸에 도착하면 클리어됩니다."},
        {"게임 오버",
         "수치 0\n제한 시간내에 캐릭터가 탈출하지 못하거나 체력이 0이되면 게임 오버가 됩니다.\n추격 스테이지 제외, 1회에 한정하여 광고 시청 후 부활할 수 "
         "있습니다."},
        {"게임 오버",
         "패널티\n캐릭터 사망시 가지고 있던 자원들은 모두 사라지게 됩니다.\n(스토리 조각, 엔딩 카드, 시나리오 아이템, 도구 강화 내용은 유지됩니다)"},
        {"아이템", "타임캡슐\n맵에 랜덤으로 존재하는 아이템입니다.\n타임캡슐 획득 시 체력이 일정량 회복되며 최대 체력량이 증가합니다."},
        {"아이템", "시나리오 아이템\n게임 내의 시나리오 분기점 선택에 따라 얻을 수 있는 아이템입니다.\n특정 챕터에서 자동으로 활성화 됩니다."},
        {"추위 한도",
         "수정동굴 챕터의 스테이지에서는 추위 한도 시스템이 존재합니다.\n수치는 지속적으로 감소되며, 0이 되면 일정 시간동안 얼어붙습니다.\n얼어붙은 후 "
         "최대 수치로 다시 차오릅니다.\n특정 블록과 접촉할 시, 수치가 더 빠르게 감소될 수 있습니다."},
        {"추위 한도", "불꽃 수정\n수정동굴 챕터의 4F 스테이지에서만 등장하는 블록입니다.\n접촉 시 이동 속도가 빨라지고, 추위 한도 수치가 증가합니다."},
        {"정신력",
         "잔해더미 챕터의 스테이지에서는 정신력 시스템이 존재합니다.\n수치는 지속적으로 감소되며, 낮아질 수록 유령이 자주 출몰합니다.\n정신력 수치가 0이 "
         "되면 절망하게 되고, 일정 시간동안 방향이 반대로 입력됩니다.\n절망 후 정신력은 최대 수치로 다시 차오릅니다.\n특정 블록을 파괴할 시, 수치가 더 "
         "빠르게 감소될 수 있습니다."},
        {"도구강화",
         "도구 강화\n로비의 강화 화면에서 모은 재료를 사용해 도구를 강화할 수 있습니다.\n굴착력, 공격력, 속도, 행운을 캐릭터마다 각각 10단계까지 강화할 수 "
         "있습니다.\n재료가 조금 부족할 때는 광고 시청 후 강화할 수 있으며, 가지고 있던 해당 재료는 모두 사용됩니다.\n강화한 도구는 다음에 들어가는 층부터 "
         "적용됩니다."},
        {"수집",
         "스토리 조각\n맵에 랜덤으로 존재하는 타임캡슐을 획득할 시 얻을 수 있는 아이템입니다.\n스토리 조각은 기사, 사진, 쪽지, 글귀, 아이템으로 나뉘어져 "
         "있습니다."},
        {"수집", "엔딩카드\n게임 클리어 시 시나리오 분기점의 선택에 따른 엔딩 카드를 수집할 수 있습니다."},
    };
}

void TutorialPlayer::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void TutorialPlayer::OnEnable() { ShowPage(page); }

void TutorialPlayer::PlayTutorial(int32_t index) {
    if (index < 0 || index >= kPageCount) return;
    page = index;
    if (!gameObject()->activeSelf()) gameObject()->SetActive(true);
    else ShowPage(page);
}

void TutorialPlayer::ShowPage(int32_t index) {
    if (tutorials.empty()) return;
    page = std::clamp(index, 0, static_cast<int32_t>(tutorials.size()) - 1);
    const Tutorial& t = tutorials[static_cast<size_t>(page)];
    if (title) title->text = t.title;
    if (discription) discription->text = ControlInput::ForLastInput(t.description);
    shownFor_ = Input::lastDevice();
    if (tutorialPage) tutorialPage->text = Format("{0} / {1}", {std::to_string(page + 1), std::to_string(tutorials.size())});
}

void TutorialPlayer::Update() {
    // The controls page speaks of whatever the player took up last.
    if (Input::lastDevice() != shownFor_) ShowPage(page);
}

void TutorialPlayer::NextPage() { ShowPage(page + 1); }
void TutorialPlayer::PrevPage() { ShowPage(page - 1); }
void TutorialPlayer::Close() { gameObject()->SetActive(false); }
