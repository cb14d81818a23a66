/*
 * Runs two linked state machines for a creature: one chooses the wanted movement, the other works
 * through idle, move, attack, hurt and die. A frame calls ChaseWhenHurt, DecideBehaviour,
 * FollowMovement and StepAction in that order: the first two settle moveAIState and move,
 * FollowMovement turns move into a facing and an Idle or Move request, and StepAction advances the
 * action. StepBody reads move separately, at the physics step. Actions change through
 * ChangeEnemyState, which also clears move, so the two machines meet in that field.
 */
#include "game/creatures/EnemyMind.h"

#include <cmath>

#include "engine/core/Random.h"

using engine::Vector2;

namespace {
// Movement along its longer axis only, at unit length.
Vector2 OnDominantAxis(Vector2 v) {
    // A tie goes to the vertical axis. (3, -1) becomes (1, 0), while (2, 2) becomes (0, 1).
    const Vector2 axis = std::fabs(v.x) > std::fabs(v.y) ? Vector2{v.x, 0.0f} : Vector2{0.0f, v.y};
    return axis.normalized();
}
}  // namespace

float EnemyMind::RandomRange(float min, float max) { return engine::Random::Range(min, max); }
int EnemyMind::RandomRange(int min, int max) { return engine::Random::Range(min, max); }

void EnemyMind::SetDirection(Vector2 v) {
    _direction = v.normalized();
    // With x at zero neither branch runs, so a creature walking straight up or down, or standing,
    // keeps its last look.
    if (_direction.x < 0.0f)
        TurnLook(0.0f);
    else if (_direction.x > 0.0f)
        TurnLook(180.0f);
}

void EnemyMind::ChangeEnemyState(EnemyState s) {
    if (s == oldState) return;
    newState = s;
    // Must come before the switch, because it sets the attack, hurt and die progress to Idle and
    // would wipe the Prepare step chosen there.
    ResetAllMotion();
    switch (s) {
        case EnemyState::Idle: idleState = IdleState::Prepare; break;
        case EnemyState::Move: moveState = MoveState::Prepare; break;
        case EnemyState::Attack:
            if (attackEnabled) {
                attackState = AttackState::PrepareToAttack;
            } else {
                // A creature that cannot attack answers the request by standing still.
                newState = EnemyState::Idle;
                idleState = IdleState::Prepare;
            }
            break;
        case EnemyState::Hurt: hurtState = HurtState::PrepareToHurt; break;
        case EnemyState::Die: dieState = DieState::PrepareToDie; break;
    }
    // Takes newState rather than s, so a refused attack is remembered as Idle and a later Attack
    // request is not mistaken for a repeat.
    oldState = newState;
}

void EnemyMind::TryHurt() {
    if (oldState == EnemyState::Attack) return;
    if (oldState == EnemyState::Hurt) {
        // Only the timer restarts; hurtState stays, so the Hurt animation is not asked for again.
        animationTimer = 0.0f;  // hit again while hurt: the hurt lasts from this hit on
        return;
    }
    ChangeEnemyState(EnemyState::Hurt);
}

void EnemyMind::ResetAllMotion() {
    move = Vector2::zero();
    animationTimer = 0.0f;
    attackState = AttackState::Idle;
    hurtState = HurtState::Idle;
    dieState = DieState::Idle;
    ResetBodyAndAnimator();
}

void EnemyMind::Sighted() {
    // Relies on the enum order. A creature already chasing is left alone: this is called on each
    // frame with a hit, and restarting the clock each time would keep it from passing
    // followingDelay, so followVec would not be refreshed.
    if (moveAIState < MoveAIState::FollowTarget) {
        moveAIState = MoveAIState::FollowTarget;
        moveAIStateTimeElapsed = 0.0f;
    }
}

// Leaves the elapsed time as it is, unlike Sighted, so time already spent wandering counts towards
// the first chase refresh. If there is no target, DecideBehaviour drops the chase again in the
// same frame.
void EnemyMind::ChaseWhenHurt() {
    // A hurt creature turns on whoever hit it.
    if (oldState == EnemyState::Hurt && moveAIState < MoveAIState::FollowTarget) moveAIState = MoveAIState::FollowTarget;
}

void EnemyMind::DecideBehaviour(float dt, const Vector2* target, Vector2 self) {
    switch (moveAIState) {
        case MoveAIState::Idle:
            break;
        case MoveAIState::DecideRandomBehavior:
            move = Vector2::zero();
            followVec = Vector2::zero();
            moveAIStateTime = RandomRange(thinkingTimeMin, thinkingTimeMax);
            moveAIStateTimeElapsed = 0.0f;
            // The upper end is excluded, so this draws 2 to 6, TakeARest to MoveLeft. Renumbering
            // the enum means changing these bounds.
            moveAIState = static_cast<MoveAIState>(RandomRange(2, 7));
            break;
        case MoveAIState::TakeARest:
        case MoveAIState::MoveUp:
        case MoveAIState::MoveDown:
        case MoveAIState::MoveRight:
        case MoveAIState::MoveLeft:
            // Tested before dt is added. With 0.5 s drawn and frames of 0.2 s, the tests see 0,
            // 0.2 and 0.4 and walk on, then 0.6 ends the run.
            if (moveAIStateTime < moveAIStateTimeElapsed) {
                // The run is over; its movement lasts this one frame more.
                moveAIState = MoveAIState::DecideRandomBehavior;
            } else {
                switch (moveAIState) {
                    case MoveAIState::MoveUp: move = {0.0f, 1.0f}; break;
                    case MoveAIState::MoveDown: move = {0.0f, -1.0f}; break;
                    case MoveAIState::MoveRight: move = {1.0f, 0.0f}; break;
                    case MoveAIState::MoveLeft: move = {-1.0f, 0.0f}; break;
                    default: move = Vector2::zero(); break;
                }
            }
            moveAIStateTimeElapsed += dt;
            break;
        case MoveAIState::FollowTarget:
            if (!target) {
                moveAIState = MoveAIState::DecideRandomBehavior;
                break;
            }
            // The creature heads for where the player was at the last refresh.
            if (moveAIStateTimeElapsed > followingDelay) {
                // followVec is zero after a random decision, so a chase begun by Sighted stands
                // still until the first refresh. From (2, 0) to a player at (5, 1) it becomes (3,
                // 1), which limitMovement later cuts to (1, 0).
                followVec = *target - self;
                moveAIStateTimeElapsed = 0.0f;
            }
            move = followVec;
            moveAIStateTimeElapsed += dt;
            break;
        case MoveAIState::AttackingTarget:
            if (oldState == EnemyState::Idle) {
                ChangeEnemyState(EnemyState::Idle);
                moveAIState = MoveAIState::FollowTarget;
            }
            break;
    }
}

void EnemyMind::FollowMovement() {
    // A sleeping creature keeps its facing and its action untouched.
    if (!moveEnabled || moveAIState == MoveAIState::Idle) return;
    if (limitMovement) move = OnDominantAxis(move);
    SetDirection(move);
    const float length = _direction.magnitude();
    // Only Idle and Move give way to each other here; attack, hurt and die run on whatever the
    // movement. The change also zeroes move, so the frame that starts a walk yields no movement
    // until DecideBehaviour writes it again. The facing was taken before that, so it survives.
    if (length > 0.1f && oldState == EnemyState::Idle)
        ChangeEnemyState(EnemyState::Move);
    else if (length <= 0.1f && oldState == EnemyState::Move)
        ChangeEnemyState(EnemyState::Idle);
}

// Advances at most one sub-step per call, so an action entered here starts its animation on a
// later call. s multiplies the action lengths: a value of 2 doubles them.
void EnemyMind::StepAction(float dt, float s) {
    switch (newState) {
        case EnemyState::Idle:
            if (idleState == IdleState::Prepare) {
                StopBody();
                PlayAnimation("Idle");
                idleState = IdleState::Casting;
            } else if (idleState == IdleState::Casting) {
                idleState = IdleState::OnAction;
            }
            break;
        case EnemyState::Move:
            if (moveState == MoveState::Prepare) {
                StopBody();
                PlayAnimation("Move");
                moveState = MoveState::Casting;
            } else if (moveState == MoveState::Casting) {
                moveState = MoveState::OnAction;
            }
            break;
        case EnemyState::Attack:
            switch (attackState) {
                case AttackState::PrepareToAttack:
                    PlayAnimation("Attack");
                    attackState = AttackState::AttackCasting;
                    break;
                case AttackState::AttackCasting:
                    // The first half of the attack is casting, the second half attacking. The
                    // timer is tested before it grows, so even with attackTime 0 the first test (0
                    // > 0) fails and the whole attack takes five calls.
                    if (animationTimer > attackTime * s * 0.5f) attackState = AttackState::Attacking;
                    animationTimer += dt;
                    break;
                case AttackState::Attacking:
                    if (animationTimer > attackTime * s) attackState = AttackState::Attacked;
                    animationTimer += dt;
                    break;
                case AttackState::Attacked:
                    ChangeEnemyState(EnemyState::Idle);
                    break;
                case AttackState::Idle:
                    break;
            }
            break;
        case EnemyState::Hurt:
            if (hurtState == HurtState::PrepareToHurt) {
                // The body is not stopped here, so the impulse from a knock-back carries on
                // through the hurt; the Idle or Move entered afterwards stops it.
                PlayAnimation("Hurt");
                hurtState = HurtState::Hurting;
            } else if (hurtState == HurtState::Hurting) {
                // hurtTimeOffset is not scaled by s. With 0.3 and a hurtTime of 0, the hurt ends
                // on the first call that finds the timer above 0.3 s.
                if (animationTimer > hurtTimeOffset + hurtTime * s) ChangeEnemyState(EnemyState::Idle);
                animationTimer += dt;
            }
            break;
        case EnemyState::Die:
            switch (dieState) {
                case DieState::PrepareToDie:
                    PlayAnimation("Die");
                    StopBody();
                    move = Vector2::zero();
                    dieState = DieState::Dying;
                    break;
                case DieState::Dying:
                    // Dead is acted on by the next call, so Remove comes at least one frame after
                    // the timer runs out.
                    if (animationTimer > dieTime * s) dieState = DieState::Dead;
                    animationTimer += dt;
                    break;
                case DieState::Dead:
                    Remove();
                    break;
                case DieState::Idle:
                    break;
            }
            break;
    }
}

Vector2 EnemyMind::StepBody(Vector2 position, float moveSpeed, float fixedDt) {
    // Only computes; the caller places the body. With move (1, 0), speed 2 and a step of 0.02 s,
    // the result lies 0.04 to the right.
    targetVelocity = move * moveSpeed;
    return position + targetVelocity * fixedDt;
}

const char* ToString(EnemyMind::EnemyState state) {
    switch (state) {
        case EnemyMind::EnemyState::Idle: return "Idle";
        case EnemyMind::EnemyState::Move: return "Move";
        case EnemyMind::EnemyState::Attack: return "Attack";
        case EnemyMind::EnemyState::Hurt: return "Hurt";
        case EnemyMind::EnemyState::Die: return "Die";
    }
    // Reached only by a value outside the enumerators, such as one cast from an integer.
    return "?";
}

const char* ToString(EnemyMind::MoveAIState state) {
    switch (state) {
        case EnemyMind::MoveAIState::Idle: return "Idle";
        case EnemyMind::MoveAIState::DecideRandomBehavior: return "DecideRandomBehavior";
        case EnemyMind::MoveAIState::TakeARest: return "TakeARest";
        case EnemyMind::MoveAIState::MoveUp: return "MoveUp";
        case EnemyMind::MoveAIState::MoveDown: return "MoveDown";
        case EnemyMind::MoveAIState::MoveRight: return "MoveRight";
        case EnemyMind::MoveAIState::MoveLeft: return "MoveLeft";
        case EnemyMind::MoveAIState::FollowTarget: return "FollowTarget";
        case EnemyMind::MoveAIState::AttackingTarget: return "AttackingTarget";
    }
    return "?";
}
