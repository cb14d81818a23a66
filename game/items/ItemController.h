#pragma once
// An item lying in a stage: dropped by broken blocks and killed creatures. When the player
// touches it, it is counted for the stage at once, then flies to the player while fading out and
// disappears. The count never depends on the flight.
#include <cstdint>

#include "engine/Core.h"
#include "engine/render/SpriteRenderer.h"
#include "game/items/Item.h"

class Player;

class ItemController : public engine::Component {
public:
    /// The kind, from the catalogue ("item": its itemName in the template).
    const Item* item = nullptr;
    /// Per-object count; a pick-up grants item->num instead.
    int32_t num = 1;
    /// Whether the player can pick this object up.
    bool pickUpEnable = false;
    /// Set by the first pick-up; later touches are ignored.
    bool isPickedUp = false;
    engine::Rigidbody2D* rb = nullptr;
    /// The first sprite renderer of the item's tree; the flight fades it.
    engine::SpriteRenderer* spriteRenderer = nullptr;
    /// Longest flight to the player, seconds.
    float pickUpTimer = 1.0f;

    /// Counts the item for the stage and starts its flight; called on every physics step in
    /// which the player touches it, so only the first call does anything.
    void PickUp(Player* player);
    /// The flight: closes in on the player and fades, then the object goes.
    engine::Routine E_PickUpEffect(Player* player);

    void Read(engine::Fields& f) override;
    void Awake() override;
};
