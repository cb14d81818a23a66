/*
 * Passes a value on to a slider, found on this object when none was authored; without one, nothing
 * happens.
 */
#include "game/creatures/EnemyUI.h"

#include "engine/ui/Slider.h"

using namespace engine;

JISANG_COMPONENT(EnemyUI);

void EnemyUI::Read(Fields& f) { f.GetRef("hpBar", hpBar); }

void EnemyUI::Awake() {
    if (!hpBar) hpBar = gameObject()->GetComponent<Slider>();
}

void EnemyUI::SetHPBar(float value) {
    if (hpBar) hpBar->SetValue(value);
}
