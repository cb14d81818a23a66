#pragma once
// World objects that switch a status effect on or off by touch: a BuffGenerator switches its kind
// on while the player touches it (again once it has run out), a BuffRemover switches it off.
#include "engine/Core.h"
#include "game/GameTypes.h"

/// What generators and removers share: the kind and the one layer that sets them off.
class BuffToucher : public engine::Component {
public:
    BuffType buffType = BuffType::None;
    /// A mask of exactly one layer, normally the player's.
    int targetLayer = 0;

    void Read(engine::Fields& f) override;
    void OnTriggerStay2D(engine::Collider2D* other) override;
    void OnCollisionStay2D(const engine::Collision2D& collision) override;

protected:
    virtual void Touched() = 0;

private:
    void Touch(engine::GameObject* other);
};

class BuffGenerator : public BuffToucher {
protected:
    void Touched() override;
};

class BuffRemover : public BuffToucher {
protected:
    void Touched() override;
};
