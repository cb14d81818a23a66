#pragma once
// What the benches that let the demo bot play share: the engine's modules installed for one run
// (and taken out again, last first), and whether a frame was one of play.
#include <initializer_list>
#include <vector>

#include "engine/Engine.h"
#include "game/common/PlayStateManager.h"
#include "game/stage/StageManager.h"

namespace bench {

class InstalledModules {
public:
    InstalledModules(std::initializer_list<engine::EngineModule*> modules) : modules_(modules) {
        for (engine::EngineModule* m : modules_) engine::Engine::AddModule(m);
    }
    ~InstalledModules() {
        for (auto m = modules_.rbegin(); m != modules_.rend(); ++m) engine::Engine::RemoveModule(*m);
    }
    InstalledModules(const InstalledModules&) = delete;
    InstalledModules& operator=(const InstalledModules&) = delete;

private:
    std::vector<engine::EngineModule*> modules_;
};

// The stage runs and the game is in play (not loading, paused or in a pop-up's pause).
inline bool InPlay() {
    return StageManager::state == StageState::OnStage && PlayStateManager::instance().currentPlayState() == PlayState::Play;
}

}  // namespace bench
