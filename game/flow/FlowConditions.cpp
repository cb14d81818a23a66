// Conditions automation scripts can wait for: `wait until flow OnLobby`, `wait until stage OnStage`.
#include "engine/automation/Script.h"
#include "game/GameTypes.h"
#include "game/flow/GameManager.h"
#include "game/stage/StageManager.h"

using namespace engine;

namespace {
// Tries the values from 0 to last in turn, so the enum must run without gaps from zero. The match
// is letter for letter, and out is left untouched when no name fits.
template <class E>
bool StateByName(const std::string& name, E last, E& out) {
    for (int v = 0; v <= static_cast<int>(last); ++v)
        if (name == ToString(static_cast<E>(v))) {
            out = static_cast<E>(v);
            return true;
        }
    return false;
}

template <class E>
std::string Names(E last) {
    std::string s;
    for (int v = 0; v <= static_cast<int>(last); ++v) s += (v ? ", " : "") + std::string(ToString(static_cast<E>(v)));
    return s;
}

// The lambda runs once, as this constant is initialised, which registers both conditions without a
// call from elsewhere.
const bool registered = [] {
    WaitConditions::Register("flow", [](const std::vector<std::string>& a, std::string& error) -> WaitConditions::Predicate {
        GameState wanted{};
        // The count is tested first, so a[0] is not read from an empty list.
        if (a.size() != 1 || !StateByName(a[0], GameState::StageLoaded, wanted)) {
            error = "flow needs one state of the game flow (" + Names(GameState::StageLoaded) + ")";
            return nullptr;
        }
        // wanted is copied because the predicate outlives this call; the game state is read afresh
        // at each test.
        return [wanted] { return GameManager::gameState() == wanted; };
    });
    WaitConditions::Register("stage", [](const std::vector<std::string>& a, std::string& error) -> WaitConditions::Predicate {
        StageState wanted{};
        if (a.size() != 1 || !StateByName(a[0], StageState::WaitForUserSelection, wanted)) {
            error = "stage needs one state of the stage (" + Names(StageState::WaitForUserSelection) + ")";
            return nullptr;
        }
        return [wanted] { return StageManager::state == wanted; };
    });
    return true;
}();
}  // namespace
