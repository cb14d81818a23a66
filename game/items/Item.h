#pragma once
// One kind of item: what the player collects in a stage and spends in the lobby. Items are
// authored in the catalogue (Assets/ItemAssets) and identified everywhere by `itemName`, the key
// of earned and saved counts.
#include <cstdint>
#include <string>

#include "engine/Core.h"
#include "game/GameTypes.h"

/// What a scenario item does: in the chapter of its tag, held by the character, it comes into
/// effect by itself for the whole stage. It eases one status effect: the effect lasts `factor`
/// as long, and the gauge that ends in it (the cold limit for Freeze, the mentality for Despair)
/// falls `factor` as fast.
struct ScenarioEffect {
    BuffType against = BuffType::None;
    float factor = 1.0f;
    /// What the status bar says while it works, a few words ("추위가 덜해요").
    std::string status;

    void Read(engine::Fields& f);
};

struct Item {
    /// The chapter the item belongs to, or None for items found everywhere.
    ItemTag tag = ItemTag::None;
    /// Category: upgrade materials and chapter resources are Resources, story rewards Special.
    ItemType type = ItemType::None;
    /// The key of earned and saved counts; lookups compare it letter for letter.
    std::string itemName;
    /// Text shown in the inventory.
    std::string description;
    /// Units one pick-up grants.
    int32_t num = 1;
    /// Sprite name of the picture shown in the inventory and on the stage result.
    std::string icon;
    /// A scenario item's effect (against None: the item does nothing in play).
    ScenarioEffect scenario;

    /// Whether the item works by itself in the chapter (1 to 4) being played: a Special item with
    /// an effect, tagged with that chapter.
    bool ActsIn(int32_t chapter) const;

    /// Reads one catalogue record; a record without a name or icon, or with a count below 1, is
    /// an error naming the field.
    void Read(engine::Fields& f);
};

/// Member names, as the inventory lists log them.
const char* ToString(ItemType type);
const char* ToString(ItemTag tag);
