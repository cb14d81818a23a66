/*
 * Carries out the status effects on the player: each kind reads its settings from a template, then
 * acts through the activate, duration and deactivate hooks. Kinds that hurt over time share one
 * countdown and differ in blink colour, with despair also reversing input. Stun and despair work
 * by setting flags on the single PlayerStateMachineManager instance, so their deactivate hook has
 * to run to give normal control back. Blindness instead owns an overlay object that it spawns,
 * moves and destroys.
 */
#include "game/buffs/Buff.h"

#include "game/player/Player.h"
#include "game/player/PlayerModelManager.h"
#include "game/player/PlayerStateMachine.h"

using namespace engine;

JISANG_COMPONENT(Buff);
JISANG_COMPONENT(Buff_Burn);
JISANG_COMPONENT(Buff_Freeze);
JISANG_COMPONENT(Buff_Shock);
JISANG_COMPONENT(Buff_Despair);
JISANG_COMPONENT(Buff_Poison);
JISANG_COMPONENT(Buff_Stun);
JISANG_COMPONENT(Buff_Blind);

bool ReadBuffType(Fields& f, const char* key, BuffType& out) {
    return f.GetEnum(key, out, {{"None", BuffType::None}, {"Burn", BuffType::Burn}, {"Freeze", BuffType::Freeze}, {"Shock", BuffType::Shock}, {"Despair", BuffType::Despair}, {"Poison", BuffType::Poison}, {"Stun", BuffType::Stun}, {"Blind", BuffType::Blind}});
}

namespace {

PlayerModelManager* ModelOf(Player* player) {
    return player ? player->gameObject()->GetComponent<PlayerModelManager>() : nullptr;
}

Vector3 PositionOf(Player* player) { return player ? player->transform().position() : Vector3{}; }
}  // namespace

// Kept apart from Read so that kinds overriding Read can still load the shared fields first.
void Buff::ReadBuff(Fields& f) {
    // Authored as "buffType": "type" names the component itself in a template.
    ReadBuffType(f, "buffType", type);
    f.Get("duration", duration);
}

void Buff::Read(Fields& f) { ReadBuff(f); }

// --- Damage over time ---------------------------------------------------------------------------

void Buff_DamageOverTime::Read(Fields& f) {
    ReadBuff(f);
    f.Get("damage", damage);
    f.Get("period", period);
}

void Buff_DamageOverTime::OnActive(Player* player, BuffGenerator*) {
    // Rewinding on every activation gives the player a full period before the first hit, whatever
    // an earlier run left in the timer.
    timer = period;
    if (PlayerModelManager* model = ModelOf(player)) model->StartBlink(BlinkColor(), duration, period, false);
}

void Buff_Despair::OnActive(Player* player, BuffGenerator* generator) {
    Buff_DamageOverTime::OnActive(player, generator);
    if (PlayerStateMachineManager* m = PlayerStateMachineManager::instance) m->reversedInput = true;
}

void Buff_Despair::OnDeactive(Player* player, BuffGenerator* generator) {
    Buff_DamageOverTime::OnDeactive(player, generator);
    if (PlayerStateMachineManager* m = PlayerStateMachineManager::instance) m->reversedInput = false;
}

// The test is strictly below zero, so a timer at exactly zero counts down once more. With period 2
// and frames of 0.5 s, four calls bring it to 0, the fifth to -0.5, and the sixth is the first to
// call Hurt.
void Buff_DamageOverTime::OnDuration(Player* player, BuffGenerator*) {
    // The timer is not wound up again after a hit: from here on only the player's invincibility
    // keeps the hits apart.
    if (timer < 0.0f) {
        if (player) player->Hurt(damage);
    } else {
        timer -= Time::deltaTime;
    }
}

// --- Stun ---------------------------------------------------------------------------------------

void Buff_Stun::Read(Fields& f) {
    ReadBuff(f);
    f.Get("damage", damage);
    f.Get("knockBackForce", knockBackForce);
}

void Buff_Stun::OnActive(Player* player, BuffGenerator*) {
    if (PlayerStateMachineManager* m = PlayerStateMachineManager::instance) {
        // The push comes while control is still on, so the player turns towards it first.
        m->KnockBack(m->direction() * -knockBackForce);
        m->controllable = false;
    }
    // The blink interval scales with the stun: a duration of 1 s gives 0.25 s.
    if (PlayerModelManager* model = ModelOf(player)) model->StartBlink(Color::white(), duration, duration * 0.25f, false);
}

void Buff_Stun::OnDeactive(Player*, BuffGenerator*) {
    if (PlayerStateMachineManager* m = PlayerStateMachineManager::instance) m->controllable = true;
}

// --- Blind --------------------------------------------------------------------------------------

void Buff_Blind::Read(Fields& f) {
    ReadBuff(f);
    f.GetTemplate("blindPrefab", blindPrefab);
}

void Buff_Blind::OnActive(Player* player, BuffGenerator*) {
    // Without a template nothing is spawned and the reference stays null, which the other two
    // hooks check for.
    if (!blindPrefab.empty()) blind = Instantiate(blindPrefab, PositionOf(player), Vector3{});
}

void Buff_Blind::OnDuration(Player* player, BuffGenerator*) {
    // Copying the position on each call keeps the overlay centred as the player moves.
    if (GameObject* overlay = blind.get(); overlay && player) overlay->transform().SetPosition(PositionOf(player));
}

void Buff_Blind::OnDeactive(Player*, BuffGenerator*) {
    if (GameObject* overlay = blind.get()) Destroy(overlay);
    blind = nullptr;
}
