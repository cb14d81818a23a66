/*
 * Puts a confirmation between a button press and its action. The button's click runs Ask, which
 * takes the authored panel or makes one from the template, lets Prepare fill it, and then either
 * shows it or presses its main button at once. ConfirmPanel::Close ends the exchange by hiding or
 * destroying the panel.
 */
#include "game/ui/AskFirst.h"

#include "engine/ui/Selectable.h"
#include "engine/ui/UIEvent.h"

using namespace engine;

JISANG_COMPONENT(AskFirstButton);
JISANG_COMPONENT(ConfirmPanel);
JISANG_UI_METHOD(AskFirstButton, Ask);
JISANG_UI_METHOD(ConfirmPanel, Close);

void AskFirstButton::Read(Fields& f) {
    f.GetRef("confirmPanel", confirmPanel);
    f.GetTemplate("confirmTemplate", confirmTemplate);
}

void AskFirstButton::Awake() {
    Button* button = gameObject()->GetComponent<Button>();
    if (!button) {
        Log::Warning(gameObject()->name + ": AskFirstButton needs a Button on the same object");
        return;
    }
    button_ = button;
    listener_ = button->onClick.AddListener([this] { Ask(); });
}

void AskFirstButton::OnDestroy() {
    // The button may already be gone when this component is destroyed, so it is reached through a
    // weak reference.
    if (Button* button = button_.get()) button->onClick.RemoveListener(listener_);
}

// The base version always asks; a subclass returns false to skip the question.
bool AskFirstButton::Prepare(GameObject*) { return true; }

GameObject* AskFirstButton::Ask() {
    GameObject* panel = confirmPanel;
    if (!panel) {
        // A panel made earlier is reused while it lives. Once Close has destroyed it, the weak
        // reference is empty and a new one is made.
        panel = made_.get();
        if (!panel && !confirmTemplate.empty()) {
            panel = Instantiate(confirmTemplate);
            if (auto* c = panel->GetComponent<ConfirmPanel>()) c->destroyOnClose = true;
            made_.Reset(panel);
        }
    }
    if (!panel) {
        Log::Warning(gameObject()->name + ": AskFirstButton has neither a confirmPanel nor a confirmTemplate");
        return nullptr;
    }
    if (!Prepare(panel)) {
        // Nothing is lost: the answer is yes without asking. (Shown for the moment of the press,
        // so that its buttons have woken and hooked their actions.)
        panel->SetActive(true);
        if (Button* yes = MainButtonOf(panel)) yes->Press();
        if (auto* c = panel->GetComponent<ConfirmPanel>())
            c->Close();
        else
            panel->SetActive(false);
        // Null tells the caller that no panel is showing, even though the action may have run.
        return nullptr;
    }
    panel->SetActive(true);
    return panel;
}

void ConfirmPanel::Read(Fields& f) { f.Get("destroyOnClose", destroyOnClose); }

void ConfirmPanel::Close() {
    if (destroyOnClose)
        Destroy(gameObject());
    else
        gameObject()->SetActive(false);
}

Button* MainButtonOf(GameObject* panel) {
    if (!panel) return nullptr;
    // Passing true includes inactive children, so the button is found in a hidden panel too.
    for (Button* b : panel->GetComponentsInChildren<Button>(true))
        if (b->keyRole == Selectable::KeyRole::Submit) return b;
    return nullptr;
}
