#pragma once
// The ghosts ("유령") of the debris pile: a creature of their own that drifts through blocks and
// walls alike towards the character, hurts on contact, can be struck down and fades after a
// while. They come out of a failing mind: GhostSpawner lets one appear now and then, the more
// often the lower the mentality gauge stands.
#include <string>
#include <vector>

#include "engine/Core.h"

/// How the ghosts of a stage come: authored with the map description.
struct GhostTuning {
    /// The ghost's template.
    std::string ghost;
    /// Seconds between two draws for a new ghost.
    float checkSeconds = 4.0f;
    /// The chance of one draw with the mentality full, and with it empty (between them in a
    /// straight line).
    float chanceFull = 0.05f;
    float chanceEmpty = 0.6f;
    /// Ghosts about at once, at most.
    int32_t maxAlive = 3;
    /// How far from the character (world units) a ghost appears.
    float spawnDistance = 5.0f;

    void Read(engine::Fields& f);
    /// The chance of one draw with `share` of the mentality left (clamped to 0..1).
    float ChanceAt(float share) const;
};

class GhostSpawner : public engine::Component {
public:
    /// The live spawner (the newest wins), or null.
    static GhostSpawner* instance;

    /// The stage's ghosts, or none: no ghost appears.
    static void Configure(const GhostTuning* tuning);
    /// Ghosts about now.
    int alive() const;

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    bool on_ = false;
    GhostTuning tuning_;
    float untilDraw_ = 0.0f;
    std::vector<engine::WeakRef<engine::GameObject>> ghosts_;
};

/// A ghost's way of moving: straight for the character through whatever stands between, with a
/// slow sway across, for `lifeSeconds`, then it fades away.
class GhostDrift : public engine::Component {
public:
    float speed = 1.2f;
    /// Sideways sway, world units per second at its widest, and its period in seconds.
    float sway = 0.6f;
    float swayPeriod = 1.6f;
    float lifeSeconds = 14.0f;

    void Read(engine::Fields& f) override;
    void Awake() override;
    void OnEnable() override;
    void Update() override;

private:
    engine::Routine E_Fade();
    float age_ = 0.0f;
    bool fading_ = false;
    engine::Rigidbody2D* rb_ = nullptr;
};
