#pragma once
// The short puff a creature leaves where it dies: it grows, turns and fades, then hides itself.
#include "engine/Core.h"
#include "engine/render/SpriteRenderer.h"

class EnemyDieEffect : public engine::Component {
public:
    /// The effect's sprite; the one on this object or below when not authored.
    engine::SpriteRenderer* sr = nullptr;
    /// Growth of the local scale per second, on each axis.
    float scaleUpSpeed = 1.0f;
    /// Turn about its own z axis, degrees per second.
    float rotateSpeed = 1.0f;
    /// Alpha lost per second.
    float fadeOutSpeed = 1.0f;
    /// Seconds before the effect hides itself.
    float lifeTime = 2.0f;
    float elapsedTime = 0.0f;

    void Read(engine::Fields& f) override;
    void Awake() override;
    void Update() override;
};
