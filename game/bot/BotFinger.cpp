/*
 * Turns canvas points into pointer events under one finger's id, and finds where a widget can be
 * pressed by testing what a raycast at its centre hits.
 */
#include "game/bot/BotFinger.h"

#include "engine/input/Input.h"
#include "engine/ui/UI.h"

using namespace engine;

void BotFinger::Press(Vector2 at) {
    // The lift goes out at the old point, before at_ is overwritten, so one id never gets two
    // downs in a row.
    if (down_) Input::InjectPointerUp(at_, id_);
    Input::InjectPointerDown(at, id_);
    down_ = true;
    at_ = at;
}

void BotFinger::MoveTo(Vector2 at) {
    if (!down_ || at == at_) return;
    Input::InjectPointerMove(at, id_);
    at_ = at;
}

void BotFinger::Release() {
    if (!down_) return;
    Input::InjectPointerUp(at_, id_);
    down_ = false;
}

namespace {
bool IsUnder(const GameObject* child, const GameObject* parent) {
    // The walk starts at the child itself, so an object counts as under itself; a null child gives
    // false.
    for (const Transform* t = child ? &child->transform() : nullptr; t; t = t->parent())
        if (t->gameObject() == parent) return true;
    return false;
}
}  // namespace

bool BotPressPoint(GameObject* widget, Vector2& at, std::string* why) {
    auto fail = [why](const std::string& reason) {
        if (why) *why = reason;
        return false;
    };
    if (!widget || !UI::IsShown(widget)) return fail("it is not shown");
    UI::Layout();
    Rect r;
    if (!UI::CanvasRectOf(widget, r)) return fail("it is not on a canvas");
    // Written before the remaining checks, so the caller's point can change even when the result
    // is false.
    at = r.center();
    if (at.x < 0 || at.y < 0 || at.x > CanvasSpace::kWidth || at.y > CanvasSpace::kHeight) return fail("it is off the screen");
    // A finger presses whatever lies on top.
    GameObject* hit = UI::Raycast(at);
    // Kinship counts both ways: the hit may be a part inside the widget or a parent around it.
    if (hit && !IsUnder(hit, widget) && !IsUnder(widget, hit)) return fail("it is covered by \"" + hit->name + "\"");
    if (!hit) return fail("nothing there takes a press");
    return true;
}

GameObject* BotFindShown(const std::string& name) {
    for (GameObject* go : World::AllObjects())
        if (!go->isDestroyed() && go->name == name && UI::IsShown(go)) return go;
    return nullptr;
}
