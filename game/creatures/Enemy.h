#pragma once
// A creature's body: its hit points and what a hit by the player's attack does, the one item it
// may drop when it dies, the damage and push it gives the player on contact and, for a digging
// creature, the damage it does to the diggable tiles it bumps into. Its HP bar shows for a few
// seconds after every change; a dead creature fades while its controller plays the death.
#include <string>
#include <vector>

#include "engine/Core.h"
#include "engine/render/SpriteRenderer.h"
#include "game/GameTypes.h"
#include "game/tiles/MapTile.h"

class EnemyController;
class EnemyUI;

class Enemy : public engine::Component {
public:
    /// An item template and its chance in percent, 0 to 100: the same record a diggable tile
    /// drops by.
    using DropItemInfo = MapTile_Destroyable::DropItemInfo;

    float hpMax = 10.0f;
    /// Damage dealt to the player on contact.
    float damage = 5.0f;
    /// Walking speed, world units per second.
    float moveSpeed = 1.0f;
    /// Impulse given to the player on contact.
    float knockBackForce = 3.0f;
    /// Seconds after a hit before the chase is armed again.
    float releaseTargetTime = 3.0f;
    engine::RoutineHandle releaseTargetRoutine;
    /// The creature damages the diggable tiles it collides with.
    bool isDigger = false;
    float diggingDamage = 1.0f;
    /// Seconds between two digs.
    float diggingDelay = 1.0f;
    engine::RoutineHandle digRoutine;
    bool isDead = false;
    EnemyUI* ui = nullptr;
    /// Seconds the HP bar stays up after a change.
    float hpBarShowTime = 2.0f;
    engine::RoutineHandle hpBarShowRoutine;
    engine::Transform* tr = nullptr;
    EnemyController* controller = nullptr;
    engine::CapsuleCollider2D* col = nullptr;
    engine::SpriteRenderer* spriteRenderer = nullptr;
    engine::Color originColor = engine::Color::white();
    /// Possible drops, in priority order: the first one whose draw succeeds drops, alone.
    std::vector<DropItemInfo> dropItems;

    float hp() const { return _hp; }
    /// Above 0 the creature lives (a loss asks for Hurt); at 0 it drops its item and dies.
    /// Every change shows the HP bar.
    void SetHp(float value);
    /// A hit by the player's attack: the damage number, the chase, the loss of hit points.
    void Hurt(float damage);
    /// Chases the player for good, and again releaseTargetTime after every hit.
    void FindTarget();
    void ShowHPBarForSeconds();
    /// The first entry whose draw from 0 to 100 is below its ratio is created here; at most one.
    void DropRandomItem();

    engine::Routine E_ReleaseTarget();
    engine::Routine E_ShowHPBarForSeconds();
    engine::Routine E_FadeOutWhenDead();
    engine::Routine E_WaitForDigDelay();

    void OnPlayStateChanged(PlayState newPlayState);

    void Read(engine::Fields& f) override;
    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;
    void OnTriggerStay2D(engine::Collider2D* other) override;
    void OnCollisionStay2D(const engine::Collision2D& collision) override;
    /// It hurts the player it touches, and a digger digs the tiles it runs into: nothing else.
    uint32_t StayLayers() const override;

    /// Where the audio work plays a creature's sound effects ("Creature_Death", "Creature_Dig");
    /// until it is set the creature's own audio source plays them.
    static inline void (*playSFX)(engine::GameObject* creature, const char* clipName) = nullptr;

private:
    void PlaySFX(const char* clipName);
    float _hp = 0.0f;
    int playerLayer_ = -1, mapTileLayer_ = -1;  // found when it wakes
    bool subscribed_ = false;
    /// Set while the play state switches the component on or off.
    bool resumingPlay_ = false;
};

/// The index of the item that drops, or -1: entries in order, each with its own draw from 0 to
/// 100 (both ends in); the first draw below its ratio wins and no later entry draws.
template <class Draw>
int PickDrop(const std::vector<Enemy::DropItemInfo>& items, Draw&& draw) {
    for (size_t i = 0; i < items.size(); ++i)
        if (draw() < items[i].dropRatio) return static_cast<int>(i);
    return -1;
}
