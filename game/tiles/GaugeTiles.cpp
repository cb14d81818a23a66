/*
 * Turns a touch into gauge changes: the drain hands over its rate per second, while the crystal
 * works out its share for one physics step and also boosts the player's speed.
 */
#include "game/tiles/GaugeTiles.h"

#include "game/player/PlayerStateMachine.h"

using namespace engine;

JISANG_COMPONENT(GaugeDrain);
JISANG_COMPONENT(FlameCrystal);

void GaugeDrain::Read(Fields& f) {
    ReadTargetLayer(f);
    ReadGaugeKind(f, "gauge", gauge);
    f.Get("perSecond", perSecond);
}

void GaugeDrain::Touched() { StatusGauges::Drain(gauge, perSecond); }

void FlameCrystal::Read(Fields& f) {
    ReadTargetLayer(f);
    f.Get("warmthPerSecond", warmthPerSecond);
    f.Get("speedGain", speedGain);
    f.Get("boostSeconds", boostSeconds);
}

void FlameCrystal::Touched() {
    // At 10 per second, a 0.02 second step adds 0.2 units.
    StatusGauges::Change(GaugeKind::Cold, warmthPerSecond * Time::fixedDeltaTime);
    if (PlayerStateMachineManager* m = PlayerStateMachineManager::instance) m->Boost(speedGain, boostSeconds);
}
