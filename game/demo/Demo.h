#pragma once
// The engine's demo scene: circles fall through a counting gate onto a floor of tiles, and a
// routine keeps spawning more. It exercises objects, templates, routines and physics together.
#include <set>
#include <string>

#include "engine/Core.h"

/// Lays a row of tiles from a template when the scene starts.
class DemoFloor : public engine::Component {
public:
    void Read(engine::Fields& f) override;
    void Start() override;

    std::string tileTemplate = "DemoTile";
    int width = 12;
    engine::Vector2 origin{-6.0f, -6.0f};
};

/// Spawns balls above the floor at random places, one every interval, and clears fallen ones.
class DemoSpawner : public engine::Component {
public:
    void Read(engine::Fields& f) override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    /// Spawns one ball now (the demo's button calls this).
    engine::GameObject* SpawnOne();

    std::string ballTemplate = "DemoBall";
    float interval = 0.5f;
    int maxAlive = 40;
    float spawnHeight = 8.0f;
    float spread = 5.0f;
    float killBelow = -20.0f;
    int spawned = 0;

    static DemoSpawner* instance;

private:
    engine::Routine E_SpawnLoop();
};

/// A trigger that counts every distinct object that passes through it.
class DemoCounter : public engine::Component {
public:
    void OnTriggerStay2D(engine::Collider2D* other) override;
    int passed() const { return static_cast<int>(seen_.size()); }

    static DemoCounter* instance;

private:
    std::set<uint64_t> seen_;
};
