#pragma once
// What a creature decides, apart from the component that looks at the world and moves the body:
// the behaviour machine (rest, walk one of four ways, follow the player) and the action machine
// (idle, move, attack, hurt, die) with their timings. It holds the machine's state and reads no
// scene object; what it wants done (play an animation, stop the body, remove the creature) it asks
// through the few virtual acts below, which EnemyController fills in. Tests drive it on its own.
#include <cstdint>
#include <string>

#include "engine/core/Math.h"

class EnemyMind {
public:
    enum class EnemyState : int32_t { Idle = 0,
                                      Move = 1,
                                      Attack = 2,
                                      Hurt = 3,
                                      Die = 4 };
    enum class IdleState : int32_t { Idle = 0,
                                     Prepare = 1,
                                     Casting = 2,
                                     OnAction = 3,
                                     Finish = 4 };
    enum class MoveState : int32_t { Idle = 0,
                                     Prepare = 1,
                                     Casting = 2,
                                     OnAction = 3,
                                     Finish = 4 };
    enum class AttackState : int32_t { Idle = 0,
                                       PrepareToAttack = 1,
                                       AttackCasting = 2,
                                       Attacking = 3,
                                       Attacked = 4 };
    enum class HurtState : int32_t { Idle = 0,
                                     PrepareToHurt = 1,
                                     Hurting = 2,
                                     Hurted = 3 };
    enum class DieState : int32_t { Idle = 0,
                                    PrepareToDie = 1,
                                    Dying = 2,
                                    Dead = 3 };
    /// The order matters: everything below FollowTarget is idling, deciding or wandering.
    enum class MoveAIState : int32_t {
        Idle = 0,
        DecideRandomBehavior = 1,
        TakeARest = 2,
        MoveUp = 3,
        MoveDown = 4,
        MoveRight = 5,
        MoveLeft = 6,
        FollowTarget = 7,
        AttackingTarget = 8,
    };

    /// Movement is cut to its longer axis at unit length.
    bool limitMovement = true;
    /// Whether the Attack action may be entered.
    bool attackEnabled = false;
    /// When false the creature is not moved and ignores knock-back.
    bool moveEnabled = true;
    /// Seconds the Hurt action lasts.
    float hurtTimeOffset = 0.3f;

    EnemyState newState = EnemyState::Idle;
    EnemyState oldState = EnemyState::Idle;
    IdleState idleState = IdleState::Idle;
    MoveState moveState = MoveState::Idle;
    AttackState attackState = AttackState::Idle;
    HurtState hurtState = HurtState::Idle;
    DieState dieState = DieState::Idle;

    /// True: wander from the start. False: sleep until the player comes into range.
    bool normalOn = true;
    MoveAIState moveAIState = MoveAIState::Idle;
    /// Range of the length of one random behaviour, seconds (both ends drawn).
    float thinkingTimeMin = 0.3f;
    float thinkingTimeMax = 3.0f;
    float moveAIStateTime = 0.0f;
    /// Time spent in the current behaviour; also the follow refresh clock.
    float moveAIStateTimeElapsed = 0.0f;
    /// Look for the player every frame (turned on for good once the creature is hit).
    bool autoFollowPlayer = false;
    /// Radius of the detection circle, world units.
    float autoFollowRange = 3.0f;
    /// Seconds between refreshes of the chase vector.
    float followingDelay = 1.0f;
    /// The last vector from the creature to the player.
    engine::Vector2 followVec;
    /// Wanted movement, and the speed times it.
    engine::Vector2 move;
    engine::Vector2 targetVelocity;
    /// Time spent in the current action, counted up.
    float animationTimer = 0.0f;
    /// Action lengths; all 0 at start-up, so the actions pass in a few frames.
    float attackTime = 0.0f, hurtTime = 0.0f, dieTime = 0.0f;

    virtual ~EnemyMind() = default;

    /// The facing: unit length or zero.
    engine::Vector2 direction() const { return _direction; }
    /// Sets the facing (normalised) and turns the look: left for x < 0, right for x > 0.
    void SetDirection(engine::Vector2 v);

    /// Requests an action state; a refused attack ends in Idle. Asking for the current state
    /// changes nothing.
    void ChangeEnemyState(EnemyState stateToChange);
    /// Not while attacking; restarts the hurt timing when already hurt; else requests Hurt.
    void TryHurt();
    void TryDie() { ChangeEnemyState(EnemyState::Die); }
    bool IsHurtPossible() const { return oldState != EnemyState::Attack; }
    /// Stops the wanted movement and the action timing, rewinds the attack, hurt and die
    /// progress and asks for the body and the animator to be set back (ResetBodyAndAnimator).
    void ResetAllMotion();

    /// What the detection circle found this frame (autoFollowPlayer): a hit wakes a wandering
    /// creature into the chase and restarts its refresh clock.
    void Sighted();
    /// Behaviour step 1: a hurt creature that idles or wanders turns to the chase.
    void ChaseWhenHurt();
    /// Behaviour step 3: the current behaviour decides `move`. `target` is where the detected
    /// player stands (null: no target), `self` where the creature stands, `dt` the frame time.
    void DecideBehaviour(float dt, const engine::Vector2* target, engine::Vector2 self);
    /// Frame step 2: movement cut to its axis, the facing, and Idle/Move by whether it moves.
    void FollowMovement();
    /// Frame step 3: the current action's progress; `animatorSpeed` scales the action lengths.
    void StepAction(float dt, float animatorSpeed);
    /// Physics step: targetVelocity = speed times move; returns the position after `fixedDt`.
    engine::Vector2 StepBody(engine::Vector2 position, float moveSpeed, float fixedDt);

protected:
    // The acts the mind asks of the creature's body and looks.
    virtual void PlayAnimation(const std::string& name) {}
    virtual void StopBody() {}
    virtual void ResetBodyAndAnimator() {}
    /// The die action reached Dead: the death effect and the creature's removal.
    virtual void Remove() {}
    /// The facing turned: 0 for left (the art's own way), 180 for right.
    virtual void TurnLook(float yDegrees) {}
    /// A uniform float from min to max, both ends in; and an int from min to max, max out.
    virtual float RandomRange(float min, float max);
    virtual int RandomRange(int min, int max);

    engine::Vector2 _direction;
};

const char* ToString(EnemyMind::EnemyState state);
const char* ToString(EnemyMind::MoveAIState state);
