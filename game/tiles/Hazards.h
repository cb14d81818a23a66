#pragma once
// Traps buried in the ground, the chaser that rises from below the map, the laser chaser and its
// beams, and two small helpers: the sign that points at the exit and the destroyer that switches
// off whatever runs into it.
#include <string>
#include <vector>

#include "engine/Core.h"
#include "game/GameTypes.h"

namespace engine {
class SpriteRenderer;
}

/// Hurts the player once and disappears.
class Trap : public engine::Component {
public:
    float damage = 10.0f;
    void Read(engine::Fields& f) override;
    void Awake() override;
    void OnTriggerStay2D(engine::Collider2D* other) override;
    uint32_t StayLayers() const override { return playerMask_; }

private:
    uint32_t playerMask_ = 0;  // the player's layer, found when it wakes
};

/// The chaser: waits, then rises ever faster; hurts the player on contact. Its first three
/// children are the picture strip that scrolls along its front.
class Tracer : public engine::Component {
public:
    /// Rising speed, units per second.
    float speed = 0.1f;
    /// Seconds before it starts rising.
    float delayTime = 4.0f;
    /// Scrolling speed of the picture strip.
    float animationSpeed = 1.0f;
    engine::Transform* tr = nullptr;
    engine::BoxCollider2D* col = nullptr;
    engine::Transform* renderer1 = nullptr;
    engine::Transform* renderer2 = nullptr;
    engine::Transform* renderer3 = nullptr;
    engine::Vector2 pos1, pos2, pos3;
    /// Length of one strip piece: a third of the collider's width.
    float width = 0.0f;
    static constexpr float kContactDamage = 10.0f;

    /// Every chaser that has woken and not been destroyed, in waking order: the stage's views
    /// look for the chaser every frame, and walking the whole map for it would cost a frame's
    /// worth of time on a large map.
    static const std::vector<Tracer*>& Live();

    virtual void StartMove();
    void Awake() override;
    void FixedUpdate() override;
    virtual engine::Routine E_Move();
    void OnPlayStateChanged(PlayState newPlayState);

    void Read(engine::Fields& f) override;
    void OnDestroy() override;
    void OnTriggerStay2D(engine::Collider2D* other) override;
    void OnCollisionStay2D(const engine::Collision2D& collision) override;
    /// It hurts the player and nothing else: the tiles and drops it sweeps past are not asked.
    uint32_t StayLayers() const override { return playerMask_; }

protected:
    void ReadTracer(engine::Fields& f);
    /// What every kind of chaser does when it wakes: finds the player's layer and listens to the
    /// play state.
    void Subscribe();
    void Touch(engine::GameObject* other);

private:
    uint32_t playerMask_ = 0;
};

/// The laser chaser: stands still at the bottom-left of the map and fires a laser at the player
/// every shotEvery seconds once shotDelay has passed. For warnBefore seconds before each shot a
/// sight (sightPrefab, carrying a LaserSight) closes in on the character.
class Tracer_Lasor : public Tracer {
public:
    std::string lasorPrefab;
    float shotDelay = 4.0f;
    /// Factor applied to each new laser's growth speed.
    float shotAccel = 1.2f;
    /// Seconds between two shots.
    float shotEvery = 5.0f;
    /// Seconds the sight shows before a shot (0: none), and its template ("" for none).
    float warnBefore = 0.0f;
    std::string sightPrefab;
    float mapHeight = 0.0f;

    /// Seconds of play until the next shot, or -1 before the chaser has started.
    float SecondsToShot() const;
    /// The laser chaser of the stage, if there is one.
    static Tracer_Lasor* Live();

    void StartMove() override;
    void Awake() override;
    void FixedUpdate() override {}
    engine::Routine E_Shot();
    void Read(engine::Fields& f) override;

private:
    double nextShotAt_ = -1.0;  // game time of the next shot
};

/// The warning before a laser shot: follows the character and, from warnBefore seconds before
/// the shot, shows and closes in on it, blinking faster as the shot comes.
class LaserSight : public engine::Component {
public:
    /// Scale when the warning comes up; it closes to 1 as the shot comes.
    float openScale = 2.5f;
    /// Blinks a second at first, four times a second at the end.
    float blinkSlowest = 2.0f;
    float blinkFastest = 8.0f;

    /// Seconds until the shot it warns of while it shows, -1 when hidden.
    float secondsLeft() const { return secondsLeft_; }
    void Read(engine::Fields& f) override;
    void Awake() override;
    void LateUpdate() override;

private:
    float secondsLeft_ = -1.0f;
    engine::SpriteRenderer* renderer_ = nullptr;
};

/// A beam that turns towards the player when switched on and grows until it is twice the map's
/// height long; hurts the player on contact.
class Lasor : public engine::Component {
public:
    /// Growth of the beam's x scale per second.
    float speed = 10.0f;
    /// Hit points a touch takes.
    float damage = 10.0f;

    void Read(engine::Fields& f) override;
    void OnEnable() override;
    void Update() override;
    void Awake() override;
    void OnTriggerStay2D(engine::Collider2D* other) override;
    void OnCollisionStay2D(const engine::Collision2D& collision) override;
    uint32_t StayLayers() const override { return playerMask_; }

private:
    uint32_t playerMask_ = 0;
    /// The child "Aim", if the template has one: the line the beam will lie along, drawn its
    /// whole length from the moment the shot comes.
    engine::Transform* aim_ = nullptr;
    void StretchAim();
};

/// Points its local x axis at the exit tile when switched on.
class ArrowSign : public engine::Component {
public:
    void OnEnable() override;
};

/// Switches off every object that runs into it.
class Destroyer : public engine::Component {
public:
    void OnCollisionStay2D(const engine::Collision2D& collision) override;
};
