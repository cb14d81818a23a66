#pragma once
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/core/Time.h"
#include "engine/render/DrawList.h"

struct SDL_Window;
struct SDL_Renderer;
union SDL_Event;

namespace engine {

namespace render {
class GpuBackend;
class StaticLayer;
}  // namespace render

/// The window and the drawing of every frame. With a window it opens a resizable portrait
/// window (540 x 960 by default) into which the 1080 x 1920 canvas is scaled and letterboxed,
/// toggles fullscreen on F11, draws each frame (through the GPU when SDL offers an accelerated
/// renderer, else on the CPU) and paces frames to the display. Headless it opens nothing and
/// draws nothing; Screenshot renders a frame off screen when one is asked for.
///
/// The environment variable JISANG_RENDERER=software|gpu overrides the choice of back-end.
class RenderModule : public EngineModule {
public:
    enum class Backend { Auto,
                         Software,
                         Gpu };
    struct Options {
        bool headless = false;
        int width = 540;  ///< window size in pixels
        int height = 960;
        bool fullscreen = false;
        /// Shrink the window (same shape) when the desktop is too small for it.
        bool fitToDisplay = true;
        /// Draw at the display's own pixels where they are denser than the window's units
        /// (phones, the browser): the window keeps its size, its frames get sharper.
        bool highDpi = false;
        Backend backend = Backend::Auto;
        bool vsync = true;  ///< wait for the display when the GPU back-end can
        bool pace = true;   ///< without vsync, sleep to the display's rate (off for benches)
        /// Drain SDL's event queue here; for programs without the input module (benches).
        bool pollEvents = false;
        /// Headless: draw every frame into memory anyway (benches); normally only screenshots draw.
        bool drawHeadlessFrames = false;
        std::string title = "지상을 보고싶어";
    };

    explicit RenderModule(Options options);
    ~RenderModule() override;
    RenderModule(const RenderModule&) = delete;
    RenderModule& operator=(const RenderModule&) = delete;

    /// Opens the window (with a window) or sets the off-screen size (headless). On failure
    /// returns false and sets error to a message saying what is missing.
    bool Open(std::string& error);

    void BeginFrame() override;
    void Render() override;
    void EndFrame() override;
    void CollectGarbage() override;

    void SetFullscreen(bool fullscreen);
    bool fullscreen() const { return fullscreen_; }
    /// "gpu (opengl)", "software" or "headless".
    std::string backendName() const;
    bool isOpen() const { return window_ != nullptr || options_.headless; }
    SDL_Window* window() const { return window_; }
    /// Frames drawn to the window so far.
    int64_t framesDrawn() const { return framesDrawn_; }

    /// Where the last drawn frame's time went, in milliseconds of wall time: building the draw
    /// list (the world's sprites and the overlay passes, the interface's drawing included),
    /// rasterising it (the CPU back-end; the GPU back-end's submission) and presenting it.
    struct Timings {
        double build = 0.0, raster = 0.0, present = 0.0;
        double total() const { return build + raster + present; }
    };
    const Timings& lastTimings() const { return timings_; }

    /// The module app/ installed, or null.
    static RenderModule* Current();

private:
    static int EventWatch(void* self, SDL_Event* event);
    void SyncSize();
    void DrawSoftware();

    Options options_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<render::GpuBackend> gpu_;
    std::unique_ptr<render::StaticLayer> layer_;  // the CPU back-end's tiles of the map's ground
    bool vsync_ = false;
    bool fullscreen_ = false;
    bool toggleFullscreen_ = false;
    // Fullscreen made by hand (a borderless window over the display) where no window manager
    // is there to carry out the system's own, and the window it replaced.
    bool handMadeFullscreen_ = false;
    int windowedX_ = 0, windowedY_ = 0, windowedW_ = 0, windowedH_ = 0;
    bool SetHandMadeFullscreen(bool on);
    bool videoStarted_ = false;
    bool surfaceWarned_ = false;
    int rasterThreads_ = 1;
    double frameSeconds_ = Time::kFrameOf60Hz;
    std::chrono::steady_clock::time_point nextFrame_;
    render::DrawList list_;
    std::vector<uint32_t> scratch_;
    int64_t framesDrawn_ = 0;
    Timings timings_;
};

}  // namespace engine
