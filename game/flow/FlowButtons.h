#pragma once
// The small buttons that act on the game flow: guest login, log-out, back to the lobby and
// opening the settings. Each sits on an object with a Button and answers its click.
#include <string>

#include "engine/Core.h"

namespace engine {
class Button;
class InputField;
class Text;
}  // namespace engine

/// Base: hooks the Button on the same object to OnClick.
class FlowButton : public engine::Component {
public:
    void Awake() override;
    void OnDestroy() override;
    virtual void OnClick() = 0;

private:
    engine::WeakRef<engine::Button> button_;
    int listener_ = 0;
};

/// Logs in as a guest with the nickname typed in inputField. An empty field, or a nickname that
/// could not name a saved file, is refused with a message on statusText. The field takes the
/// keys as soon as it is on screen, and typing clears the message.
class LoginButton : public FlowButton {
public:
    engine::InputField* inputField = nullptr;
    engine::Text* statusText = nullptr;
    std::string emptyText = "닉네임을 입력해 주세요.";
    void Read(engine::Fields& f) override;
    void Start() override;
    void Update() override;
    void OnClick() override;

private:
    bool fieldFocused_ = false;
    int64_t refocusFrame_ = 0;
};

/// Forgets the guest and goes back to the connectivity check and the login screen.
class LogOutButton : public FlowButton {
public:
    void OnClick() override;
};

/// Back to the lobby; leaving a stage after a game over applies its penalty.
class LobbyButton : public FlowButton {
public:
    void OnClick() override;
};

/// Shows the settings panel.
class OpenSettingsButton : public FlowButton {
public:
    void OnClick() override;
};
