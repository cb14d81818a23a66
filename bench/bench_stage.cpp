// A stage's frame cost as the game plays it, headless: the demo bot plays stage N (default 15)
// on the developer account with a fixed seed, and every frame of play (the stage running, the
// game in play) is timed. The bot's own work (looking at the screen, planning, touching the
// controls) is timed apart and taken out of the game's figure. The stage is played twice, with
// the map optimizer switching far sectors off and with it left idle, and the figures printed side
// by side (target: the game's frame at most 0.5 ms median on stage 15 with the optimizer on).
//   ./build/bench/bench_stage 15 [--seed S] [--runs R]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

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
#include "game/map/MapOptimizer.h"
#include "game/stage/StageManager.h"

using namespace engine;
using Clock = std::chrono::steady_clock;

namespace {
double Ms(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double, std::milli>(b - a).count(); }

double Median(std::vector<double> v) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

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
};

Figures PlayOnce(int stage, uint64_t seed, bool optimizer) {
    const std::string data = (std::filesystem::temp_directory_path() / ("bench-stage-" + std::to_string(::getpid()))).string();
    std::filesystem::remove_all(data);
    Engine::ResetAll();
    Engine::SetHeadless(true);
    Files::SetDataFolder(data);
    Configuration::Load();
    Configuration::offline = true;
    Random::InitState(seed);
    if (!SpriteAtlas::built()) SpriteAtlas::Build(content::GenerateSprites());

    DemoBotOptions options;
    options.nickName = Configuration::developerNickName;  // every stage open
    options.firstStage = options.lastStage = stage;
    std::ostringstream lines;
    DemoBot bot(options, lines);
    TimedBot timed(bot, optimizer);
    AudioModule audio;
    RenderModule::Options ro;
    ro.headless = true;
    RenderModule render(ro);
    std::string error;
    render.Open(error);
    InputModule input;
    UIModule ui;
    Engine::AddModule(&timed);
    Engine::AddModule(&audio);
    Engine::AddModule(&render);
    Engine::AddModule(&input);
    Engine::AddModule(&ui);

    World::LoadScene("Boot");
    World::SwitchPendingScene();
    Figures out;
    for (int frame = 0; frame < 60 * 60 * 20 && !bot.finished(); ++frame) {
        const auto t0 = Clock::now();
        Engine::Frame(Time::kFrameOf60Hz);
        const double total = Ms(t0, Clock::now());
        if (StageManager::state == StageState::OnStage &&
            PlayStateManager::instance().currentPlayState() == PlayState::Play) {
            out.game.push_back(total - timed.lastMs);
            out.bot.push_back(timed.lastMs);
        }
    }
    for (const DemoBotStageResult& r : bot.results()) {
        out.result = r.Line();
        out.cleared = r.cleared;
    }
    if (out.result.empty()) out.result = bot.failure().empty() ? "the bot did not finish" : bot.failure();
    Engine::RemoveModule(&ui);
    Engine::RemoveModule(&input);
    Engine::RemoveModule(&render);
    Engine::RemoveModule(&audio);
    Engine::RemoveModule(&timed);
    Engine::ResetAll();
    std::filesystem::remove_all(data);
    return out;
}
}  // namespace

int main(int argc, char** argv) {
    int stage = 15;
    uint64_t seed = 7;
    int runs = 1;
    for (int a = 1; a < argc; ++a) {
        if (!std::strcmp(argv[a], "--seed") && a + 1 < argc) {
            seed = std::strtoull(argv[++a], nullptr, 10);
        } else if (!std::strcmp(argv[a], "--runs") && a + 1 < argc) {
            runs = std::max(1, std::atoi(argv[++a]));
        } else if (argv[a][0] != '-') {
            stage = std::atoi(argv[a]);
        } else {
            std::fprintf(stderr, "bench_stage: unknown option %s (use N, --seed S, --runs R)\n", argv[a]);
            return 2;
        }
    }
    Log::SetEcho(false);
    Resources::ChooseRoot("");

    std::printf("stage %d, seed %llu, %d run(s) each; per frame of play, medians in ms\n", stage,
                static_cast<unsigned long long>(seed), runs);
    std::printf("%-14s %8s %8s %8s %8s %8s\n", "optimizer", "game", "game p95", "bot", "frames", "result");
    int status = 0;
    for (const bool optimizer : {true, false}) {
        std::vector<double> game, bot;
        std::string result;
        for (int r = 0; r < runs; ++r) {
            Figures f = PlayOnce(stage, seed, optimizer);
            game.insert(game.end(), f.game.begin(), f.game.end());
            bot.insert(bot.end(), f.bot.begin(), f.bot.end());
            result = f.result;
            if (!f.cleared && optimizer) status = 1;
        }
        std::vector<double> sorted = game;
        std::sort(sorted.begin(), sorted.end());
        const double p95 = sorted.empty() ? 0.0 : sorted[sorted.size() * 95 / 100];
        std::printf("%-14s %8.3f %8.3f %8.3f %8zu   %s\n", optimizer ? "on" : "off (idle)", Median(game), p95,
                    Median(bot), game.size() / static_cast<size_t>(runs), result.c_str());
    }
    std::printf("(target: game frame <= 0.5 ms median on stage 15 with the optimizer on)\n");
    return status;
}
