#pragma once
// Blocks that act on the chapters' gauges by touch. A GaugeDrain (the crystal cave's ice
// crystals) makes its gauge fall faster while the player touches it; the FlameCrystal, found
// only on the crystal cave's fourth floor, warms the cold limit back up and speeds the
// character up for a while. Blocks that cost mentality when broken say so on the tile itself
// (MapTile_Destroyable::gaugeLossWhenDestroy).
#include "engine/Core.h"
#include "game/buffs/BuffGenerator.h"
#include "game/buffs/StatusGauges.h"

class GaugeDrain : public LayerToucher {
public:
    GaugeKind gauge = GaugeKind::Cold;
    /// Units per second the gauge falls faster while touched.
    float perSecond = 0.0f;

    void Read(engine::Fields& f) override;

protected:
    void Touched() override;
};

class FlameCrystal : public LayerToucher {
public:
    /// Units of cold limit won per second of contact.
    float warmthPerSecond = 10.0f;
    /// The walking speed is multiplied by speedGain for boostSeconds after the last touch.
    float speedGain = 1.5f;
    float boostSeconds = 5.0f;

    void Read(engine::Fields& f) override;

protected:
    void Touched() override;
};
