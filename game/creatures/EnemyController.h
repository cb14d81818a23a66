#pragma once
// The component that runs a creature's two machines (EnemyMind) in the world: it looks for the
// player inside its detection circle, moves the body by the wanted movement, turns the look with
// the facing, plays the action animations and, once the creature has died, leaves the death
// effect behind and removes the creature. Its body is Enemy, on the same object.
#include <string>
#include <vector>

#include "engine/Core.h"
#include "engine/render/Animator.h"
#include "game/GameTypes.h"
#include "game/creatures/EnemyMind.h"

class Enemy;
class Player;

class EnemyController : public engine::Component, public EnemyMind {
public:
    Enemy* enemy = nullptr;
    /// Layers searched for the player.
    int targetLayer = 0;
    /// The detected player, or null.
    engine::WeakRef<Player> target;
    engine::Rigidbody2D* rb = nullptr;
    engine::CapsuleCollider2D* col = nullptr;
    /// Spawned where the creature dies ("" for none).
    std::string dieEffect;
    /// Facing at start-up: the art's own way, left.
    engine::Vector2 directionInit{-1.0f, 0.0f};
    /// The first animator among the creature's children.
    engine::Animator* animator = nullptr;
    /// The animation last played ("" before any).
    std::string currentAnimationName;

    void SetDirection(engine::Vector2 v) { EnemyMind::SetDirection(v); }
    /// A push from the player's attack: stops and takes the impulse (not when it cannot move).
    void KnockBack(engine::Vector2 forceVec);
    /// Hurts and pushes the detected player, if it still has hit points (the list is not read).
    void AttackBehavior(const std::vector<engine::GameObject*>& castedTargets);
    void ComputeVelocity();
    /// Action lengths come from the time settings, not from the clips: 0 for every name.
    float GetAnimationTime(const std::string& name) const { return 0.0f; }
    /// Plays that animator state unless it is the one playing already.
    void ChangeAnimationState(const std::string& newAnimationName);
    /// Waits each frame until the player is inside the detection circle, then chases.
    engine::Routine E_WakeUp();

    void OnPlayStateChanged(PlayState newPlayState);

    void Read(engine::Fields& f) override;
    void Awake() override;
    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void OnDestroy() override;

protected:
    void PlayAnimation(const std::string& name) override { ChangeAnimationState(name); }
    void StopBody() override;
    void ResetBodyAndAnimator() override;
    void Remove() override;
    void TurnLook(float yDegrees) override;

private:
    /// The player inside the detection circle, or null.
    Player* LookForPlayer() const;
    engine::Vector2 BodyPosition() const;
    static engine::Vector2 ClearOfWalls(const engine::Rigidbody2D& body, engine::Vector2 from, engine::Vector2 to);
    bool subscribed_ = false;
};
