#include "game/player/PlayerButtons.h"

#include "engine/ui/Selectable.h"
#include "game/common/ControlInput.h"
#include "game/common/GameSession.h"
#include "game/ui/MainButtonKey.h"
#include "game/player/Player.h"
#include "game/player/PlayerStateMachine.h"

using namespace engine;

JISANG_COMPONENT(Test_AttackButton);
JISANG_COMPONENT(Test_DigButton);

void PlayerControlButton::Awake() {
    Button* button = gameObject()->GetComponent<Button>();
    if (!button) return;
    // The arrows steer the character: they never put the interface's focus on a play control.
    button->navigable = false;
    button_.Reset(button);
    listener_ = button->onClick.AddListener([this] { OnButtonClick(); });
}

void PlayerControlButton::OnDestroy() {
    // The reference is empty when no Button was found or it was destroyed first, and then there is
    // nothing to unhook.
    if (Button* button = button_.get()) button->onClick.RemoveListener(listener_);
}

void PlayerControlButton::Update() {
    Button* button = button_.get();
    if (!button || GameSession::gameState != GameState::StageLoaded || !KeyPressed()) return;
    // The key is the thumb on the button's middle: a pop-up lying on top there takes it.
    PressIfOnTop(button);
}

bool Test_AttackButton::KeyPressed() const { return ControlInput::AttackPressed(); }

void Test_AttackButton::OnButtonClick() {
    if (Player::instance && Player::instance->hp() > 0.0f && PlayerStateMachineManager::instance)
        PlayerStateMachineManager::instance->ChangeState(PlayerState::Attack);
}

// KeyPressed is not overridden here, so the base's false stands and Update never presses this
// button.
void Test_DigButton::OnButtonClick() {
    if (PlayerStateMachineManager::instance) PlayerStateMachineManager::instance->ChangeState(PlayerState::Dig);
}
