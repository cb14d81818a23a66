/*
 * Draws at intervals for a new ghost near the player and steers each one that appears. Configure
 * hands the live spawner its tuning; Update then counts down, drops ghosts that are gone, and
 * weighs a random draw against the mentality share before it instantiates the template. From there
 * GhostDrift works alone, setting its body's velocity each frame until its age runs out and a
 * coroutine fades and destroys it. Both stand still in time unless the play state is Play.
 */
#include "game/creatures/Ghosts.h"

#include <algorithm>
#include <cmath>

#include "engine/render/SpriteRenderer.h"
#include "game/buffs/StatusGauges.h"
#include "game/common/PlayStateManager.h"
#include "game/creatures/Enemy.h"
#include "game/player/Player.h"

using namespace engine;

JISANG_COMPONENT(GhostSpawner);
JISANG_COMPONENT(GhostDrift);

GhostSpawner* GhostSpawner::instance = nullptr;

namespace {
const StaticReset resetSpawner([] { GhostSpawner::instance = nullptr; });
constexpr float kTwoPi = 6.2831853f;
// Seconds a ghost takes to fade away at the end of its time.
constexpr float kFadeSeconds = 1.0f;
}  // namespace

void GhostTuning::Read(Fields& f) {
    f.GetTemplate("ghost", ghost);
    f.Get("checkSeconds", checkSeconds);
    f.Get("chanceFull", chanceFull);
    f.Get("chanceEmpty", chanceEmpty);
    f.Get("maxAlive", maxAlive);
    f.Get("spawnDistance", spawnDistance);
    if (ghost.empty()) f.Fail("ghost", "names the ghost's template");
    if (checkSeconds <= 0.0f) f.Fail("checkSeconds", "must be above 0");
    if (chanceFull < 0.0f || chanceFull > 1.0f) f.Fail("chanceFull", "must be between 0 and 1");
    if (chanceEmpty < 0.0f || chanceEmpty > 1.0f) f.Fail("chanceEmpty", "must be between 0 and 1");
    if (maxAlive < 0) f.Fail("maxAlive", "must not be negative");
}

// Straight line between the two ends: with the defaults, a share of 0.5 gives 0.6 + (0.05 - 0.6) *
// 0.5 = 0.325.
float GhostTuning::ChanceAt(float share) const {
    const float s = std::clamp(share, 0.0f, 1.0f);
    return chanceEmpty + (chanceFull - chanceEmpty) * s;
}

// --- GhostSpawner --------------------------------------------------------------------------------

void GhostSpawner::Awake() {
    // Only the older component is destroyed, not its object. Its OnDestroy then finds another
    // instance in place and leaves the pointer alone.
    if (instance && instance != this) Destroy(instance);
    instance = this;
}

void GhostSpawner::OnDestroy() {
    if (instance == this) instance = nullptr;
}

// Needs a live spawner: without one the call is dropped, not kept for later. The tuning is copied,
// so the caller's may go away, and the first draw comes a full checkSeconds after this call.
void GhostSpawner::Configure(const GhostTuning* tuning) {
    if (!instance) return;
    instance->on_ = tuning != nullptr;
    if (tuning) instance->tuning_ = *tuning;
    instance->untilDraw_ = tuning ? tuning->checkSeconds : 0.0f;
}

int GhostSpawner::alive() const {
    int n = 0;
    for (const auto& g : ghosts_)
        if (g && g->activeSelf()) ++n;
    return n;
}

void GhostSpawner::Update() {
    if (!on_ || PlayStateManager::instance().currentPlayState() != PlayState::Play) return;
    Player* player = Player::instance;
    if (!player || player->hp() <= 0.0f) return;
    untilDraw_ -= Time::deltaTime;
    if (untilDraw_ > 0.0f) return;
    // Restarted before the checks below, so a draw lost to the ghost limit or to chance waits a
    // whole interval for the next.
    untilDraw_ = tuning_.checkSeconds;
    // Ghosts destroyed or switched off must leave the list before its size is held against
    // maxAlive, or they would keep taking up places.
    std::erase_if(ghosts_, [](const auto& g) { return !g || !g->activeSelf(); });
    if (static_cast<int>(ghosts_.size()) >= tuning_.maxAlive) return;
    // With >=, a chance of 0 never lets a ghost through, even when the draw is exactly 0.
    if (Random::Range(0.0f, 1.0f) >= tuning_.ChanceAt(StatusGauges::Share(GaugeKind::Mentality))) return;
    const float angle = Random::Range(0.0f, kTwoPi);
    const Vector3 at = player->transform().position() +
                       Vector3{std::cos(angle) * tuning_.spawnDistance, std::sin(angle) * tuning_.spawnDistance, 0.0f};
    ghosts_.push_back(Instantiate(tuning_.ghost, at, Vector3{}));
}

// --- GhostDrift ----------------------------------------------------------------------------------

void GhostDrift::Read(Fields& f) {
    f.Get("speed", speed);
    f.Get("sway", sway);
    f.Get("swayPeriod", swayPeriod);
    f.Get("lifeSeconds", lifeSeconds);
}

void GhostDrift::Awake() { rb_ = gameObject()->GetComponent<Rigidbody2D>(); }

// Age and fade start over on each enabling, so a ghost switched on again has its whole lifeSeconds
// ahead.
void GhostDrift::OnEnable() {
    age_ = 0.0f;
    fading_ = false;
}

void GhostDrift::Update() {
    if (PlayStateManager::instance().currentPlayState() != PlayState::Play) {
        // The velocity set in an earlier frame would otherwise carry the body on while play is
        // halted.
        if (rb_) rb_->SetVelocity(Vector2::zero());
        return;
    }
    const Enemy* body = gameObject()->GetComponent<Enemy>();
    // Tested before the age advances, so a ghost struck down doesn't start its own fade on top.
    if (body && body->isDead) {  // struck down: the body fades it out
        if (rb_) rb_->SetVelocity(Vector2::zero());
        return;
    }
    age_ += Time::deltaTime;
    if (age_ >= lifeSeconds && !fading_) {
        // Set before the coroutine starts, so later frames neither start a second fade nor steer
        // the body.
        fading_ = true;
        StartCoroutine(E_Fade());
    }
    Player* player = Player::instance;
    if (!rb_ || !player || fading_) {
        if (rb_) rb_->SetVelocity(Vector2::zero());
        return;
    }
    const Vector3 p = transform().position(), q = player->transform().position();
    Vector2 to{q.x - p.x, q.y - p.y};
    // Too close to the player to give a usable direction; normalising a near-zero vector is
    // avoided.
    if (to.sqrMagnitude() < 1e-6f) {
        rb_->SetVelocity(Vector2::zero());
        return;
    }
    to = to.normalized();
    // The heading turned a quarter counter-clockwise, so the sway is always at right angles to the
    // chase.
    const Vector2 across{-to.y, to.x};
    // With the defaults the swing peaks at 0.6 after 0.4 s, a quarter of the period, and is back
    // to 0 at 0.8 s. A period of 0 or less means no sway and avoids the division.
    const float swing = swayPeriod > 0.0f ? std::sin(age_ * kTwoPi / swayPeriod) * sway : 0.0f;
    rb_->SetVelocity(to * speed + across * swing);
    // The art faces right; flipX turns it to the left.
    if (auto* sprite = gameObject()->GetComponentInChildren<SpriteRenderer>()) sprite->flipX = to.x < 0.0f;
}

Routine GhostDrift::E_Fade() {
    if (rb_) rb_->SetVelocity(Vector2::zero());
    SpriteRenderer* sprite = gameObject()->GetComponentInChildren<SpriteRenderer>();
    // The starting colour is kept because each step scales the original alpha: at t = 0.25 a
    // quarter is gone. Scaling the current alpha would compound.
    const Color from = sprite ? sprite->color : Color::white();
    for (float t = 0.0f; t < kFadeSeconds; t += Time::deltaTime) {
        if (sprite) sprite->color = Color{from.r, from.g, from.b, from.a * (1.0f - t / kFadeSeconds)};
        co_await NextFrame{};
    }
    Destroy(gameObject());
}
