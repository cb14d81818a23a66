/*
 * Lets a key press act as a tap on the middle of a button, pressing it only if a raycast at its
 * centre lands on it.
 */
#include "game/ui/MainButtonKey.h"

#include "engine/ui/Selectable.h"
#include "engine/ui/UI.h"

using namespace engine;

JISANG_COMPONENT(MainButtonKey);

void MainButtonKey::Awake() {
    Button* button = gameObject()->GetComponent<Button>();
    if (!button) Log::Warning(gameObject()->name + ": MainButtonKey needs a Button on the same object");
    button_ = button;
    // The interface presses the topmost shown main button on Enter, Space or the south button.
    if (button && button->keyRole == Selectable::KeyRole::None) button->keyRole = Selectable::KeyRole::Submit;
}

bool MainButtonKey::PressIfShown() { return PressIfOnTop(button_.get()); }

bool PressIfOnTop(Button* button) {
    if (!button || !button->interactable) return false;
    GameObject* self = button->gameObject();
    Rect r;
    if (!UI::IsShown(self) || !UI::CanvasRectOf(self, r)) return false;
    // The ray may hit a child such as the label, so the walk climbs the parents. Reaching the
    // button counts as a hit; running out of parents means something else covers it.
    for (GameObject* go = UI::Raycast(r.center()); go;
         go = go->transform().parent() ? go->transform().parent()->gameObject() : nullptr)
        if (go == self) {
            button->Press();
            return true;
        }
    return false;
}
