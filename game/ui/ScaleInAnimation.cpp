/*
 * Grows an object by scaling the size read once in Awake: OnEnable restarts the growth, Update
 * advances it and OnDisable restores full size.
 */
#include "game/ui/ScaleInAnimation.h"

#include <algorithm>

using namespace engine;

JISANG_COMPONENT(ScaleInAnimation);

void ScaleInAnimation::Read(Fields& f) {
    f.Get("duration", duration);
    f.Get("fromScale", fromScale);
}

void ScaleInAnimation::Awake() { authoredScale_ = transform().localScale(); }

void ScaleInAnimation::OnEnable() {
    elapsed_ = 0.0f;
    // A duration of zero or below shows full scale at once and keeps Update from dividing by it.
    running_ = duration > 0.0f;
    ApplyScale(running_ ? fromScale : 1.0f);
}

void ScaleInAnimation::Update() {
    if (!running_) return;
    elapsed_ += Time::unscaledDeltaTime;
    const float t = std::min(elapsed_ / duration, 1.0f);
    const float eased = 1.0f - (1.0f - t) * (1.0f - t);  // fast at first, settling gently
    // Half-way through, t = 0.5 eases to 0.75, so from 0.85 the fraction is 0.9625.
    ApplyScale(fromScale + (1.0f - fromScale) * eased);
    if (t >= 1.0f) running_ = false;
}

void ScaleInAnimation::OnDisable() {
    // Hidden mid-growth, it is whole again when shown next.
    running_ = false;
    ApplyScale(1.0f);
}

void ScaleInAnimation::ApplyScale(float fraction) {
    transform().SetLocalScale(authoredScale_ * fraction);
}
