/*
 * Works out which held items act in a chapter, keeps the list in force in one static vector, and
 * answers from it. ActiveIn only computes a list; nothing takes effect until SetActive stores it.
 * FactorAgainst and the view both read that stored list, and the view polls it instead of being
 * notified.
 */
#include "game/items/ScenarioItems.h"

#include <algorithm>

#include "engine/core/StaticReset.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/data/InventoryData.h"
#include "game/items/ItemAssets.h"

using namespace engine;

JISANG_COMPONENT(ScenarioItemsView);

namespace {
std::vector<const Item*>& Active() {
    static std::vector<const Item*> items;
    return items;
}
const StaticReset resetScenarioItems([] { Active().clear(); });
}  // namespace

std::vector<const Item*> ScenarioItems::ActiveIn(int32_t chapter, const std::vector<ItemData>& held) {
    std::vector<const Item*> out;
    for (const Item& item : ItemAssets::instance()->items) {
        if (!item.ActsIn(chapter)) continue;
        // Lines are matched by name, and one whose count is 0 does not count as holding the item.
        const bool holds = std::any_of(held.begin(), held.end(), [&item](const ItemData& d) { return d.itemName == item.itemName && d.num > 0; });
        // Points at the catalogue's own entry, so the result is good only while that list stays
        // unchanged.
        if (holds) out.push_back(&item);
    }
    return out;
}

const std::vector<const Item*>& ScenarioItems::active() { return Active(); }

void ScenarioItems::SetActive(std::vector<const Item*> items) { Active() = std::move(items); }

float ScenarioItems::FactorAgainst(BuffType type) {
    // Factors do not multiply: 0.5 and 0.8 give 0.5. Starting at 1 means a factor above 1 has no
    // effect.
    float factor = 1.0f;
    for (const Item* item : Active())
        if (item->scenario.against == type) factor = std::min(factor, item->scenario.factor);
    return factor;
}

// ---------------------------------------------------------------- the status bar's row

void ScenarioItemsView::Read(Fields& f) {
    f.GetTemplate("chipPrefab", chipPrefab);
    f.Get("rowHeight", rowHeight);
    f.Get("columns", columns);
    f.Get("columnWidth", columnWidth);
    f.Get("rowsUp", rowsUp);
}

void ScenarioItemsView::LateUpdate() {
    // Compares pointers and their order, so an item edited in place does not trigger a rebuild.
    if (shown_ != ScenarioItems::active()) Rebuild();
}

void ScenarioItemsView::Rebuild() {
    // The references are weak, so a chip already destroyed elsewhere is skipped.
    for (auto& chip : chips_)
        if (GameObject* go = chip.get()) Destroy(go);
    chips_.clear();
    shown_ = ScenarioItems::active();
    for (size_t i = 0; i < shown_.size(); ++i) {
        const Item* item = shown_[i];
        GameObject* chip = Instantiate(chipPrefab, &transform());
        chips_.emplace_back(chip);
        const size_t perRow = static_cast<size_t>(std::max(columns, 1));
        // Integer division picks the row and the remainder the column: with 3 columns, chip 4
        // lands in row 1, column 1.
        const float row = static_cast<float>(i / perRow) * rowHeight;
        if (auto* rt = chip->GetComponent<RectTransform>())
            rt->SetAnchoredPosition({columnWidth * static_cast<float>(i % perRow), rowsUp ? row : -row});
        if (Transform* icon = chip->transform().Find("Icon"))
            if (auto* image = icon->gameObject()->GetComponent<Image>()) image->sprite = item->icon;
        if (Transform* label = chip->transform().Find("Label"))
            if (auto* text = label->gameObject()->GetComponent<engine::Text>()) text->text = item->itemName + " · " + item->scenario.status;
    }
}
