/*
 * Runs a creature's hit points and everything that follows from a change in them. A hit by the
 * player enters through the hook, pushes the controller, then goes through Hurt into SetHp, which
 * settles life or death, the collider, the drop and the HP bar, and asks the controller for the
 * matching state. Contact works the other way: touching the player hurts and pushes it, and a
 * digger wears down tiles. The timed parts are coroutines whose handles are kept where they must
 * be restarted or waited for.
 */
#include "game/creatures/Enemy.h"

#include <cmath>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "game/common/PlayStateManager.h"
#include "game/creatures/DamagePopUp.h"
#include "game/creatures/EnemyController.h"
#include "game/creatures/EnemyUI.h"
#include "game/player/Player.h"
#include "game/player/PlayerHooks.h"
#include "game/player/PlayerStateMachine.h"

using namespace engine;

JISANG_COMPONENT(Enemy);

namespace {
// The player's attack reaches creatures through its hook: the push first, then the damage.
void HitCreature(GameObject* creature, Vector2 push, float damage) {
    if (!creature || creature->isDestroyed()) return;
    if (auto* c = creature->GetComponent<EnemyController>()) c->KnockBack(push);
    if (auto* e = creature->GetComponent<Enemy>()) e->Hurt(damage);
}
const bool hooked = [] {
    PlayerHooks::hitCreature = &HitCreature;
    return true;
}();
}  // namespace

void Enemy::Read(Fields& f) {
    f.Get("hpMax", hpMax);
    f.Get("damage", damage);
    f.Get("moveSpeed", moveSpeed);
    f.Get("knockBackForce", knockBackForce);
    f.Get("releaseTargetTime", releaseTargetTime);
    f.Get("isDigger", isDigger);
    f.Get("diggingDamage", diggingDamage);
    f.Get("diggingDelay", diggingDelay);
    f.GetRef("ui", ui);
    f.Get("hpBarShowTime", hpBarShowTime);
    f.Get("dropItems", dropItems);
    // A misspelt item name is reported while the data is read, not when the creature dies.
    for (const DropItemInfo& d : dropItems)
        if (!Templates::Exists(d.itemPrefab)) f.Fail("dropItems", "no template named \"" + d.itemPrefab + "\"");
}

void Enemy::Awake() {
    playerLayer_ = Layers::NameToLayer("Player");
    mapTileLayer_ = Layers::NameToLayer("MapTile");
    tr = &transform();
    controller = gameObject()->GetComponent<EnemyController>();
    col = gameObject()->GetComponent<CapsuleCollider2D>();
    spriteRenderer = gameObject()->GetComponentInChildren<SpriteRenderer>();
    if (spriteRenderer) originColor = spriteRenderer->color;
    PlayStateManager::instance().OnPlayStateChanged.Add(PlayStateChangeHandler::Bind(this, &Enemy::OnPlayStateChanged));
    subscribed_ = true;
}

void Enemy::OnEnable() {
    // A creature switched off and on again (the optimizer does it) comes back whole; the end of
    // a pause switches the component back on too, and that must not heal it.
    if (resumingPlay_) return;
    if (spriteRenderer) spriteRenderer->color = originColor;
    SetHp(hpMax);
}

void Enemy::OnDestroy() {
    if (subscribed_)
        PlayStateManager::instance().OnPlayStateChanged.Remove(
            PlayStateChangeHandler::Bind(this, &Enemy::OnPlayStateChanged));
}

// The flag brackets SetEnabled so that an OnEnable raised inside that call can tell a resumed game
// from a creature switched back on.
void Enemy::OnPlayStateChanged(PlayState newPlayState) {
    resumingPlay_ = true;
    SetEnabled(newPlayState == PlayState::Play);
    resumingPlay_ = false;
}

// The new value is compared with the old _hp, so _hp may only be overwritten after the branches.
// OnEnable comes through here too: a positive value clears isDead and turns the collider back on,
// which is how a dead creature returns whole.
void Enemy::SetHp(float v) {
    if (v > 0.0f) {
        isDead = false;
        if (col) col->SetEnabled(true);
        if (v < _hp && controller) controller->ChangeEnemyState(EnemyController::EnemyState::Hurt);
    } else {
        PlaySFX("Creature_Death");
        DropRandomItem();
        isDead = true;
        if (col) col->SetEnabled(false);
        if (controller) controller->ChangeEnemyState(EnemyController::EnemyState::Die);
        v = 0.0f;
    }
    _hp = v;
    ShowHPBarForSeconds();
    // The bar takes a fraction: 4 of 10 points gives 0.4. A maximum of 0 gives an empty bar
    // instead of a division by zero.
    if (ui) ui->SetHPBar(hpMax > 0.0f ? _hp / hpMax : 0.0f);
}

void Enemy::Hurt(float dmg) {
    const float halfHeight = col ? col->size.y * 0.5f : 0.0f;
    DamagePopUp::Create(tr->position() + Vector3{0.0f, halfHeight, 0.0f}, dmg, gameObject()->layer);
    FindTarget();
    SetHp(_hp - dmg);
    if (_hp > 0.0f) PlaySFX("Creature_Hurt");  // a killing blow sounds the death instead
    // SetHp has already asked for Hurt, but that request does nothing when the creature is hurt
    // already. This call covers that case by restarting the hurt timer.
    if (controller) controller->TryHurt();
    if (_hp <= 0.0f) {
        // The hurt rule may just have turned the dead creature to Hurt: the death starts over.
        if (controller) controller->ChangeEnemyState(EnemyController::EnemyState::Die);
        StartCoroutine(E_FadeOutWhenDead());
    }
}

void Enemy::FindTarget() {
    if (controller) controller->autoFollowPlayer = true;
    // Stopping the earlier wait leaves one release timer at a time, counted from the latest hit.
    if (releaseTargetRoutine) StopCoroutine(releaseTargetRoutine);
    releaseTargetRoutine = StartCoroutine(E_ReleaseTarget());
}

Routine Enemy::E_ReleaseTarget() {
    co_await WaitForSeconds{releaseTargetTime};
    // The handle is cleared first because FindTarget stops the routine it holds, which would be
    // this very one.
    releaseTargetRoutine = {};
    if (controller && controller->moveAIState == EnemyController::MoveAIState::FollowTarget) FindTarget();
}

void Enemy::ShowHPBarForSeconds() {
    // Without this stop, an older routine would hide the bar while the newer one still wants it
    // shown.
    if (hpBarShowRoutine) StopCoroutine(hpBarShowRoutine);
    hpBarShowRoutine = StartCoroutine(E_ShowHPBarForSeconds());
}

Routine Enemy::E_ShowHPBarForSeconds() {
    float elapsed = 0.0f;
    while (elapsed < hpBarShowTime) {
        if (ui) ui->gameObject()->SetActive(true);
        elapsed += Time::deltaTime;
        co_await NextFrame{};
    }
    if (ui) ui->gameObject()->SetActive(false);
    hpBarShowRoutine = {};
}

void Enemy::DropRandomItem() {
    // With ratios 30 and 50, draws of 40 and 20 drop the second item. Since a later entry is
    // reached only when the earlier ones fail, its real chance is about 0.7 x 50, or 35 percent.
    const int i = PickDrop(dropItems, [] { return Random::Range(0.0f, 100.0f); });
    if (i >= 0) Instantiate(dropItems[static_cast<size_t>(i)].itemPrefab, tr->position(), Vector3{});
}

Routine Enemy::E_FadeOutWhenDead() {
    float elapsed = 0.0f;
    // Only the colour's red, green and blue are kept; the alpha starts at 1 and falls to 0 over
    // one second. OnEnable puts originColor back if the creature is used again.
    const Color from = spriteRenderer ? spriteRenderer->color : Color::white();
    while (elapsed < 1.0f) {
        if (spriteRenderer) spriteRenderer->color = Color{from.r, from.g, from.b, 1.0f - elapsed};
        elapsed += Time::deltaTime;
        co_await NextFrame{};
    }
    gameObject()->SetActive(false);
}

void Enemy::OnTriggerStay2D(Collider2D* other) {
    GameObject* go = other ? other->gameObject() : nullptr;
    if (!go || go->isDestroyed() || go->layer != playerLayer_) return;
    Player* player = go->GetComponent<Player>();
    if (!player || isDead || player->hp() <= 0.0f) return;
    const Vector2 push = AxisPush(controller ? controller->direction() : Vector2::zero(), knockBackForce);
    if (auto* m = go->GetComponent<PlayerStateMachineManager>()) m->KnockBack(push);
    player->Hurt(damage);
}

void Enemy::OnCollisionStay2D(const Collision2D& collision) {
    GameObject* go = collision.gameObject;
    // The handle is cleared only when the delay runs to its end, so a wait stopped early would
    // leave it set. Asking whether it still runs keeps such a creature able to dig.
    if (!go || go->isDestroyed() || !isDigger || (digRoutine && Routines::IsRunning(digRoutine))) return;
    if (go->layer != mapTileLayer_ || !go->CompareTag("Destroyable")) return;
    auto* tile = go->GetComponent<MapTile_Destroyable>();
    if (!tile) return;
    PlaySFX("Creature_Dig");
    // A creature's dig lowers the hit points straight: no status effect comes with it.
    tile->SetHp(tile->hp() - diggingDamage);
    digRoutine = StartCoroutine(E_WaitForDigDelay());
}

// A creature that does not dig leaves the tile layer out of its mask.
uint32_t Enemy::StayLayers() const {
    return Layers::Bit(playerLayer_) | (isDigger ? Layers::Bit(mapTileLayer_) : 0u);
}

Routine Enemy::E_WaitForDigDelay() {
    co_await WaitForSeconds{diggingDelay};
    digRoutine = {};
}

// The installed hook takes over completely. Without it, a missing audio source or an unknown clip
// name simply means silence.
void Enemy::PlaySFX(const char* clipName) {
    if (playSFX) {
        playSFX(gameObject(), clipName);
        return;
    }
    AudioSource* source = gameObject()->GetComponent<AudioSource>();
    if (!source) return;
    if (const AudioClip* clip = AudioClips::Find(clipName)) source->PlayOneShot(clip);
}
