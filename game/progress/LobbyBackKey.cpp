/*
 * Turns a press of Escape into closing at most one open lobby panel.
 */
#include "game/progress/LobbyBackKey.h"

#include "engine/input/Input.h"
#include "game/common/Settings.h"

using namespace engine;

JISANG_COMPONENT(LobbyBackKey);

void LobbyBackKey::Read(Fields& f) { f.GetRefs("panels", panels); }

bool LobbyBackKey::CloseTopmost() {
    if (Settings* settings = Settings::instance; settings && settings->gameObject()->activeInHierarchy()) {
        settings->ClosePanel();
        return true;
    }
    // Tests activeInHierarchy, so a panel under a hidden parent is passed over and does not use up
    // the key press.
    for (GameObject* panel : panels)
        if (panel && panel->activeInHierarchy()) {
            panel->SetActive(false);
            return true;
        }
    return false;
}

void LobbyBackKey::Update() {
    if (Input::GetKeyDown(KeyCode::Escape)) CloseTopmost();
}
