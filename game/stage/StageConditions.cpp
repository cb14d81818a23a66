// Developer shortcuts for automation scripts (screenshots, quick looks at a stage), next to the
// flow's `wait until stage STATE`:
//   wait until stage-start N   in the lobby, starts stage N as the stage selection does (the
//                              mouse when no character is chosen); holds once its map stands,
//                              or once the stage has given up and shows its error pop-up
//   wait until stage-finish    reports the exit reached, as the exit tile does; holds once the
//                              clear has been recorded
//   wait until stage-fail      ends the stage in a game over; holds once the pop-up is up
//   wait until near-exit ROWS  puts the character ROWS rows under the exit, in a cell dug free
//   wait until under-fluid     puts it under a block with fluid resting on it
//   wait until under-wall      puts it under a wall
// Each acts once per step and then only waits.
#include <cmath>
#include <functional>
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
#include "game/tiles/MapTile.h"
#include "game/world/MapGrid.h"

using namespace engine;

namespace {
/// Frees the cell at `at` of diggable ground (false when something else stands there: a wall, an
/// obstacle, fluid) and puts the character in it, as if it had dug its way there.
bool PlaceCharacterAt(Vector2 at) {
    const int solid = Layers::GetMask({"MapTile", "MapTileDestroyable", "Fluid"});
    std::vector<MapTile*> ground;
    for (Collider2D* c : Physics2D::OverlapBoxAll(at, MapCreater::sizeUnit * 0.8f, 0.0f, solid)) {
        auto* tile = c->gameObject()->GetComponent<MapTile>();
        if (!tile || c->gameObject()->tag != "Destroyable") return false;
        ground.push_back(tile);
    }
    for (MapTile* tile : ground) tile->ReturnToPoolInteraction();
    GameObject* go = Player::instance->gameObject();
    if (auto* rb = go->GetComponent<Rigidbody2D>()) rb->SetPosition(at);
    go->transform().SetPosition({at.x, at.y, go->transform().position().z});
    return true;
}

/// The first active object of `tag` below which (one cell down) the character can be placed.
bool PlaceCharacterUnder(const std::function<bool(GameObject*)>& wanted) {
    const Vector2 cell = MapCreater::sizeUnit;
    for (MapTile* tile : FindObjectsOfType<MapTile>()) {
        GameObject* go = tile->gameObject();
        const Vector3 p = go->transform().position();
        // Not the map's outer ring, nor the bottom rows where the start is, nor the top ones.
        const float start = MapCreater::instance->mapTile_Start->position().y;
        const float exit = MapCreater::instance->mapTile_End->position().y;
        const float side = (static_cast<float>(MapGrid::width) * 0.5f - 1.5f) * cell.x;
        if (p.y < start + 3.0f * cell.y || p.y > exit - 3.0f * cell.y || std::fabs(p.x) > side || !wanted(go)) continue;
        if (PlaceCharacterAt({p.x, p.y - cell.y})) return true;
    }
    return false;
}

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
                    if (clear)
                        StageManager::FinishStage();
                    else
                        StageManager::GameOver();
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
    // The character put where a danger or the goal is in sight, for the pictures of them: ROWS
    // rows under the exit in its column, under a block with fluid resting on it, under a wall.
    WaitConditions::Register("near-exit", [=](const std::vector<std::string>& a, std::string& error) -> WaitConditions::Predicate {
        const float rows = number(a, "near-exit", error);
        if (!error.empty()) return nullptr;
        auto done = std::make_shared<bool>(false);
        return [=] {
            if (!*done && playing() && MapCreater::instance && MapCreater::instance->mapTile_End) {
                const Vector3 e = MapCreater::instance->mapTile_End->position();
                *done = PlaceCharacterAt({e.x, e.y - std::round(rows) * MapCreater::sizeUnit.y});
            }
            return *done;
        };
    });
    auto under = [=](const char* name, std::function<bool(GameObject*)> wanted) {
        WaitConditions::Register(name, [=](const std::vector<std::string>& a, std::string& error) -> WaitConditions::Predicate {
            if (!a.empty()) {
                error = std::string(name) + " takes no arguments";
                return nullptr;
            }
            auto done = std::make_shared<bool>(false);
            return [=] {
                if (!*done && playing() && MapCreater::instance && MapCreater::instance->mapTile_Start &&
                    MapCreater::instance->mapTile_End)
                    *done = PlaceCharacterUnder(wanted);
                return *done;
            };
        });
    };
    under("under-fluid", [](GameObject* go) {
        const Vector3 p = go->transform().position();
        const Vector2 above{p.x, p.y + MapCreater::sizeUnit.y};
        return go->tag == "Destroyable" &&
               Physics2D::OverlapBox(above, MapCreater::sizeUnit * 0.8f, 0.0f, Layers::GetMask({"Fluid"})) != nullptr;
    });
    under("under-wall", [](GameObject* go) { return go->tag == "Wall"; });
    return true;
}();
}  // namespace
