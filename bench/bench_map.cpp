// Map build time and the cost of the standing map, headless, with fixed seeds: builds a stage's
// map (by default the largest description, by cells) from its authored description, and from
// copies of it scaled to 2x and 4x the area (both sides times the square root, the counts of
// capsules, traps and creatures times the factor), many times each with seeds 1000, 1001, ...
// For each scale it prints the median time from CreateMap until the builder reports the map
// complete (target: at most 20 ms at 1x) and the median frame step with that map standing in
// play after 2 s, and how both grew against 1x (target: at most 5x at 4x).
// The machine's other work comes and goes within seconds, so the scales take turns: in each of
// several rounds every scale is measured in a fresh process of its own (forked after the assets
// are read), the smallest first, and the medians are over all rounds.
//   ./build/bench/bench_map [STAGE] [--rounds N (5; 1: every scale once, in this process)]
//   [--runs R (builds per scale and round, 5)] [--scale K (that scale alone)] [--timed F (frames
//   timed per build, 30)] [--no-frames (builds only)] [--cold (every build starts with the caches
//   holding nothing of the map before it)]
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <type_traits>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include "MapScale.h"
#include "Timing.h"
#include "engine/Core.h"
#include "game/common/PlayStateManager.h"
#include "game/map/MapCreater.h"
#include "game/map/MapInfo.h"
#include "game/tiles/Fluid.h"

using namespace engine;
using bench::Clock;

namespace {
using bench::Median;
using bench::Ms;

void ClearScene() {
    for (GameObject* go : std::vector<GameObject*>(World::AllObjects()))
        if (!go->transform().parent() && !go->keptAcrossScenes()) Destroy(go);
    World::ProcessDestroyed();
}

MapInfo* Description(int stage) {
    for (MapInfo& info : MapInfoAssets::instance()->mapInfos)
        if (info.name == "MapInfo_" + std::to_string(stage)) return &info;
    return nullptr;
}

// Writes over three times the machine's last-level cache (32 MB here), so that a build finds
// nothing of the map torn down before it in any cache. In the game a stage is built after other
// screens have drawn (the lobby, a story page, the last stage's result), which leave the caches
// as cold as this; a map rebuilt at once after the last one was torn down is not.
void EvictCaches() {
    static std::vector<unsigned char> sweep(96u << 20);
    for (size_t i = 0; i < sweep.size(); i += 64) sweep[i] = static_cast<unsigned char>(sweep[i] + 1);
}
bool coldBuilds = false;

// The timed frames go through here, so that a profiler can be told to look at them alone
// (valgrind --tool=callgrind --collect-atstart=no --toggle-collect=TimedFrame).
[[gnu::noinline]] void TimedFrame() { Engine::Frame(Time::kFrameOf60Hz); }

// The same for a build: CreateMap and the frames until the builder reports the map complete
// (--toggle-collect=TimedBuild).
[[gnu::noinline]] void TimedBuild(MapCreater& builder, int stage, int seed) {
    builder.CreateMap(stage);
    for (int frame = 0; !builder.isCreated; ++frame) {
        if (frame == 600) {
            std::fprintf(stderr, "bench_map: the map of stage %d (seed %d) was not built after %d frames; see the log\n",
                         stage, seed, frame);
            std::exit(1);
        }
        Engine::Frame(Time::kFrameOf60Hz);
    }
}

struct Figures {
    double build = 0.0, frame = 0.0, minBuild = 0.0, settling = 0.0;
    size_t objects = 0, drops = 0;
    int width = 0, height = 0;
    Physics2D::WorldCounts world;  // the physics world after the last run's frames
};

struct Series {
    int scale = 1;
    std::vector<double> build, frame;
    std::vector<double> settling;  // the first kSettlingFrames of each build's timed frames, again
    Physics2D::StepTimes box2d;    // over the timed frames
    long timedFrames = 0;
    Figures figures;
};

// The frames timed first, right after the two seconds of play every build is given: on a larger
// map the drops are still coming down then (its caves are taller), so these are shown apart.
constexpr int kSettlingFrames = 30;

// One build of the scaled map with the given seed, and its frames in play.
void MeasureOnce(int stage, const MapInfo& authored, int seed, bool frames, int timed, Series& series) {
    MapInfo& info = *Description(stage);
    bench::ScaleMap(info, authored, series.scale);
    Figures& out = series.figures;
    out.width = static_cast<int>(info.size.x);
    out.height = static_cast<int>(info.size.y);
    Random::InitState(seed);
    PlayStateManager::instance().SetState(PlayState::Idle);
    MapCreater* builder = Instantiate("MapCreater")->GetComponent<MapCreater>();
    if (coldBuilds) EvictCaches();
    const auto t0 = Clock::now();
    TimedBuild(*builder, stage, seed);
    series.build.push_back(Ms(t0, Clock::now()));
    out.objects = World::AllObjects().size();
    if (frames) {
        // In play, once the drops have settled: what the standing map costs every frame.
        PlayStateManager::instance().SetState(PlayState::Play);
        for (int i = 0; i < 120; ++i) Engine::Frame(Time::kFrameOf60Hz);
        const Physics2D::StepTimes before = Physics2D::StepTotals();
        for (int i = 0; i < timed; ++i) {
            const auto f0 = Clock::now();
            TimedFrame();
            series.frame.push_back(Ms(f0, Clock::now()));
            if (i < kSettlingFrames) series.settling.push_back(series.frame.back());
        }
        const Physics2D::StepTimes after = Physics2D::StepTotals();
        series.box2d.steps += after.steps - before.steps;
        series.box2d.step += after.step - before.step;
        series.box2d.collide += after.collide - before.collide;
        series.box2d.solve += after.solve - before.solve;
        series.box2d.solveTOI += after.solveTOI - before.solveTOI;
        series.timedFrames += timed;
    }
    out.drops = FindObjectsOfType<Fluid>().size();
    out.world = Physics2D::Counts();
    ClearScene();
    info = authored;
}

// Measures builds with seeds from `seed` on, in this process, after one untimed build: the first
// in a process reads the templates and takes its memory fresh from the system.
void MeasureRuns(int stage, const MapInfo& authored, int seed, int runs, bool frames, int timed, Series& series) {
    // The untimed build always plays its frames: a type learns which hooks it leaves unused
    // from its first component called in a frame's pass, and a build alone ends before any pass
    // comes to the components it made, so without them every build would list them all.
    Series warmUp{series.scale};
    MeasureOnce(stage, authored, seed, true, 1, warmUp);
    for (int r = 0; r < runs; ++r) MeasureOnce(stage, authored, seed + r, frames, timed, series);
}

// What a measuring child sends back, ahead of its two series of times.
struct Report {
    Physics2D::StepTimes box2d;
    long timedFrames = 0;
    Figures figures;
    uint32_t builds = 0, frames = 0, settling = 0;
};
static_assert(std::is_trivially_copyable_v<Report>);

bool WriteAll(int fd, const void* data, size_t size) {
    for (auto* p = static_cast<const char*>(data); size > 0;) {
        const ssize_t n = write(fd, p, size);
        if (n <= 0) return false;
        p += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}
bool ReadAll(int fd, void* data, size_t size) {
    for (auto* p = static_cast<char*>(data); size > 0;) {
        const ssize_t n = read(fd, p, size);
        if (n <= 0) return false;
        p += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// The same in a child process that starts from this one's heap, with the assets read and no map
// built yet; its figures join the series. False (with a message) when the child failed.
bool MeasureInChild(int stage, const MapInfo& authored, int seed, int runs, bool frames, int timed, Series& series) {
    std::fflush(stdout);
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) {
        std::perror("bench_map: pipe");
        return false;
    }
    const pid_t child = fork();
    if (child < 0) {
        std::perror("bench_map: fork");
        return false;
    }
    if (child == 0) {
        close(pipeEnds[0]);
        Series own{series.scale};
        MeasureRuns(stage, authored, seed, runs, frames, timed, own);
        Report report{own.box2d, own.timedFrames, own.figures, static_cast<uint32_t>(own.build.size()),
                      static_cast<uint32_t>(own.frame.size()), static_cast<uint32_t>(own.settling.size())};
        const bool sent = WriteAll(pipeEnds[1], &report, sizeof report) &&
                          WriteAll(pipeEnds[1], own.build.data(), own.build.size() * sizeof(double)) &&
                          WriteAll(pipeEnds[1], own.frame.data(), own.frame.size() * sizeof(double)) &&
                          WriteAll(pipeEnds[1], own.settling.data(), own.settling.size() * sizeof(double));
        _exit(sent ? 0 : 1);
    }
    close(pipeEnds[1]);
    Report report;
    bool got = ReadAll(pipeEnds[0], &report, sizeof report);
    std::vector<double> build(got ? report.builds : 0), frame(got ? report.frames : 0),
        settling(got ? report.settling : 0);
    got = got && ReadAll(pipeEnds[0], build.data(), build.size() * sizeof(double)) &&
          ReadAll(pipeEnds[0], frame.data(), frame.size() * sizeof(double)) &&
          ReadAll(pipeEnds[0], settling.data(), settling.size() * sizeof(double));
    close(pipeEnds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (!got || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "bench_map: the child measuring %dx failed (status %d)\n", series.scale, status);
        return false;
    }
    series.build.insert(series.build.end(), build.begin(), build.end());
    series.frame.insert(series.frame.end(), frame.begin(), frame.end());
    series.settling.insert(series.settling.end(), settling.begin(), settling.end());
    series.box2d.steps += report.box2d.steps;
    series.box2d.step += report.box2d.step;
    series.box2d.collide += report.box2d.collide;
    series.box2d.solve += report.box2d.solve;
    series.box2d.solveTOI += report.box2d.solveTOI;
    series.timedFrames += report.timedFrames;
    series.figures = report.figures;
    return true;
}
}  // namespace

int main(int argc, char** argv) {
    Log::SetEcho(false);
    Engine::ResetAll();
    Engine::SetHeadless(true);
    int runs = 5;
    int rounds = 5;
    int stage = 0;
    std::vector<int> scales = {1, 2, 4};
    bool frames = true;
    int timed = 600;
    for (int a = 1; a < argc; ++a) {
        if (!std::strcmp(argv[a], "--runs") && a + 1 < argc) {
            runs = std::max(1, std::atoi(argv[++a]));
        } else if (!std::strcmp(argv[a], "--rounds") && a + 1 < argc) {
            rounds = std::max(1, std::atoi(argv[++a]));
        } else if (!std::strcmp(argv[a], "--timed") && a + 1 < argc) {
            timed = std::max(1, std::atoi(argv[++a]));
        } else if (!std::strcmp(argv[a], "--no-frames")) {
            frames = false;
        } else if (!std::strcmp(argv[a], "--cold")) {
            coldBuilds = true;
        } else if (!std::strcmp(argv[a], "--scale") && a + 1 < argc) {
            scales = {std::max(1, std::atoi(argv[++a]))};
        } else if (argv[a][0] != '-') {
            stage = std::atoi(argv[a]);
        } else {
            std::fprintf(stderr, "bench_map: unknown option %s (use STAGE, --rounds N, --runs R, --scale K, --timed F, --no-frames, --cold)\n", argv[a]);
            return 2;
        }
    }
    if (stage == 0) {
        // The largest description, by cells.
        float cells = 0;
        for (const MapInfo& info : MapInfoAssets::instance()->mapInfos) {
            const float c = static_cast<float>(static_cast<int>(info.size.x) * static_cast<int>(info.size.y));
            if (c > cells) {
                cells = c;
                stage = std::stoi(info.name.substr(info.name.find('_') + 1));
            }
        }
    }
    const MapInfo* found = Description(stage);
    if (!found) {
        std::fprintf(stderr, "bench_map: no map description MapInfo_%d\n", stage);
        return 2;
    }
    const MapInfo authored = *found;

    const int builds = rounds * runs;
    std::printf("map of stage %d, %d builds per scale (seeds 1000..%d", stage, builds, 999 + builds);
    if (rounds > 1) std::printf(", %d rounds of %d, each scale in a process of its own", rounds, runs);
    std::printf("); medians in ms%s\n", coldBuilds ? "; every build with cold caches" : "");
    std::printf("%-6s %-9s %8s %8s %8s %8s %8s %8s %8s %8s %8s\n", "scale", "cells", "objects", "drops", "build", "min",
                "x 1x", "frame", "x 1x", "first", "x 1x");
    // In one process, one scale after the other, the smallest first: a map built after a larger
    // one was torn down stands in the heap the larger one spread out, and builds slower for it.
    std::vector<Series> all;
    for (const int scale : scales) all.push_back(Series{scale});
    if (rounds == 1) {
        for (Series& series : all) MeasureRuns(stage, authored, 1000, runs, frames, timed, series);
    } else {
        for (int round = 0; round < rounds; ++round)
            for (Series& series : all)
                if (!MeasureInChild(stage, authored, 1000 + round * runs, runs, frames, timed, series)) return 1;
    }
    Figures base;
    for (Series& series : all) {
        Figures& f = series.figures;
        f.build = Median(series.build);
        f.minBuild = *std::min_element(series.build.begin(), series.build.end());
        f.frame = frames ? Median(series.frame) : 0.0;
        f.settling = frames ? Median(series.settling) : 0.0;
        if (&series == &all.front()) base = f;
        char cells[32];
        std::snprintf(cells, sizeof cells, "%dx%d", f.width, f.height);
        std::printf("%-6s %-9s %8zu %8zu %8.2f %8.2f %8.2f %8.3f %8.2f %8.3f %8.2f\n",
                    (std::to_string(series.scale) + "x").c_str(), cells, f.objects, f.drops, f.build, f.minBuild,
                    f.build / base.build, f.frame, frames ? f.frame / base.frame : 0.0, f.settling,
                    frames ? f.settling / base.settling : 0.0);
    }
    std::printf(
        "(frame: the %d frames timed after 2 s of play; first: the first %d of them, while a larger map's\n"
        " drops are still coming down; targets: build at 1x <= 20 ms; at 4x the area, build and frame\n"
        " <= 5x the 1x figures)\n",
        timed, std::min(timed, kSettlingFrames));
    std::printf(
        "\nthe physics world with the map standing (last run): bodies by kind, awake of them, dynamic ones\n"
        "resting out of Box2D's world, contacts; Box2D's own step per timed frame (mean ms, all runs):\n"
        "whole, finding contacts, islands, impacts\n");
    std::printf("%-6s %7s %7s %7s %7s %7s %7s %8s %8s %7s %7s %7s %7s\n", "scale", "static", "kinem.", "awake",
                "dynamic", "awake", "resting", "contacts", "touching", "box2d", "collide", "solve", "TOI");
    for (const Series& series : all) {
        const Physics2D::WorldCounts& w = series.figures.world;
        const double n = std::max<long>(1, series.timedFrames);
        std::printf("%-6s %7d %7d %7d %7d %7d %7d %8d %8d %7.3f %7.3f %7.3f %7.3f\n",
                    (std::to_string(series.scale) + "x").c_str(), w.staticBodies, w.kinematicBodies, w.awakeKinematic,
                    w.dynamicBodies, w.awakeDynamic, w.resting, w.contacts, w.touching, series.box2d.step / n,
                    series.box2d.collide / n, series.box2d.solve / n, series.box2d.solveTOI / n);
    }
    Engine::ResetAll();
    return 0;
}
