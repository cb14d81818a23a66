#pragma once
// The chapters' own limits on the character: the cold limit ("추위 한도") of the crystal cave and
// the mentality ("정신력") of the debris pile. Each is a gauge that falls steadily, the slower the
// more of the character's stat resists it, and faster while something drains it (an ice crystal
// touched, a cursed block broken). At 0 it switches its status effect on (Freeze, Despair), stays
// empty for as long as that lasts and then fills up to its maximum again.
//
// StatusGauge is the rule alone, stepped by whoever owns it; StatusGauges is the stage's one
// pair of them, configured when the character is placed, and StatusGaugesView draws the ones in
// use under the hit-point bar.
#include <string>

#include "engine/Core.h"
#include "game/GameTypes.h"

namespace engine {
class Slider;
class Text;
}  // namespace engine

enum class GaugeKind : int32_t { Cold = 0,
                                 Mentality = 1 };

/// Reads a GaugeKind written as its member name ("Cold"); false when the field is absent.
bool ReadGaugeKind(engine::Fields& f, const char* key, GaugeKind& out);

/// How one gauge behaves on a stage: authored with the map description.
struct GaugeTuning {
    float max = 100.0f;
    /// Units lost per second by a character with no resistance at all.
    float fallPerSecond = 1.0f;
    /// Each point of the character's stat slows the fall: the fall is divided by
    /// 1 + resistPerPoint x stat.
    float resistPerPoint = 0.25f;

    void Read(engine::Fields& f);
};

class StatusGauge {
public:
    /// The effect the gauge switches on when it runs out.
    BuffType effect = BuffType::None;

    /// Sets the gauge up full, for a character with that much of the stat.
    void Configure(const GaugeTuning& tuning, float stat);
    /// Off: the stage does not have this gauge.
    void Disable();

    bool enabled() const { return enabled_; }
    float value() const { return value_; }
    float max() const { return max_; }
    /// The share left, 0 to 1 (1 when off).
    float share() const;
    /// Units lost per second with nothing draining it.
    float fallPerSecond() const { return fall_; }
    /// Empty and waiting for its effect to end.
    bool empty() const { return emptied_; }

    /// One frame of `seconds`: falls by the steady rate plus `extraPerSecond`; at 0 it empties
    /// and returns true (the caller switches the effect on). While empty it stays at 0 until
    /// `effectActive` is false, then refills to its maximum.
    bool Step(float seconds, float extraPerSecond, bool effectActive);
    /// Raises (positive) or lowers (negative) the gauge at once, within 0 and its maximum. A
    /// loss that empties it is reported by the next Step. Nothing while empty or off.
    void Change(float amount);

private:
    bool enabled_ = false;
    bool emptied_ = false;
    float max_ = 0.0f;
    float value_ = 0.0f;
    float fall_ = 0.0f;
};

/// The stage's gauges. Tiles drain and warm them; the ghosts read the mentality.
class StatusGauges : public engine::Component {
public:
    /// The live pair (the newest wins), or null.
    static StatusGauges* instance;

    StatusGauge cold;
    StatusGauge mentality;

    StatusGauge& Get(GaugeKind kind) { return kind == GaugeKind::Cold ? cold : mentality; }

    /// Switches one gauge on for this stage, or off when `tuning` is null.
    static void Configure(GaugeKind kind, const GaugeTuning* tuning, float stat);
    /// Something drains the gauge for this physics step (a block touched): the strongest drain
    /// of the frame adds to the steady fall.
    static void Drain(GaugeKind kind, float perSecond);
    /// An immediate rise or fall (a warm crystal, a cursed block broken).
    static void Change(GaugeKind kind, float amount);
    /// The share of the gauge left, 1 when there is no live gauge of that kind.
    static float Share(GaugeKind kind);
    static bool Enabled(GaugeKind kind);

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    float drain_[2] = {0.0f, 0.0f};
};

/// The gauges' bars on the stage screen, in the style of the hit-point bar: a label on the left,
/// the value on the bar. Only the gauges the stage has show.
class StatusGaugesView : public engine::Component {
public:
    engine::GameObject* coldBar = nullptr;
    engine::GameObject* mentalityBar = nullptr;

    void Read(engine::Fields& f) override;
    void LateUpdate() override;

private:
    void Show(engine::GameObject* bar, const StatusGauge* gauge);
};
