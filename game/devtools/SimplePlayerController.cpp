/*
 * Moves its object by setting the position directly and centres the main camera on it. Permission
 * is checked on attaching, on waking and at every update; a refusal on waking or updating disables
 * the component, which also stops Nudge. Held keys and Nudge both end in Follow.
 */
#include "game/devtools/SimplePlayerController.h"

#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "game/devtools/DeveloperOverlay.h"

using namespace engine;

JISANG_COMPONENT(SimplePlayerController);

bool SimplePlayerController::Allowed() { return DeveloperTools::Available(); }

SimplePlayerController* SimplePlayerController::Attach(GameObject* target) {
    if (!target) return nullptr;
    if (!Allowed()) {
        Log::Warning("The free-moving controller is for the developer account only");
        return nullptr;
    }
    return target->AddComponent<SimplePlayerController>();
}

void SimplePlayerController::Read(Fields& f) { f.Get("speed", speed); }

void SimplePlayerController::Awake() {
    // Put in a template or added by hand on a player's account, it stays off.
    if (!Allowed()) {
        Log::Warning("The free-moving controller on \"" + gameObject()->name + "\" stays off: developer account only");
        SetEnabled(false);
    }
}

void SimplePlayerController::Update() {
    if (!Allowed()) {
        SetEnabled(false);
        return;
    }
    Vector2 d{};
    if (Input::GetKey(KeyCode::LeftArrow) || Input::GetKey(KeyCode::A)) d.x -= 1.0f;
    if (Input::GetKey(KeyCode::RightArrow) || Input::GetKey(KeyCode::D)) d.x += 1.0f;
    if (Input::GetKey(KeyCode::UpArrow) || Input::GetKey(KeyCode::W)) d.y += 1.0f;
    if (Input::GetKey(KeyCode::DownArrow) || Input::GetKey(KeyCode::S)) d.y -= 1.0f;
    if (d.x != 0.0f || d.y != 0.0f) {
        const Vector3 p = transform().position();
        // Unscaled time keeps movement going while game time is paused. Speed applies per axis: at
        // 8 with a 0.05 s frame, Right and Up together add 0.4 to both x and y.
        const float step = speed * Time::unscaledDeltaTime;
        transform().SetPosition({p.x + d.x * step, p.y + d.y * step, p.z});
    }
    // Runs even with no key held, so a camera moved elsewhere is brought back.
    Follow();
}

void SimplePlayerController::Nudge(Vector2 cells, Vector2 cellSize) {
    if (!enabled()) return;
    const Vector3 p = transform().position();
    transform().SetPosition({p.x + cells.x * cellSize.x, p.y + cells.y * cellSize.y, p.z});
    Follow();
}

void SimplePlayerController::Follow() {
    if (Camera* camera = Camera::main()) {
        const Vector3 p = transform().position();
        // The camera keeps its own z, so its depth never changes to the object's.
        camera->transform().SetPosition({p.x, p.y, camera->transform().position().z});
    }
}
