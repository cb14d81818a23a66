// A stage's frame cost as the game plays it, headless: the demo bot plays stage N (default 15)
// on the developer account with a fixed seed, and every frame of play (the stage running, the
// game in play) is timed. The bot's own work (looking at the screen, planning, touching the
// controls) is timed apart and taken out of the game's figure. The stage is played twice, with
// the map optimizer switching far sectors off and with it left idle, and the figures printed side
// by side (target: the game's frame at most 0.5 ms median on stage 15 with the optimizer on).
// With --scale K the stage's map is a copy of its description at K times the area (as bench_map
// scales it); --seconds S times only the first S seconds of play. --growth plays the stage at 1x
// and at 4x the area for the first 120 s of play each (or --seconds S) and prints the game's
// frame at both and their ratio: the map's growth as the whole game feels it, with the player,
// the camera, the screen's widgets and the creatures that chase the player.
//   ./build/bench/bench_stage 15 [--seed S] [--runs R] [--scale K] [--seconds S] [--growth]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "BotPlay.h"
#include "MapScale.h"
#include "Timing.h"
#include "content/art/SpriteArt.h"
#include "engine/Core.h"
#include "engine/audio/AudioModule.h"
#include "engine/input/InputModule.h"
#include "engine/render/RenderModule.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/ui/UI.h"
#include "game/bot/DemoBot.h"
#include "game/common/Configuration.h"
#include "game/common/PlayStateManager.h"
#include "game/map/MapInfo.h"
#include "game/map/MapOptimizer.h"
#include "game/stage/StageManager.h"

using namespace engine;
using bench::Clock;

namespace {
using bench::Median;
using bench::Ms;

// Runs the bot's frame work and times it; with the optimizer off, stops it before its first pass.
class TimedBot : public EngineModule {
public:
    TimedBot(DemoBot& bot, bool optimizer) : bot_(bot), optimizer_(optimizer) {}
    void BeginFrame() override {
        if (!optimizer_ && MapOptimizer::instance) MapOptimizer::instance->optimize = false;
        const auto t0 = Clock::now();
        bot_.BeginFrame();
        lastMs = Ms(t0, Clock::now());
    }
    double lastMs = 0.0;

private:
    DemoBot& bot_;
    bool optimizer_;
};

struct Figures {
    std::vector<double> game, bot;
    std::string result;
    bool cleared = false;
    int width = 0, height = 0;  // the map's cells
};

struct Play {
    int stage = 15;
    uint64_t seed = 7;
    bool optimizer = true;
    int scale = 1;
    double seconds = 0.0;  // of play timed; 0: until the bot is done
};

Figures PlayOnce(const Play& play) {
    const int stage = play.stage;
    const std::string data = (std::filesystem::temp_directory_path() / ("bench-stage-" + std::to_string(::getpid()))).string();
    std::filesystem::remove_all(data);
    Engine::ResetAll();
    Engine::SetHeadless(true);
    Files::SetDataFolder(data);
    Configuration::Load();
    Configuration::offline = true;
    Random::InitState(play.seed);
    Figures out;
    for (MapInfo& info : MapInfoAssets::instance()->mapInfos) {
        if (info.name != "MapInfo_" + std::to_string(stage)) continue;
        const MapInfo authored = info;
        bench::ScaleMap(info, authored, play.scale);
        out.width = static_cast<int>(info.size.x);
        out.height = static_cast<int>(info.size.y);
    }
    if (!SpriteAtlas::built()) SpriteAtlas::Build(content::GenerateSprites());

    DemoBotOptions options;
    options.nickName = Configuration::developerNickName;  // every stage open
    options.firstStage = options.lastStage = stage;
    std::ostringstream lines;
    DemoBot bot(options, lines);
    TimedBot timed(bot, play.optimizer);
    AudioModule audio;
    RenderModule::Options ro;
    ro.headless = true;
    RenderModule render(ro);
    std::string error;
    render.Open(error);
    InputModule input;
    UIModule ui;
    std::optional<bench::InstalledModules> installed;
    installed.emplace(std::initializer_list<EngineModule*>{&timed, &audio, &render, &input, &ui});

    World::LoadScene("Boot");
    World::SwitchPendingScene();
    const size_t timedFrames = play.seconds > 0.0 ? static_cast<size_t>(play.seconds * 60.0) : SIZE_MAX;
    for (int frame = 0; frame < 60 * 60 * 20 && !bot.finished() && out.game.size() < timedFrames; ++frame) {
        const auto t0 = Clock::now();
        Engine::Frame(Time::kFrameOf60Hz);
        const double total = Ms(t0, Clock::now());
        if (bench::InPlay()) {
            out.game.push_back(total - timed.lastMs);
            out.bot.push_back(timed.lastMs);
        }
    }
    for (const DemoBotStageResult& r : bot.results()) {
        out.result = r.Line();
        out.cleared = r.cleared;
    }
    if (out.result.empty()) out.result = bot.failure().empty() ? "the bot did not finish" : bot.failure();
    installed.reset();
    Engine::ResetAll();
    std::filesystem::remove_all(data);
    return out;
}
}  // namespace

int main(int argc, char** argv) {
    Play play;
    int runs = 1;
    bool growth = false;
    for (int a = 1; a < argc; ++a) {
        if (!std::strcmp(argv[a], "--seed") && a + 1 < argc) {
            play.seed = std::strtoull(argv[++a], nullptr, 10);
        } else if (!std::strcmp(argv[a], "--runs") && a + 1 < argc) {
            runs = std::max(1, std::atoi(argv[++a]));
        } else if (!std::strcmp(argv[a], "--scale") && a + 1 < argc) {
            play.scale = std::max(1, std::atoi(argv[++a]));
        } else if (!std::strcmp(argv[a], "--seconds") && a + 1 < argc) {
            play.seconds = std::max(1.0, std::atof(argv[++a]));
        } else if (!std::strcmp(argv[a], "--growth")) {
            growth = true;
        } else if (argv[a][0] != '-') {
            play.stage = std::atoi(argv[a]);
        } else {
            std::fprintf(stderr,
                         "bench_stage: unknown option %s (use N, --seed S, --runs R, --scale K, --seconds S, --growth)\n",
                         argv[a]);
            return 2;
        }
    }
    Log::SetEcho(false);
    Resources::ChooseRoot("");

    // Every run of a setting, its frames of play together; cleared when every run cleared.
    auto measure = [&](const Play& p, Figures& all) {
        all.cleared = true;
        for (int r = 0; r < runs; ++r) {
            Figures f = PlayOnce(p);
            all.game.insert(all.game.end(), f.game.begin(), f.game.end());
            all.bot.insert(all.bot.end(), f.bot.begin(), f.bot.end());
            all.result = f.result;
            all.cleared = all.cleared && f.cleared;
            all.width = f.width;
            all.height = f.height;
        }
    };
    auto p95 = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v.empty() ? 0.0 : v[v.size() * 95 / 100];
    };

    if (growth) {
        if (play.seconds <= 0.0) play.seconds = 120.0;
        std::printf("stage %d, seed %llu, %d run(s) each, the first %.0f s of play; per frame of play, medians in ms\n",
                    play.stage, static_cast<unsigned long long>(play.seed), runs, play.seconds);
        std::printf("%-6s %-9s %8s %8s %8s %8s %8s\n", "scale", "cells", "game", "game p95", "x 1x", "bot", "frames");
        double base = 0.0;
        for (const int scale : {1, 4}) {
            Play p = play;
            p.scale = scale;
            Figures f;
            measure(p, f);
            const double game = Median(f.game);
            if (scale == 1) base = game;
            const std::string cells = std::to_string(f.width) + "x" + std::to_string(f.height);
            std::printf("%-6s %-9s %8.3f %8.3f %8.2f %8.3f %8zu\n", (std::to_string(scale) + "x").c_str(), cells.c_str(),
                        game, p95(f.game), base > 0.0 ? game / base : 0.0, Median(f.bot),
                        f.game.size() / static_cast<size_t>(runs));
        }
        std::printf("(at 4x the area, the game's frame against 1x; bench_map gives the map's own share)\n");
        return 0;
    }

    std::printf("stage %d, seed %llu, %d run(s) each; per frame of play, medians in ms\n", play.stage,
                static_cast<unsigned long long>(play.seed), runs);
    if (play.scale > 1) std::printf("the map at %dx the area\n", play.scale);
    std::printf("%-14s %8s %8s %8s %8s %8s\n", "optimizer", "game", "game p95", "bot", "frames", "result");
    int status = 0;
    for (const bool optimizer : {true, false}) {
        Play p = play;
        p.optimizer = optimizer;
        Figures f;
        measure(p, f);
        if (!f.cleared && optimizer && play.seconds <= 0.0) status = 1;
        std::printf("%-14s %8.3f %8.3f %8.3f %8zu   %s\n", optimizer ? "on" : "off (idle)", Median(f.game), p95(f.game),
                    Median(f.bot), f.game.size() / static_cast<size_t>(runs), f.result.c_str());
    }
    std::printf("(target: game frame <= 0.5 ms median on stage 15 with the optimizer on)\n");
    return status;
}
