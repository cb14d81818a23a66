#include "game/stage/StageResults.h"

#include <cmath>
#include <cstdio>

#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UI.h"
#include "game/audio/AudioManager.h"
#include "game/audio/SFXAssets.h"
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
    // The state is compared first, so SetState runs only when something else has resumed play, not
    // on every frame.
    PlayStateManager& play = PlayStateManager::instance();
    if (play.currentPlayState() != PlayState::Paused) play.SetState(PlayState::Paused);
}

// The description of the stage being played says whether a chaser rises in it.
bool IsChaseStage(bool& known) {
    // A stage without a description and a stage without a chaser both return false; `known` tells
    // them apart, so callers must check it before trusting a false.
    const MapInfo* info = MapInfoAssets::GetMapInfo(GameSession::currentStage);
    known = info != nullptr;
    return info && !info->tracer.empty();
}
}  // namespace

std::string FormatSeconds(float seconds) {
    // Tenths, rounded to nearest; a whole number drops its ".0".
    const long tenths = std::lround(std::max(seconds, 0.0f) * 10.0f);
    char buf[32];
    if (tenths % 10 == 0)
        std::snprintf(buf, sizeof buf, "%ld", tenths / 10);
    else
        std::snprintf(buf, sizeof buf, "%ld.%ld", tenths / 10, tenths % 10);
    return buf;
}

// --- Clear pop-up --------------------------------------------------------------------------------

void StageClearPopUp::Read(Fields& f) {
    f.GetRef("clearTimeText", clearTimeText);
    f.GetRef("earnedResourcesContent", earnedResourcesContent);
    f.GetTemplate("slotOrigin", slotOrigin);
    f.GetRef("emptyText", emptyText);
    f.GetRef("doubleLootOffer", doubleLootOffer);
    f.Get("columns", columns);
    f.Get("spacing", spacing);
    f.Get("rowSpacing", rowSpacing);
    if (columns < 1) f.Fail("columns", "needs at least one slot per row");
    f.GetRef("bestTimeText", bestTimeText);
    f.GetRef("newRecordMark", newRecordMark);
    f.Get("bestTimeFormat", bestTimeFormat);
    f.Get("firstTimeFormat", firstTimeFormat);
    f.Get("unreadableText", unreadableText);
    f.GetRef("medalsText", medalsText);
    f.Get("medalsUnreadableText", medalsUnreadableText);
}

void StageClearPopUp::OnEnable() {
    AudioManager::PlaySFX(SFXAssets::GetSFX("Stage_Clear"));
    // The clear is weighed against the best time once; showing the pop-up again (after the
    // doubling ad) shows the same verdict.
    StageManager* stage = StageManager::instance;
    // Without a controller or a nickname nothing is recorded and the flag stays false, which keeps
    // the best-time line and the record mark hidden. Recording has to come before Refresh, which
    // reads the result.
    if (!bestTimeKept && stage && !GameSession::nickName.empty()) {
        bestTimeKept = true;
        bestTime = BestTimes::Record(GameSession::nickName, GameSession::currentStage,
                                     static_cast<int32_t>(GameSession::characterSelected), stage->GetElapsedTime());
    }
    Refresh();
}

void StageClearPopUp::Update() { HoldPause(); }

void StageClearPopUp::Refresh() {
    StageManager* stage = StageManager::instance;
    if (clearTimeText && stage) clearTimeText->text = FormatSeconds(stage->GetElapsedTime());

    if (bestTimeText) {
        bestTimeText->gameObject()->SetActive(bestTimeKept);
        if (!bestTime.problem.empty())
            bestTimeText->text = unreadableText;
        else
            bestTimeText->text = engine::Format(bestTime.hadRecord ? bestTimeFormat : firstTimeFormat, {FormatSeconds(bestTime.best)});
        // A daily floor says what it counted for instead (the floor's own best time is kept as ever).
        if (stage && !stage->dailyLine.empty()) bestTimeText->text = stage->dailyLine;
    }
    if (newRecordMark) newRecordMark->SetActive(bestTimeKept && bestTime.beaten);
    if (medalsText && stage) {
        // Each line with its mark: a full star for a medal won, an empty one for a medal missed.
        const MedalSet won = MedalsOf(stage->clearFacts);
        const bool marks[] = {won.time, won.capsules, won.unhurt};
        std::string lines;
        const std::vector<std::string> described = DescribeMedals(stage->clearFacts);
        for (size_t i = 0; i < described.size(); ++i)
            lines += (lines.empty() ? "" : "\n") + std::string(i < 3 && marks[i] ? "★ " : "☆ ") + described[i];
        if (!stage->medals.problem.empty()) lines += "\n" + medalsUnreadableText;
        medalsText->text = lines;
    }

    for (auto& slot : slots)
        if (GameObject* go = slot.get()) Destroy(go);
    slots.clear();
    if (emptyText) emptyText->SetActive(!stage || stage->GetEarnedItems().empty());
    // Doubling nothing is no offer.
    if (doubleLootOffer) doubleLootOffer->SetActive(stage && !stage->GetEarnedItems().empty());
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
        // The item's name under its icon, where the slot has a place for it.
        if (Transform* name = slot->transform().Find("Name"))
            if (Text* nameText = name->gameObject()->GetComponent<Text>()) nameText->text = lines[i].itemName;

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
                                     -static_cast<float>(row) * (size.y + (rowSpacing > 0.0f ? rowSpacing : spacing))});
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
    f.GetRef("penaltyText", penaltyText);
    f.Get("fullLossText", fullLossText);
    f.Get("halfLossText", halfLossText);
    f.GetRef("noRespawnText", noRespawnText);
    f.Get("respawnUsedText", respawnUsedText);
    f.Get("chaseStageText", chaseStageText);
    f.GetRef("panel", panel);
    f.Get("rowGap", rowGap);
    f.Get("bottomSpace", bottomSpace);
}

void GameOverPopUp::OnEnable() {
    AudioManager::PlaySFX(SFXAssets::GetSFX("Stage_GameOver"));
    // GetTimer is clamped at 0, so the exact comparison works: no time left means time out,
    // anything else means knocked out.
    if (reasonText && StageManager::instance)
        reasonText->text = StageManager::instance->GetTimer() == 0.0f ? timeOutText : knockedOutText;
    bool known = false;
    const bool chase = IsChaseStage(known);
    // Without a stage description both buttons keep the visibility they already had.
    if (known) {
        // No respawn where a chaser rises: there the offer is to lose only half of the stored items.
        if (respawnWithAdButton) respawnWithAdButton->SetActive(!chase);
        if (halfLosingWithAdButton) halfLosingWithAdButton->SetActive(chase);
    }
    // The respawn button hides itself once it has been used; the line in its place says why,
    // whichever of the two wakes first.
    const RespawnButton* respawn = respawnWithAdButton ? respawnWithAdButton->GetComponent<RespawnButton>() : nullptr;
    const bool used = respawn && respawn->wasSpawned;
    if (used && respawnWithAdButton) respawnWithAdButton->SetActive(false);
    if (noRespawnText) {
        // When both reasons apply, the chase text wins over the respawn-used text.
        noRespawnText->gameObject()->SetActive((known && chase) || used);
        noRespawnText->text = known && chase ? chaseStageText : respawnUsedText;
    }
    // Sets the penalty text and the pause at once instead of waiting for the next frame. Arrange
    // comes last because it skips inactive rows, so visibility must be settled by then.
    Update();
    Arrange();
}

void GameOverPopUp::Update() {
    HoldPause();
    if (penaltyText) penaltyText->text = StageManager::instance && StageManager::instance->dohalfPenalty ? halfLossText : fullLossText;
}

// Stacks the active top-hung rows in child order and fits the panel's height to them. With a first
// row at y -20 and 60 high, rowGap 10, a second row 40 high and bottomSpace 30, the second row
// moves to -90, `lowest` is 130 and the panel becomes 160 high. A bottomSpace of 0 or less turns
// this off.
void GameOverPopUp::Arrange() {
    if (!panel || bottomSpace <= 0.0f) return;
    float top = 0.0f;
    float lowest = 0.0f;
    for (Transform* child : panel->transform().children()) {
        RectTransform* rt = child->gameObject()->GetComponent<RectTransform>();
        // Only rows hung from the top take part; what sits on the bottom edge stays put.
        if (!rt || rt->anchorMin.y != 1.0f || rt->anchorMax.y != 1.0f || rt->pivot.y != 1.0f) continue;
        // A hidden row takes no space, so the rows below it move up.
        if (!child->gameObject()->activeSelf()) continue;
        if (top == 0.0f) top = -rt->anchoredPosition.y;  // the first row keeps its margin
        rt->SetAnchoredPosition({rt->anchoredPosition.x, -top});
        lowest = top + rt->sizeDelta.y;
        top = lowest + rowGap;
    }
    panel->SetSizeDelta({panel->sizeDelta.x, lowest + bottomSpace});
}

void StageErrorPopUp::Read(Fields& f) {
    f.GetRef("titleText", titleText);
    f.GetRef("reasonText", reasonText);
    f.Get("mapFailedText", mapFailedText);
    f.Get("startFailedText", startFailedText);
}

void StageErrorPopUp::OnEnable() {
    // The failure and its reason are read only here, so the controller must set both before it
    // shows this pop-up.
    const StageManager* stage = StageManager::instance;
    if (!stage) return;
    // Every failure other than Map gets the general start text.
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
    // The callback captures `this`, so the listener is kept for OnDestroy to remove; otherwise a
    // later click would call into a destroyed component.
    listener_ = b->onClick.AddListener([this] { OnClick(); });
}

void StageButton::OnDestroy() {
    // The button may be destroyed first, or never found in Awake; either way get() gives null and
    // there is nothing to remove.
    if (Button* b = button_.get()) b->onClick.RemoveListener(listener_);
}

// Only raises the signal with the next number, 6 when stage 5 is being played; currentStage is not
// changed here.
void NextStageButton::OnClick() { FlowSignals::startStage(GameSession::currentStage + 1); }

void ReplayButton::OnClick() { FlowSignals::startStage(GameSession::currentStage); }

void RespawnButton::OnEnable() {
    bool known = false;
    const bool chase = IsChaseStage(known);
    if ((known && chase) || wasSpawned) gameObject()->SetActive(false);
}

void RespawnButton::Read(Fields& f) { f.Get("freeRespawn", freeRespawn); }

// Without `freeRespawn` a click does nothing. After a respawn `wasSpawned` stays set on this
// component, so the next game over in the same scene hides the button.
void RespawnButton::OnClick() {
    if (!freeRespawn) return;
    StageManager::Respawn();
    wasSpawned = true;
}

void HalfLossOfferButton::Read(Fields& f) {
    f.GetRef("label", label);
    f.Get("grantedText", grantedText);
}

void HalfLossOfferButton::Awake() {
    // Keeps the label's original text before Update first overwrites it, so the offer can be shown
    // again while the penalty is not halved.
    if (label) offerText = label->text;
}

// The flag belongs to the controller and is set elsewhere, so it is polled each frame.
void HalfLossOfferButton::Update() {
    if (label) label->text = StageManager::instance && StageManager::instance->dohalfPenalty ? grantedText : offerText;
}

// --- Leaving after a game over -------------------------------------------------------------------

JISANG_COMPONENT(GameOverLobbyAsk);

void GameOverLobbyAsk::Read(Fields& f) {
    AskFirstButton::Read(f);
    f.GetRef("lossTitleText", lossTitleText);
    f.GetRef("lossText", lossText);
    f.Get("fullLossTitle", fullLossTitle);
    f.Get("halfLossTitle", halfLossTitle);
    f.Get("moreText", moreText);
    f.Get("perLine", perLine);
    f.Get("maxLines", maxLines);
}

std::vector<std::string> GameOverLobbyAsk::Losses(const InventoryData& bag, bool half) {
    std::vector<std::string> out;
    for (const ItemData& line : bag.itemsData) {
        if (StageManager::KeptOnGameOver(line)) continue;
        const int32_t lost = line.num - InventoryData::CountAfterLoss(line.num, half);
        if (lost > 0) out.push_back(line.itemName + " " + std::to_string(lost) + "개");
    }
    return out;
}

std::string GameOverLobbyAsk::LossList(const std::vector<std::string>& losses) const {
    const size_t each = static_cast<size_t>(std::max(1, perLine));
    const size_t lines = static_cast<size_t>(std::max(1, maxLines));
    // Room for the count of the rest takes the last place when the list is cut.
    size_t shown = std::min(losses.size(), each * lines);
    if (shown < losses.size()) shown = each * lines - 1;
    std::string text;
    for (size_t i = 0; i < shown; ++i) {
        if (i > 0) text += i % each == 0 ? "\n" : "   ";
        text += losses[i];
    }
    if (shown < losses.size()) {
        if (!text.empty()) text += shown % each == 0 ? "\n" : "   ";
        text += Format(moreText, {std::to_string(losses.size() - shown)});
    }
    return text;
}

bool GameOverLobbyAsk::Prepare(GameObject*) {
    const StageManager* stage = StageManager::instance;
    const std::shared_ptr<InventoryData> bag = InventoryDataManager::data();
    // No penalty to come (already taken, or no game over), or an empty bag: nothing to ask.
    if (!stage || !stage->wasFailed || stage->PenaltyTaken() || !bag) return false;
    const std::vector<std::string> losses = Losses(*bag, stage->dohalfPenalty);
    if (losses.empty()) return false;
    if (lossTitleText) lossTitleText->text = stage->dohalfPenalty ? halfLossTitle : fullLossTitle;
    if (lossText) lossText->text = LossList(losses);
    return true;
}
