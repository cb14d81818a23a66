// Keys and a controller on the interface: the main and back buttons of whatever is on top, and a
// focus the arrows move, so every screen a finger can use can be used without one.
#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/StaticReset.h"
#include "engine/input/CanvasSpace.h"
#include "engine/render/Draw.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UI.h"

namespace engine {
namespace {

struct NavState {
    WeakRef<GameObject> focus;
    // The focus a pop-up covered: it comes back when the pop-up has gone.
    WeakRef<GameObject> covered;
    // With no focus chosen yet, the button the main key would press, shown as the focus to a
    // player on keys or a controller wherever it is one of several (as of the last frame).
    WeakRef<GameObject> shown;
    // The way the controller's left stick was last pushed (index into the arrows), -1 at rest:
    // a push moves the focus once, as a press of the d-pad does.
    int stickArrow = -1;
};

// The arrow the left stick is pushed towards: past 0.6 along one axis, back at rest under 0.3;
// in between it keeps what it had, so a stick hovering at the edge does not flicker.
int StickArrow(int before) {
    const float x = Input::GetGamepadAxis(GamepadAxis::LeftX), y = Input::GetGamepadAxis(GamepadAxis::LeftY);
    if (std::abs(x) < 0.3f && std::abs(y) < 0.3f) return -1;
    if (std::max(std::abs(x), std::abs(y)) < 0.6f) return before;
    if (std::abs(y) >= std::abs(x)) return y > 0 ? 0 : 1;
    return x < 0 ? 2 : 3;
}
NavState& N() {
    static NavState s;
    return s;
}
const StaticReset resetNav([] { N() = NavState{}; });

Selectable* SelectableOf(GameObject* go) {
    for (Transform* t = go ? &go->transform() : nullptr; t; t = t->parent()) {
        Selectable* s = t->gameObject()->GetComponent<Selectable>();
        if (s && s->isActiveAndEnabled() && !s->isDestroyed()) return s;
    }
    return nullptr;
}

bool Climbs(GameObject* from, const GameObject* to) {
    for (Transform* t = from ? &from->transform() : nullptr; t; t = t->parent())
        if (t->gameObject() == to) return true;
    return false;
}

Vector2 CentreOf(GameObject* go) {
    Rect r;
    return UI::CanvasRectOf(go, r) ? r.center() : Vector2{};
}

// The list a widget scrolls in, when the list itself is uncovered: its item may be scrolled into
// view even while it lies outside the window now.
ScrollView* OpenListOf(GameObject* go) {
    for (Transform* t = go->transform().parent(); t; t = t->parent()) {
        ScrollView* list = t->gameObject()->GetComponent<ScrollView>();
        if (!list || !list->isActiveAndEnabled()) continue;
        RectTransform* view = list->View();
        Rect r;
        if (!view || !UI::CanvasRectOf(view->gameObject(), r)) return nullptr;
        return Climbs(UI::Raycast(r.center()), list->gameObject()) ? list : nullptr;
    }
    return nullptr;
}

// A widget keys may reach: shown, usable, and either uncovered at its middle or in an uncovered list.
bool Reachable(Selectable* s) {
    GameObject* go = s->gameObject();
    if (!s->IsInteractable() || !UI::IsShown(go)) return false;
    Rect r;
    if (!UI::CanvasRectOf(go, r)) return false;
    if (Climbs(UI::Raycast(r.center()), go)) return true;
    return OpenListOf(go) != nullptr;
}

bool Editing() {
    auto* field = UI::selected() ? UI::selected()->GetComponent<InputField>() : nullptr;
    return field && field->isFocused();
}

bool KeyDown(KeyCode k) { return Input::GetKeyDown(k); }
bool PadDown(GamepadButton b) { return Input::GetGamepadButtonDown(b); }

void Activate(GameObject* go) {
    Rect r;
    UI::CanvasRectOf(go, r);
    PointerEvent ev;
    ev.position = ev.pressPosition = r.center();
    ev.hit = go;
    // Every click taker on the widget, as a tap's click reaches them all.
    std::vector<IPointerClickHandler*> takers;
    for (const auto& comp : go->components())
        if (auto* h = dynamic_cast<IPointerClickHandler*>(comp.get()); h && comp->isActiveAndEnabled()) takers.push_back(h);
    for (IPointerClickHandler* h : takers) h->OnPointerClick(ev);
}

// The topmost reachable widget with this role.
Selectable* TopmostWith(Selectable::KeyRole role) {
    const std::vector<GameObject*> targets = UI::KeyTargets();
    for (auto it = targets.rbegin(); it != targets.rend(); ++it) {
        Selectable* s = (*it)->GetComponent<Selectable>();
        if (s && (s->keyRole == role || (s->keyRole == Selectable::KeyRole::Close && role != Selectable::KeyRole::None))) return s;
    }
    return nullptr;
}

void MoveFocus(Vector2 dir) {
    const std::vector<GameObject*> targets = UI::KeyTargets();
    GameObject* from = N().focus.get();
    GameObject* next = nullptr;
    // The button already shown as the focus is where the arrows start, and where they stay.
    GameObject* shown = from ? nullptr : N().shown.get();
    if (shown) from = shown;
    if (!from) {
        // The first arrow shows the focus on the main button, else on the topmost widget.
        if (Selectable* main = TopmostWith(Selectable::KeyRole::Submit); main && main->navigable) next = main->gameObject();
        for (auto it = targets.rbegin(); !next && it != targets.rend(); ++it)
            if ((*it)->GetComponent<Selectable>()->navigable) next = *it;
    } else {
        const Vector2 at = CentreOf(from);
        float best = std::numeric_limits<float>::max();
        bool bestInCone = false;
        for (GameObject* go : targets) {
            if (go == from || !go->GetComponent<Selectable>()->navigable) continue;
            const Vector2 v = CentreOf(go) - at;
            const float along = v.x * dir.x + v.y * dir.y;
            if (along <= 1.0f) continue;
            // Within 45 degrees of the arrow before anything further aside; among those,
            // straight on is nearer than off to a side.
            const float aside = std::abs(v.x * dir.y - v.y * dir.x);
            const bool inCone = aside <= along;
            const float score = along + 2.0f * aside;
            if ((inCone && !bestInCone) || (inCone == bestInCone && score < best)) {
                best = score;
                bestInCone = inCone;
                next = go;
            }
        }
    }
    if (!next) next = shown;
    if (next) UI::SetKeyFocus(next);
}

// The main key's button, when the player is on keys or a controller, no focus is chosen and it is
// one of two or more buttons the arrows could reach.
GameObject* ShownMain() {
    const InputDevice last = Input::lastDevice();
    if (N().focus.get() || (last != InputDevice::Keyboard && last != InputDevice::Gamepad)) return nullptr;
    UI::LayoutIfStale();  // what is on screen now, not what was when a key last went down
    Selectable* main = TopmostWith(Selectable::KeyRole::Submit);
    if (!main || !main->navigable) return nullptr;
    int navigable = 0;
    for (GameObject* go : UI::KeyTargets()) navigable += go->GetComponent<Selectable>()->navigable ? 1 : 0;
    return navigable >= 2 ? main->gameObject() : nullptr;
}
}  // namespace

namespace UI {
std::vector<GameObject*> KeyTargets() {
    std::vector<GameObject*> out;
    for (GameObject* go : DrawnTargets()) {
        Selectable* s = SelectableOf(go);
        if (!s) continue;
        GameObject* w = s->gameObject();
        if (std::find(out.begin(), out.end(), w) != out.end()) continue;
        if (Reachable(s)) out.push_back(w);
    }
    return out;
}

GameObject* keyFocus() { return N().focus.get(); }

GameObject* keyFocusShown() {
    if (GameObject* f = N().focus.get()) return f;
    return N().shown.get();
}

void SetKeyFocus(GameObject* go) {
    GameObject* old = N().focus.get();
    N().focus.Reset(go);
    if (old == go) return;
    // A field that gets the focus takes the keys at once; one that loses it stops.
    if (old && old->GetComponent<InputField>() && selected() == old) SetSelected(nullptr);
    if (go && go->GetComponent<InputField>()) SetSelected(go);
    if (go)
        if (ScrollView* list = OpenListOf(go))
            if (auto* rt = go->GetComponent<RectTransform>()) {
                list->ScrollToShow(rt);
                Layout();
            }
}

void HandleKeys() {
    NavState& n = N();
    // The lists are laid out lazily: a key or a button that may press or move reads them fresh.
    bool padPressed = false;
    for (const GamepadButton b : {GamepadButton::South, GamepadButton::East, GamepadButton::DPadUp, GamepadButton::DPadDown,
                                  GamepadButton::DPadLeft, GamepadButton::DPadRight})
        padPressed = padPressed || PadDown(b);
    // A focus shown (or waiting under a pop-up) is checked against this frame's screen too.
    if (Input::anyKeyDown() || padPressed || n.focus.get() || n.covered.get() || StickArrow(n.stickArrow) != n.stickArrow)
        LayoutIfStale();
    for (const PointerAction& a : Input::pointerActions())
        if (a.kind == PointerAction::Down) {
            n.focus.Reset(nullptr);
            n.covered.Reset(nullptr);
        }
    if (GameObject* f = n.focus.get()) {
        Selectable* s = f->GetComponent<Selectable>();
        if (!s || !s->isActiveAndEnabled() || !Reachable(s)) {
            // Still there, only covered: remembered for when it is uncovered again.
            if (s && s->isActiveAndEnabled() && UI::IsShown(f)) n.covered.Reset(f);
            n.focus.Reset(nullptr);
        }
    } else if (GameObject* c = n.covered.get()) {
        Selectable* s = c->GetComponent<Selectable>();
        if (!s || !s->isActiveAndEnabled() || !UI::IsShown(c))
            n.covered.Reset(nullptr);
        else if (Reachable(s)) {
            n.focus.Reset(c);
            n.covered.Reset(nullptr);
        }
    }
    const bool editing = Editing();

    const bool submitKey = KeyDown(KeyCode::Return) || (!editing && KeyDown(KeyCode::Space));
    if (submitKey || PadDown(GamepadButton::South)) {
        GameObject* target = n.focus.get();
        if (target && editing && target == selected()) target = nullptr;  // Enter in a field: the main button
        if (!target)
            if (Selectable* main = TopmostWith(Selectable::KeyRole::Submit)) target = main->gameObject();
        if (target) {
            Activate(target);
            Input::UseKeyDown(KeyCode::Return);
            Input::UseKeyDown(KeyCode::Space);
            Input::UseGamepadButtonDown(GamepadButton::South);
        }
    }
    if ((!editing && KeyDown(KeyCode::Escape)) || PadDown(GamepadButton::East)) {
        if (Selectable* back = TopmostWith(Selectable::KeyRole::Cancel)) {
            Activate(back->gameObject());
            Input::UseKeyDown(KeyCode::Escape);
            Input::UseGamepadButtonDown(GamepadButton::East);
        }
    }

    struct Arrow {
        KeyCode key;
        GamepadButton pad;
        Vector2 dir;
        bool sideways;
    };
    static const Arrow arrows[] = {{KeyCode::UpArrow, GamepadButton::DPadUp, {0, 1}, false},
                                   {KeyCode::DownArrow, GamepadButton::DPadDown, {0, -1}, false},
                                   {KeyCode::LeftArrow, GamepadButton::DPadLeft, {-1, 0}, true},
                                   {KeyCode::RightArrow, GamepadButton::DPadRight, {1, 0}, true}};
    const int stick = StickArrow(n.stickArrow);
    const int stickPushed = stick != n.stickArrow ? stick : -1;
    n.stickArrow = stick;
    for (int i = 0; i < 4; ++i) {
        const Arrow& a = arrows[i];
        const bool key = KeyDown(a.key) && !(editing && a.sideways);
        if (!key && !PadDown(a.pad) && stickPushed != i) continue;
        GameObject* before = n.focus.get();
        // A slider with the focus takes the side arrows as steps of its value.
        if (auto* slider = before ? before->GetComponent<Slider>() : nullptr; slider && a.sideways) {
            const float step = slider->wholeNumbers ? 1.0f : (slider->maxValue - slider->minValue) / 10.0f;
            slider->SetValue(slider->value() + a.dir.x * step);
        } else {
            MoveFocus(a.dir);
            if (!before && !n.focus.get()) continue;  // nothing to focus: the arrows are the game's
        }
        Input::UseKeyDown(a.key);
        Input::UseGamepadButtonDown(a.pad);
    }
    n.shown.Reset(ShownMain());
}

void DrawKeyFocus() {
    GameObject* go = keyFocusShown();
    Rect r;
    if (!go || !IsShown(go) || !CanvasRectOf(go, r)) return;
    const Rect d = CanvasSpace::ToDrawRect(r);
    auto frame = [&](float grow, float width, Color c) {
        const Rect o{d.x - grow, d.y - grow, d.width + 2 * grow, d.height + 2 * grow};
        Draw::FillRect({o.x, o.y, o.width, width}, c);
        Draw::FillRect({o.x, o.yMax() - width, o.width, width}, c);
        Draw::FillRect({o.x, o.y, width, o.height}, c);
        Draw::FillRect({o.xMax() - width, o.y, width, o.height}, c);
    };
    frame(14.0f, 4.0f, Color{0.1f, 0.08f, 0.05f, 0.9f});
    frame(10.0f, 7.0f, Color{1.0f, 0.84f, 0.25f, 1.0f});
}
}  // namespace UI

}  // namespace engine
