#pragma once
// Fluids (lava and the like) are clusters of small round drops moved by the physics alone. A
// bundle clears the ground of its cell and lets its drops go; a drop that lies still with no drop
// directly above or below it evaporates after a while and goes home to its bundle; a bundle whose
// drops are all home goes back to the pool. Drops hurt the player on contact.
#include <vector>

#include "engine/Core.h"
#include "game/GameTypes.h"

class FluidBundle;

class Fluid : public engine::Component {
public:
    // What every frame reads, first and together.
    engine::Transform* tr = nullptr;
    engine::Rigidbody2D* rb = nullptr;
    engine::Vector2 oldPos;
    float evaporationTimer = 0.0f;
    /// Seconds of lonely stillness before the drop evaporates.
    float evaporationTime = 3.0f;
    /// Whether a drop lay on it or under it, the last time that was asked while the drop rested
    /// out of the physics world (which time it rested is kept beside it: nothing near a resting
    /// drop changes without bringing it back first).
    uint64_t askedWhileResting = 0;
    bool stackedWhileResting = false;

    engine::WeakRef<FluidBundle> motherBundle;
    /// The drop's own layer, as a mask; used to find other drops.
    int layer = 0;
    /// Size of the probes above and below the drop.
    engine::Vector2 overlapSize;
    /// The layer that hurts on contact ("Player"), looked up once.
    int playerLayer = -1;
    engine::CircleCollider2D* col = nullptr;
    /// Damage per physics step of contact with the player.
    static constexpr float kContactDamage = 10.0f;

    void OnPlayStateChanged(PlayState newPlayState);
    /// Counts the drop's lonely stillness down and sends it home when it has lasted long enough.
    void TryEvapration();
    void ReturnToMother();
    void SetMotherBundle(FluidBundle* bundle);

    void Read(engine::Fields& f) override;
    void Awake() override;
    void OnDestroy() override;
    void Update() override;
    void OnCollisionStay2D(const engine::Collision2D& collision) override;
    /// Drops hurt only the player; their stays with tiles and other drops are never gathered.
    uint32_t StayLayers() const override { return engine::Layers::Bit(playerLayer); }
    void OnTriggerStay2D(engine::Collider2D* other) override;

private:
    void Touch(engine::GameObject* other);
};

/// The lava drop.
class Fluid_Lava : public Fluid {
public:
    Fluid_Lava() { evaporationTime = 3.0f; }
};

class FluidBundle : public engine::Component {
public:
    /// Layers of the tiles the bundle clears when it is switched on.
    int mapTileLayer = 0;
    /// The bundle's drops, found when it wakes, and their authored local positions.
    std::vector<Fluid*> fluids;
    std::vector<engine::Vector2> fluidsPos;

    /// Switches every drop on and lets go of them where they stand.
    std::vector<Fluid*>& ReleaseAllChildren();
    /// Takes one drop home (inactive); the last one home sends the bundle back to the pool.
    void BringChild(Fluid* fluid);
    void BringAllChildren();
    void ArrangeChildren();
    void ReturnToPool();

    void Read(engine::Fields& f) override;
    void Awake() override;
    void OnEnable() override;
};
