/*
 * Runs the falling-circle scene. DemoFloor lays its tiles once, DemoSpawner adds balls from a
 * coroutine while its Update destroys those that fall too low, and DemoCounter collects the ids of
 * objects touching its trigger. The static instance pointers let the spawner report the counter's
 * total when it is destroyed.
 */
#include "game/demo/Demo.h"

using namespace engine;

JISANG_COMPONENT(DemoFloor);
JISANG_COMPONENT(DemoSpawner);
JISANG_COMPONENT(DemoCounter);

DemoSpawner* DemoSpawner::instance = nullptr;
DemoCounter* DemoCounter::instance = nullptr;

namespace {
const StaticReset resetDemo([] {
    DemoSpawner::instance = nullptr;
    DemoCounter::instance = nullptr;
});
}

void DemoFloor::Read(Fields& f) {
    f.GetTemplate("tileTemplate", tileTemplate);
    f.Get("width", width);
    f.Get("origin", origin);
}

void DemoFloor::Start() {
    // The half unit centres tiles in one-unit cells: with the defaults, x runs from -5.5 to 5.5.
    for (int x = 0; x < width; ++x) Instantiate(tileTemplate, Vector3{origin.x + x + 0.5f, origin.y, 0}, {}, &transform());
}

void DemoSpawner::Read(Fields& f) {
    f.GetTemplate("ballTemplate", ballTemplate);
    f.Get("interval", interval);
    f.Get("maxAlive", maxAlive);
    f.Get("spawnHeight", spawnHeight);
    f.Get("spread", spread);
    f.Get("killBelow", killBelow);
}

void DemoSpawner::Start() {
    instance = this;
    StartCoroutine(E_SpawnLoop());
}

GameObject* DemoSpawner::SpawnOne() {
    ++spawned;
    return Instantiate(ballTemplate, Vector3{Random::Range(-spread, spread), spawnHeight, 0});
}

Routine DemoSpawner::E_SpawnLoop() {
    while (true) {
        // The cap counts the Rigidbody2D bodies found, whoever made them. At the cap a turn is
        // skipped but the loop goes on; direct SpawnOne calls ignore the cap.
        if (static_cast<int>(FindObjectsOfType<Rigidbody2D>().size()) < maxAlive) SpawnOne();
        co_await WaitForSeconds{interval};
    }
}

void DemoSpawner::Update() {
    for (Rigidbody2D* body : FindObjectsOfType<Rigidbody2D>())
        if (body->transform().position().y < killBelow) Destroy(body->gameObject());
}

void DemoSpawner::OnDestroy() {
    Log::Info("Demo: " + std::to_string(spawned) + " balls spawned, " +
              std::to_string(DemoCounter::instance ? DemoCounter::instance->passed() : 0) + " passed the gate");
    if (instance == this) instance = nullptr;
}

void DemoCounter::OnTriggerStay2D(Collider2D* other) {
    instance = this;
    // The trigger can report the same object repeatedly while it stays inside; the set keeps one
    // id for it.
    seen_.insert(other->gameObject()->instanceId());
}
