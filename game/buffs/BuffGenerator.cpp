/*
 * Turns physics contacts into switching a status effect on or off: the trigger and collision
 * callbacks both go through Touch, which filters by layer and then calls the subclass's Touched,
 * and that calls the static BuffManager functions.
 */
#include "game/buffs/BuffGenerator.h"

#include "game/audio/AudioManager.h"
#include "game/audio/SFXAssets.h"
#include "game/buffs/Buff.h"
#include "game/buffs/BuffManager.h"
#include "game/common/AuthoredFields.h"

using namespace engine;

JISANG_COMPONENT(BuffGenerator);
JISANG_COMPONENT(BuffRemover);

void LayerToucher::ReadTargetLayer(Fields& f) { ReadLayerMask(f, "targetLayer", targetLayer); }

void LayerToucher::OnTriggerStay2D(Collider2D* other) { Touch(other ? other->gameObject() : nullptr); }
void LayerToucher::OnCollisionStay2D(const Collision2D& collision) { Touch(collision.gameObject); }

void LayerToucher::Touch(GameObject* other) {
    if (!other || other->isDestroyed()) return;
    // An equality, not a bit test: a mask of 8 accepts layer 3 alone, and 24, with two bits set,
    // matches no layer. Ruling out negative layers first keeps the shift defined.
    if (other->layer < 0 || targetLayer != (1 << other->layer)) return;
    Touched();
}

void BuffToucher::Read(Fields& f) {
    ReadBuffType(f, "buffType", buffType);
    ReadTargetLayer(f);
}

void BuffGenerator::Touched() { BuffManager::ActiveBuff(buffType, this); }
void BuffRemover::Touched() {
    // Touched every frame the player stands on it: only a status it really ends chimes.
    if (!BuffManager::IsActive(buffType)) return;
    BuffManager::DeactiveBuff(buffType, nullptr);
    AudioManager::PlaySFX(SFXAssets::GetSFX("Buff_Remove"));
}
