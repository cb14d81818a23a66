#pragma once
// Where the player reaches the floors above it (docs/layers.md): tiles (dug), creatures (hit by
// the attack), world items and time capsules (picked up by touch) and the floating damage
// numbers. Each of those subsystems sets its entry from its own source file; until an entry is
// set the player does the rest of its work and skips the call. Plain function pointers, so an
// entry set from another file's static initialiser is never overwritten.
#include "engine/Core.h"
#include "game/common/Signals.h"

class Player;

struct PlayerHooks {
    /// The dig reached a diggable tile (tag "Destroyable"): MapTile_Destroyable.Hurt(strength).
    static inline void (*digTile)(engine::GameObject* tile, float strength) = nullptr;
    /// The attack hit a creature's collider: EnemyController.KnockBack(push), then
    /// Enemy.Hurt(damage), on the collider's object.
    static inline void (*hitCreature)(engine::GameObject* creature, engine::Vector2 push, float damage) = nullptr;
    /// The player touches a world item (layer "Item"): ItemController.PickUp(player).
    static inline void (*pickUpItem)(engine::GameObject* item, Player* player) = nullptr;
    /// The player touches a time capsule (layer "TimeCapsule"): TimeCapsuleController.PickUp().
    static inline void (*pickUpTimeCapsule)(engine::GameObject* capsule) = nullptr;
    /// A floating damage number: DamagePopUp.Create(position, damage, layer).
    static inline void (*damagePopUp)(engine::Vector3 position, float damage, int layer) = nullptr;
};

/// What the player's body tells the floors above it.
struct PlayerSignals {
    /// A push against a block that cannot be dug answered with a bump (the block's position).
    static constinit inline Signal<engine::Vector2> wallBumped{};
};
