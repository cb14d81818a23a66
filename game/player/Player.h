#pragma once
// The player's body as the rest of the game sees it: hit points, and the one door through which
// every source of damage comes in. The player's states, invincibility, pick-ups and respawn are
// built on top of this.
#include "engine/Core.h"

class Player : public engine::Component {
public:
    /// The live player, or null.
    static Player* instance;

    /// True while hits are ignored.
    bool invincible = false;
    float hpMax = 100.0f;

    float hp() const { return _hp; }
    /// Sets the hit points, held between 0 and hpMax.
    void SetHp(float value);
    /// Deals damage unless invincible.
    void Hurt(float damage);

    void Read(engine::Fields& f) override;
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    float _hp = 0.0f;
};
