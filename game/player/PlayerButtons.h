#pragma once
// The attack and dig controls of the stage screen. Each sits on an object with a Button and
// answers its click.
#include "engine/Core.h"

namespace engine {
class Button;
}

/// Base: hooks the Button on the same object to OnButtonClick.
class PlayerControlButton : public engine::Component {
public:
    void Awake() override;
    void OnDestroy() override;
    virtual void OnButtonClick() = 0;

private:
    engine::WeakRef<engine::Button> button_;
    int listener_ = 0;
};

/// Swings the tool, while the player has hit points left.
class Test_AttackButton : public PlayerControlButton {
public:
    void OnButtonClick() override;
};

/// Digs ahead.
class Test_DigButton : public PlayerControlButton {
public:
    void OnButtonClick() override;
};
