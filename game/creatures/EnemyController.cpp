#include "game/creatures/EnemyController.h"

#include <cmath>

#include "game/common/AuthoredFields.h"
#include "game/common/PlayStateManager.h"
#include "game/creatures/Enemy.h"
#include "game/player/Player.h"
#include "game/player/PlayerStateMachine.h"

using namespace engine;

JISANG_COMPONENT(EnemyController);

void EnemyController::Read(Fields& f) {
    f.Get("limitMovement", limitMovement);
    f.Get("attackEnabled", attackEnabled);
    f.Get("moveEnabled", moveEnabled);
    f.Get("hurtTimeOffset", hurtTimeOffset);
    f.Get("normalOn", normalOn);
    f.Get("thinkingTimeMin", thinkingTimeMin);
    f.Get("thinkingTimeMax", thinkingTimeMax);
    f.Get("autoFollowPlayer", autoFollowPlayer);
    f.Get("autoFollowRange", autoFollowRange);
    f.Get("followingDelay", followingDelay);
    ReadLayerMask(f, "targetLayer", targetLayer);
    f.GetTemplate("dieEffect", dieEffect);
    f.Get("directionInit", directionInit);
}

void EnemyController::Awake() {
    enemy = gameObject()->GetComponent<Enemy>();
    rb = gameObject()->GetComponent<Rigidbody2D>();
    col = gameObject()->GetComponent<CapsuleCollider2D>();
    animator = gameObject()->GetComponentInChildren<Animator>();
    SetDirection(directionInit);
    attackTime = hurtTime = dieTime = 0.0f;
    PlayStateManager::instance().OnPlayStateChanged.Add(
        PlayStateChangeHandler::Bind(this, &EnemyController::OnPlayStateChanged));
    subscribed_ = true;
}

void EnemyController::Start() {
    if (normalOn)
        moveAIState = MoveAIState::DecideRandomBehavior;
    else
        StartCoroutine(E_WakeUp());
}

void EnemyController::OnDestroy() {
    if (subscribed_)
        PlayStateManager::instance().OnPlayStateChanged.Remove(
            PlayStateChangeHandler::Bind(this, &EnemyController::OnPlayStateChanged));
}

void EnemyController::OnPlayStateChanged(PlayState newPlayState) { SetEnabled(newPlayState == PlayState::Play); }

Vector2 EnemyController::BodyPosition() const {
    if (rb) return rb->position();
    const Vector3 p = transform().position();
    return {p.x, p.y};
}

Player* EnemyController::LookForPlayer() const {
    Collider2D* hit = Physics2D::OverlapCircle(BodyPosition(), autoFollowRange, targetLayer);
    return hit ? hit->gameObject()->GetComponent<Player>() : nullptr;
}

Routine EnemyController::E_WakeUp() {
    while (true) {
        if (LookForPlayer()) {
            Log::Info("AI on");
            moveAIState = MoveAIState::FollowTarget;
            co_return;
        }
        co_await NextFrame{};
    }
}

void EnemyController::Update() {
    const float dt = Time::deltaTime;
    // The behaviour: hurt forces the chase, the circle is searched, then the behaviour decides.
    ChaseWhenHurt();
    if (autoFollowPlayer) {
        Collider2D* hit = Physics2D::OverlapCircle(BodyPosition(), autoFollowRange, targetLayer);
        if (hit) {
            Sighted();
            target = hit->gameObject()->GetComponent<Player>();
        } else {
            target = nullptr;
        }
    }
    Player* p = target.get();
    Vector2 targetAt;
    if (p) {
        const Vector3 tp = p->transform().position();
        targetAt = {tp.x, tp.y};
    }
    const Vector3 self = transform().position();
    DecideBehaviour(dt, p ? &targetAt : nullptr, {self.x, self.y});

    FollowMovement();
    StepAction(dt, animator ? animator->speed : 1.0f);
}

void EnemyController::FixedUpdate() {
    if (!moveEnabled || !rb || !enemy) return;
    // The position is written directly; a knock-back's velocity acts on top of it.
    const Vector2 from = rb->position();
    const Vector2 to = StepBody(from, enemy->moveSpeed, Time::fixedDeltaTime);
    if (to == from) return;
    rb->SetPosition(ClearOfWalls(*rb, from, to));
}

// A creature walking into a wall stops against it instead of being written into it: Box2D would
// push it out again within the step, but only by sub-stepping it through its impact solver,
// which walks every contact of the world for each sub-step (and a creature pressing on a wall
// does that every step). Along a wall it slides. One that already stands in something it
// collides with may move inside that, but not into anything else.
Vector2 EnemyController::ClearOfWalls(const Rigidbody2D& body, Vector2 from, Vector2 to) {
    if (!body.WouldSinkIntoStatic(to)) return to;
    if (to.x != from.x && to.y != from.y) {
        const Vector2 alongX{to.x, from.y}, alongY{from.x, to.y};
        const bool xFirst = std::fabs(to.x - from.x) >= std::fabs(to.y - from.y);
        for (const Vector2& slide : {xFirst ? alongX : alongY, xFirst ? alongY : alongX})
            if (!body.WouldSinkIntoStatic(slide)) return slide;
    }
    // As far as it goes: halve the step until it fits (to a sixteenth of a step).
    float clear = 0.0f, sinks = 1.0f;
    for (int i = 0; i < 4; ++i) {
        const float mid = 0.5f * (clear + sinks);
        if (body.WouldSinkIntoStatic(from + (to - from) * mid))
            sinks = mid;
        else
            clear = mid;
    }
    return from + (to - from) * clear;
}

void EnemyController::KnockBack(Vector2 forceVec) {
    if (!moveEnabled) return;
    move = Vector2::zero();
    if (!rb) return;
    rb->SetVelocity(Vector2::zero());
    rb->AddForce(forceVec, ForceMode2D::Impulse);
}

void EnemyController::AttackBehavior(const std::vector<GameObject*>&) {
    Player* p = target.get();
    if (!p || !enemy || p->hp() <= 0.0f) return;
    if (auto* m = p->gameObject()->GetComponent<PlayerStateMachineManager>())
        m->KnockBack(AxisPush(direction(), enemy->knockBackForce));
    p->Hurt(enemy->damage);
}

void EnemyController::ComputeVelocity() { targetVelocity = move * (enemy ? enemy->moveSpeed : 0.0f); }

void EnemyController::ChangeAnimationState(const std::string& newAnimationName) {
    if (newAnimationName == currentAnimationName) return;
    if (animator) animator->Play(newAnimationName);
    currentAnimationName = newAnimationName;
}

void EnemyController::StopBody() {
    if (rb) rb->SetVelocity(Vector2::zero());
}

void EnemyController::ResetBodyAndAnimator() {
    if (rb && rb->isKinematic()) rb->SetIsKinematic(false);
    if (animator && animator->speed < 1.0f) animator->speed = 1.0f;
}

void EnemyController::Remove() {
    const Vector2 at = BodyPosition();
    if (!dieEffect.empty()) Instantiate(dieEffect, Vector3{at.x, at.y, 0.0f}, Vector3{});
    Destroy(gameObject());
}

void EnemyController::TurnLook(float yDegrees) { transform().SetLocalEulerAngles({0.0f, yDegrees, 0.0f}); }
