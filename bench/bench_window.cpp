// A stage's frame on screen: the demo bot plays stage N (default 15) on the developer account with
// a fixed seed in a real window, at 540 x 960 and at 1080 x 1920 in one run, and every frame of
// play is timed (no pacing, no vsync). Each line splits the frame into the game's own work (the
// frame less the bot and the drawing), building the draw list (the world's sprites and the
// interface), rasterising it and presenting it; `tiles` is how many tiles of the map's ground were
// drawn afresh in a frame, on average. `--old` draws every frame the way it was drawn
// before the map's ground was kept in cached tiles, for comparing the two in one sitting. Run it
// under Xvfb with a screen large enough for the big window:
//   xvfb-run -a -s "-screen 0 1200x2000x24" ./build/bench/bench_window [N] [--seed S]
//     [--seconds S] [--size W H] [--old] [--both]
// --both plays every size with the old drawing and then the new, in turn.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "BotPlay.h"
#include "Timing.h"
#include "content/art/SpriteArt.h"
#include "engine/Core.h"
#include "engine/audio/AudioModule.h"
#include "engine/input/InputModule.h"
#include "engine/render/RenderModule.h"
#include "engine/render/SceneRenderer.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/ui/UI.h"
#include "game/bot/DemoBot.h"
#include "game/common/Configuration.h"

using namespace engine;
using bench::Clock;
using bench::Median;
using bench::Ms;

namespace {

class TimedBot : public EngineModule {
public:
    explicit TimedBot(DemoBot& bot) : bot_(bot) {}
    void BeginFrame() override {
        const auto t0 = Clock::now();
        bot_.BeginFrame();
        lastMs = Ms(t0, Clock::now());
    }
    double lastMs = 0.0;

private:
    DemoBot& bot_;
};

struct Figures {
    std::vector<double> frame, game, build, raster, present;
    double tiles = 0.0;  // tiles of the map's ground drawn afresh, all frames of play
    std::string backend;
    int width = 0, height = 0;
};

Figures PlayOnce(int stage, uint64_t seed, double seconds, int width, int height, bool old) {
    const std::string data =
        (std::filesystem::temp_directory_path() / ("bench-window-" + std::to_string(::getpid()))).string();
    std::filesystem::remove_all(data);
    Engine::ResetAll();
    Engine::SetHeadless(true);  // no sound device: the measure is of the picture
    Files::SetDataFolder(data);
    Configuration::Load();
    Configuration::offline = true;
    Random::InitState(seed);
    render::SetStaticLayerCache(!old);
    if (!SpriteAtlas::built()) SpriteAtlas::Build(content::GenerateSprites());

    DemoBotOptions options;
    options.nickName = Configuration::developerNickName;
    options.firstStage = options.lastStage = stage;
    std::ostringstream lines;
    DemoBot bot(options, lines);
    TimedBot timed(bot);
    AudioModule audio;
    RenderModule::Options ro;
    ro.width = width;
    ro.height = height;
    ro.fitToDisplay = false;
    ro.vsync = false;
    ro.pace = false;
    RenderModule render(ro);
    std::string error;
    Figures out;
    if (!render.Open(error)) {
        std::fprintf(stderr, "bench_window: %s\n", error.c_str());
        std::exit(1);
    }
    out.backend = render.backendName();
    InputModule input;
    UIModule ui;
    std::optional<bench::InstalledModules> installed;
    installed.emplace(std::initializer_list<EngineModule*>{&timed, &audio, &render, &input, &ui});

    World::LoadScene("Boot");
    World::SwitchPendingScene();
    const size_t wanted = static_cast<size_t>(seconds * 60.0);
    for (int frame = 0; frame < 60 * 60 * 20 && !bot.finished() && out.frame.size() < wanted; ++frame) {
        const auto t0 = Clock::now();
        Engine::Frame(Time::kFrameOf60Hz);
        const double total = Ms(t0, Clock::now());
        if (bench::InPlay()) {
            const RenderModule::Timings& t = render.lastTimings();
            out.frame.push_back(total - timed.lastMs);
            out.game.push_back(total - timed.lastMs - t.total());
            out.build.push_back(t.build);
            out.raster.push_back(t.raster);
            out.present.push_back(t.present);
            out.tiles += render::LastFrameStats().tilesDrawn;
        }
    }
    out.width = Screen::width();
    out.height = Screen::height();
    installed.reset();
    Engine::ResetAll();
    render::SetStaticLayerCache(true);
    std::filesystem::remove_all(data);
    return out;
}
}  // namespace

int main(int argc, char** argv) {
    int stage = 15;
    uint64_t seed = 7;
    double seconds = 30.0;
    bool old = false, both = false;
    std::vector<std::pair<int, int>> sizes = {{540, 960}, {1080, 1920}};
    for (int a = 1; a < argc; ++a) {
        if (!std::strcmp(argv[a], "--seed") && a + 1 < argc) {
            seed = std::strtoull(argv[++a], nullptr, 10);
        } else if (!std::strcmp(argv[a], "--seconds") && a + 1 < argc) {
            seconds = std::max(1.0, std::atof(argv[++a]));
        } else if (!std::strcmp(argv[a], "--size") && a + 2 < argc) {
            const int w = std::max(16, std::atoi(argv[++a]));
            const int h = std::max(16, std::atoi(argv[++a]));
            sizes = {{w, h}};
        } else if (!std::strcmp(argv[a], "--old")) {
            old = true;
        } else if (!std::strcmp(argv[a], "--both")) {
            both = true;
        } else if (argv[a][0] != '-') {
            stage = std::atoi(argv[a]);
        } else {
            std::fprintf(stderr,
                         "bench_window: unknown option %s (use N, --seed S, --seconds S, --size W H, --old, --both)\n",
                         argv[a]);
            return 2;
        }
    }
    Log::SetEcho(false);
    Resources::ChooseRoot("");
    std::printf("stage %d, seed %llu, the first %.0f s of play in a window; per frame of play, medians in ms\n", stage,
                static_cast<unsigned long long>(seed), seconds);
    std::printf("%-10s %-5s %8s %8s %8s %8s %8s %8s %6s  %s\n", "window", "path", "frame", "frame95", "game", "build",
                "raster", "present", "tiles", "renderer");
    std::vector<bool> paths = both ? std::vector<bool>{true, false} : std::vector<bool>{old};
    for (const auto& [w, h] : sizes)
        for (const bool usesOld : paths) {
            Figures f = PlayOnce(stage, seed, seconds, w, h, usesOld);
            std::vector<double> sorted = f.frame;
            std::sort(sorted.begin(), sorted.end());
            const double p95 = sorted.empty() ? 0.0 : sorted[sorted.size() * 95 / 100];
            const std::string size = std::to_string(f.width) + "x" + std::to_string(f.height);
            std::printf("%-10s %-5s %8.3f %8.3f %8.3f %8.3f %8.3f %8.3f %6.1f  %s\n", size.c_str(),
                        usesOld ? "old" : "new", Median(f.frame), p95, Median(f.game), Median(f.build), Median(f.raster),
                        Median(f.present), f.frame.empty() ? 0.0 : f.tiles / f.frame.size(), f.backend.c_str());
        }
    std::printf("(frame: the game and its drawing, the bot left out; the aim is half the old path's frame at 540x960)\n");
    return 0;
}
