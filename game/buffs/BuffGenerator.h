#pragma once
// World objects that switch a status effect on or off by touch: a BuffGenerator switches its kind
// on while the player touches it (again once it has run out), a BuffRemover switches it off.
#include "engine/Core.h"
#include "game/GameTypes.h"

/// A world object set off, once per physics step, while something on the one layer of its mask
/// touches it (also the blocks that act on the chapters' gauges).
class LayerToucher : public engine::Component {
public:
    /// A mask of exactly one layer, normally the player's.
    int targetLayer = 0;

    void OnTriggerStay2D(engine::Collider2D* other) override;
    void OnCollisionStay2D(const engine::Collision2D& collision) override;
    uint32_t StayLayers() const override { return static_cast<uint32_t>(targetLayer); }

protected:
    virtual void Touched() = 0;
    void ReadTargetLayer(engine::Fields& f);

private:
    void Touch(engine::GameObject* other);
};

/// What generators and removers share: the kind they switch.
class BuffToucher : public LayerToucher {
public:
    BuffType buffType = BuffType::None;

    void Read(engine::Fields& f) override;
};

class BuffGenerator : public BuffToucher {
protected:
    void Touched() override;
};

class BuffRemover : public BuffToucher {
protected:
    void Touched() override;
};
