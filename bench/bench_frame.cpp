// Frame step cost, headless: 10,000 static tile objects and 200 dynamic circles falling and
// settling on them. Prints the median frame time in milliseconds (target: at most 1 ms).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "engine/Core.h"

using namespace engine;

int main() {
    Log::SetEcho(false);
    Engine::ResetAll();
    Engine::SetHeadless(true);
    Random::InitState(1);
    // A 100 x 100 block of tiles with a pit in the middle so the circles have somewhere to go.
    constexpr int kSide = 100;
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            GameObject* tile = CreateGameObject("Tile");
            tile->transform().SetPosition({x - kSide / 2 + 0.5f, y - kSide + 0.5f});
            if (y > kSide - 10 && x > 30 && x < 70) tile->SetActive(false);
            tile->AddComponent<BoxCollider2D>()->SetSize({1, 1});
        }
    }
    for (int i = 0; i < 200; ++i) {
        GameObject* ball = CreateGameObject("Ball");
        ball->transform().SetPosition({Random::Range(-18.0f, 18.0f), Random::Range(1.0f, 12.0f)});
        ball->AddComponent<Rigidbody2D>();
        ball->AddComponent<CircleCollider2D>()->SetRadius(0.3f);
    }
    const float dt = Time::kFrameOf60Hz;
    for (int i = 0; i < 120; ++i) Engine::Frame(dt);  // warm up: the first contacts form here

    std::vector<double> ms;
    for (int i = 0; i < 600; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        Engine::Frame(dt);
        const auto t1 = std::chrono::steady_clock::now();
        ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
    }
    std::sort(ms.begin(), ms.end());
    const double median = ms[ms.size() / 2];
    const double p95 = ms[ms.size() * 95 / 100];
    std::printf("frame step, 10000 static tiles + 200 dynamic circles: median %.3f ms, p95 %.3f ms (target <= 1 ms)\n",
                median, p95);
    Engine::ResetAll();
    return 0;
}
