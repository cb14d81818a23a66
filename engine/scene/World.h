#pragma once
#include <functional>
#include <string>
#include <vector>

namespace engine {

class GameObject;
class Component;

/// The running game: every object, the lifecycle calls, deferred destruction, delayed calls and
/// the loaded scene. The frame loop (Engine) drives it; game code uses the free functions in
/// GameObject.h and the scene calls here.
class World {
public:
    /// Every object that exists, in creation order (destroyed ones until the end of their frame).
    static const std::vector<GameObject*>& AllObjects();

    // Scenes.
    /// Asks for a scene; it replaces the loaded one at the next scene switch (end of frame).
    static void LoadScene(const std::string& sceneName);
    static const std::string& ActiveSceneName();
    static bool HasPendingScene();
    /// Performs a pending load: objects not kept across scenes go (OnDisable, OnDestroy), the
    /// unloaded callbacks run, the new scene's objects are built, woken and enabled, then the
    /// loaded callbacks run, before any new Start. Returns true when a switch happened.
    static bool SwitchPendingScene();
    using SceneCallback = std::function<void(const std::string& sceneName)>;
    /// Returns an id for removal.
    static int AddSceneLoaded(SceneCallback callback);
    static int AddSceneUnloaded(SceneCallback callback);
    static void RemoveSceneCallback(int id);

    // Frame phases (called by Engine).
    static void RunPendingStarts();
    static void CallFixedUpdate();
    static void CallUpdate();
    static void CallLateUpdate();
    static void StepInvokes();
    static void ProcessDestroyed();
    static void SendApplicationPause(bool paused);

    /// Destroys every object at once, kept ones included, and forgets the scene (tests, reset).
    static void Clear();

    // Used by GameObject, Component and the template builder.
    /// A new object; a constructing one runs no hooks until ActivateBuilt.
    static GameObject* NewObject(const std::string& name, bool constructing = false);
    static void OnActiveChanged(GameObject* go, bool nowActive);
    static void ActivateBuilt(GameObject* root);
    /// Frees, without hooks, the half-built objects made since AllObjects() had this size.
    static void DiscardUnbuilt(size_t fromIndex);
    static void ComponentAdded(Component* c);
    static void ComponentEnabledChanged(Component* c);
    static void SleepHooks(Component* c, uint8_t hooks);
    static void WakeHooks(Component* c);
    static void MarkDestroyed(GameObject* go);
    static void MarkDestroyed(Component* c);
    static void DestroyLater(GameObject* go, float delay);
    static void AddInvoke(Component* owner, std::string method, std::function<void()> call, float delay,
                          float interval);
    static void CancelInvokes(const Component* owner, const std::string* method);
    static bool IsInvoking(const Component* owner, const std::string& method);
};

}  // namespace engine
