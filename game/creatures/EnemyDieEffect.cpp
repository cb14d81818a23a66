/*
 * Animates a sprite by elapsed time, then switches its object off rather than destroying it.
 */
#include "game/creatures/EnemyDieEffect.h"

using namespace engine;

JISANG_COMPONENT(EnemyDieEffect);

void EnemyDieEffect::Read(Fields& f) {
    f.GetRef("sr", sr);
    f.Get("scaleUpSpeed", scaleUpSpeed);
    f.Get("rotateSpeed", rotateSpeed);
    f.Get("fadeOutSpeed", fadeOutSpeed);
    f.Get("lifeTime", lifeTime);
}

void EnemyDieEffect::Awake() {
    if (!sr) sr = gameObject()->GetComponentInChildren<SpriteRenderer>();
}

void EnemyDieEffect::Update() {
    // The time is checked before this frame's share is added, so the effect hides on the first
    // update after the limit is passed.
    if (lifeTime < elapsedTime) {
        gameObject()->SetActive(false);
        return;
    }
    const float dt = Time::deltaTime;
    // At the default speed a full alpha is gone after 1 second, halfway through the default life.
    if (sr) sr->color.a -= fadeOutSpeed * dt;
    const Vector3 s = transform().localScale();
    transform().SetLocalScale({s.x + scaleUpSpeed * dt, s.y + scaleUpSpeed * dt, s.z + scaleUpSpeed * dt});
    const Vector3 e = transform().localEulerAngles();
    transform().SetLocalEulerAngles({e.x, e.y, e.z + rotateSpeed * dt});
    elapsedTime += dt;
}
