#pragma once
// The attack and dig controls of the stage screen. Each sits on an object with a Button and
// answers its click.
#include "engine/Core.h"

namespace engine {
class Button;
}

/// Base: hooks the Button on the same object to OnButtonClick. A key that stands for the
/// button presses it, as a tap would, while the button is on screen and nothing covers it (a
/// pop-up over the stage takes the keys for itself).
class PlayerControlButton : public engine::Component {
public:
    void Awake() override;
    void OnDestroy() override;
    void Update() override;
    virtual void OnButtonClick() = 0;
    /// The button's key went down this frame.
    virtual bool KeyPressed() const { return false; }

private:
    engine::WeakRef<engine::Button> button_;
    int listener_ = 0;
};

/// Swings the tool, while the player has hit points left.
class Test_AttackButton : public PlayerControlButton {
public:
    void OnButtonClick() override;
    /// Space, J or a controller's south button.
    bool KeyPressed() const override;
};

/// Digs ahead.
class Test_DigButton : public PlayerControlButton {
public:
    void OnButtonClick() override;
};
