#pragma once
// The tiles of a stage map. Every cell holds a tile; a tile clears any other tile standing in its
// cell when it is switched on and can look up its four neighbours. Diggable ground has hit
// points, cracks, shakes when hit, may switch a status effect and drops an item when it breaks.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Core.h"
#include "engine/render/SpriteRenderer.h"
#include "game/GameTypes.h"
#include "game/buffs/StatusGauges.h"

enum class MapTileType : int32_t { Boundary = 0,
                                   Basic = 1,
                                   NaturalDisaster = 2,
                                   Obstacle = 3,
                                   Event = 4,
                                   Start = 5,
                                   End = 6 };

class MapTile : public engine::Component {
public:
    MapTileType type = MapTileType::Basic;
    /// Layers searched for other tiles (cell clearing, neighbours).
    int layer = 0;
    engine::WeakRef<MapTile> up, down, left, right;
    /// The tile's own box collider.
    engine::BoxCollider2D* col = nullptr;

    /// Finds the four neighbours: a tile one collider height above and below, one width left
    /// and right.
    virtual void RefreshNear();
    virtual void NodeInteractionEvent();
    void Awake() override;
    /// Deactivates and returns to the pool every other tile standing in this cell.
    void OnEnable() override;

    /// Hands the tile back to the pool without deactivating it.
    void ReturnToPool();
    /// Deactivates the tile, hands it back and tells the neighbours to look again.
    void ReturnToPoolInteraction();
    bool TryRemoveUp();
    bool TryRemoveDown();
    bool TryRemoveLeft();
    bool TryRemoveRight();

    void Read(engine::Fields& f) override;

protected:
    void ReadTile(engine::Fields& f);
};

class MapTile_Destroyable : public MapTile {
public:
    /// One candidate drop: an item template and its chance in percent.
    struct DropItemInfo {
        std::string itemPrefab;
        float dropRatio = 0.0f;
        void Read(engine::Fields& f);
    };
    /// A status effect switched on (active) or off by a hit.
    struct BuffInfo {
        BuffType type = BuffType::None;
        bool active = false;
        void Read(engine::Fields& f);
    };

    float hpMax = 1.0f;
    /// The crack overlay shown now (a child of the tile), or none.
    engine::WeakRef<engine::GameObject> crackEffect;
    /// Made at the tile whenever its hit points are set to a positive value; "" for none.
    std::string hurtEffect;
    /// Made at the tile when it breaks; "" for none.
    std::string destroyEffect;
    /// Candidate drops in priority order: the first whose draw succeeds drops, alone.
    std::vector<DropItemInfo> dropItems;
    BuffInfo buffInfoWhenHurt;
    BuffInfo buffInfoWhenDestroy;
    /// A gauge that falls by `amount` when the tile breaks (the debris pile's cursed blocks
    /// cost mentality); amount 0 for none.
    struct GaugeLoss {
        GaugeKind gauge = GaugeKind::Mentality;
        float amount = 0.0f;
        void Read(engine::Fields& f);
    };
    GaugeLoss gaugeLossWhenDestroy;
    engine::SpriteRenderer* spriteRenderer = nullptr;
    engine::RoutineHandle shakeRoutine;

    float hp() const { return _hp; }
    /// Stores the value, then shakes, cracks by the remaining share, and breaks at 0 or below.
    void SetHp(float value);
    /// A hit by the player's digging: switches the hit's status effect, then lowers hp.
    void Hurt(float damage);
    /// Walks the drop list in order; the first entry whose draw is below its ratio drops.
    void DropRandomItem();
    engine::Routine E_Shake();

    void Awake() override;
    /// Clears the cell, then restores full hit points.
    void OnEnable() override;
    void Read(engine::Fields& f) override;

private:
    void ShowCrack(const char* name);
    float _hp = 0.0f;
};

/// The start tile: destroys whatever of its target layers stands in its cell.
class MapTile_Start : public MapTile {
public:
    int playerLayer = 0;
    int destroyTargetLayer = 0;
    void OnEnable() override;
    void Read(engine::Fields& f) override;
};

/// The exit tile: clears its cell like the start, and finishes the stage when the player stands
/// in it no more than 0.2 below its centre.
class MapTile_End : public MapTile {
public:
    int playerLayer = 0;
    int destroyTargetLayer = 0;
    void OnEnable() override;
    void OnTriggerStay2D(engine::Collider2D* other) override;
    uint32_t StayLayers() const override { return static_cast<uint32_t>(playerLayer); }
    void Read(engine::Fields& f) override;
};

/// Destroys (does not pool) every object on mask standing in the cell at position, except self.
void DestroyCellOccupants(engine::GameObject* self, int mask);

/// The effect templates tiles show (crack overlays and others), found by name.
class MapTileEffectAssets : public engine::Component {
public:
    std::vector<std::string> effects;

    /// The registered registry; loads "Assets/MapTileEffectAssets" when none is live.
    static MapTileEffectAssets* instance();
    /// The first effect template with this name, or "" when there is none.
    static std::string GetEffectPrefab(const std::string& name);

    void Read(engine::Fields& f) override;
    void Awake() override;
    void OnDestroy() override;
};

/// Marks obstacle templates.
class Obstacle : public engine::Component {
public:
    /// Hands the obstacle's object back to the pool.
    void ReturnToPool();
};
