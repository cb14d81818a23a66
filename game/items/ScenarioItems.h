#pragma once
// Scenario items at work: a story choice hands the character an item (a lantern, a letter, a
// hand warmer) that comes into effect by itself in the chapter its story ties it to. The stage
// works out which of the character's items act when it starts (`Arm`) and lets them ease their
// status effect; the status bar shows them while the stage lasts.
#include <string>
#include <vector>

#include "engine/Core.h"
#include "game/items/Item.h"

struct ItemData;

class ScenarioItems {
public:
    /// The catalogue's items that the inventory lines hold (at least one) and that act in the
    /// chapter, in catalogue order.
    static std::vector<const Item*> ActiveIn(int32_t chapter, const std::vector<ItemData>& held);
    /// The items acting in the stage being played (set by the stage when it starts).
    static const std::vector<const Item*>& active();
    static void SetActive(std::vector<const Item*> items);
    /// The strongest ease of the acting items against a status effect: the smallest factor, 1
    /// when none eases it.
    static float FactorAgainst(BuffType type);
};

/// The status bar's row of the scenario items at work: one chip (the template `chipPrefab`,
/// with an "Icon" image and a "Label" text) per acting item, its name and what it does.
class ScenarioItemsView : public engine::Component {
public:
    std::string chipPrefab = "ScenarioItemChip";
    /// Canvas pixels from one chip's top to the next one's.
    float rowHeight = 64.0f;
    /// Chips to a row, and canvas pixels from one chip's left edge to the next one's beside it.
    int columns = 1;
    float columnWidth = 0.0f;
    /// Rows go up from the first (a view at the foot of the screen) rather than down.
    bool rowsUp = false;

    void Read(engine::Fields& f) override;
    void LateUpdate() override;

private:
    std::vector<const Item*> shown_;
    std::vector<engine::WeakRef<engine::GameObject>> chips_;
    void Rebuild();
};
