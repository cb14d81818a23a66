#pragma once
#include "engine/Core.h"

/// A short-lived effect (break debris, dust): its object goes after `lifetime` seconds.
class EffectLifetime : public engine::Component {
public:
    float lifetime = 0.5f;
    void Read(engine::Fields& f) override { f.Get("lifetime", lifetime); }
    void Start() override { engine::Destroy(gameObject(), lifetime); }
};
