#include "game/player/JoyStick.h"

#include <algorithm>

#include "engine/ui/RectTransform.h"
#include "engine/ui/Toggle.h"
#include "game/common/ControlInput.h"
#include "game/common/GameSession.h"
#include "game/common/Settings.h"
#include "game/player/PlayerStateMachine.h"

using namespace engine;

JISANG_COMPONENT(JoyStick);
JISANG_COMPONENT(JoyStickArea);
JISANG_COMPONENT(FloatingJoyStickToggle);

void JoyStick::Read(Fields& f) {
    f.GetRef("lever", lever);
    f.Get("leverRange", leverRange);
    f.Get("padDeadZone", padDeadZone);
    f.GetRef("floatingArea", floatingArea);
    f.GetRef("landingStrip", landingStrip);
}

void JoyStick::Awake() {
    rectTransform = gameObject()->GetComponent<RectTransform>();
    if (rectTransform) home_ = rectTransform->anchoredPosition;
    SetFloating(ControlInput::FloatingStick());
}

void JoyStick::SetFloating(bool on) {
    floating_ = on;
    if (floatingArea) floatingArea->gameObject()->SetActive(on);
    if (!on) GoHome();
}

void JoyStick::AttachArea(RectTransform* area, RectTransform* strip) {
    floatingArea = area;
    if (strip) landingStrip = strip;
    if (floatingArea) floatingArea->gameObject()->SetActive(floating_);
}

void JoyStick::OnPointerDown(const PointerEvent& eventData) {
    pressed_ = true;
    if (!floating_ || !rectTransform) return;
    // The stick's centre comes under the thumb, so the thumb's first move already steers; it
    // stays whole inside its landing area.
    Vector2 at = eventData.position;
    if (floatingArea) {
        Rect area = floatingArea->canvasRect();
        if (landingStrip) {
            const Rect strip = landingStrip->canvasRect();
            const float x0 = std::max(area.x, strip.x), y0 = std::max(area.y, strip.y);
            const float x1 = std::min(area.xMax(), strip.xMax()), y1 = std::min(area.yMax(), strip.yMax());
            area = {x0, y0, std::max(x1 - x0, 0.0f), std::max(y1 - y0, 0.0f)};
        }
        const Rect own = rectTransform->canvasRect();
        const Vector2 half{own.width * 0.5f, own.height * 0.5f};
        at.x = Mathf::Clamp(at.x, area.x + half.x, std::max(area.x + half.x, area.xMax() - half.x));
        at.y = Mathf::Clamp(at.y, area.y + half.y, std::max(area.y + half.y, area.yMax() - half.y));
    }
    rectTransform->SetPosition(at);
}

void JoyStick::OnPointerUp(const PointerEvent&) {
    pressed_ = false;
    if (!isInput && floating_) GoHome();
}

void JoyStick::OnBeginDrag(const PointerEvent&) { isInput = true; }

void JoyStick::OnDrag(const PointerEvent& eventData) {
    dragEventData = eventData;
    hasDragEvent = true;
}

void JoyStick::OnEndDrag(const PointerEvent&) {
    Centre();
    if (PlayerStateMachineManager* manager = PlayerStateMachineManager::instance) manager->SetDirection(Vector2::zero());
    isInput = false;
    if (floating_) GoHome();
}

void JoyStick::OnDisable() {
    isInput = false;
    hasDragEvent = false;
    pressed_ = false;
    Centre();
    if (floating_) GoHome();
}

void JoyStick::Centre() {
    if (lever) lever->transform().SetLocalPosition({0.0f, 0.0f, 0.0f});
}

void JoyStick::GoHome() {
    if (rectTransform) rectTransform->SetAnchoredPosition(home_);
}

void JoyStick::Update() {
    // Steers only in a loaded stage with a live player.
    PlayerStateMachineManager* manager = PlayerStateMachineManager::instance;
    if (GameSession::gameState != GameState::StageLoaded || !manager) return;
    if (isInput && hasDragEvent) {
        UpdateLeverPosition({dragEventData.position.x, dragEventData.position.y, 0.0f});
        return;
    }
    // Keys and a controller push the knob as far as they are held, and the direction comes out of
    // the same quantiser as a thumb's: a diagonal goes up or down.
    const Vector2 held = ControlInput::HeldVector(padDeadZone);
    if (held == Vector2::zero() || !lever) {
        Centre();
        manager->SetDirection(Vector2::zero());
        return;
    }
    const Vector2 knob = held.normalized() * (leverRange * std::min(held.magnitude(), 1.0f));
    lever->transform().SetLocalPosition({knob.x, knob.y, 0.0f});
    manager->SetStickDirection(GetJoyStickDirection(held.normalized()));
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
        manager->SetStickDirection(past ? GetJoyStickDirection(offset.normalized()) : Vector2::zero());
}

float JoyStick::DeadZone() const {
    // At the first-start value (the most sensitive) the stick walks as soon as the knob moves;
    // each step down the slider asks for a longer push, up to kMostDeadZone at 0. A device
    // that never stored one (a stage started on its own) counts as at the first-start value.
    const ControlInput::StickSettings settings = ControlInput::StickSettingsNow();
    if (!settings.sensitivityStored) return 0.0f;
    const float sensitivity = std::clamp(settings.sensitivity, 0.0f, kFullSensitivity);
    return (1.0f - sensitivity / kFullSensitivity) * kMostDeadZone * leverRange;
}

Vector2 JoyStick::GetJoyStickDirection(Vector2 dir) {
    if (dir.y >= 0.5f) return Vector2::up();
    if (dir.y < -0.5f) return Vector2::down();
    if (dir.x >= 0.5f) return Vector2::right();
    if (dir.x < -0.5f) return Vector2::left();
    return Vector2::zero();
}

// --- Floating area -------------------------------------------------------------------------------

void JoyStickArea::Read(Fields& f) {
    f.GetRef("stick", stick);
    f.GetRef("strip", strip);
}
void JoyStickArea::Awake() {
    if (stick) stick->AttachArea(gameObject()->GetComponent<RectTransform>(), strip);
}
void JoyStickArea::OnPointerDown(const PointerEvent& e) {
    if (stick) stick->OnPointerDown(e);
}
void JoyStickArea::OnPointerUp(const PointerEvent& e) {
    if (stick) stick->OnPointerUp(e);
}
void JoyStickArea::OnBeginDrag(const PointerEvent& e) {
    if (stick) stick->OnBeginDrag(e);
}
void JoyStickArea::OnDrag(const PointerEvent& e) {
    if (stick) stick->OnDrag(e);
}
void JoyStickArea::OnEndDrag(const PointerEvent& e) {
    if (stick) stick->OnEndDrag(e);
}

// --- Setting -------------------------------------------------------------------------------------

bool FloatingJoyStickToggle::Current() const { return ControlInput::FloatingStick(); }

void FloatingJoyStickToggle::Changed(bool on) {
    ControlInput::SetFloatingStick(on);
    for (JoyStick* stick : FindObjectsOfType<JoyStick>()) stick->SetFloating(on);
}
