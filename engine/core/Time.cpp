/*
 * Holds the game clock's static fields and puts them back to their start values on a static reset.
 * Reset repeats the initializers above it, so a start value changed in one place must change in
 * the other too.
 */
#include "engine/core/Time.h"

#include "engine/core/StaticReset.h"

namespace engine {

float Time::deltaTime = 0.0f;
float Time::unscaledDeltaTime = 0.0f;
float Time::fixedDeltaTime = kDefaultFixedDeltaTime;
float Time::timeScale = 1.0f;
double Time::time = 0.0;
double Time::unscaledTime = 0.0;
int64_t Time::frameCount = 0;
float Time::maximumDeltaTime = kDefaultMaximumDeltaTime;
bool Time::inFixedTimeStep = false;

void Time::Reset() {
    deltaTime = 0.0f;
    unscaledDeltaTime = 0.0f;
    fixedDeltaTime = kDefaultFixedDeltaTime;
    timeScale = 1.0f;
    time = 0.0;
    unscaledTime = 0.0;
    frameCount = 0;
    maximumDeltaTime = kDefaultMaximumDeltaTime;
    inFixedTimeStep = false;
}

namespace {
const StaticReset resetTime([] { Time::Reset(); });
}

}  // namespace engine
