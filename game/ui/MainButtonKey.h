#pragma once
// Marks the main button of a pop-up (the next stage on the clear pop-up, the replay on the
// game-over pop-up, resume on the pause menu, the login button): Enter, Space or a controller's
// south button press it while it is on screen, usable and not covered, so a key never reaches
// through one pop-up into another. The same as "keyRole": "Submit" on the button.
#include "engine/Core.h"

namespace engine {
class Button;
}

/// Presses a button from a key, as a tap on its middle would: only while it is on screen, usable
/// and on top there. True when it was pressed.
bool PressIfOnTop(engine::Button* button);

class MainButtonKey : public engine::Component {
public:
    /// The button pressed now, if the key went down this frame and the button may take it.
    /// True when it was pressed.
    bool PressIfShown();

    void Awake() override;

private:
    engine::WeakRef<engine::Button> button_;
};
