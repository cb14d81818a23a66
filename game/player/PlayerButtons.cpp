#include "game/player/PlayerButtons.h"

#include "engine/ui/Selectable.h"
#include "game/player/Player.h"
#include "game/player/PlayerStateMachine.h"

using namespace engine;

JISANG_COMPONENT(Test_AttackButton);
JISANG_COMPONENT(Test_DigButton);

void PlayerControlButton::Awake() {
    Button* button = gameObject()->GetComponent<Button>();
    if (!button) return;
    button_.Reset(button);
    listener_ = button->onClick.AddListener([this] { OnButtonClick(); });
}

void PlayerControlButton::OnDestroy() {
    if (Button* button = button_.get()) button->onClick.RemoveListener(listener_);
}

void Test_AttackButton::OnButtonClick() {
    if (Player::instance && Player::instance->hp() > 0.0f && PlayerStateMachineManager::instance)
        PlayerStateMachineManager::instance->ChangeState(PlayerState::Attack);
}

void Test_DigButton::OnButtonClick() {
    if (PlayerStateMachineManager::instance) PlayerStateMachineManager::instance->ChangeState(PlayerState::Dig);
}
