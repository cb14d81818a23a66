#pragma once
#include <cstdint>

namespace engine {

/// The game clock. The frame loop advances it; game code only reads it (and sets timeScale).
struct Time {
    /// Seconds per physics step unless a game sets another.
    static constexpr float kDefaultFixedDeltaTime = 0.02f;
    /// One frame of a 60 Hz display: the frame of headless runs, tools and tests.
    static constexpr float kFrameOf60Hz = 1.0f / 60.0f;
    /// The longest frame counted by default (real seconds), see maximumDeltaTime.
    static constexpr float kDefaultMaximumDeltaTime = 1.0f / 3.0f;

    /// Scaled seconds of this frame (fixedDeltaTime inside a fixed step).
    static float deltaTime;
    /// Real seconds of this frame, unaffected by timeScale.
    static float unscaledDeltaTime;
    /// Seconds per physics step.
    static float fixedDeltaTime;
    /// Multiplier of game time; 0 stops fixed steps and scaled waits.
    static float timeScale;
    /// Scaled seconds since start-up.
    static double time;
    /// Real seconds since start-up.
    static double unscaledTime;
    /// Frames since start-up (the first frame is 1 while it runs).
    static int64_t frameCount;
    /// A frame longer than this (real seconds) is treated as this long, so a stall does not
    /// run a burst of fixed steps.
    static float maximumDeltaTime;
    /// True while the engine runs fixed steps.
    static bool inFixedTimeStep;

    static void Reset();
};

}  // namespace engine
