/*
 * Holds the player's health and shows it on the HUD. Damage enters through Hurt, which opens a
 * spell of invincibility; every change of health goes through SetHp, which clamps it, asks the
 * state machine for the hurt or die state and refreshes the bar and numbers. Reaching zero sends
 * the death signal a second later. Item and capsule contacts go to hooks, and the two classes find
 * each other through static instances, so either may be absent.
 */
#include "game/player/Player.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/audio/AudioManager.h"
#include "game/audio/SFXAssets.h"
#include "game/common/PlayStateManager.h"
#include "game/common/Signals.h"
#include "game/player/CameraFollowPlayer.h"
#include "game/player/PlayerHooks.h"
#include "game/player/PlayerModelManager.h"
#include "game/player/PlayerStateMachine.h"

using namespace engine;

JISANG_COMPONENT(Player);
JISANG_COMPONENT(PlayerUI);

Player* Player::instance = nullptr;
PlayerUI* PlayerUI::instance = nullptr;

namespace {
const StaticReset resetPlayer([] {
    Player::instance = nullptr;
    PlayerUI::instance = nullptr;
});
}

// --- Player -------------------------------------------------------------------------------------

void Player::Read(Fields& f) {
    f.Get("hpMax", hpMax);
    f.Get("invincibleTime", invincibleTime);
    f.Get("hurtFlashColor", hurtFlashColor);
    f.Get("hurtFlashSeconds", hurtFlashSeconds);
}

void Player::Awake() {
    itemLayer_ = Layers::NameToLayer("Item");
    capsuleLayer_ = Layers::NameToLayer("TimeCapsule");
    instance = this;
    col = gameObject()->GetComponent<CapsuleCollider2D>();
    machineManager = gameObject()->GetComponent<PlayerStateMachineManager>();
    PlayStateManager::instance().OnPlayStateChanged.Add(PlayStateChangeHandler::Bind(this, &Player::OnPlayStateChanged));
    subscribed_ = true;
}

void Player::Start() { SetHp(hpMax); }

void Player::OnDestroy() {
    if (subscribed_)
        PlayStateManager::instance().OnPlayStateChanged.Remove(
            PlayStateChangeHandler::Bind(this, &Player::OnPlayStateChanged));
    if (instance == this) instance = nullptr;
}

// The component is enabled only in the Play state; any other state switches it off until Play
// returns.
void Player::OnPlayStateChanged(PlayState newPlayState) { SetEnabled(newPlayState == PlayState::Play); }

void Player::SetHp(float value) {
    const float n = value <= 0.0f ? 0.0f : std::min(value, hpMax);
    // An unchanged value stops here, so a further blow at 0 neither asks for Die again nor queues
    // a second GameOver. With hpMax 3 and 1 left, a blow of 5 gives n = 0: Hurt is requested, then
    // Die, and the bar goes to 0.
    if (n == _hp) return;
    // A loss asks for the hurt state; the state machine refuses it while attacking, hurt or dead.
    if (n < _hp && machineManager) machineManager->ChangeState(PlayerState::Hurt);
    // A gain while alive is a heal; coming back from 0 (the start, a respawn) is not.
    if (n > _hp && _hp > 0.0f) AudioManager::PlaySFX(SFXAssets::GetSFX("Player_Heal"));
    _hp = n;
    if (_hp <= 0.0f) {
        if (machineManager) machineManager->ChangeState(PlayerState::Die);
        Invoke([this] { GameOver(); }, 1.0f);
    }
    PlayerUI::SetHPBar(hpMax > 0.0f ? _hp / hpMax : 0.0f);
    PlayerUI::SetHPNumbers(_hp, hpMax);
}

void Player::Hurt(float damage) {
    // A hit during the invincible spell is dropped whole: no damage, signal, shake or pop-up.
    if (invincible || (invincibleRoutine && Routines::IsRunning(invincibleRoutine))) return;
    // State and life are read before SetHp, which may change both. The killing blow therefore
    // still counts as a hit on a living player, with its flash and its place in the hurts count.
    const PlayerState before = machineManager ? machineManager->state : PlayerState::Idle;
    const bool alive = _hp > 0.0f;
    SetHp(_hp - damage);
    if (damage > 0.0f) StageSignals::playerHurt(damage);
    CameraFollowPlayer::Shake(0.12f, 0.2f);
    // Every hit is seen and heard: the hurt workflow says "ouch" when it starts, and a hit it
    // does not start for (an attack or a hurt under way, a blow over time) says it here.
    if (alive && damage > 0.0f) {
        // Only a change into Hurt made by this very hit means the workflow has spoken; a player
        // already in Hurt gets the sound from here.
        const bool workflowHeard = machineManager && machineManager->state == PlayerState::Hurt && before != PlayerState::Hurt;
        if (!workflowHeard) AudioManager::PlaySFX(SFXAssets::GetSFX("Player_Hurt"));
        if (PlayerModelManager* model = gameObject()->GetComponent<PlayerModelManager>())
            model->Flash(hurtFlashColor, hurtFlashSeconds);
        ++hurts;
    }
    invincibleRoutine = StartCoroutine(E_Invincible());
    if (PlayerHooks::damagePopUp) {
        // The number appears at the collider's half height above the player's position: a capsule
        // 1.6 tall puts it 0.8 up. Without a collider it appears at the position itself.
        const float halfHeight = col ? col->size.y * 0.5f : 0.0f;
        PlayerHooks::damagePopUp(transform().position() + Vector3{0.0f, halfHeight, 0.0f}, damage, gameObject()->layer);
    }
}

Routine Player::E_Invincible() {
    invincible = true;
    co_await WaitForSeconds{invincibleTime};
    invincible = false;
    invincibleRoutine = {};
}

void Player::Respawn() {
    // A spell still running is stopped first; otherwise its end would clear the flag early and cut
    // the new one short.
    if (invincibleRoutine) StopCoroutine(invincibleRoutine);
    invincibleRoutine = StartCoroutine(E_Invincible());
    SetHp(hpMax);
    AudioManager::PlaySFX(SFXAssets::GetSFX("Player_Respawn"));
}

void Player::GameOver() { StageSignals::playerDied(); }

void Player::OnTriggerStay2D(Collider2D* other) {
    GameObject* go = other ? other->gameObject() : nullptr;
    // An object already destroyed, for instance by an earlier pick-up, is not handed to a hook
    // again.
    if (!go || go->isDestroyed()) return;
    if (go->layer == itemLayer_) {
        if (PlayerHooks::pickUpItem) PlayerHooks::pickUpItem(go, this);
    } else if (go->layer == capsuleLayer_) {
        if (PlayerHooks::pickUpTimeCapsule) PlayerHooks::pickUpTimeCapsule(go);
    }
}

// --- PlayerUI -----------------------------------------------------------------------------------

void PlayerUI::Read(Fields& f) {
    f.GetRef("hpBar", hpBar);
    f.Get("flashColor", flashColor);
    f.GetRef("hpText", hpText);
    f.Get("hpFormat", hpFormat);
}

void PlayerUI::Awake() {
    if (!hpBar) hpBar = gameObject()->GetComponent<Slider>();
    instance = this;
}

void PlayerUI::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void PlayerUI::SetHPBar(float value) {
    if (!instance || !instance->hpBar) return;
    Slider* bar = instance->hpBar;
    // Compared before SetValue overwrites the old value; only a fall blinks, so heals and refills
    // just move the bar.
    const bool fell = value < bar->value();
    bar->SetValue(value);
    Graphic* fill = bar->fillRect ? bar->fillRect->gameObject()->GetComponent<Graphic>() : nullptr;
    if (!fell || !fill || !instance->gameObject()->activeInHierarchy()) return;
    // A blink cut short by the next hit leaves the fill its own colour first.
    if (Graphic* previous = instance->flashing_.get()) {
        instance->StopCoroutine(instance->flashRoutine_);
        previous->color = instance->fillColor_;
    }
    // The colour is saved only after an interrupted blink has been undone, or the flash colour
    // would be kept as the fill's own.
    instance->fillColor_ = fill->color;
    instance->flashing_ = fill;
    instance->flashRoutine_ = instance->StartCoroutine(instance->E_Flash(fill));
}

// Two blinks of 0.07 s on and 0.06 s off, 0.26 s in all. The fill may be destroyed during a wait,
// so the weak reference is tested again before each write.
Routine PlayerUI::E_Flash(WeakRef<Graphic> fill) {
    // Real time: a hit that ends the game pauses the clock, and the blink still ends.
    for (int blink = 0; blink < 2; ++blink) {
        if (!fill) co_return;
        fill->color = flashColor;
        co_await WaitForSecondsRealtime{0.07f};
        if (!fill) co_return;
        fill->color = fillColor_;
        co_await WaitForSecondsRealtime{0.06f};
    }
    flashing_ = {};
}

void PlayerUI::SetHPNumbers(float hp, float hpMax) {
    if (!instance || !instance->hpText) return;
    // Rounded up, so a living player never reads 0: 0.2 shows as 1, and 0 appears only when
    // nothing is left.
    const auto whole = [](float v) { return std::to_string(static_cast<long>(std::ceil(std::max(v, 0.0f)))); };
    instance->hpText->text = Format(instance->hpFormat, {whole(hp), whole(hpMax)});
}
