#pragma once
#include <functional>

#include "engine/Engine.h"

union SDL_Event;

namespace engine {

/// Feeds Input at the start of every frame. With a window it is the one place that polls SDL's
/// event queue: keys (the Android back button becomes Escape), mouse, fingers, text and
/// input-method composition, the window's close button (Engine::Quit(0)) and the application
/// going away and back (Engine::SetApplicationPaused): to the background, or its window
/// unfocused, minimised or hidden. Headless runs poll nothing; there the injected events are all
/// there is.
///
/// Install it before the interface module, so the interface sees this frame's pointers.
class InputModule : public EngineModule {
public:
    InputModule();
    ~InputModule() override;
    void BeginFrame() override;

    /// Other back-ends (the window: resize, fullscreen) see every SDL event before Input does.
    /// Returns an id for RemoveEventHook.
    static int AddEventHook(std::function<void(const SDL_Event&)> hook);
    static void RemoveEventHook(int id);

    /// The host covers the game or uncovers it (the page's "turn your phone" notice): one more
    /// reason to be away, taken at the start of the next frame.
    static void SetCoveredByHost(bool covered);
};

}  // namespace engine
