/*
 * Fills the diary's two collections, story pieces and ending cards, and opens an info panel for
 * the slot that is clicked. Each collection view rebuilds its slots from the player's record
 * whenever it is enabled, copying the catalogue's texts into them. A click then goes from the slot
 * through DiaryView::instance, which first fills and shows the panel and then adds the details or
 * the epilogue in a second call. DiarySlotGrid works apart from this: it places whatever active
 * children its object has and sizes the content to fit them.
 */
#include "game/story/DiaryView.h"

#include <algorithm>
#include <tuple>

#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIEvent.h"
#include "game/common/Settings.h"
#include "game/data/PlayerDataManager.h"
#include "game/story/EndingCard.h"
#include "game/story/PieceOfStory.h"

using namespace engine;

JISANG_COMPONENT(DiaryView);
JISANG_COMPONENT(PiecesOfStoryView);
JISANG_COMPONENT(EndingCardsView);
JISANG_COMPONENT(PieceOfStorySlot);
JISANG_COMPONENT(EndingCardSlot);
JISANG_COMPONENT(PieceOfStoryInfoPanel);
JISANG_COMPONENT(EndingCardInfoPanel);
JISANG_COMPONENT(HelpButton);
JISANG_COMPONENT(DiarySlotGrid);

DiaryView* DiaryView::instance = nullptr;
PiecesOfStoryView* PiecesOfStoryView::instance = nullptr;
EndingCardsView* EndingCardsView::instance = nullptr;

namespace {
const StaticReset resetDiary([] {
    DiaryView::instance = nullptr;
    PiecesOfStoryView::instance = nullptr;
    EndingCardsView::instance = nullptr;
});

// The references are weak because a slot can be destroyed elsewhere, for instance along with its
// parent; such an entry reads as null and is skipped.
void DestroySlots(std::vector<WeakRef<GameObject>>& slots) {
    for (auto it = slots.rbegin(); it != slots.rend(); ++it)
        if (GameObject* slot = it->get()) Destroy(slot);
    slots.clear();
}

// Fills the panel before activating it, so that it does not come up with the previous entry's
// texts. A panel object without the Panel component is still shown, just not filled.
template <class Panel>
void ShowPanel(GameObject* panel, const std::string& a, const std::string& b, const std::string& c) {
    if (!panel) return;
    if (auto* info = panel->GetComponent<Panel>()) info->Setup(a, b, c);
    panel->SetActive(true);
}

void SetImage(Image* image, const std::string& sprite) {
    if (image) image->sprite = sprite;
}
void SetText(engine::Text* text, const std::string& value) {
    if (text) text->text = value;
}
}  // namespace

// ---------------------------------------------------------------- the diary

void DiaryView::Read(Fields& f) {
    f.GetRef("pieceOfStoryInfoPanel", pieceOfStoryInfoPanel);
    f.GetRef("endingCardInfoPanel", endingCardInfoPanel);
    f.GetRef("tutorial", tutorial);
}

void DiaryView::Awake() { instance = this; }

void DiaryView::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void DiaryView::OnEnable() {
    Settings& settings = Settings::Current();
    // The flag is set as the tutorial opens, not when it is closed, and also when no tutorial
    // object is assigned, so this branch is not taken again while the flag stays set.
    if (!settings.Tutorial_Diary()) {
        if (tutorial) tutorial->SetActive(true);
        settings.SetTutorial_Diary(true);
    }
}

void DiaryView::ActivePiecesOfStoryInfoPanel(const std::string& icon, const std::string& title, const std::string& discription) {
    ShowPanel<PieceOfStoryInfoPanel>(pieceOfStoryInfoPanel, icon, title, discription);
}

void DiaryView::ActiveEndingCardInfoPanel(const std::string& icon, const std::string& title, const std::string& indexText) {
    ShowPanel<EndingCardInfoPanel>(endingCardInfoPanel, icon, title, indexText);
}

void DiaryView::ShowPieceDetails(const std::string& details) {
    if (auto* info = pieceOfStoryInfoPanel ? pieceOfStoryInfoPanel->GetComponent<PieceOfStoryInfoPanel>() : nullptr) info->SetDetails(details);
}

void DiaryView::ShowCardEpilogue(const std::string& epilogue) {
    if (auto* info = endingCardInfoPanel ? endingCardInfoPanel->GetComponent<EndingCardInfoPanel>() : nullptr) info->SetEpilogue(epilogue);
}

// ---------------------------------------------------------------- story pieces

void PiecesOfStoryView::Read(Fields& f) {
    f.GetRef("itemContent", itemContentRect);
    f.GetTemplate("slotPrefab", slotPrefab);
    f.GetRef("pieceOfStoryInfoPanel", pieceOfStoryInfoPanel);
    f.GetRef("countText", countText);
}

void PiecesOfStoryView::Awake() {
    instance = this;
    // RefreshItemList uses itemContent as the parent of new slots, so this has to be in place
    // before OnEnable builds the list.
    if (itemContentRect) itemContent = &itemContentRect->gameObject()->transform();
}
void PiecesOfStoryView::OnDestroy() {
    if (instance == this) instance = nullptr;
}
void PiecesOfStoryView::OnEnable() { RefreshItemList(); }

void PiecesOfStoryView::RefreshItemList() {
    std::shared_ptr<PlayerData> record = PlayerDataManager::current();
    // Leaving before DestroySlots keeps the slots already on screen when there is no record to
    // rebuild them from.
    if (!record) return;
    DestroySlots(slots);
    // The pieces read as a history: oldest first, the undated ones after the dated, a collected
    // number with no piece asset last.
    std::vector<size_t> order;
    for (size_t i = 0; i < record->piecesOfStory.size(); ++i)
        if (record->piecesOfStory[i]) order.push_back(i);
    // The key compares group, then date, then number. Say piece 4 is dated "1990", piece 2 "1995",
    // piece 7 "?" and piece 9 has no asset: the keys start with 0, 0, 1 and 2, so the order is 4,
    // 2, 7, 9. Dates compare as text, so they read in time order only if written from year to day
    // with equal digits.
    auto sortKey = [](size_t i) {
        const PieceOfStory* piece = PieceOfStoryAssets::GetPieceOfStory(static_cast<int32_t>(i));
        const bool dated = piece && !piece->date.empty() && piece->date[0] != '?';
        return std::make_tuple(piece ? (dated ? 0 : 1) : 2, dated ? piece->date : std::string(), i);
    };
    std::stable_sort(order.begin(), order.end(), [&sortKey](size_t a, size_t b) { return sortKey(a) < sortKey(b); });
    for (size_t i : order) {
        GameObject* slot = Instantiate(slotPrefab, itemContent);
        slots.emplace_back(slot);
        Log::Info("스토리조각 " + std::to_string(i) + " 있음");
        // A collected number with no asset still gets its slot, but the slot keeps the template's
        // own contents.
        if (const PieceOfStory* piece = PieceOfStoryAssets::GetPieceOfStory(static_cast<int32_t>(i)))
            if (auto* s = slot->GetComponent<PieceOfStorySlot>()) {
                s->SetInfo(piece->icon, piece->title, piece->description);
                s->SetDetails(piece->date, piece->rarity);
            }
    }
    SetText(countText, "모은 스토리 조각  " + std::to_string(PieceOfStoryAssets::CountOwned(record->piecesOfStory)) + " / " +
                           std::to_string(PieceOfStoryAssets::instance().piecesOfStory.size()));
}

void PiecesOfStoryView::ActiveInfoPanel(const std::string& icon, const std::string& title, const std::string& discription) {
    ShowPanel<PieceOfStoryInfoPanel>(pieceOfStoryInfoPanel, icon, title, discription);
}

// ---------------------------------------------------------------- ending cards

void EndingCardsView::Read(Fields& f) {
    f.GetRef("itemContent", itemContentRect);
    f.GetTemplate("slotPrefab", slotPrefab);
    f.GetRef("endingCardInfoPanel", endingCardInfoPanel);
    f.GetRef("countText", countText);
}

void EndingCardsView::Awake() {
    instance = this;
    if (itemContentRect) itemContent = &itemContentRect->gameObject()->transform();
}
void EndingCardsView::OnDestroy() {
    if (instance == this) instance = nullptr;
}
void EndingCardsView::OnEnable() { RefreshItemList(); }

void EndingCardsView::RefreshItemList() {
    std::shared_ptr<PlayerData> record = PlayerDataManager::current();
    if (!record) return;
    DestroySlots(slots);
    const size_t count = EndingCardAssets::instance().endingCardPairs.size();
    // Cards 1 to 20 as the player counts them, then card 0, which the twenty together earn.
    for (size_t k = 1; k <= count; ++k) {
        // The remainder moves card 0 to the end: with 21 cards, k from 1 to 20 gives itself and k
        // = 21 gives 0. With an empty catalogue the loop does not run, so there is no division by
        // zero.
        const size_t n = k % count;
        GameObject* slot = Instantiate(slotPrefab, itemContent);
        slots.emplace_back(slot);
        // The record may be shorter than the catalogue; a card past its end counts as not
        // collected.
        const bool collected = n < record->endingCards.size() && record->endingCards[n];
        Log::Info("엔딩카드 " + std::to_string(n) + (collected ? " 있음" : " 없음"));
        const EndingCard& card = EndingCardAssets::GetEndingCard(static_cast<int32_t>(n), collected);
        if (auto* s = slot->GetComponent<EndingCardSlot>()) {
            s->SetInfo(card.icon, card.title, card.index);
            s->_epilogue = card.epilogue;
        }
    }
    // The total leaves out card 0, so 21 cards read as 20. The check for 0 matters because count
    // is unsigned and count - 1 would wrap round to a huge number.
    SetText(countText, "모은 엔딩 카드  " + std::to_string(EndingCardAssets::ChoiceCardsCollected(record->endingCards)) + " / " +
                           std::to_string(count > 0 ? count - 1 : 0));
}

void EndingCardsView::ActiveInfoPanel(const std::string& icon, const std::string& title, const std::string& indexText) {
    ShowPanel<EndingCardInfoPanel>(endingCardInfoPanel, icon, title, indexText);
}

// ---------------------------------------------------------------- slots and panels

void PieceOfStorySlot::Read(Fields& f) {
    f.GetRef("_icon", _icon);
    f.GetRef("_title", _title);
    f.GetRef("_date", _date);
}

void PieceOfStorySlot::SetDetails(const std::string& date, PieceOfStoryRarity rarity) {
    // The test for an unknown date is the same as in RefreshItemList's sort key; if they differed,
    // a piece labelled as undated could be sorted among the dated ones.
    _dateLine = date.empty() || date[0] == '?' ? "날짜 모름" : date;
    _rarityName = PieceOfStoryAssets::RarityName(rarity);
    SetText(_date, _dateLine);
}

void PieceOfStorySlot::SetInfo(const std::string& icon, const std::string& title, const std::string& discription) {
    SetImage(_icon, icon);
    SetText(_title, title);
    // The slot does not display the description; it is kept for the info panel that a click opens.
    _discription = discription;
}

void PieceOfStorySlot::OnPointerClick(const PointerEvent&) {
    if (DiaryView::instance) {
        // Icon and title are read back from what the slot shows, so the panel matches it. Without
        // a DiaryView the click does nothing.
        DiaryView::instance->ActivePiecesOfStoryInfoPanel(_icon ? _icon->sprite : "", _title ? _title->text : "", _discription);
        DiaryView::instance->ShowPieceDetails(_dateLine.empty() ? _rarityName : _dateLine + "  ·  " + _rarityName);
    }
}

void EndingCardSlot::Read(Fields& f) {
    f.GetRef("_icon", _icon);
    f.GetRef("_title", _title);
    f.GetRef("_index", _index);
}

void EndingCardSlot::SetInfo(const std::string& icon, const std::string& title, int32_t index) {
    SetImage(_icon, icon);
    SetText(_title, title);
    SetText(_index, EndingCardNumberText(index));
}

void EndingCardSlot::OnPointerClick(const PointerEvent&) {
    if (DiaryView::instance) {
        DiaryView::instance->ActiveEndingCardInfoPanel(_icon ? _icon->sprite : "", _title ? _title->text : "", _index ? _index->text : "");
        DiaryView::instance->ShowCardEpilogue(_epilogue);
    }
}

void PieceOfStoryInfoPanel::Read(Fields& f) {
    f.GetRef("_icon", _icon);
    f.GetRef("_title", _title);
    f.GetRef("_description", _description);
    f.GetRef("_details", _details);
}

// Setup does not touch this text, so the previous piece's details stay until this is called; the
// slot's click calls it right after Setup.
void PieceOfStoryInfoPanel::SetDetails(const std::string& details) { SetText(_details, details); }

void PieceOfStoryInfoPanel::Setup(const std::string& icon, const std::string& title, const std::string& description) {
    SetImage(_icon, icon);
    SetText(_title, title);
    SetText(_description, description);
}

void EndingCardInfoPanel::Read(Fields& f) {
    f.GetRef("_icon", _icon);
    f.GetRef("_title", _title);
    f.GetRef("_index", _index);
    f.GetRef("_epilogue", _epilogue);
}

void EndingCardInfoPanel::SetEpilogue(const std::string& epilogue) { SetText(_epilogue, epilogue); }

void EndingCardInfoPanel::Setup(const std::string& icon, const std::string& title, const std::string& indexText) {
    SetImage(_icon, icon);
    SetText(_title, title);
    SetText(_index, indexText);
}

// ---------------------------------------------------------------- the slots' grid

void DiarySlotGrid::Read(Fields& f) {
    f.Get("columns", columns);
    f.Get("cellSize", cellSize);
    f.Get("spacing", spacing);
    f.Get("paddingTop", paddingTop);
}

// Running each frame picks up slots that were added, destroyed or hidden, and a changed content
// width, without the views having to call Arrange.
void DiarySlotGrid::LateUpdate() { Arrange(); }

void DiarySlotGrid::Arrange() {
    auto* content = gameObject()->GetComponent<RectTransform>();
    // A column count below 1 would make the division and remainder by columns below invalid.
    if (!content || columns < 1) return;
    // The gaps lie between the cells, one fewer than the columns: 4 cells of 100 with gaps of 10
    // take 430, and in a content 500 wide the row starts at 35.
    const float rowWidth = columns * cellSize.x + (columns - 1) * spacing.x;
    const float left = (content->rect().width - rowWidth) / 2.0f;
    int shown = 0;
    for (Transform* child : transform().children()) {
        GameObject* slot = child->gameObject();
        // After a refresh the old slots may still be among the children, marked destroyed. Skipped
        // children do not raise shown, so they leave no holes in the grid.
        if (slot->isDestroyed() || !slot->activeSelf()) continue;
        auto* rt = slot->GetComponent<RectTransform>();
        if (!rt) continue;
        const int col = shown % columns, row = shown / columns;
        // Anchors and pivot all sit at the top left corner, so the position below counts right
        // from the left edge and, with negative y, down from the top.
        rt->anchorMin = rt->anchorMax = {0.0f, 1.0f};
        rt->pivot = {0.0f, 1.0f};
        rt->sizeDelta = cellSize;
        // With left 35, cells of 100 by 120, gaps of 10 and paddingTop 20, the sixth slot (shown =
        // 5, four columns) has col 1 and row 1 and lands at x = 145, y = -150.
        rt->SetAnchoredPosition({left + col * (cellSize.x + spacing.x), -paddingTop - row * (cellSize.y + spacing.y)});
        ++shown;
    }
    // Rounds up, so a partly filled row counts: 9 slots in 4 columns give 12 / 4 = 3 rows, and no
    // slots give 3 / 4 = 0.
    const int rows = (shown + columns - 1) / columns;
    // paddingTop is used below the last row as well. With no rows, the clamp keeps the gap count
    // from going to -1 and the height is the padding alone.
    const float height = paddingTop * 2 + rows * cellSize.y + std::max(0, rows - 1) * spacing.y;
    // The size is written only when it differs, as this runs each frame; the width is passed back
    // unchanged.
    if (content->sizeDelta.y != height) content->SetSizeDelta({content->sizeDelta.x, height});
}
