/*
 * Runs what hurts the player by touch, along with the signs that point at the next shot and at the
 * exit. Damage comes from physics stay callbacks, which check the layer against a cached mask
 * before calling Player::Hurt. A Tracer does not travel or shoot until StartMove starts its
 * coroutine. Tracer_Lasor keeps the time of its next shot in nextShotAt_; LaserSight finds that
 * gun through the live list and shows the countdown over the player, and each shot spawns a Lasor
 * that aims itself, grows and disappears.
 */
#include "game/tiles/Hazards.h"

#include <cmath>

#include "engine/render/SpriteRenderer.h"
#include "game/audio/AudioManager.h"
#include "game/audio/SFXAssets.h"
#include "game/common/PlayStateManager.h"
#include "game/world/MapGrid.h"
#include "game/player/Player.h"

using namespace engine;

JISANG_COMPONENT(Trap);
JISANG_COMPONENT(Tracer);
JISANG_COMPONENT(Tracer_Lasor);
JISANG_COMPONENT(Lasor);
JISANG_COMPONENT(LaserSight);
JISANG_COMPONENT(ArrowSign);
JISANG_COMPONENT(Destroyer);

namespace {
uint32_t PlayerMask() { return Layers::Bit(Layers::NameToLayer("Player")); }
// The physics world brings hazards only the player's stays (their StayLayers); the handlers
// check anyway, as anyone may call them.
bool IsPlayer(uint32_t playerMask, const GameObject* go) { return go && (playerMask & Layers::Bit(go->layer)); }

// Raw pointers: Subscribe adds a tracer and OnDestroy has to take it out, or Live would hand out a
// dead one.
std::vector<Tracer*> liveTracers;
const StaticReset resetTracers([] { liveTracers.clear(); });

float AngleTowards(Vector3 from, Vector3 to) { return std::atan2(to.y - from.y, to.x - from.x) * Mathf::Rad2Deg; }
}  // namespace

// --- Trap --------------------------------------------------------------------------------------

void Trap::Read(Fields& f) { f.Get("damage", damage); }
void Trap::Awake() { playerMask_ = PlayerMask(); }

void Trap::OnTriggerStay2D(Collider2D* other) {
    GameObject* go = other ? other->gameObject() : nullptr;
    // The trap works once: after Destroy has been called, a further contact must not hurt or sound
    // again.
    if (!IsPlayer(playerMask_, go) || gameObject()->isDestroyed()) return;
    if (Player* player = go->GetComponentInParent<Player>()) player->Hurt(damage);
    AudioManager::PlaySFX(SFXAssets::GetSFX("Trap_Hit"));
    Destroy(gameObject());
}

// --- Tracer ------------------------------------------------------------------------------------

void Tracer::ReadTracer(Fields& f) {
    f.Get("speed", speed);
    f.Get("delayTime", delayTime);
    f.Get("animationSpeed", animationSpeed);
}

void Tracer::Read(Fields& f) { ReadTracer(f); }

const std::vector<Tracer*>& Tracer::Live() { return liveTracers; }

void Tracer::Subscribe() {
    playerMask_ = PlayerMask();
    liveTracers.push_back(this);
    PlayStateManager::instance().OnPlayStateChanged.Add(
        PlayStateChangeHandler::Bind(static_cast<Tracer*>(this), &Tracer::OnPlayStateChanged));
}

void Tracer::Awake() {
    tr = &transform();
    col = gameObject()->GetComponent<BoxCollider2D>();
    Transform* pieces[3] = {tr->GetChild(0), tr->GetChild(1), tr->GetChild(2)};
    renderer1 = pieces[0];
    renderer2 = pieces[1];
    renderer3 = pieces[2];
    auto at = [](Transform* t) {
        const Vector3 p = t ? t->position() : Vector3{};
        return Vector2{p.x, p.y};
    };
    pos1 = at(renderer1);
    pos2 = at(renderer2);
    pos3 = at(renderer3);
    width = col ? col->size.x / 3.0f : 0.0f;
    Subscribe();
}

void Tracer::OnDestroy() {
    std::erase(liveTracers, this);
    PlayStateManager::instance().OnPlayStateChanged.Remove(
        PlayStateChangeHandler::Bind(static_cast<Tracer*>(this), &Tracer::OnPlayStateChanged));
}

void Tracer::OnPlayStateChanged(PlayState newPlayState) { SetEnabled(newPlayState == PlayState::Play); }

void Tracer::StartMove() { StartCoroutine(E_Move()); }

Routine Tracer::E_Move() {
    co_await WaitForSeconds{delayTime};
    float elapsed = 0.0f;
    while (true) {
        // Every 5 seconds the speed grows by a fifth, with no upper limit: 1 becomes 1.2, then
        // 1.44.
        if (elapsed / 5.0f >= 1.0f) {
            speed *= 1.2f;
            elapsed = 0.0f;
        }
        tr->Translate({0.0f, speed * Time::deltaTime, 0.0f});
        elapsed += Time::deltaTime;
        co_await NextFrame{};
    }
}

void Tracer::FixedUpdate() {
    for (Transform* piece : {renderer1, renderer2, renderer3}) {
        if (!piece) continue;
        const Vector3 p = piece->position();
        // A strip that has slid a full width to the right of the first strip's starting x jumps to
        // the third's starting x, which makes an endless belt. Its y is kept, since the tracer may
        // have travelled since Awake. With pos1.x 0 and width 3, a strip at x 3.1 wraps.
        if (p.x - pos1.x >= width) piece->SetPosition({pos3.x, p.y, 0.0f});
    }
    for (Transform* piece : {renderer1, renderer2, renderer3}) {
        if (!piece) continue;
        const Vector2 along = piece->right() * (animationSpeed * Time::fixedDeltaTime);
        piece->Translate({along.x, along.y, 0.0f});
    }
}

void Tracer::Touch(GameObject* other) {
    if (IsPlayer(playerMask_, other) && Player::instance) Player::instance->Hurt(kContactDamage);
}

void Tracer::OnTriggerStay2D(Collider2D* other) { Touch(other ? other->gameObject() : nullptr); }
void Tracer::OnCollisionStay2D(const Collision2D& collision) { Touch(collision.gameObject); }

// --- Tracer_Lasor ------------------------------------------------------------------------------

void Tracer_Lasor::Read(Fields& f) {
    ReadTracer(f);
    f.GetTemplate("lasorPrefab", lasorPrefab);
    f.Get("shotDelay", shotDelay);
    f.Get("shotAccel", shotAccel);
    f.Get("shotEvery", shotEvery);
    f.Get("warnBefore", warnBefore);
    if (f.Has("sightPrefab")) f.GetTemplate("sightPrefab", sightPrefab);
}

// Does not run Tracer::Awake, so no child strips are looked up; Subscribe is still needed for the
// player mask, the live list and the play state.
void Tracer_Lasor::Awake() {
    tr = &transform();
    Subscribe();
}

Tracer_Lasor* Tracer_Lasor::Live() {
    for (Tracer* t : Tracer::Live())
        if (auto* laser = dynamic_cast<Tracer_Lasor*>(t)) return laser;
    return nullptr;
}

float Tracer_Lasor::SecondsToShot() const {
    // A negative time means no shot is planned and gives -1; a planned time already passed gives
    // 0, so the two can be told apart.
    return nextShotAt_ < 0.0 ? -1.0f : std::max(static_cast<float>(nextShotAt_ - Time::time), 0.0f);
}

void Tracer_Lasor::StartMove() {
    mapHeight = MapGrid::mapHeight;
    if (!sightPrefab.empty() && warnBefore > 0.0f) Instantiate(sightPrefab, tr->position(), Vector3{});
    StartCoroutine(E_Shot());
}

Routine Tracer_Lasor::E_Shot() {
    co_await WaitUntil{[] { return Player::instance != nullptr; }};
    // Set before the wait so that the countdown already covers the delay. With shotDelay 3 and
    // shotEvery 5 the first shot comes about 8 seconds from here.
    nextShotAt_ = Time::time + shotDelay + shotEvery;
    co_await WaitForSeconds{shotDelay};
    float elapsed = 0.0f;
    while (true) {
        // Follows elapsed, the counter that really fires the shot, so the countdown does not drift
        // from it.
        nextShotAt_ = Time::time + std::max(shotEvery - elapsed, 0.0f);
        if (elapsed / shotEvery >= 1.0f) {
            float xoff = Random::Range(-mapHeight, mapHeight);
            // A draw of exactly 0 would put the laser infinitely high; nudge it aside.
            if (std::fabs(xoff) < 1e-3f) xoff = 1e-3f;
            // This is mapHeight / |xoff|: with mapHeight 20, an offset of 4 gives 5 and one of 20
            // gives 1. The laser thus starts above the player, higher the closer it is sideways.
            const float yoff = std::sqrt((mapHeight * mapHeight) / (xoff * xoff));
            if (Player* player = Player::instance) {
                const Vector3 at = player->transform().position() + Vector3{xoff, yoff, 0.0f};
                GameObject* laser = Instantiate(lasorPrefab, at, Vector3{});
                // Only the new beam's own speed is scaled, so the gain does not add up from shot
                // to shot.
                if (Lasor* beam = laser->GetComponent<Lasor>()) beam->speed *= shotAccel;
                AudioManager::PlaySFX(SFXAssets::GetSFX("Lasor_Shot"));
            }
            elapsed = 0.0f;
        }
        elapsed += Time::deltaTime;
        co_await NextFrame{};
    }
}

// --- Lasor -------------------------------------------------------------------------------------

void Lasor::Read(Fields& f) {
    f.Get("speed", speed);
    f.Get("damage", damage);
}

void Lasor::Awake() {
    playerMask_ = PlayerMask();
    aim_ = transform().Find("Aim");
}

void Lasor::OnEnable() {
    Player* player = Player::instance;
    if (!player) return;
    // Aims once, at where the player stands now; the beam does not follow afterwards.
    const float angle = AngleTowards(transform().position(), player->transform().position());
    transform().SetLocalEulerAngles({0.0f, 0.0f, angle});
    transform().SetLocalScale({1.0f, 0.05f, 1.0f});
    StretchAim();
}

void Lasor::StretchAim() {
    // The beam's own scale stretches its children: the aim line undoes that, so it stays the
    // whole way the beam will go, and as thick as authored.
    if (!aim_) return;
    const Vector3 s = transform().localScale();
    Vector3 a = aim_->localScale();
    // Own scale times parent scale gives the length: with mapHeight 20 and s.x 4, 10 * 4 = 40. The
    // check keeps a zero s.x out of the division.
    if (s.x > 0.0f) a.x = MapGrid::mapHeight * 2.0f / s.x;
    aim_->SetLocalScale(a);
}

void Lasor::Update() {
    Vector3 s = transform().localScale();
    s.x += speed * Time::deltaTime;
    transform().SetLocalScale(s);
    StretchAim();
    if (s.x > MapGrid::mapHeight * 2.0f) Destroy(gameObject());
}

void Lasor::OnTriggerStay2D(Collider2D* other) {
    if (IsPlayer(playerMask_, other ? other->gameObject() : nullptr) && Player::instance) Player::instance->Hurt(damage);
}

void Lasor::OnCollisionStay2D(const Collision2D& collision) {
    if (IsPlayer(playerMask_, collision.gameObject) && Player::instance) Player::instance->Hurt(damage);
}

// --- LaserSight --------------------------------------------------------------------------------

void LaserSight::Read(Fields& f) {
    f.Get("openScale", openScale);
    f.Get("blinkSlowest", blinkSlowest);
    f.Get("blinkFastest", blinkFastest);
}

void LaserSight::Awake() { renderer_ = gameObject()->GetComponentInChildren<SpriteRenderer>(true); }

void LaserSight::LateUpdate() {
    const Tracer_Lasor* gun = Tracer_Lasor::Live();
    Player* player = Player::instance;
    const float left = gun ? gun->SecondsToShot() : -1.0f;
    const bool shown = player && gun && gun->warnBefore > 0.0f && left >= 0.0f && left <= gun->warnBefore;
    secondsLeft_ = shown ? left : -1.0f;
    SpriteRenderer* r = renderer_;
    // Only the renderer is switched off: with the whole object inactive, LateUpdate would not run
    // to show it again.
    if (r) r->SetEnabled(shown);
    if (!shown) return;
    transform().SetPosition(player->transform().position());
    // Closing from openScale to 1 as the shot comes, blinking ever faster.
    const float share = left / gun->warnBefore;
    // share falls from 1, a full warnBefore ahead, to 0 at the shot; shown has made sure that
    // warnBefore is above 0. With openScale 3, half the warning time left gives scale 2.
    const float scale = 1.0f + (openScale - 1.0f) * share;
    transform().SetLocalScale({scale, scale, 1.0f});
    const float rate = blinkFastest + (blinkSlowest - blinkFastest) * share;
    // Bright for the first 0.7 of each blink cycle, dim for the rest: at rate 4, 0.1 seconds left
    // gives 0.4 and full alpha, while 0.2 gives 0.8 and alpha 0.35.
    if (r) r->color.a = std::fmod(left * rate, 1.0f) < 0.7f ? 1.0f : 0.35f;
}

// --- ArrowSign, Destroyer ----------------------------------------------------------------------

void ArrowSign::OnEnable() {
    Transform* exit = MapGrid::exitTile.get();
    // The angle is set only on enabling, so the exit tile must be known by then; otherwise the
    // sign keeps the angle it has.
    if (!exit) return;
    const float angle = AngleTowards(transform().position(), exit->position());
    transform().SetLocalEulerAngles({0.0f, 0.0f, angle});
}

// This handler checks no layer: whatever object it is given is switched off, not destroyed.
void Destroyer::OnCollisionStay2D(const Collision2D& collision) {
    if (collision.gameObject) collision.gameObject->SetActive(false);
}
