/*
 * Turns the object by speed times the fixed step: 20 degrees per second at a 0.02 second step adds
 * 0.4 degrees.
 */
#include "game/ui/RotateAnimation.h"

using namespace engine;

JISANG_COMPONENT(RotateAnimation);

void RotateAnimation::Read(Fields& f) { f.Get("rotateSpeed", rotateSpeed); }

void RotateAnimation::FixedUpdate() {
    Vector3 e = transform().localEulerAngles();
    e.z += rotateSpeed * Time::fixedDeltaTime;
    transform().SetLocalEulerAngles(e);
}
