// Map build time and the cost of the standing map, headless, with fixed seeds: builds a stage's
// map (by default the largest description, by cells) from its authored description, and from
// copies of it scaled to 2x and 4x the area (both sides times the square root, the counts of
// capsules, traps and creatures times the factor), many times each with seeds 1000, 1001, ...
// For each scale it prints the median time from CreateMap until the builder reports the map
// complete (target: at most 20 ms at 1x) and the median frame step with that map standing in
// play after 2 s, and how both grew against 1x (target: at most 5x at 4x).
//   ./build/bench/bench_map [STAGE] [--runs R] [--scale K (that scale alone)]
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/Core.h"
#include "game/common/PlayStateManager.h"
#include "game/map/MapCreater.h"
#include "game/map/MapInfo.h"
#include "game/tiles/Fluid.h"

using namespace engine;
using Clock = std::chrono::steady_clock;

namespace {
double Ms(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double, std::milli>(b - a).count(); }

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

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

struct Figures {
    double build = 0.0, frame = 0.0, minBuild = 0.0;
    size_t objects = 0, drops = 0;
    int width = 0, height = 0;
};

Figures Measure(int stage, const MapInfo& authored, int scale, int runs) {
    MapInfo& info = *Description(stage);
    info = authored;
    const float side = std::sqrt(static_cast<float>(scale));
    info.size = {std::round(authored.size.x * side), std::round(authored.size.y * side)};
    info.timeCapsuleNum = authored.timeCapsuleNum * scale;
    info.trapInfo.num = authored.trapInfo.num * scale;
    for (EnemyInfo& e : info.enemyInfo) e.num *= scale;

    Figures out;
    out.width = static_cast<int>(info.size.x);
    out.height = static_cast<int>(info.size.y);
    std::vector<double> build, frame;
    for (int r = 0; r < runs; ++r) {
        Random::InitState(1000 + r);
        PlayStateManager::instance().SetState(PlayState::Idle);
        MapCreater* builder = Instantiate("MapCreater")->GetComponent<MapCreater>();
        const auto t0 = Clock::now();
        builder->CreateMap(stage);
        while (!builder->isCreated) Engine::Frame(Time::kFrameOf60Hz);
        build.push_back(Ms(t0, Clock::now()));
        out.objects = World::AllObjects().size();
        // In play, once the drops have settled: what the standing map costs every frame.
        PlayStateManager::instance().SetState(PlayState::Play);
        for (int i = 0; i < 120; ++i) Engine::Frame(Time::kFrameOf60Hz);
        for (int i = 0; i < 30; ++i) {
            const auto f0 = Clock::now();
            Engine::Frame(Time::kFrameOf60Hz);
            frame.push_back(Ms(f0, Clock::now()));
        }
        out.drops = FindObjectsOfType<Fluid>().size();
        ClearScene();
    }
    out.build = Median(build);
    out.minBuild = *std::min_element(build.begin(), build.end());
    out.frame = Median(frame);
    info = authored;
    return out;
}
}  // namespace

int main(int argc, char** argv) {
    Log::SetEcho(false);
    Engine::ResetAll();
    Engine::SetHeadless(true);
    int runs = 21;
    int stage = 0;
    std::vector<int> scales = {1, 2, 4};
    for (int a = 1; a < argc; ++a) {
        if (!std::strcmp(argv[a], "--runs") && a + 1 < argc) {
            runs = std::max(3, std::atoi(argv[++a]));
        } else if (!std::strcmp(argv[a], "--scale") && a + 1 < argc) {
            scales = {std::max(1, std::atoi(argv[++a]))};
        } else if (argv[a][0] != '-') {
            stage = std::atoi(argv[a]);
        } else {
            std::fprintf(stderr, "bench_map: unknown option %s (use STAGE, --runs R, --scale K)\n", argv[a]);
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

    std::printf("map of stage %d, %d builds per scale (seeds 1000..%d); medians in ms\n", stage, runs, 999 + runs);
    std::printf("%-6s %-9s %8s %8s %8s %8s %8s %8s %8s\n", "scale", "cells", "objects", "drops", "build", "min", "x 1x",
                "frame", "x 1x");
    Figures base;
    for (const int scale : scales) {
        const Figures f = Measure(stage, authored, scale, runs);
        if (scale == scales.front()) base = f;
        char cells[32];
        std::snprintf(cells, sizeof cells, "%dx%d", f.width, f.height);
        std::printf("%-6s %-9s %8zu %8zu %8.2f %8.2f %8.2f %8.3f %8.2f\n", (std::to_string(scale) + "x").c_str(), cells,
                    f.objects, f.drops, f.build, f.minBuild, f.build / base.build, f.frame, f.frame / base.frame);
    }
    std::printf("(targets: build at 1x <= 20 ms; at 4x the area, build and frame <= 5x the 1x figures)\n");
    Engine::ResetAll();
    return 0;
}
