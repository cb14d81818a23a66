/*
 * Scrolls a tall picture up by the amount it overhangs its visible area, then destroys its own
 * object. instance() builds that object on demand and relies on Awake to register it. Play starts
 * the coroutine that does the move, and OnDestroy unregisters, so a later instance() builds a
 * fresh one.
 */
#include "game/story/PrologueToLobbyUI.h"

#include "engine/input/CanvasSpace.h"
#include "engine/ui/RectTransform.h"

using namespace engine;

JISANG_COMPONENT(PrologueToLobbyUI);

PrologueToLobbyUI* PrologueToLobbyUI::_instance = nullptr;

namespace {
const StaticReset resetPrologueUi([] { PrologueToLobbyUI::_instance = nullptr; });
constexpr const char* kTemplate = "PrologueToLobbyUI";
}  // namespace

PrologueToLobbyUI& PrologueToLobbyUI::instance() {
    if (!_instance) {
        GameObject* go = Instantiate(kTemplate);
        if (!_instance) {
            Destroy(go);
            throw AssetError(Templates::FileOf(kTemplate) + ": the template has no PrologueToLobbyUI component");
        }
    }
    return *_instance;
}

void PrologueToLobbyUI::Read(Fields& f) {
    f.GetRef("rt", rt);
    f.GetRef("standard", standard);
    f.Get("delta", delta);
}

void PrologueToLobbyUI::Awake() {
    if (!_instance) _instance = this;
}

void PrologueToLobbyUI::OnDestroy() {
    if (_instance == this) _instance = nullptr;
}

void PrologueToLobbyUI::Play() {
    if (scrollRoutine && Routines::IsRunning(scrollRoutine)) return;
    scrollRoutine = StartCoroutine(E_Scroll());
}

Routine PrologueToLobbyUI::E_Scroll() {
    const Vector2 origin = rt ? rt->anchoredPosition : Vector2{};
    // Stays zero when either reference is unset, so the loop, which uses rt unchecked, is skipped
    // and the object goes at once.
    const float h = rt && standard ? rt->rect().height - standard->rect().height : 0.0f;
    Log::Info("PrologueToLobbyUI : screen height " + std::to_string(static_cast<int>(CanvasSpace::kHeight)));
    float s = 0.0f;
    while (s < h) {
        // With h 1200 and delta 120, each frame adds 10 and the scroll takes 120 frames; the floor
        // of 1 prevents a division by zero.
        s += h / std::max(delta, 1.0f);
        rt->SetAnchoredPosition({origin.x, origin.y + std::min(s, h)});
        co_await NextFrame{};
    }
    Destroy(gameObject());
}
