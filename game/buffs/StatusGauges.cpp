/*
 * Steps two gauges each playing frame and turns an emptied one into a status effect through
 * BuffManager. Other code configures the gauges, then reports drains and immediate changes through
 * the static calls; Update applies the strongest drain, steps the gauge and clears the drain. The
 * gauge learns that its effect has ended by asking BuffManager again each frame, and refills then.
 * The view only reads the gauges, in LateUpdate.
 */
#include "game/buffs/StatusGauges.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/buffs/BuffManager.h"
#include "game/common/PlayStateManager.h"
#include "game/items/ScenarioItems.h"

using namespace engine;

JISANG_COMPONENT(StatusGauges);
JISANG_COMPONENT(StatusGaugesView);

StatusGauges* StatusGauges::instance = nullptr;

namespace {
const StaticReset resetGauges([] { StatusGauges::instance = nullptr; });
}

bool ReadGaugeKind(Fields& f, const char* key, GaugeKind& out) {
    return f.GetEnum(key, out, {{"Cold", GaugeKind::Cold}, {"Mentality", GaugeKind::Mentality}});
}

void GaugeTuning::Read(Fields& f) {
    f.Get("max", max);
    f.Get("fallPerSecond", fallPerSecond);
    f.Get("resistPerPoint", resistPerPoint);
    if (max <= 0.0f) f.Fail("max", "must be above 0");
    if (fallPerSecond < 0.0f) f.Fail("fallPerSecond", "must not be below 0");
    // A negative value could bring the divisor in StatusGauge::Configure to 0, as -0.25 does at a
    // stat of 4.
    if (resistPerPoint < 0.0f) f.Fail("resistPerPoint", "must not be below 0");
}

// --- StatusGauge ---------------------------------------------------------------------------------

void StatusGauge::Configure(const GaugeTuning& tuning, float stat) {
    enabled_ = true;
    emptied_ = false;
    max_ = tuning.max;
    value_ = tuning.max;
    // With a fall of 1 and a resistance of 0.25 per point, a stat of 4 gives 1 / (1 + 1) = 0.5 per
    // second. A negative stat counts as 0 and cannot speed the fall.
    fall_ = tuning.fallPerSecond / (1.0f + tuning.resistPerPoint * std::max(stat, 0.0f));
}

void StatusGauge::Disable() {
    enabled_ = emptied_ = false;
    max_ = value_ = fall_ = 0.0f;
}

float StatusGauge::share() const { return enabled_ && max_ > 0.0f ? value_ / max_ : 1.0f; }

bool StatusGauge::Step(float seconds, float extraPerSecond, bool effectActive) {
    if (!enabled_) return false;
    // The waiting frames return false, so true comes once per emptying. If the effect never became
    // active, the next step refills the gauge at once.
    if (emptied_) {
        if (effectActive) return false;
        emptied_ = false;
        value_ = max_;
        return false;
    }
    // A value of 0.5 with fall 1 and extra 3 over 0.25 seconds would reach -0.5 and stops at 0. A
    // negative extra counts as 0, so a drain can never fill the gauge.
    value_ = std::max(value_ - (fall_ + std::max(extraPerSecond, 0.0f)) * std::max(seconds, 0.0f), 0.0f);
    if (value_ > 0.0f) return false;
    emptied_ = true;
    return true;
}

void StatusGauge::Change(float amount) {
    if (!enabled_ || emptied_) return;
    // A loss down to 0 leaves emptied_ unset; a rise before the next Step still averts the effect.
    value_ = std::clamp(value_ + amount, 0.0f, max_);
}

// --- StatusGauges --------------------------------------------------------------------------------

void StatusGauges::Awake() {
    if (instance && instance != this) Destroy(instance);
    instance = this;
    // Configure and Update ask ScenarioItems for a factor by these effects, so they must be set
    // before either runs.
    cold.effect = BuffType::Freeze;
    mentality.effect = BuffType::Despair;
}

void StatusGauges::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void StatusGauges::Configure(GaugeKind kind, const GaugeTuning* tuning, float stat) {
    if (!instance) return;
    StatusGauge& g = instance->Get(kind);
    // A scenario item at work against the gauge's effect slows the fall.
    if (tuning) {
        GaugeTuning eased = *tuning;
        // The factor is fixed into the steady fall until the next Configure, while Update reads it
        // afresh for the drain.
        eased.fallPerSecond *= ScenarioItems::FactorAgainst(g.effect);
        g.Configure(eased, stat);
    } else
        g.Disable();
    // A drain reported before the setup must not count against the new gauge.
    instance->drain_[static_cast<int>(kind)] = 0.0f;
}

void StatusGauges::Drain(GaugeKind kind, float perSecond) {
    if (!instance) return;
    float& d = instance->drain_[static_cast<int>(kind)];
    // Drains do not add up: reports of 2 and 3 in one frame give 3.
    d = std::max(d, perSecond);
}

void StatusGauges::Change(GaugeKind kind, float amount) {
    if (instance) instance->Get(kind).Change(amount);
}

float StatusGauges::Share(GaugeKind kind) { return instance ? instance->Get(kind).share() : 1.0f; }

bool StatusGauges::Enabled(GaugeKind kind) { return instance && instance->Get(kind).enabled(); }

void StatusGauges::Update() {
    // The gauges keep still while the stage is paused or not yet on.
    if (PlayStateManager::instance().currentPlayState() != PlayState::Play) return;
    for (GaugeKind kind : {GaugeKind::Cold, GaugeKind::Mentality}) {
        StatusGauge& g = Get(kind);
        float& drain = drain_[static_cast<int>(kind)];
        const float extra = drain * ScenarioItems::FactorAgainst(g.effect);
        // The generator is null here, so the Buff of a gauge's effect has to cope without one.
        if (g.Step(Time::deltaTime, extra, BuffManager::IsActive(g.effect))) BuffManager::ActiveBuff(g.effect, nullptr);
        // A drain counts for one step; whoever causes it must report it again.
        drain = 0.0f;
    }
}

// --- StatusGaugesView ----------------------------------------------------------------------------

void StatusGaugesView::Read(Fields& f) {
    f.GetRef("coldBar", coldBar);
    f.GetRef("mentalityBar", mentalityBar);
}

void StatusGaugesView::LateUpdate() {
    StatusGauges* gauges = StatusGauges::instance;
    Show(coldBar, gauges ? &gauges->cold : nullptr);
    Show(mentalityBar, gauges ? &gauges->mentality : nullptr);
}

void StatusGaugesView::Show(GameObject* bar, const StatusGauge* gauge) {
    if (!bar) return;
    const bool on = gauge && gauge->enabled();
    bar->SetActive(on);
    if (!on) return;
    if (Slider* slider = bar->GetComponent<Slider>()) slider->SetValue(gauge->share());
    // The value as a whole number on the bar; an empty gauge waits for its effect to end.
    for (Text* t : bar->GetComponentsInChildren<Text>()) {
        // Only the text named "Value" is written, which leaves the bar's label alone.
        if (t->gameObject()->name != "Value") continue;
        // Rounded up, so 0.2 still reads 1 and 0 appears only when nothing is left.
        t->text = std::to_string(static_cast<int>(std::ceil(gauge->value()))) + " / " +
                  std::to_string(static_cast<int>(std::ceil(gauge->max())));
    }
}
