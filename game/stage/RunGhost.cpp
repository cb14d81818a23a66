#include "game/stage/RunGhost.h"

#include <cmath>

#include "engine/core/Files.h"
#include "engine/core/Prefs.h"
#include "engine/render/SpriteRenderer.h"
#include "game/common/GameSession.h"
#include "game/map/MapCreater.h"
#include "game/player/Player.h"
#include "game/stage/StageManager.h"
#include "game/stage/StageReplay.h"

using namespace engine;

JISANG_COMPONENT(RunGhost);
JISANG_COMPONENT(RunGhostToggle);

bool RunGhost::Enabled() { return Prefs::GetInt(kSettingKey, 0) != 0; }

void RunGhost::SetEnabled(bool on) {
    Prefs::SetInt(kSettingKey, on ? 1 : 0);
    Prefs::Save();
}

void RunGhost::SpawnForThisStage() {
    if (!Enabled() || GameSession::replaying || GameSession::nickName.empty()) return;
    try {
        const std::string path = StageReplay::BestFileOf(GameSession::nickName, GameSession::currentStage, GameSession::characterSelected);
        if (!Files::Exists(path)) return;
        // The path is the run's own, whatever rules it was played under.
        RunTape tape = RunTapeFile::Read(path, false);
        if (tape.ghost.size() < 2) return;
        // Each attempt builds its own map: the path is laid from this map's start, so the ghost
        // shows how far up the best run was by now, not where its own map's walls were.
        if (const MapCreater* builder = MapCreater::instance)
            if (const Transform* start = builder->mapTile_Start.get()) {
                const Vector2 shift = Vector2{start->position().x, start->position().y} - tape.ghost.front();
                for (Vector2& p : tape.ghost) p = p + shift;
            }
        if (!Templates::Exists("RunGhost")) return;
        const Vector2 from = tape.ghost.front();
        GameObject* go = Instantiate("RunGhost", Vector3{from.x, from.y, 0.0f}, Vector3{});
        if (RunGhost* ghost = go->GetComponent<RunGhost>()) ghost->path = std::move(tape.ghost);
        Log::Info("StageManager : a ghost of the best run (" + std::to_string(tape.end.seconds) + " s) walks along");
    } catch (const std::exception& e) {
        Log::Warning(std::string("No ghost of the best run: ") + e.what());
    }
}

void RunGhost::Read(Fields& f) { f.Get("alpha", alpha); }

void RunGhost::Update() {
    const StageManager* stage = StageManager::instance;
    const Player* player = Player::instance;
    SpriteRenderer* own = gameObject()->GetComponent<SpriteRenderer>();
    if (!stage || !player || !own || path.empty()) return;
    // Where the best run stood at this moment of the floor's clock, between its two points.
    const float at = stage->GetElapsedTime() / RunTape::kGhostStep;
    const size_t i = std::min(static_cast<size_t>(std::max(at, 0.0f)), path.size() - 1);
    const size_t j = std::min(i + 1, path.size() - 1);
    const float f = std::clamp(at - static_cast<float>(i), 0.0f, 1.0f);
    const Vector2 p = path[i] + (path[j] - path[i]) * f;
    transform().SetPosition({p.x, p.y, 0.0f});
    // It wears the character's own picture of the moment, faint, over the ground it has not dug
    // in this attempt.
    if (const SpriteRenderer* body = player->gameObject()->GetComponentInChildren<SpriteRenderer>()) {
        own->SetSprite(body->sprite());
        own->flipX = body->flipX;
        own->sortingOrder = kSortingOrder;
        own->size = body->size;
        transform().SetLocalScale(body->transform().lossyScale());
    }
    own->color = Color{1.0f, 1.0f, 1.0f, alpha};
}

void RunGhostToggle::Changed(bool on) {
    RunGhost::SetEnabled(on);
    const std::vector<RunGhost*> ghosts = FindObjectsOfType<RunGhost>();
    if (!on)
        for (RunGhost* ghost : ghosts) Destroy(ghost->gameObject());
    else if (ghosts.empty() && StageManager::state >= StageState::OnStage && StageManager::state < StageState::Finish)
        RunGhost::SpawnForThisStage();
}
