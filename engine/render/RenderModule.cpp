#include "engine/render/RenderModule.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <thread>

#include "engine/core/Log.h"
#include "engine/render/GpuBackend.h"
#include "engine/render/SceneRenderer.h"
#include "engine/render/Screen.h"
#include "engine/render/SoftwareRasterizer.h"
#include "engine/render/StaticLayer.h"
#include "engine/render/TextureStore.h"

namespace engine {
namespace {
// The module constructed last; the destructor clears it only if it still points to that module.
RenderModule* current = nullptr;

using Clock = std::chrono::steady_clock;
double MsSince(Clock::time_point& t) {
    const Clock::time_point now = Clock::now();
    const double ms = std::chrono::duration<double, std::milli>(now - t).count();
    t = now;
    return ms;
}

// Events nobody reads pile up when a program runs without the input module.
constexpr int kUnreadEventLimit = 4096;

// Mesa's CPU drivers (llvmpipe under Xvfb, for one) report themselves as accelerated; our own
// rasteriser draws these frames faster than they do.
bool IsCpuOpenGl(const SDL_RendererInfo& info) {
    // The prefix also matches SDL's GLES drivers. Other renderers have no glGetString to ask.
    if (!info.name || std::strncmp(info.name, "opengl", 6) != 0) return false;
    using GetString = const unsigned char* (*)(unsigned int);
    // The lookup relies on the GL context of the renderer that Open has just created.
    const auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    if (!getString) return false;
    constexpr unsigned int kGlRenderer = 0x1F01;
    const char* name = reinterpret_cast<const char*>(getString(kGlRenderer));
    if (!name) return false;
    for (const char* cpu : {"llvmpipe", "softpipe", "swrast", "Software Rasterizer"})
        if (std::strstr(name, cpu)) return true;
    return false;
}

// A desktop Linux without a GPU device node has only a CPU OpenGL to offer; asking for it would
// load that driver (its shader compiler among it: some 50 MB that stay in the process) only to
// find it slower than our own rasteriser.
bool NoGpuDevice() {
#if defined(__linux__) && !defined(__ANDROID__)
    std::error_code ec;
    return !std::filesystem::exists("/dev/dri", ec) && !std::filesystem::exists("/dev/nvidiactl", ec);
#else
    return false;
#endif
}

// An unset or empty variable keeps the option's choice; an unknown word does too, but with a
// warning.
RenderModule::Backend BackendFromEnvironment(RenderModule::Backend fallback) {
    const char* v = std::getenv("JISANG_RENDERER");
    if (!v || !*v) return fallback;
    if (std::strcmp(v, "software") == 0) return RenderModule::Backend::Software;
    if (std::strcmp(v, "gpu") == 0) return RenderModule::Backend::Gpu;
    Log::Warning(std::string("JISANG_RENDERER=") + v + " is not \"software\" or \"gpu\"; choosing by itself");
    return fallback;
}
}  // namespace

RenderModule::RenderModule(Options options)
    : options_(std::move(options)), layer_(std::make_unique<render::StaticLayer>()) {
    current = this;
    // A headless run must not reach for a display, even when DISPLAY is set.
    if (options_.headless) setenv("SDL_VIDEODRIVER", "dummy", 1);
}

RenderModule::~RenderModule() {
    render::TextureStore::SetKeepRgba(true);
    if (window_) SDL_DelEventWatch(&RenderModule::EventWatch, this);
    gpu_.reset();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    if (current == this) current = nullptr;
}

RenderModule* RenderModule::Current() { return current; }

bool RenderModule::Open(std::string& error) {
    if (options_.headless) {
        Screen::SetSize(options_.width, options_.height);
        render::TextureStore::SetKeepRgba(false);
        return true;
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("cannot open a window: ") + SDL_GetError() +
                " (is a display there? without one, run with --headless or under xvfb-run)";
        return false;
    }
    videoStarted_ = true;
    Uint32 flags = SDL_WINDOW_RESIZABLE;
    if (options_.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    if (options_.highDpi) flags |= SDL_WINDOW_ALLOW_HIGHDPI;
    // A portrait window taller than the desktop (a laptop's 768 rows) shrinks to fit, same shape.
    int width = options_.width, height = options_.height;
    SDL_Rect usable{};
    if (options_.fitToDisplay && SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.h > 0 &&
        height > usable.h * 0.95) {
        height = static_cast<int>(usable.h * 0.9);
        width = std::max(1, height * options_.width / std::max(options_.height, 1));
    }
    window_ = SDL_CreateWindow(options_.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                               flags);
    if (!window_) {
        error = std::string("cannot open a ") + std::to_string(options_.width) + " x " +
                std::to_string(options_.height) + " window: " + SDL_GetError();
        return false;
    }
    fullscreen_ = options_.fullscreen;
    SDL_SetWindowMinimumSize(window_, 180, 320);
    SDL_AddEventWatch(&RenderModule::EventWatch, this);

    const Backend want = BackendFromEnvironment(options_.backend);
    const bool cpuOnly = want == Backend::Auto && NoGpuDevice();
    if (cpuOnly) Log::Info("Renderer: no GPU here; drawing with our own software renderer");
    if (want != Backend::Software && !cpuOnly) {
        Uint32 rflags = SDL_RENDERER_ACCELERATED;
        if (options_.vsync) rflags |= SDL_RENDERER_PRESENTVSYNC;
        renderer_ = SDL_CreateRenderer(window_, -1, rflags);
        SDL_RendererInfo info{};
        const bool accelerated =
            renderer_ && SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_ACCELERATED);
        if (accelerated && want == Backend::Auto && IsCpuOpenGl(info)) {
            Log::Info("Renderer: OpenGL here runs on the CPU; drawing with our own software renderer instead");
            SDL_DestroyRenderer(renderer_);
            renderer_ = nullptr;

        } else if (accelerated) {
            vsync_ = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
            gpu_ = std::make_unique<render::GpuBackend>(renderer_);
        } else {
            if (renderer_) SDL_DestroyRenderer(renderer_);
            renderer_ = nullptr;
            if (want == Backend::Gpu) Log::Warning("Renderer: no accelerated renderer here; drawing on the CPU");
        }
    }
    if (const char* driver = SDL_GetCurrentVideoDriver(); !gpu_ && driver && std::strcmp(driver, "x11") == 0) {
        // Our frames are drawn on the CPU: hand them to the display through its own shared-memory
        // picture. SDL's default, a texture of a GL renderer, costs a second software pass on a
        // display without a GPU and halves the frame rate at a phone's full resolution. Drivers
        // without a picture of their own (Wayland, Android) keep the texture. An environment
        // setting of the hint still wins.
        SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
    }
    if (const char* driver = SDL_GetCurrentVideoDriver();
        driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0))
        Log::Warning(std::string("No display: the window is drawn off screen (SDL video driver \"") + driver +
                     "\"); run under xvfb-run to see it, or use --headless");
    // Frames drawn on the CPU alone read the textures' premultiplied copies only.
    render::TextureStore::SetKeepRgba(gpu_ != nullptr);
    SDL_DisplayMode mode{};
    if (SDL_GetWindowDisplayMode(window_, &mode) == 0 && mode.refresh_rate > 0) frameSeconds_ = 1.0 / mode.refresh_rate;
    SyncSize();
    nextFrame_ = std::chrono::steady_clock::now();
    Log::Info("Window " + std::to_string(Screen::width()) + " x " + std::to_string(Screen::height()) + ", renderer " +
              backendName() + (vsync_ ? ", vsync" : ""));
    return true;
}

std::string RenderModule::backendName() const {
    if (options_.headless) return "headless";
    if (gpu_) {
        SDL_RendererInfo info{};
        // If the query fails, info stays zeroed and the name becomes "?".
        SDL_GetRendererInfo(renderer_, &info);
        return std::string("gpu (") + (info.name ? info.name : "?") + ")";
    }
    return "software";
}

// Key repeats are skipped, so holding F11 switches once. BeginFrame picks the flag up after the
// events are pumped.
int RenderModule::EventWatch(void* self, SDL_Event* e) {
    auto* m = static_cast<RenderModule*>(self);
    // Only flags here: SDL calls this while it pumps events, where changing the window is unsafe.
    if (e->type == SDL_KEYDOWN && e->key.keysym.sym == SDLK_F11 && !e->key.repeat) m->toggleFullscreen_ = true;
    return 1;
}

// On X11 the system's fullscreen is a request to the window manager; with none running (a bare
// X server, a kiosk) nothing resizes the window and only a slice of the picture shows. A window
// with no frame around it tells that no manager decorates it: there the window itself is made
// borderless and laid over the whole display, and put back as it was afterwards.
bool RenderModule::SetHandMadeFullscreen(bool on) {
    if (!on) {
        if (!handMadeFullscreen_) return false;
        SDL_SetWindowBordered(window_, SDL_TRUE);
        SDL_SetWindowSize(window_, windowedW_, windowedH_);
        SDL_SetWindowPosition(window_, windowedX_, windowedY_);
        handMadeFullscreen_ = false;
        return true;
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    int top = 0, left = 0, bottom = 0, right = 0;
    const bool framed = SDL_GetWindowBordersSize(window_, &top, &left, &bottom, &right) == 0 && (top || left || bottom || right);
    if (!driver || std::strcmp(driver, "x11") != 0 || framed) return false;
    SDL_Rect bounds{};
    if (SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(window_)), &bounds) != 0) return false;
    SDL_GetWindowPosition(window_, &windowedX_, &windowedY_);
    SDL_GetWindowSize(window_, &windowedW_, &windowedH_);
    SDL_SetWindowBordered(window_, SDL_FALSE);
    SDL_SetWindowPosition(window_, bounds.x, bounds.y);
    SDL_SetWindowSize(window_, bounds.w, bounds.h);
    handMadeFullscreen_ = true;
    Log::Info("Renderer: no window manager to make the window fullscreen; covering the display with it instead");
    return true;
}

void RenderModule::SetFullscreen(bool on) {
    if (!window_ || on == fullscreen_) return;
    if (SetHandMadeFullscreen(on)) {
        fullscreen_ = on;
        SyncSize();
        return;
    }
    if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        Log::Warning(std::string("Renderer: cannot switch fullscreen: ") + SDL_GetError());
        return;
    }
    fullscreen_ = on;
    SyncSize();
}

// Measures in the pixels the back-end draws: the renderer's output can be larger than the window's
// units on a dense display. A size of zero is ignored and Screen keeps its last one.
void RenderModule::SyncSize() {
    if (!window_) return;
    int w = 0, h = 0;
    if (renderer_)
        SDL_GetRendererOutputSize(renderer_, &w, &h);
    else
        SDL_GetWindowSize(window_, &w, &h);
    if (w > 0 && h > 0 && (w != Screen::width() || h != Screen::height())) Screen::SetSize(w, h);
    rasterThreads_ = render::SuggestedRasterThreads(w * h);
}

void RenderModule::BeginFrame() {
    if (!window_) return;
    if (options_.pollEvents) {
        SDL_Event e;
        while (SDL_PollEvent(&e))
            if (e.type == SDL_QUIT) Engine::Quit(0);
    } else {
        // Pumping runs EventWatch but leaves the events queued for whoever reads them.
        SDL_PumpEvents();
        // A peek without a buffer only counts. At 4096 waiting events nothing happens, one more
        // empties the queue.
        if (SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > kUnreadEventLimit)
            SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }
    if (toggleFullscreen_) {
        toggleFullscreen_ = false;
        SetFullscreen(!fullscreen_);
    }
    // Comes after the switch so that the coming frame sees the final size.
    SyncSize();
}

void RenderModule::DrawSoftware() {
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (!surface) {
        if (!surfaceWarned_) Log::Error(std::string("Renderer: the window has no surface to draw into: ") + SDL_GetError());
        surfaceWarned_ = true;
        return;
    }
    surfaceWarned_ = false;
    const int w = surface->w, h = surface->h;
    if (w != Screen::width() || h != Screen::height()) Screen::SetSize(w, h);
    Clock::time_point t = Clock::now();
    render::BuildFrame(list_, w, h, layer_.get());
    timings_.build = MsSince(t);
    const bool direct = surface->format->BytesPerPixel == 4 &&
                        (surface->format->format == SDL_PIXELFORMAT_RGB888 ||
                         surface->format->format == SDL_PIXELFORMAT_ARGB8888);
    if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
    if (direct) {
        render::Rasterize(list_, {static_cast<uint32_t*>(surface->pixels), w, h, surface->pitch / 4}, rasterThreads_);
    } else {
        // Another pixel layout: draw in ours, then let SDL convert.
        scratch_.assign(static_cast<size_t>(w) * h, 0xFF000000u);
        render::Rasterize(list_, {scratch_.data(), w, h, w}, rasterThreads_);
        SDL_ConvertPixels(w, h, SDL_PIXELFORMAT_ARGB8888, scratch_.data(), w * 4, surface->format->format,
                          surface->pixels, surface->pitch);
    }
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    timings_.raster = MsSince(t);
    SDL_UpdateWindowSurface(window_);
    timings_.present = MsSince(t);
}

void RenderModule::Render() {
    if (options_.headless && options_.drawHeadlessFrames) {
        const int w = Screen::width(), h = Screen::height();
        Clock::time_point t = Clock::now();
        render::BuildFrame(list_, w, h, layer_.get());
        timings_.build = MsSince(t);
        scratch_.resize(static_cast<size_t>(w) * h);
        render::Rasterize(list_, {scratch_.data(), w, h, w}, render::SuggestedRasterThreads(w * h));
        timings_.raster = MsSince(t);
        timings_.present = 0.0;
        ++framesDrawn_;
        return;
    }
    if (!window_) return;
    if (SDL_GetWindowFlags(window_) & SDL_WINDOW_MINIMIZED) return;  // nothing to see
    if (gpu_) {
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(renderer_, &w, &h);
        Clock::time_point t = Clock::now();
        render::BuildFrame(list_, w, h);
        timings_.build = MsSince(t);
        gpu_->Draw(list_);
        timings_.raster = MsSince(t);
        SDL_RenderPresent(renderer_);
        timings_.present = MsSince(t);
    } else {
        DrawSoftware();
    }
    ++framesDrawn_;
}

void RenderModule::EndFrame() {
    if (!window_ || !options_.pace || vsync_) return;
    // Without vsync, hold frames to the display's rate; after a stall, start counting afresh.
    const auto now = std::chrono::steady_clock::now();
    // The deadline moves on from the last deadline, not from now, so a late frame is made up for.
    // At 60 Hz a 20 ms frame followed by a 10 ms one still sleeps until 33.3 ms.
    nextFrame_ += std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(frameSeconds_));
    // Without this a stall of one second would be followed by some sixty frames with no pause.
    if (nextFrame_ < now - std::chrono::milliseconds(100)) nextFrame_ = now;
    if (nextFrame_ > now) std::this_thread::sleep_until(nextFrame_);
}

void RenderModule::CollectGarbage() {
    if (gpu_) gpu_->CollectGarbage();
    layer_->Clear();
}

}  // namespace engine
