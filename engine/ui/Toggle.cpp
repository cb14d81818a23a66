/*
 * Switches a toggle on and off and lets a group turn the others off. A click reaches SetIsOn,
 * which stores the state, updates the graphic and panel through Show, tells the group and then
 * raises onValueChanged. Toggles join their group in Awake, and the group's Start picks a default
 * from those that have joined.
 */
#include "engine/ui/Toggle.h"

#include <algorithm>

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Fields.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Graphic.h"

namespace engine {

JISANG_COMPONENT(Toggle);
JISANG_COMPONENT(ToggleGroup);
JISANG_UI_METHOD(ToggleGroup, Select);
JISANG_UI_METHOD(Toggle, SetIsOn);

void Toggle::Read(Fields& f) {
    Selectable::Read(f);
    f.Get("isOn", isOn);
    f.GetRef("graphic", graphic);
    f.GetRef("panel", panel);
    f.GetRef("group", group);
    f.Get("onValueChanged", onValueChanged.persistent);
}

void Toggle::Awake() {
    Selectable::Awake();
    // OnDestroy goes through this weak reference because the group may be destroyed before the
    // toggle.
    groupRef_.Reset(group);
    if (group) group->Add(this);
    Show();
}

void Toggle::OnDestroy() {
    if (ToggleGroup* g = groupRef_.get()) g->Remove(this);
}

void Toggle::OnPointerClick(const PointerEvent&) {
    if (!IsInteractable()) return;
    // In a group that must keep one on, clicking the one that is on changes nothing.
    if (isOn && group && !group->allowSwitchOff) return;
    SetIsOn(!isOn);
}

void Toggle::SetIsOn(bool on) {
    if (on == isOn) return;
    isOn = on;
    Show();
    // The others are switched off first, so their events arrive before this one's. Those nested
    // calls pass false and therefore do not come back to TurnedOn.
    if (on && group) group->TurnedOn(this);
    onValueChanged.Invoke(isOn, name());
}

// The group is not told either, so another toggle that is on stays on.
void Toggle::SetIsOnWithoutNotify(bool on) {
    isOn = on;
    Show();
}

void Toggle::Show() {
    if (graphic) graphic->SetEnabled(isOn);
    if (panel && panel->activeSelf() != isOn) panel->SetActive(isOn);
}

void ToggleGroup::Read(Fields& f) { f.Get("allowSwitchOff", allowSwitchOff); }

void ToggleGroup::Start() {
    if (allowSwitchOff || toggles_.empty() || ActiveToggle()) return;
    toggles_.front()->SetIsOn(true);
}

Toggle* ToggleGroup::ActiveToggle() const {
    for (Toggle* t : toggles_)
        if (t->isOn) return t;
    return nullptr;
}

void ToggleGroup::Select(int index) {
    if (index >= 0 && index < static_cast<int>(toggles_.size())) {
        toggles_[static_cast<size_t>(index)]->SetIsOn(true);
        return;
    }
    // An index such as -1 ends up here and clears the group, even when allowSwitchOff is false.
    for (Toggle* t : toggles_) t->SetIsOn(false);
}

void ToggleGroup::Add(Toggle* t) {
    if (std::find(toggles_.begin(), toggles_.end(), t) == toggles_.end()) toggles_.push_back(t);
    if (t->isOn) TurnedOn(t);
}

void ToggleGroup::Remove(Toggle* t) { std::erase(toggles_, t); }

void ToggleGroup::TurnedOn(Toggle* on) {
    for (Toggle* t : toggles_)
        if (t != on && t->isOn) t->SetIsOn(false);
}

}  // namespace engine
