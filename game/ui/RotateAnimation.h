#pragma once
// Spins its object steadily about the depth axis: loading spinners and the like.
#include "engine/Core.h"

class RotateAnimation : public engine::Component {
public:
    /// Degrees per second.
    float rotateSpeed = 20.0f;

    void Read(engine::Fields& f) override;
    void FixedUpdate() override;
};
