#pragma once
// The small HP bar above a creature, on a world canvas that follows it.
#include "engine/Core.h"

namespace engine {
class Slider;
}

class EnemyUI : public engine::Component {
public:
    /// A slider from 0 to 1; the one on this object when not authored.
    engine::Slider* hpBar = nullptr;

    void SetHPBar(float value);

    void Read(engine::Fields& f) override;
    void Awake() override;
};
