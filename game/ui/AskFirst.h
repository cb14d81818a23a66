#pragma once
// Buttons whose action costs the player something ask first. A press of an AskFirstButton shows
// a confirmation instead of acting: an authored panel (confirmPanel) or one made from a template
// on top of every screen (confirmTemplate). The confirmation's own buttons act (its main button
// carries the real action, say LogOutButton) or close it (ConfirmPanel.Close); the keys reach
// them as any pop-up's: Enter for the main button, Escape for the way back.
#include <string>

#include "engine/Core.h"

namespace engine {
class Button;
}

class AskFirstButton : public engine::Component {
public:
    engine::GameObject* confirmPanel = nullptr;
    std::string confirmTemplate;

    /// Shows the confirmation (or, when Prepare finds nothing to ask, presses its main button
    /// at once). The panel shown, or null.
    engine::GameObject* Ask();

    void Read(engine::Fields& f) override;
    void Awake() override;
    void OnDestroy() override;

protected:
    /// Fills the confirmation before it shows; false when there is nothing to ask.
    virtual bool Prepare(engine::GameObject* panel);

private:
    engine::WeakRef<engine::Button> button_;
    engine::WeakRef<engine::GameObject> made_;
    int listener_ = 0;
};

/// The root of a confirmation: Close hides it, or removes it when it was made from a template.
class ConfirmPanel : public engine::Component {
public:
    bool destroyOnClose = false;
    void Close();
    void Read(engine::Fields& f) override;
};

/// The main (Submit) button of a confirmation, or null.
engine::Button* MainButtonOf(engine::GameObject* panel);
