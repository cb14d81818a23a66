/*
 * Fills the lobby's inventory lists from the held items and shows one item's details on a click.
 * Each list rebuilds its slots whenever it is enabled, keeping the inventory lines whose catalogue
 * item has its tag and category, and lays them out as a grid from the top left. A clicked slot
 * hands its own icon, name and description to the screen through the static instance, and the
 * screen fills the info panel and turns it on. The instance is set in Awake and cleared in
 * OnDestroy, so a click without a screen opens nothing.
 */
#include "game/progress/InventoryView.h"

#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIEvent.h"
#include "game/data/InventoryData.h"
#include "game/common/GameSession.h"
#include "game/items/ItemAssets.h"

using namespace engine;

JISANG_COMPONENT(InventoryButton);
JISANG_COMPONENT(InventoryView);
JISANG_COMPONENT(InventoryItemsView);
JISANG_COMPONENT(InventorySlot);
JISANG_COMPONENT(InventoryItemInfoPanel);
JISANG_UI_METHOD(InventoryButton, OnClick);

InventoryView* InventoryView::instance = nullptr;

namespace {
const StaticReset resetInventoryView([] { InventoryView::instance = nullptr; });

void ReadTag(Fields& f, ItemTag& out) {
    f.GetEnum("tag", out,
              {{"None", ItemTag::None},
               {"Chapter1", ItemTag::Chapter1},
               {"Chapter2", ItemTag::Chapter2},
               {"Chapter3", ItemTag::Chapter3},
               {"Chapter4", ItemTag::Chapter4}});
}

// "type" names the component in authored data, so the category is authored as "itemType".
void ReadType(Fields& f, ItemType& out) {
    f.GetEnum("itemType", out, {{"None", ItemType::None}, {"Special", ItemType::Special}, {"Resources", ItemType::Resources}, {"ETC", ItemType::ETC}});
}
}  // namespace

void InventoryButton::Read(Fields& f) { f.GetRef("inventoryUI", inventoryUI); }

void InventoryButton::OnClick() {
    if (inventoryUI) inventoryUI->SetActive(true);
}

// --- The screen ----------------------------------------------------------------------------------

void InventoryView::Read(Fields& f) {
    f.GetRef("itemInfoPanel", itemInfoPanel);
    f.GetRef("bg", bg);
    f.Get("bg_mice", bg_mice);
    f.Get("bg_laila", bg_laila);
    f.Get("bg_drillggabijo", bg_drillggabijo);
    f.Get("bg_eily", bg_eily);
}

void InventoryView::Awake() { instance = this; }

void InventoryView::OnDestroy() {
    // Cleared only while it still points here, so a screen destroyed after another one has woken
    // does not wipe the other's registration.
    if (instance == this) instance = nullptr;
}

void InventoryView::OnEnable() {
    if (!bg) return;
    switch (GameSession::characterSelected) {
        case CharacterType::Mice: bg->sprite = bg_mice; break;
        case CharacterType::Laila: bg->sprite = bg_laila; break;
        case CharacterType::DrillGgabijo: bg->sprite = bg_drillggabijo; break;
        case CharacterType::Ailey: bg->sprite = bg_eily; break;
        // Without a known character the background keeps the sprite it had.
        default: break;
    }
}

void InventoryView::ActiveInfoPanel(const std::string& icon, const std::string& name, const std::string& discription) {
    if (!itemInfoPanel) return;
    // Filled before it is turned on, so the panel does not open with the previous item's details.
    if (InventoryItemInfoPanel* panel = itemInfoPanel->GetComponent<InventoryItemInfoPanel>()) panel->Setup(icon, name, discription);
    itemInfoPanel->SetActive(true);
}

// --- One list ------------------------------------------------------------------------------------

void InventoryItemsView::Read(Fields& f) {
    ReadTag(f, tag);
    ReadType(f, type);
    f.GetRef("itemContent", itemContent);
    f.GetTemplate("slotPrefab", slotPrefab);
    f.Get("columns", columns);
    f.Get("spacing", spacing);
    f.GetRef("emptyText", emptyText);
    // The row count and PlaceInGrid both divide by columns, so zero must not get through.
    if (columns < 1) f.Fail("columns", "needs at least one slot per row");
}

void InventoryItemsView::OnEnable() { RefreshItemList(); }

void InventoryItemsView::RefreshItemList() {
    Log::Info(Format("인벤토리 {0}, {1} 을 열었습니다", {ToString(tag), ToString(type)}));
    const std::shared_ptr<InventoryData> inventory = InventoryDataManager::data();
    // Without inventory data the slots already shown are left alone.
    if (!inventory) return;
    for (auto it = slots.rbegin(); it != slots.rend(); ++it)
        if (GameObject* slot = it->get()) {
            slot->transform().SetParent(nullptr, false);  // out of the layout at once
            Destroy(slot);
        }
    slots.clear();
    if (!itemContent) return;
    for (const ItemData& line : inventory->itemsData) {
        const Item* item = ItemAssets::FindItem(line.itemName);
        // A line gets no slot when the catalogue lacks its name, when it belongs to another list,
        // or when its count is zero or less.
        if (!item || item->tag != tag || item->type != type || line.num <= 0) continue;
        GameObject* slot = Instantiate(slotPrefab, &itemContent->transform());
        slots.emplace_back(slot);
        if (InventorySlot* s = slot->GetComponent<InventorySlot>()) s->SetInfo(item->icon, item->itemName, line.num, item->description);
        // The slot was added just above, so its index is the size minus one: the first slot gets
        // 0.
        PlaceInGrid(slot, slots.size() - 1);
    }
    if (emptyText) emptyText->SetActive(slots.empty());
    // The content is as tall as its rows.
    if (RectTransform* content = itemContent->GetComponent<RectTransform>(); content && !slots.empty())
        if (RectTransform* first = slots.front().get() ? slots.front()->GetComponent<RectTransform>() : nullptr) {
            // Rounds up to whole rows: with 4 columns, 8 slots give 11 / 4 = 2 rows and 9 slots
            // give 12 / 4 = 3.
            const size_t rows = (slots.size() + static_cast<size_t>(columns) - 1) / static_cast<size_t>(columns);
            // Each row brings its own gap, so 3 rows of slots 100 high with spacing 20 make 360.
            // The width is kept.
            content->SetSizeDelta({content->sizeDelta.x, static_cast<float>(rows) * (first->sizeDelta.y + spacing)});
        }
}

// Fills rows from left to right, then downward. With 4 columns, index 5 lands in row 1, column 1;
// for slots of 100 by 100 and spacing 20 that is the position (120, -120).
void InventoryItemsView::PlaceInGrid(GameObject* slot, size_t index) {
    RectTransform* rt = slot->GetComponent<RectTransform>();
    if (!rt) return;
    const Vector2 size = rt->sizeDelta;
    const size_t row = index / static_cast<size_t>(columns);
    const size_t col = index % static_cast<size_t>(columns);
    // Anchors and pivot all sit at the top left, so the position is the offset between the
    // content's corner and the slot's corner. Y is negative because rows go down.
    rt->SetAnchors({0.0f, 1.0f}, {0.0f, 1.0f});
    rt->SetPivot({0.0f, 1.0f});
    rt->SetAnchoredPosition({static_cast<float>(col) * (size.x + spacing), -static_cast<float>(row) * (size.y + spacing)});
}

// --- Slot and panel ------------------------------------------------------------------------------

void InventorySlot::Read(Fields& f) {
    f.GetRef("_icon", _icon);
    f.GetRef("_name", _name);
    f.GetRef("_num", _num);
}

void InventorySlot::SetInfo(const std::string& icon, const std::string& name, int32_t num, const std::string& discription) {
    if (_icon) _icon->sprite = icon;
    if (_name) _name->text = name;
    if (_num) _num->text = std::to_string(num);
    // The slot has no text for the description; it is kept for the info panel.
    _discription = discription;
}

void InventorySlot::OnPointerClick(const PointerEvent&) {
    Log::Info("아이템 정보 보여줘");
    // Icon and name are read back from the slot's own widgets, so the panel shows what the slot
    // shows; a missing widget gives an empty string.
    if (InventoryView::instance)
        InventoryView::instance->ActiveInfoPanel(_icon ? _icon->sprite : "", _name ? _name->text : "", _discription);
}

void InventoryItemInfoPanel::Read(Fields& f) {
    f.GetRef("_icon", _icon);
    f.GetRef("_title", _title);
    f.GetRef("_discription", _discription);
}

void InventoryItemInfoPanel::Setup(const std::string& icon, const std::string& title, const std::string& discription) {
    if (_icon) _icon->sprite = icon;
    if (_title) _title->text = title;
    if (_discription) _discription->text = discription;
}
