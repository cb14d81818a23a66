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
        const bool holds = std::any_of(held.begin(), held.end(), [&item](const ItemData& d) { return d.itemName == item.itemName && d.num > 0; });
        if (holds) out.push_back(&item);
    }
    return out;
}

const std::vector<const Item*>& ScenarioItems::active() { return Active(); }

void ScenarioItems::SetActive(std::vector<const Item*> items) { Active() = std::move(items); }

float ScenarioItems::FactorAgainst(BuffType type) {
    float factor = 1.0f;
    for (const Item* item : Active())
        if (item->scenario.against == type) factor = std::min(factor, item->scenario.factor);
    return factor;
}

// ---------------------------------------------------------------- the status bar's row

void ScenarioItemsView::Read(Fields& f) {
    f.GetTemplate("chipPrefab", chipPrefab);
    f.Get("columns", columns);
    f.Get("columnWidth", columnWidth);
    f.Get("iconStep", iconStep);
}

void ScenarioItemsView::LateUpdate() {
    if (shown_ != ScenarioItems::active()) Rebuild();
}

std::vector<ScenarioItemsView::Chip> ScenarioItemsView::ChipsOf(const std::vector<const Item*>& items) {
    std::vector<Chip> chips;
    for (const Item* item : items) {
        auto same = std::find_if(chips.begin(), chips.end(), [item](const Chip& c) { return c.items.front()->scenario.against == item->scenario.against; });
        if (same == chips.end()) same = chips.insert(chips.end(), Chip{});
        same->items.push_back(item);
    }
    for (Chip& chip : chips) {
        if (chip.items.size() == 1) {
            chip.label = chip.items.front()->itemName + " · " + chip.items.front()->scenario.status;
            continue;
        }
        // The icons name the items; the text is what most of them say they do.
        size_t most = 0;
        for (const Item* item : chip.items) {
            const std::string& status = item->scenario.status;
            const size_t n = static_cast<size_t>(std::count_if(chip.items.begin(), chip.items.end(), [&](const Item* o) { return o->scenario.status == status; }));
            if (n > most) most = n, chip.label = status;
        }
    }
    return chips;
}

void ScenarioItemsView::Rebuild() {
    for (auto& chip : chips_)
        if (GameObject* go = chip.get()) Destroy(go);
    chips_.clear();
    shown_ = ScenarioItems::active();
    const std::vector<Chip> chips = ChipsOf(shown_);
    // Items easing the same effect do not add up, so they share a chip; should there be more
    // chips than a row holds, they share the row narrower rather than climb onto the controls.
    const size_t perRow = static_cast<size_t>(std::max(columns, 1));
    const float narrower = chips.size() > perRow ? static_cast<float>(perRow) / static_cast<float>(chips.size()) : 1.0f;
    for (size_t i = 0; i < chips.size(); ++i) {
        GameObject* chip = Instantiate(chipPrefab, &transform());
        chips_.emplace_back(chip);
        auto* rt = chip->GetComponent<RectTransform>();
        if (!rt) continue;
        rt->SetAnchoredPosition({columnWidth * narrower * static_cast<float>(i), 0.0f});
        rt->SetSizeDelta({rt->sizeDelta.x * narrower, rt->sizeDelta.y});
        const std::vector<const Item*>& items = chips[i].items;
        float labelLeft = 0.0f;
        if (Transform* icon = chip->transform().Find("Icon"))
            if (auto* first = icon->gameObject()->GetComponent<RectTransform>()) {
                // The icons of the chip's items overlap one another by the step, the first on top.
                for (size_t k = items.size(); k-- > 0;) {
                    RectTransform* at = first;
                    if (k > 0) {
                        GameObject* more = CreateGameObject("Icon" + std::to_string(k + 1), &chip->transform());
                        at = more->AddComponent<RectTransform>();
                        at->SetAnchors(first->anchorMin, first->anchorMax);
                        at->SetPivot(first->pivot);
                        at->SetSizeDelta(first->sizeDelta);
                        auto* image = more->AddComponent<Image>();
                        image->preserveAspect = true;
                        image->raycastTarget = false;
                    }
                    at->SetAnchoredPosition({first->anchoredPosition.x + iconStep * static_cast<float>(k), first->anchoredPosition.y});
                    if (auto* image = at->gameObject()->GetComponent<Image>()) image->sprite = items[k]->icon;
                }
                labelLeft = iconStep * static_cast<float>(items.size() - 1);
                icon->SetAsLastSibling();
            }
        if (Transform* label = chip->transform().Find("Label"))
            if (auto* text = label->gameObject()->GetComponent<engine::Text>()) {
                text->text = chips[i].label;
                if (auto* lr = label->gameObject()->GetComponent<RectTransform>()) {
                    const float right = rt->sizeDelta.x / narrower - lr->anchoredPosition.x - lr->sizeDelta.x;
                    lr->SetAnchoredPosition({lr->anchoredPosition.x + labelLeft, lr->anchoredPosition.y});
                    lr->SetSizeDelta({rt->sizeDelta.x - lr->anchoredPosition.x - right, lr->sizeDelta.y});
                }
            }
    }
}
