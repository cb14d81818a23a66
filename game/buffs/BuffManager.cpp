/*
 * Runs each timed effect as a coroutine that calls OnActive once, OnDuration every frame and
 * OnDeactive at the end. activatedBuffs is the one record of what is active: ActiveBuff fills it,
 * and the queries and DeactiveBuff read it. An effect ends either by its routine running out or by
 * DeactiveBuff stopping it, and both paths call OnDeactive and erase the entry.
 */
#include "game/buffs/BuffManager.h"

#include <algorithm>

#include "game/items/ScenarioItems.h"
#include "game/player/Player.h"

using namespace engine;

JISANG_COMPONENT(BuffManager);

BuffManager* BuffManager::instance = nullptr;

namespace {
const StaticReset resetBuffs([] { BuffManager::instance = nullptr; });

}  // namespace

void BuffManager::Read(Fields& f) { f.GetRefs("buffs", buffs); }

void BuffManager::Start() {
    if (instance && instance != this) Destroy(instance);
    instance = this;
    player = Player::instance;
}

void BuffManager::OnDestroy() {
    // A replaced manager is destroyed while the newer one holds the slot, so only the current
    // holder may clear it.
    if (instance == this) instance = nullptr;
}

Buff* BuffManager::Find(BuffType buffType) const {
    for (Buff* b : buffs)
        if (b && b->type == buffType) return b;
    return nullptr;
}

void BuffManager::ActiveBuff(BuffType buffType, BuffGenerator* generator) {
    BuffManager* m = instance;
    if (!m) return;
    Buff* buff = m->Find(buffType);
    if (!buff || m->activatedBuffs.count(buff)) return;
    // The manager starts with the stage scene, before the character is placed on the start
    // tile: it takes the player that is there when an effect first comes.
    if (m->player != Player::instance) m->player = Player::instance;
    const RoutineHandle h = m->StartCoroutine(m->E_ActiveBuff(m->player, buff, generator));
    // The routine's first step may already have ended the buff (a zero duration).
    if (Routines::IsRunning(h)) m->activatedBuffs[buff] = BuffInfo{h, Time::time};
    Log::Info(Format("Activated buff {0}", {ToString(buffType)}));
}

void BuffManager::DeactiveBuff(BuffType buffType, BuffGenerator* generator) {
    BuffManager* m = instance;
    if (!m) return;
    Buff* buff = m->Find(buffType);
    if (!buff) return;
    const auto it = m->activatedBuffs.find(buff);
    if (it == m->activatedBuffs.end()) return;
    RoutineHandle h = it->second.routine;
    // A stopped routine never reaches its own ending, so OnDeactive and the erase have to happen
    // here.
    m->StopCoroutine(h);
    buff->OnDeactive(m->player, generator);
    m->activatedBuffs.erase(buff);
    Log::Info(Format("Deactivated buff {0}", {ToString(buffType)}));
}

bool BuffManager::IsActive(BuffType buffType) {
    if (!instance) return false;
    Buff* buff = instance->Find(buffType);
    return buff && instance->activatedBuffs.count(buff) != 0;
}

float BuffManager::TimeLeft(BuffType buffType) {
    if (!instance) return 0.0f;
    Buff* buff = instance->Find(buffType);
    if (!buff) return 0.0f;
    const auto it = instance->activatedBuffs.find(buff);
    if (it == instance->activatedBuffs.end()) return 0.0f;
    // With a duration of 10 and a factor of 0.5, 2 seconds after activation 3 are left.
    return std::max(0.0f, DurationOf(buff) - static_cast<float>(Time::time - it->second.generatedTime));
}

float BuffManager::DurationOf(const Buff* buff) {
    // A scenario item at work against the kind shortens it.
    return buff->duration * ScenarioItems::FactorAgainst(buff->type);
}

Routine BuffManager::E_ActiveBuff(Player* p, Buff* buff, BuffGenerator* generator) {
    buff->OnActive(p, generator);
    const double mark = Time::time;
    while (true) {
        // The duration is asked for again each frame, so a changed item factor moves the end of a
        // running effect. At duration 0 the first pass ends here, before any OnDuration.
        if (Time::time - mark >= DurationOf(buff) || !Player::instance) {
            buff->OnDeactive(p, generator);
            activatedBuffs.erase(buff);
            co_return;
        }
        buff->OnDuration(p, generator);
        co_await NextFrame{};
    }
}
