#include "game/player/JoyStick.h"

#include <algorithm>

#include "engine/ui/RectTransform.h"
#include "game/common/GameSession.h"
#include "game/common/Settings.h"
#include "game/player/PlayerStateMachine.h"

using namespace engine;

JISANG_COMPONENT(JoyStick);

void JoyStick::Read(Fields& f) {
    f.GetRef("lever", lever);
    f.Get("leverRange", leverRange);
}

void JoyStick::Awake() { rectTransform = gameObject()->GetComponent<RectTransform>(); }

void JoyStick::OnBeginDrag(const PointerEvent&) { isInput = true; }

void JoyStick::OnDrag(const PointerEvent& eventData) {
    dragEventData = eventData;
    hasDragEvent = true;
}

void JoyStick::OnEndDrag(const PointerEvent&) {
    Centre();
    if (PlayerStateMachineManager* manager = PlayerStateMachineManager::instance) manager->SetDirection(Vector2::zero());
    isInput = false;
}

void JoyStick::OnDisable() {
    isInput = false;
    hasDragEvent = false;
    Centre();
}

void JoyStick::Centre() {
    if (lever) lever->transform().SetLocalPosition({0.0f, 0.0f, 0.0f});
}

void JoyStick::Update() {
    // Steers only in a loaded stage with a live player.
    PlayerStateMachineManager* manager = PlayerStateMachineManager::instance;
    if (GameSession::gameState != GameState::StageLoaded || !manager) return;
    if (isInput && hasDragEvent) {
        UpdateLeverPosition({dragEventData.position.x, dragEventData.position.y, 0.0f});
    } else {
        Centre();
        manager->SetDirection(Vector2::zero());
    }
}

void JoyStick::UpdateLeverPosition(Vector3 position) {
    if (!lever) return;
    Transform& knob = lever->transform();
    knob.SetPosition(position);
    const Vector3 local = knob.localPosition();
    Vector2 offset{local.x, local.y};
    if (offset.magnitude() > leverRange) offset = offset.normalized() * leverRange;
    knob.SetLocalPosition({offset.x, offset.y, 0.0f});
    // The knob follows the finger at once; the character walks only once it is past the dead zone.
    const bool past = offset.magnitude() > DeadZone();
    if (PlayerStateMachineManager* manager = PlayerStateMachineManager::instance)
        manager->SetDirection(past ? GetJoyStickDirection(offset.normalized()) : Vector2::zero());
}

float JoyStick::DeadZone() const {
    const float sensitivity = std::clamp(Settings::Current().Touch_JoystickSensitivity(), 0.0f, kMostDeadZone);
    return sensitivity * leverRange;
}

Vector2 JoyStick::GetJoyStickDirection(Vector2 dir) {
    if (dir.y >= 0.5f) return Vector2::up();
    if (dir.y < -0.5f) return Vector2::down();
    if (dir.x >= 0.5f) return Vector2::right();
    if (dir.x < -0.5f) return Vector2::left();
    return Vector2::zero();
}
