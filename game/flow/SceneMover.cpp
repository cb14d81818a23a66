/*
 * Changes scenes and tracks the last two scene names, so that the active scene can be reloaded by
 * way of "Temp". GoBackToPreviousScene there reads oldSceneName, so the load callback must be
 * registered and have run before its Start.
 */
#include "game/flow/SceneMover.h"

using namespace engine;

JISANG_COMPONENT(SceneInformation);
JISANG_COMPONENT(GoBackToPreviousScene);

SceneInformation* SceneInformation::instance = nullptr;
bool SceneInformation::sceneLoaded = false;
std::string SceneInformation::oldSceneName;
std::string SceneInformation::newSceneName;

namespace {
const StaticReset resetSceneInformation([] {
    SceneInformation::instance = nullptr;
    SceneInformation::sceneLoaded = false;
    SceneInformation::oldSceneName.clear();
    SceneInformation::newSceneName.clear();
});
}

namespace SceneMover {
void MoveTo(const std::string& sceneName) {
    World::LoadScene(World::ActiveSceneName() == sceneName ? std::string("Temp") : sceneName);
    Engine::CollectGarbage();
}
}  // namespace SceneMover

void SceneInformation::Awake() {
    // A second instance stays inert: Start and OnDestroy make the same check.
    if (instance) return;
    instance = this;
    DontDestroyOnLoad(gameObject());  // the whole tree it stands in, from its root
}

void SceneInformation::Start() {
    if (instance != this) return;
    unloadedId_ = World::AddSceneUnloaded([](const std::string&) { sceneLoaded = false; });
    loadedId_ = World::AddSceneLoaded([](const std::string&) {
        // Shifts before overwriting. Reloading "Stage" gives old "Stage", new "Temp"; the return
        // gives old "Temp", new "Stage".
        oldSceneName = newSceneName;
        newSceneName = World::ActiveSceneName();
        sceneLoaded = true;
    });
}

void SceneInformation::OnDestroy() {
    if (instance != this) return;
    // An id of 0 means Start never registered the callback.
    if (loadedId_) World::RemoveSceneCallback(loadedId_);
    if (unloadedId_) World::RemoveSceneCallback(unloadedId_);
    instance = nullptr;
}

void GoBackToPreviousScene::Start() { SceneMover::MoveTo(SceneInformation::oldSceneName); }
