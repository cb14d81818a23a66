#pragma once
// A panel that grows into place each time it is shown: from a little smaller to its authored
// scale over a moment, easing out. Counted in real time, since pop-ups that pause the game
// stop its clock.
#include "engine/Core.h"

class ScaleInAnimation : public engine::Component {
public:
    /// Seconds the growth takes.
    float duration = 0.15f;
    /// Scale it starts at, as a fraction of its authored scale.
    float fromScale = 0.85f;

    void Read(engine::Fields& f) override;
    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void OnDisable() override;

private:
    void ApplyScale(float fraction);
    engine::Vector3 authoredScale_{1.0f, 1.0f, 1.0f};
    float elapsed_ = 0.0f;
    bool running_ = false;
};
