#pragma once
#include <vector>

#include "engine/ui/Selectable.h"

namespace engine {

class ToggleGroup;

/// An on/off switch: a click flips it. graphic (a check mark, a highlight) shows only while on;
/// panel, when set, is active only while on, which makes a row of toggles in one group a tab bar.
class Toggle : public Selectable, public IPointerClickHandler {
public:
    bool isOn = false;
    Graphic* graphic = nullptr;
    GameObject* panel = nullptr;
    ToggleGroup* group = nullptr;
    UIEvent<bool> onValueChanged;

    void Read(Fields& f) override;
    void Awake() override;
    void OnDestroy() override;
    void OnPointerClick(const PointerEvent& e) override;

    /// Sets the state; notifies (and tells the group) when it changed.
    void SetIsOn(bool on);
    void SetIsOnWithoutNotify(bool on);

private:
    friend class ToggleGroup;
    void Show();
    WeakRef<ToggleGroup> groupRef_;
};

/// Keeps at most one of its toggles on (exactly one unless allowSwitchOff).
class ToggleGroup : public Component {
public:
    bool allowSwitchOff = false;

    void Read(Fields& f) override;
    void Start() override;

    /// The toggle that is on, or null.
    Toggle* ActiveToggle() const;
    /// Turns on the toggle at an index (tabs by number); an index outside turns all off.
    void Select(int index);
    const std::vector<Toggle*>& toggles() const { return toggles_; }

private:
    friend class Toggle;
    void Add(Toggle* t);
    void Remove(Toggle* t);
    void TurnedOn(Toggle* t);
    std::vector<Toggle*> toggles_;
};

}  // namespace engine
