#include "game/flow/FlowButtons.h"

#include "engine/ui/InputField.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UI.h"
#include "game/data/NickName.h"
#include "game/flow/GameManager.h"
#include "game/flow/LoginManager.h"
#include "game/flow/SceneMover.h"
#include "game/common/Settings.h"
#include "game/stage/StageManager.h"

using namespace engine;

JISANG_COMPONENT(LoginButton);
JISANG_COMPONENT(LogOutButton);
JISANG_COMPONENT(LobbyButton);
JISANG_COMPONENT(OpenSettingsButton);

void FlowButton::Awake() {
    Button* button = gameObject()->GetComponent<Button>();
    if (!button) {
        Log::Warning(gameObject()->name + ": " + typeName() + " needs a Button on the same object");
        return;
    }
    button_ = button;
    // The listener captures a raw this, so OnDestroy must remove it or a surviving Button would
    // call a destroyed component. The returned id is what identifies it for removal.
    listener_ = button->onClick.AddListener([this] { OnClick(); });
}

void FlowButton::OnDestroy() {
    // The weak reference is empty when Awake found no Button or the Button was destroyed first;
    // there is then nothing to unhook.
    if (Button* button = button_.get()) button->onClick.RemoveListener(listener_);
}

void LoginButton::Read(Fields& f) {
    f.GetRef("inputField", inputField);
    f.GetRef("statusText", statusText);
    f.Get("emptyText", emptyText);
}

void LoginButton::Start() {
    if (!inputField) return;
    // Held weakly: the field and the message go with the scene in either order.
    WeakRef<engine::Text> status(statusText);
    inputField->onValueChanged.AddListener([status](const std::string&) {
        if (engine::Text* t = status.get(); t && !t->text.empty()) t->text.clear();
    });
}

void LoginButton::Update() {
    // A player who sees the field can type at once, without pointing at it first; after a
    // refusal (Enter ended the editing too) the field takes the keys again.
    if (!inputField || !UI::IsShown(inputField->gameObject())) return;
    const bool again = refocusFrame_ && Time::frameCount >= refocusFrame_;
    if (fieldFocused_ && !again) return;
    fieldFocused_ = true;
    refocusFrame_ = 0;
    if (!UI::selected()) UI::SetSelected(inputField->gameObject());
}

void LoginButton::OnClick() {
    if (!inputField) return;
    const std::string typed = inputField->text();
    if (typed.empty()) {
        // Nothing to log in with: say so, rather than a button that seems dead.
        if (statusText) statusText->text = emptyText;
        refocusFrame_ = Time::frameCount + 1;
        return;
    }
    // The nickname names the saved files: one that could change their path is refused here,
    // with a word to the player, and again by the data layer.
    const std::string problem = NickName::Problem(typed);
    if (!problem.empty()) {
        Log::Warning("login refused for nickname \"" + NickName::Printable(typed) + "\": " + problem);
        if (statusText) statusText->text = problem;
        refocusFrame_ = Time::frameCount + 1;
        return;
    }
    if (statusText) statusText->text.clear();
    LoginManager::nickName = typed;
    LoginManager::instance().loggedIn = true;
}

void LogOutButton::OnClick() {
    Settings::Current().SetNickName_LatestGuest("");
    LoginManager::nickName.clear();
    LoginManager::instance().loggedIn = false;
    SceneMover::MoveTo("Login");
    GameManager::SetGameState(GameState::WaitForInternetConnection);
}

void LobbyButton::OnClick() {
    // The penalty comes before GoBackToLobby, while the stage is still the current state. In other
    // states, or without a stage manager, the button just returns to the lobby.
    if (GameManager::gameState() == GameState::StageLoaded && StageManager::instance)
        StageManager::instance->GameOverPenalty();
    GameManager::GoBackToLobby();
}

void OpenSettingsButton::OnClick() {
    if (Settings::instance) Settings::instance->gameObject()->SetActive(true);
}
