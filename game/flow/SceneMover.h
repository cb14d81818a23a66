#pragma once
// Scene changes. Every change goes through SceneMover::MoveTo, which reloads the active scene by
// way of the tiny "Temp" scene, so a replayed stage always starts in a fresh scene.
#include <string>

#include "engine/Core.h"

namespace SceneMover {
/// Loads sceneName at the end of the frame, or "Temp" when sceneName is already active; then
/// collects garbage so the new scene starts with a clean heap.
void MoveTo(const std::string& sceneName);
}  // namespace SceneMover

/// Remembers the previous and the current scene, so "Temp" knows where to go back to.
class SceneInformation : public engine::Component {
public:
    static SceneInformation* instance;
    /// False from a scene's unloading until the next scene has loaded.
    static bool sceneLoaded;
    static std::string oldSceneName;
    static std::string newSceneName;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    int loadedId_ = 0;
    int unloadedId_ = 0;
};

/// Placed in "Temp": goes back to the scene that asked to be reloaded.
class GoBackToPreviousScene : public engine::Component {
public:
    void Start() override;
};
