#include "game/stage/StageResults.h"

#include <cmath>
#include <cstdio>

#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UI.h"
#include "game/common/GameSession.h"
#include "game/common/PlayStateManager.h"
#include "game/common/Signals.h"
#include "game/items/ItemAssets.h"
#include "game/map/MapInfo.h"
#include "game/stage/StageManager.h"

using namespace engine;

JISANG_COMPONENT(StageClearPopUp);
JISANG_COMPONENT(GameOverPopUp);
JISANG_COMPONENT(StageErrorPopUp);
JISANG_COMPONENT(NextStageButton);
JISANG_COMPONENT(ReplayButton);
JISANG_COMPONENT(RespawnButton);
JISANG_COMPONENT(HalfLossOfferButton);

namespace {
// Both result pop-ups keep the game paused while they are up, whatever else asked for play.
void HoldPause() {
    PlayStateManager& play = PlayStateManager::instance();
    if (play.currentPlayState() != PlayState::Paused) play.SetState(PlayState::Paused);
}

// The description of the stage being played says whether a chaser rises in it.
bool IsChaseStage(bool& known) {
    const MapInfo* info = MapInfoAssets::GetMapInfo(GameSession::currentStage);
    known = info != nullptr;
    return info && !info->tracer.empty();
}
}  // namespace

void StageRewardOffers::Offer(const char* offer, std::function<void()> onRewarded) {
    if (watchAd) {
        watchAd(offer, std::move(onRewarded));
        return;
    }
    Log::Info(Format("Reward offer {0} granted without an ad (no ads on this build)", {std::string(offer)}));
    onRewarded();
}

std::string FormatSeconds(float seconds) {
    // Tenths, rounded to nearest; a whole number drops its ".0".
    const long tenths = std::lround(std::max(seconds, 0.0f) * 10.0f);
    char buf[32];
    if (tenths % 10 == 0) std::snprintf(buf, sizeof buf, "%ld", tenths / 10);
    else std::snprintf(buf, sizeof buf, "%ld.%ld", tenths / 10, tenths % 10);
    return buf;
}

// --- Clear pop-up --------------------------------------------------------------------------------

void StageClearPopUp::Read(Fields& f) {
    f.GetRef("clearTimeText", clearTimeText);
    f.GetRef("earnedResourcesContent", earnedResourcesContent);
    f.GetTemplate("slotOrigin", slotOrigin);
    f.GetRef("emptyText", emptyText);
    f.Get("columns", columns);
    f.Get("spacing", spacing);
    if (columns < 1) f.Fail("columns", "needs at least one slot per row");
}

void StageClearPopUp::OnEnable() { Refresh(); }

void StageClearPopUp::Update() { HoldPause(); }

void StageClearPopUp::Refresh() {
    StageManager* stage = StageManager::instance;
    if (clearTimeText && stage) clearTimeText->text = FormatSeconds(stage->GetElapsedTime());

    for (auto& slot : slots)
        if (GameObject* go = slot.get()) Destroy(go);
    slots.clear();
    if (emptyText) emptyText->SetActive(!stage || stage->GetEarnedItems().empty());
    if (!stage || !earnedResourcesContent || slotOrigin.empty()) return;

    const std::vector<ItemData>& lines = stage->GetEarnedItems();
    // The content's width as laid out now (the pop-up may have been shown this very frame).
    Rect area = earnedResourcesContent->rect();
    if (Rect onCanvas; UI::CanvasRectOf(earnedResourcesContent->gameObject(), onCanvas)) area = onCanvas;
    for (size_t i = 0; i < lines.size(); ++i) {
        GameObject* slot = Instantiate(slotOrigin, &earnedResourcesContent->transform());
        if (const Item* item = ItemAssets::GetItemByName(lines[i].itemName))
            if (Image* picture = slot->GetComponent<Image>()) picture->sprite = item->icon;
        if (Transform* first = slot->transform().GetChild(0))
            if (Text* count = first->gameObject()->GetComponent<Text>()) count->text = std::to_string(lines[i].num);

        // Rows of `columns` slots, each row centred, from the top of the content down.
        if (RectTransform* rt = slot->GetComponent<RectTransform>()) {
            const Vector2 size = rt->sizeDelta;
            const size_t row = i / static_cast<size_t>(columns);
            const size_t col = i % static_cast<size_t>(columns);
            const size_t inRow = std::min(static_cast<size_t>(columns), lines.size() - row * static_cast<size_t>(columns));
            const float rowWidth = static_cast<float>(inRow) * size.x + static_cast<float>(inRow - 1) * spacing;
            rt->SetAnchors({0.0f, 1.0f}, {0.0f, 1.0f});
            rt->SetPivot({0.0f, 1.0f});
            rt->SetAnchoredPosition({(area.width - rowWidth) * 0.5f + static_cast<float>(col) * (size.x + spacing),
                                     -static_cast<float>(row) * (size.y + spacing)});
        }
        slot->SetActive(true);
        slots.emplace_back(slot);
    }
}

// --- Game-over pop-up ----------------------------------------------------------------------------

void GameOverPopUp::Read(Fields& f) {
    f.GetRef("respawnWithAdButton", respawnWithAdButton);
    f.GetRef("halfLosingWithAdButton", halfLosingWithAdButton);
    f.GetRef("reasonText", reasonText);
    f.Get("timeOutText", timeOutText);
    f.Get("knockedOutText", knockedOutText);
}

void GameOverPopUp::OnEnable() {
    if (reasonText && StageManager::instance)
        reasonText->text = StageManager::instance->GetTimer() == 0.0f ? timeOutText : knockedOutText;
    bool known = false;
    const bool chase = IsChaseStage(known);
    if (!known) return;
    // No respawn where a chaser rises: there the offer is to lose only half of the stored items.
    if (respawnWithAdButton) respawnWithAdButton->SetActive(!chase);
    if (halfLosingWithAdButton) halfLosingWithAdButton->SetActive(chase);
}

void GameOverPopUp::Update() { HoldPause(); }

void StageErrorPopUp::Read(Fields& f) {
    f.GetRef("titleText", titleText);
    f.GetRef("reasonText", reasonText);
    f.Get("mapFailedText", mapFailedText);
    f.Get("startFailedText", startFailedText);
}

void StageErrorPopUp::OnEnable() {
    const StageManager* stage = StageManager::instance;
    if (!stage) return;
    if (titleText) titleText->text = stage->startFailure == StageStartFailure::Map ? mapFailedText : startFailedText;
    if (reasonText) reasonText->text = stage->startFailureReason;
}

void StageErrorPopUp::Update() { HoldPause(); }

// --- Buttons -------------------------------------------------------------------------------------

void StageButton::Awake() {
    Button* b = gameObject()->GetComponent<Button>();
    if (!b) {
        Log::Warning(gameObject()->name + ": " + typeName() + " needs a Button on the same object");
        return;
    }
    button_ = b;
    listener_ = b->onClick.AddListener([this] { OnClick(); });
}

void StageButton::OnDestroy() {
    if (Button* b = button_.get()) b->onClick.RemoveListener(listener_);
}

void NextStageButton::OnClick() { FlowSignals::startStage(GameSession::currentStage + 1); }

void ReplayButton::OnClick() { FlowSignals::startStage(GameSession::currentStage); }

void RespawnButton::OnEnable() {
    bool known = false;
    const bool chase = IsChaseStage(known);
    if ((known && chase) || wasSpawned) gameObject()->SetActive(false);
}

void RespawnButton::OnClick() {
    StageManager::Respawn();
    wasSpawned = true;
}

void HalfLossOfferButton::Read(Fields& f) {
    f.GetRef("label", label);
    f.Get("grantedText", grantedText);
}

void HalfLossOfferButton::OnEnable() {
    // An offer already taken in this attempt stays spent.
    if (Button* b = button()) b->SetInteractable(!(StageManager::instance && StageManager::instance->dohalfPenalty));
}

void HalfLossOfferButton::OnClick() {
    if (Button* b = button()) b->SetInteractable(false);
    const WeakRef<HalfLossOfferButton> self(this);
    StageRewardOffers::Offer("LoseHalfOfItems", [self] {
        if (StageManager* stage = StageManager::instance) stage->dohalfPenalty = true;
        if (HalfLossOfferButton* b = self.get(); b && b->label) b->label->text = b->grantedText;
    });
}
