// Developer shortcuts for automation scripts (screenshots, quick looks at a stage), next to the
// flow's `wait until stage STATE`:
//   wait until stage-start N   in the lobby, starts stage N as the stage selection does (the
//                              mouse when no character is chosen); holds once its map stands,
//                              or once the stage has given up and shows its error pop-up
//   wait until stage-finish    reports the exit reached, as the exit tile does; holds once the
//                              clear has been recorded
//   wait until stage-fail      ends the stage in a game over; holds once the pop-up is up
// Each acts once per step and then only waits.
#include <memory>

#include "engine/automation/Script.h"
#include "game/common/GameSession.h"
#include "game/common/Signals.h"
#include "game/stage/StageInfoAssets.h"
#include "game/map/MapCreater.h"
#include "game/player/Player.h"
#include "game/stage/StageManager.h"
#include "game/stage/StageViews.h"
#include "game/tiles/Hazards.h"

using namespace engine;

namespace {
const bool registered = [] {
    WaitConditions::Register("stage-start", [](const std::vector<std::string>& a, std::string& error) -> WaitConditions::Predicate {
        int stage = 0;
        try {
            if (a.size() == 1) stage = std::stoi(a[0]);
        } catch (const std::exception&) {
            stage = 0;
        }
        if (stage < 1) {
            error = "stage-start needs one stage number of at least 1";
            return nullptr;
        }
        auto asked = std::make_shared<bool>(false);
        return [stage, asked] {
            if (!*asked && GameSession::gameState == GameState::OnLobby) {
                *asked = true;
                if (GameSession::characterSelected == CharacterType::None) GameSession::characterSelected = CharacterType::Mice;
                FlowSignals::startStage(stage);
            }
            if (!*asked || GameSession::currentStage != stage) return false;
            const bool gaveUp = StageManager::instance && StageManager::instance->startFailure != StageStartFailure::None;
            return GameSession::gameState == GameState::StageLoaded || gaveUp;
        };
    });
    auto ending = [](const char* name, bool clear) {
        WaitConditions::Register(name, [name, clear](const std::vector<std::string>& a, std::string& error) -> WaitConditions::Predicate {
            if (!a.empty()) {
                error = std::string(name) + " takes no arguments";
                return nullptr;
            }
            auto asked = std::make_shared<bool>(false);
            return [clear, asked] {
                if (!*asked && StageManager::state == StageState::OnStage) {
                    *asked = true;
                    if (clear) StageManager::FinishStage();
                    else StageManager::GameOver();
                }
                return *asked && StageManager::state == StageState::WaitForUserSelection;
            };
        });
    };
    ending("stage-finish", true);
    ending("stage-fail", false);
    // Screens a player sees only now and then, brought about on purpose for screenshots: a hit on
    // the character, and the chaser come up to a few rows below it.
    auto playing = [] { return StageManager::state == StageState::OnStage && Player::instance; };
    auto number = [](const std::vector<std::string>& a, const char* name, std::string& error) {
        float v = -1.0f;
        try {
            if (a.size() == 1) v = std::stof(a[0]);
        } catch (const std::exception&) {
            v = -1.0f;
        }
        if (v < 0.0f) error = std::string(name) + " needs one number of at least 0";
        return v;
    };
    WaitConditions::Register("player-hurt", [=](const std::vector<std::string>& a, std::string& error) -> WaitConditions::Predicate {
        const float damage = number(a, "player-hurt", error);
        if (!error.empty()) return nullptr;
        auto done = std::make_shared<bool>(false);
        return [=] {
            if (!*done && playing()) {
                *done = true;
                Player::instance->Hurt(damage);
            }
            return *done;
        };
    });
    WaitConditions::Register("chaser-near", [=](const std::vector<std::string>& a, std::string& error) -> WaitConditions::Predicate {
        const float rows = number(a, "chaser-near", error);
        if (!error.empty()) return nullptr;
        auto done = std::make_shared<bool>(false);
        return [=] {
            Tracer* chaser = StageManager::tracer.get();
            Transform* tracer = chaser ? &chaser->transform() : nullptr;
            if (!*done && playing() && tracer) {
                *done = true;
                const float gap = ChaserWarning::RowsToChaser() - rows;
                const Vector3 p = tracer->position();
                tracer->SetPosition({p.x, p.y + gap * MapCreater::sizeUnit.y, p.z});
            }
            for (ChaserWarning* w : FindObjectsOfType<ChaserWarning>())
                if (*done && w->shown()) return true;
            return false;
        };
    });
    return true;
}();
}  // namespace
