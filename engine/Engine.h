#pragma once
#include <functional>
#include <string>

namespace engine {

/// A back-end that takes part in every frame: window and input events, rendering, audio.
/// The game never sees these; app/ installs the ones a run needs.
class EngineModule {
public:
    virtual ~EngineModule() = default;
    /// Start of a frame: poll devices and deliver input.
    virtual void BeginFrame() {}
    /// After LateUpdate: draw the frame.
    virtual void Render() {}
    /// After the frame's destruction and scene switch.
    virtual void EndFrame() {}
    /// Free what can be freed (unused textures and the like).
    virtual void CollectGarbage() {}
};

/// Takes the frame loop's clock over (a recorded run being watched): how many frames of the game
/// a frame of the wall clock runs, and how long each of them lasts. With none set every Frame()
/// is one frame of its real length.
class FramePacer {
public:
    virtual ~FramePacer() = default;
    /// Frames of the game this wall-clock frame runs; 0 holds the game still (input is read and
    /// the screen drawn, nothing else moves).
    virtual int FramesFor(float realDelta) = 0;
    /// How long the next of those frames lasts.
    virtual float NextDelta(float realDelta) = 0;
};

/// The frame loop. One Frame():
///   modules' input -> pending Starts -> fixed steps (FixedUpdate, physics step, stay callbacks)
///   -> pending Starts -> Update -> routines and delayed calls -> LateUpdate -> modules' render
///   -> end-of-frame destruction -> pending scene switch -> modules' end of frame.
namespace Engine {
/// Runs one frame that lasted realDelta seconds of wall time.
void Frame(float realDelta);
/// How many fixed steps the last frame ran.
int LastFixedSteps();
/// Scaled seconds waiting for the next fixed step, carried from frame to frame; a recorded run
/// puts back where it stood so its fixed steps fall on the same frames.
double FixedStepRemainder();
void SetFixedStepRemainder(double seconds);
/// Hands the clock to a pacer (null gives it back). Of several frames run in one Frame() only
/// the last is drawn.
void SetPacer(FramePacer* pacer);
FramePacer* Pacer();

/// Where the last frame's wall time went, in milliseconds, up to the modules' end of frame (the
/// window's wait for the display is not in it): the physics steps, the interface's layout
/// (wherever it ran), the modules' drawing (the layout done while drawing left out), and the
/// rest, which is the game's own work (its hooks, routines, input, destruction, scene switch).
/// Set once the frame's work is done, so the end-of-frame modules read the frame's own figures.
struct FrameTimes {
    double total = 0.0, physics = 0.0, uiLayout = 0.0, render = 0.0;
    double game() const {
        const double rest = total - physics - uiLayout - render;
        return rest > 0.0 ? rest : 0.0;
    }
};
const FrameTimes& LastFrameTimes();
/// The interface's layout tells the frame how long it took.
void CountUiLayout(double ms);

void AddModule(EngineModule* module);
void RemoveModule(EngineModule* module);

/// Asks the loop to stop after this frame with an exit status.
void Quit(int status = 0);
bool QuitRequested();
int ExitStatus();

/// Frees what the engine can: unused textures, emptied pools, cached documents. Hooks let the
/// game's own caches join in.
void CollectGarbage();
int AddGarbageHook(std::function<void()> hook);
void RemoveGarbageHook(int id);

/// Tells every component that the application was paused or resumed (the phone's home key, a
/// hidden tab, a minimised or unfocused window), and silences the sound while it is away.
void SetApplicationPaused(bool paused);

/// Destroys every object and puts all process-wide state back to its start, so tests and
/// repeated headless runs start clean.
void ResetAll();

/// True when there is no window and no sound device.
bool IsHeadless();
void SetHeadless(bool headless);
}  // namespace Engine

}  // namespace engine
