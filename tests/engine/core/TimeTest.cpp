// The frame clock: fixed steps follow scaled time, and a stalled frame cannot flood them.
#include "support/EngineFixture.h"

using namespace engine;

namespace {
struct StepCounter : Component {
    int steps = 0;
    float seenDelta = 0;
    void FixedUpdate() override {
        ++steps;
        seenDelta = Time::deltaTime;
    }
};
}  // namespace

class TimeTest : public EngineTest {};

TEST_F(TimeTest, FixedStepsFollowFrameTimeAndTimeScale) {
    struct Case {
        float frame;
        float scale;
        int frames;
        int expectedSteps;
    };
    const Case cases[] = {
        {1.0f / 60.0f, 1.0f, 60, 50},  // 1 s of 0.02 s steps
        {1.0f / 30.0f, 1.0f, 30, 50},
        {0.02f, 1.0f, 10, 10},
        {1.0f / 60.0f, 0.5f, 60, 25},
        {1.0f / 60.0f, 2.0f, 60, 100},
        {1.0f / 60.0f, 0.0f, 60, 0},  // paused: no fixed steps at all
        {1.0f, 1.0f, 1, 16},          // a 1 s stall counts as a third of a second
    };
    for (const Case& c : cases) {
        Engine::ResetAll();
        auto* counter = CreateGameObject("Counter")->AddComponent<StepCounter>();
        Time::timeScale = c.scale;
        Frames(c.frames, c.frame);
        EXPECT_EQ(counter->steps, c.expectedSteps) << "frame " << c.frame << " scale " << c.scale;
        if (counter->steps > 0) {
            EXPECT_FLOAT_EQ(counter->seenDelta, Time::kDefaultFixedDeltaTime);
        }
    }
}

TEST_F(TimeTest, ScaledAndUnscaledClocks) {
    Time::timeScale = 0.5f;
    Frames(60);
    EXPECT_NEAR(Time::time, 0.5, 1e-4);
    EXPECT_NEAR(Time::unscaledTime, 1.0, 1e-4);
    EXPECT_EQ(Time::frameCount, 60);
    EXPECT_NEAR(Time::deltaTime, 0.5f / 60.0f, 1e-6);
    EXPECT_NEAR(Time::unscaledDeltaTime, 1.0f / 60.0f, 1e-6);
}
