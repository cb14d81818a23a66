// Map build time, headless: builds the largest stage's map (by cell count) from its authored
// description many times with different seeds and prints the median time from CreateMap until
// the builder reports the map complete (target: under 50 ms). Also prints the frame step with the
// finished map standing, and where the build's time goes.
#include <algorithm>
#include <chrono>
#include <cstdio>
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
}  // namespace

int main(int argc, char** argv) {
    Log::SetEcho(false);
    Engine::ResetAll();
    Engine::SetHeadless(true);
    const int runs = argc > 1 ? std::max(3, std::atoi(argv[1])) : 21;

    // The largest description, by cells.
    int stage = 1;
    float cells = 0;
    for (const MapInfo& info : MapInfoAssets::instance()->mapInfos) {
        const float c = static_cast<float>(static_cast<int>(info.size.x) * static_cast<int>(info.size.y));
        if (c > cells) {
            cells = c;
            stage = std::stoi(info.name.substr(info.name.find('_') + 1));
        }
    }
    const MapInfo* info = MapInfoAssets::GetMapInfo(stage);

    std::vector<double> build, frame;
    size_t objects = 0, drops = 0;
    for (int r = 0; r < runs; ++r) {
        Random::InitState(1000 + r);
        PlayStateManager::instance().SetState(PlayState::Idle);
        MapCreater* builder = Instantiate("MapCreater")->GetComponent<MapCreater>();
        const auto t0 = Clock::now();
        builder->CreateMap(stage);
        while (!builder->isCreated) Engine::Frame(Time::kFrameOf60Hz);
        const auto t1 = Clock::now();
        build.push_back(Ms(t0, t1));
        objects = World::AllObjects().size();
        // In play, once the drops have settled: what the standing map costs every frame.
        PlayStateManager::instance().SetState(PlayState::Play);
        for (int i = 0; i < 120; ++i) Engine::Frame(Time::kFrameOf60Hz);
        for (int i = 0; i < 30; ++i) {
            const auto f0 = Clock::now();
            Engine::Frame(Time::kFrameOf60Hz);
            frame.push_back(Ms(f0, Clock::now()));
        }
        drops = FindObjectsOfType<Fluid>().size();
        ClearScene();
    }
    std::printf("map build, stage %d (%s, %d x %d cells, %zu objects): median %.2f ms, min %.2f ms over %d builds "
                "(target < 50 ms)\n",
                stage, info->name.c_str(), static_cast<int>(info->size.x), static_cast<int>(info->size.y), objects,
                Median(build), *std::min_element(build.begin(), build.end()), runs);
    std::printf("frame step with that map standing, in play after 2 s (%zu fluid drops about): median %.3f ms\n", drops,
                Median(frame));

    // Where the time goes: the same count of bare template instantiations.
    {
        GameObject* parent = CreateGameObject("Probe");
        const auto t0 = Clock::now();
        for (size_t i = 0; i < objects; ++i)
            Instantiate("Ground_Rubble_0", Vector3{static_cast<float>(i % 100), 500.0f + static_cast<float>(i / 100)},
                        Vector3{}, &parent->transform());
        const auto t1 = Clock::now();
        std::printf("for comparison: %zu plain instantiations of a ground tile take %.2f ms\n", objects, Ms(t0, t1));
        ClearScene();
    }
    Engine::ResetAll();
    return 0;
}
