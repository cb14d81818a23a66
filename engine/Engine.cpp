/*
 * Runs the game one frame at a time, with the loop's state in a single LoopState that L() hands
 * out. Frame() asks the pacer, if one is set, how many game frames to run and passes each to
 * OneFrame(), or calls HeldFrame() when the game holds still. OneFrame() sets the Time values
 * before it calls modules or the world. Calls within a frame go through Step(), which logs a
 * std::exception and lets the frame go on.
 */
#include "engine/Engine.h"

#include <algorithm>
#include <chrono>
#include <vector>

#include "engine/audio/AudioOutput.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/StaticReset.h"
#include "engine/core/Time.h"
#include "engine/physics/Physics2D.h"
#include "engine/scene/Routine.h"
#include "engine/scene/World.h"

namespace engine {
namespace {
// Modules and the pacer are plain pointers that are not owned here, so each must stay alive until
// removed or replaced.
struct LoopState {
    std::vector<EngineModule*> modules;
    double accumulator = 0.0;
    int lastFixedSteps = 0;
    bool quit = false;
    int exitStatus = 0;
    std::vector<std::pair<int, std::function<void()>>> garbageHooks;
    int nextHookId = 1;
    bool headless = true;
    Engine::FrameTimes last, current;
    FramePacer* pacer = nullptr;
};
using Clock = std::chrono::steady_clock;
double MsBetween(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double, std::milli>(b - a).count(); }
LoopState& L() {
    static LoopState s;
    return s;
}
// Modules belong to app/; a reset keeps them, the rest starts over.
const StaticReset resetLoop([] {
    // The module list, headless and nextHookId keep their values, so a hook id handed out before a
    // reset cannot remove a hook added after it.
    LoopState& s = L();
    s.accumulator = 0.0;
    s.lastFixedSteps = 0;
    s.quit = false;
    s.exitStatus = 0;
    s.garbageHooks.clear();
    s.last = s.current = Engine::FrameTimes{};
    s.pacer = nullptr;
});

// Wraps one phase or one module's call at a time, so a failure costs only that piece.
template <class F>
void Step(const char* what, F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        Log::Error(std::string(what) + ": " + e.what());
    }
}
}  // namespace

namespace {
// A frame in which the game holds still: devices are read and the screen drawn.
void HeldFrame(float realDelta) {
    // Frame count, scaled time and the fixed-step remainder stay untouched, so the next running
    // frame continues where the last one stopped.
    LoopState& s = L();
    Time::unscaledDeltaTime = std::max(0.0f, realDelta);
    Time::unscaledTime += Time::unscaledDeltaTime;
    Time::deltaTime = 0.0f;
    for (EngineModule* m : s.modules) Step("input", [m] { m->BeginFrame(); });
    for (EngineModule* m : s.modules) Step("render", [m] { m->Render(); });
    for (EngineModule* m : s.modules) Step("end of frame", [m] { m->EndFrame(); });
}
void OneFrame(float realDelta, bool draw);
}  // namespace

namespace Engine {
void Frame(float realDelta) {
    LoopState& s = L();
    FramePacer* pacer = s.pacer;
    if (!pacer) return OneFrame(realDelta, true);
    const int frames = pacer->FramesFor(realDelta);
    if (s.pacer != pacer) return OneFrame(realDelta, true);  // it gave the clock back
    if (frames <= 0) return HeldFrame(realDelta);
    // Each game frame gets its own length from NextDelta(), and the loop ends early once a frame
    // changes the pacer. With three frames and an unchanged pacer, only the third is drawn.
    for (int i = 0; i < frames && s.pacer == pacer; ++i) OneFrame(pacer->NextDelta(realDelta), i + 1 == frames || s.pacer != pacer);
}

void SetPacer(FramePacer* pacer) { L().pacer = pacer; }
double FixedStepRemainder() { return L().accumulator; }
void SetFixedStepRemainder(double seconds) { L().accumulator = seconds; }
FramePacer* Pacer() { return L().pacer; }
}  // namespace Engine

namespace {
void OneFrame(float realDelta, bool draw) {
    LoopState& s = L();
    const Clock::time_point frameStart = Clock::now();
    s.current = Engine::FrameTimes{};
    realDelta = std::max(0.0f, realDelta);
    ++Time::frameCount;
    Time::unscaledDeltaTime = realDelta;
    Time::unscaledTime += realDelta;
    const float clamped = std::min(realDelta, Time::maximumDeltaTime);
    Time::deltaTime = clamped * Time::timeScale;

    for (EngineModule* m : s.modules) Step("input", [m] { m->BeginFrame(); });

    Step("Start", [] { World::RunPendingStarts(); });

    // Fixed steps run on scaled time: a time scale of 0 runs none.
    s.accumulator += static_cast<double>(clamped) * Time::timeScale;
    s.lastFixedSteps = 0;
    const float frameDelta = Time::deltaTime;
    const double step = Time::fixedDeltaTime;
    // Whole steps are taken and the rest is carried over: with a step of 0.02 and 0.05
    // accumulated, two steps run and about 0.01 waits for the next frame. The 1e-9 lets a sum that
    // rounding left just short still count, and a step of zero or less runs none instead of
    // looping forever.
    while (step > 0.0 && s.accumulator + 1e-9 >= step) {
        s.accumulator -= step;
        ++s.lastFixedSteps;
        Time::inFixedTimeStep = true;
        Time::deltaTime = Time::fixedDeltaTime;
        Step("FixedUpdate", [] { World::CallFixedUpdate(); });
        const Clock::time_point physicsStart = Clock::now();
        Step("physics", [] { Physics2D::Simulate(Time::fixedDeltaTime); });
        s.current.physics += MsBetween(physicsStart, Clock::now());
        Time::inFixedTimeStep = false;
        Time::deltaTime = frameDelta;
    }
    // Game time moves with the frame, scaled; fixed steps are taken from the same scaled time.
    Time::time += static_cast<double>(frameDelta);

    Step("Start", [] { World::RunPendingStarts(); });
    Step("Update", [] { World::CallUpdate(); });
    Step("routines", [] { Routines::Step(); });
    Step("Invoke", [] { World::StepInvokes(); });
    Step("LateUpdate", [] { World::CallLateUpdate(); });
    const Clock::time_point renderStart = Clock::now();
    const double layoutBefore = s.current.uiLayout;
    if (draw)
        for (EngineModule* m : s.modules) Step("render", [m] { m->Render(); });
    // Layout done while drawing is already counted in uiLayout, so it is taken off here: 5 ms of
    // drawing with 2 ms of layout inside gives 3 ms.
    s.current.render = std::max(0.0, MsBetween(renderStart, Clock::now()) - (s.current.uiLayout - layoutBefore));
    Step("destroy", [] { World::ProcessDestroyed(); });
    Step("scene switch", [] { World::SwitchPendingScene(); });
    // The frame's work ends here: what the end of the frame does is mostly waiting for the
    // display (the window's pacing), which is not the game's cost.
    s.current.total = MsBetween(frameStart, Clock::now());
    s.last = s.current;
    // An undrawn frame skips EndFrame() too, so running several frames at once does not wait for
    // the display each time.
    if (draw)
        for (EngineModule* m : s.modules) Step("end of frame", [m] { m->EndFrame(); });
}
}  // namespace

namespace Engine {
int LastFixedSteps() { return L().lastFixedSteps; }
const FrameTimes& LastFrameTimes() { return L().last; }
void CountUiLayout(double ms) { L().current.uiLayout += ms; }

void AddModule(EngineModule* module) {
    auto& m = L().modules;
    if (std::find(m.begin(), m.end(), module) == m.end()) m.push_back(module);
}

void RemoveModule(EngineModule* module) { std::erase(L().modules, module); }

void Quit(int status) {
    L().quit = true;
    L().exitStatus = status;
}
bool QuitRequested() { return L().quit; }
int ExitStatus() { return L().exitStatus; }

void CollectGarbage() {
    for (EngineModule* m : L().modules) m->CollectGarbage();
    // Runs over a copy, so a hook may add or remove hooks; one removed meanwhile still runs this
    // time.
    const auto hooks = L().garbageHooks;
    for (const auto& [id, hook] : hooks) hook();
}

int AddGarbageHook(std::function<void()> hook) {
    const int id = L().nextHookId++;
    L().garbageHooks.emplace_back(id, std::move(hook));
    return id;
}

void RemoveGarbageHook(int id) {
    std::erase_if(L().garbageHooks, [id](const auto& h) { return h.first == id; });
}

void SetApplicationPaused(bool paused) {
    AudioOutput::SetSilenced(paused);
    Log::Info(paused ? "The application is away (hidden, minimised or in the background): sound off"
                     : "The application is back: sound on");
    World::SendApplicationPause(paused);
}

void ResetAll() {
    // Objects go first, while the state that the resets clear is still in place.
    World::Clear();
    StaticReset::ResetAll();
}

bool IsHeadless() { return L().headless; }
void SetHeadless(bool headless) { L().headless = headless; }
}  // namespace Engine

}  // namespace engine
