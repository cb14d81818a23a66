#include "engine/scene/World.h"

#include <algorithm>
#include <exception>

#include "engine/core/Log.h"
#include "engine/core/StaticReset.h"
#include "engine/core/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Templates.h"

namespace engine {

void CallInvokeByName(Component* c, const std::string& method);

namespace {

struct InvokeEntry {
    WeakRef<Component> owner;
    const Component* ownerKey;
    double due;
    float interval;  // < 0: once
    std::string method;
    std::function<void()> call;
    bool cancelled = false;
};

struct DelayedDestroy {
    WeakRef<GameObject> target;
    double due;
};

struct State {
    std::vector<GameObject*> objects;
    // Enabled-and-active components with per-frame hooks, one list for each hook (Update,
    // FixedUpdate, LateUpdate), so that a pass touches only the components it calls: on a large
    // map the hundreds of drops and animators each use one hook of three.
    std::vector<Component*> behaviours[3];
    std::vector<Component*> pendingStart;
    std::vector<GameObject*> destroyQueue;
    std::vector<Component*> componentDestroyQueue;
    std::vector<DelayedDestroy> delayedDestroys;
    std::vector<InvokeEntry> invokes;
    std::string activeScene;
    std::string pendingScene;
    bool hasPendingScene = false;
    struct Callback {
        int id;
        bool loaded;
        World::SceneCallback fn;
    };
    std::vector<Callback> sceneCallbacks;
    int nextCallbackId = 1;
    bool behavioursDirty = false;  // a listed component may have left: the lists want compacting
    uint64_t nextListing = 1;      // listedAt_ of the next component to join the lists
    // The pass under way: its list, the place it has reached and where it stops (a component
    // woken during the pass goes back in its place, and the pass reaches it or has passed it).
    int passList = -1;
    size_t passAt = 0;
    size_t passEnd = 0;
    std::vector<GameObject*> freed;  // destroyed trees waiting for FlushFreed
};
State& S() {
    static State s;
    return s;
}
const StaticReset resetWorld([] { World::Clear(); });

// Every call into game code goes through here: an error thrown by one component is logged and
// the frame goes on; the same step runs again next frame.
template <class F>
void Guarded(Component* c, const char* hook, F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        Log::Error(std::string(hook) + " of " + c->Describe() + ": " + e.what());
    } catch (...) {
        Log::Error(std::string(hook) + " of " + c->Describe() + ": unknown error");
    }
}

}  // namespace

// Lifecycle helpers that need the private parts of Component and GameObject.
struct Lifecycle {
    static constexpr uint8_t kFrameHooks[3] = {Component::kUpdate, Component::kFixedUpdate, Component::kLateUpdate};

    static void List(Component* c) {
        // What its type has shown it leaves unused, it leaves unused too.
        c->unusedHooks_ |= c->type_->unusedHooks;
        if (c->listed_ == 0) c->listedAt_ = S().nextListing++;
        for (int i = 0; i < 3; ++i) {
            const uint8_t hook = kFrameHooks[i];
            if ((c->listed_ | c->unusedHooks_ | c->asleepHooks_) & hook) continue;
            Insert(i, c);
        }
    }

    // Files c in list i in its place (the lists are in the order components joined them; a new
    // one goes at the end, one that comes back goes where it was). During that list's pass, the
    // pass comes to it if its place is still ahead: as it would have had it never left.
    static void Insert(int i, Component* c) {
        State& s = S();
        auto& list = s.behaviours[i];
        c->listed_ |= kFrameHooks[i];
        if (list.empty() || list.back()->listedAt_ < c->listedAt_) {
            list.push_back(c);
            return;
        }
        const auto at = std::lower_bound(list.begin(), list.end(), c->listedAt_,
                                         [](const Component* o, uint64_t serial) { return o->listedAt_ < serial; });
        const size_t place = static_cast<size_t>(at - list.begin());
        list.insert(at, c);
        if (s.passList == i) {
            // Before the pass's place (or at it: the one being called moves up by one) the pass
            // has gone by; after it, the pass comes to it.
            if (place <= s.passAt) ++s.passAt;
            if (place <= s.passEnd) ++s.passEnd;
        }
    }

    static void Enable(Component* c) {
        if (c->enabledInWorld_ || !c->enabled_ || c->isDestroyed()) return;
        c->enabledInWorld_ = true;
        List(c);
        if (!c->started_ && !c->pendingStart_) {
            c->pendingStart_ = true;
            S().pendingStart.push_back(c);
        }
        Guarded(c, "OnEnable", [c] { c->OnEnable(); });
    }

    static void Disable(Component* c) {
        if (!c->enabledInWorld_) return;
        c->enabledInWorld_ = false;
        c->asleepHooks_ = 0;
        S().behavioursDirty = true;
        Guarded(c, "OnDisable", [c] { c->OnDisable(); });
    }

    static void WakeObject(GameObject* go) {
        // Index loop: a hook may add components to its own object.
        for (size_t i = 0; i < go->components_.size(); ++i) {
            Component* c = go->components_[i].get();
            if (c->isDestroyed()) continue;
            if (!go->activeInHierarchy() || go->isDestroyed()) return;
            if (!c->awoken_) {
                c->awoken_ = true;
                Guarded(c, "Awake", [c] { c->Awake(); });
            }
            if (go->activeInHierarchy()) Enable(c);
        }
    }

    static void ActivateTree(GameObject* go) {
        if (go->constructing_) return;
        WakeObject(go);
        const std::vector<Transform*> children = go->transform_.children();
        for (Transform* child : children) {
            GameObject* cg = child->gameObject();
            if (cg->activeSelf_ && go->activeInHierarchy()) ActivateTree(cg);
        }
    }

    static void DeactivateTree(GameObject* go) {
        for (size_t i = 0; i < go->components_.size(); ++i) {
            Component* c = go->components_[i].get();
            Disable(c);
            Routines::StopAll(c);
        }
        const std::vector<Transform*> children = go->transform_.children();
        for (Transform* child : children)
            if (child->gameObject()->activeSelf_) DeactivateTree(child->gameObject());
    }

    static void MarkTree(GameObject* go) {
        go->destroyed_ = true;
        for (Transform* child : go->transform_.children()) MarkTree(child->gameObject());
    }

    // Runs the goodbye hooks of a whole tree and frees it.
    static void DestroyNow(GameObject* go) {
        MarkTree(go);
        if (go->activeInHierarchy()) DeactivateTree(go);
        CallOnDestroy(go);
        if (go->transform_.parent_) {
            auto& s = go->transform_.parent_->children_;
            s.erase(std::find(s.begin(), s.end(), &go->transform_));
            go->transform_.parent_->MarkChanged();
            go->transform_.parent_ = nullptr;
        }
        Free(go);
    }

    static void CallOnDestroy(GameObject* go) {
        for (auto& c : go->components_) {
            Routines::StopAll(c.get());
            World::CancelInvokes(c.get(), nullptr);
            c->destroyed_ = true;
            go->ComponentsChanged();
            if (c->awoken_) Guarded(c.get(), "OnDestroy", [&c] { c->OnDestroy(); });
        }
        const std::vector<Transform*> children = go->transform_.children();
        for (Transform* child : children) CallOnDestroy(child->gameObject());
    }

    static void Forget(Component* c) {
        for (int i = 0; i < 3; ++i) {
            if (!(c->listed_ & kFrameHooks[i])) continue;
            auto& b = S().behaviours[i];
            b.erase(std::remove(b.begin(), b.end(), c), b.end());
        }
        c->listed_ = 0;
        if (c->pendingStart_) {
            auto& p = S().pendingStart;
            p.erase(std::remove(p.begin(), p.end(), c), p.end());
            c->pendingStart_ = false;
        }
    }

    // Marks a detached tree as gone; the memory is released by FlushFreed, in one pass for
    // everything destroyed together, so destroying thousands of objects stays linear.
    static void Free(GameObject* go) {
        go->freed_ = true;
        S().freed.push_back(go);
        for (Transform* child : go->transform_.children_) Free(child->gameObject());
    }

    static void FlushFreed() {
        State& s = S();
        if (s.freed.empty()) return;
        auto gone = [](Component* c) { return c->gameObject()->freed_; };
        if (s.freed.size() * 8 >= s.objects.size()) {
            // Much of the world goes (a scene's end): one look at everything.
            std::erase_if(s.objects, [](GameObject* g) { return g->freed_; });
            for (auto& list : s.behaviours) std::erase_if(list, gone);
            std::erase_if(s.pendingStart, gone);
        } else {
            // A few among thousands (a tile, a creature): the lists are searched for them by
            // address, so the thousands that stay are not visited in memory one by one.
            auto among = [](std::vector<const void*>& sorted) {
                std::sort(sorted.begin(), sorted.end());
                return [&sorted](const void* p) { return std::binary_search(sorted.begin(), sorted.end(), p); };
            };
            std::vector<const void*> objects(s.freed.begin(), s.freed.end());
            std::erase_if(s.objects, among(objects));
            std::vector<const void*> listed[3], pending;
            for (GameObject* g : s.freed)
                for (const auto& c : g->components_) {
                    for (int i = 0; i < 3; ++i)
                        if (c->listed_ & kFrameHooks[i]) listed[i].push_back(c.get());
                    if (c->pendingStart_) pending.push_back(c.get());
                }
            for (int i = 0; i < 3; ++i)
                if (!listed[i].empty()) std::erase_if(s.behaviours[i], among(listed[i]));
            if (!pending.empty()) std::erase_if(s.pendingStart, among(pending));
        }
        std::erase_if(s.componentDestroyQueue, gone);
        std::vector<GameObject*> freed;
        freed.swap(s.freed);
        for (GameObject* g : freed) {
            g->transform_.children_.clear();
            g->transform_.parent_ = nullptr;
        }
        for (GameObject* g : freed) delete g;
    }
};

const std::vector<GameObject*>& World::AllObjects() { return S().objects; }

GameObject* World::NewObject(const std::string& name, bool constructing) {
    auto* go = new GameObject(name);
    go->constructing_ = constructing;
    S().objects.push_back(go);
    return go;
}

void World::OnActiveChanged(GameObject* go, bool nowActive) {
    if (go->constructing_) return;
    if (nowActive)
        Lifecycle::ActivateTree(go);
    else
        Lifecycle::DeactivateTree(go);
}

void World::ActivateBuilt(GameObject* root) {
    // Clears the building mark on the whole tree, then wakes what is active.
    struct Unmark {
        static void Run(GameObject* g) {
            g->constructing_ = false;
            for (Transform* child : g->transform_.children()) Run(child->gameObject());
        }
    };
    Unmark::Run(root);
    if (root->activeInHierarchy()) Lifecycle::ActivateTree(root);
}

void World::DiscardUnbuilt(size_t fromIndex) {
    std::vector<GameObject*> roots;
    const auto& objs = S().objects;
    for (size_t i = fromIndex; i < objs.size(); ++i) {
        GameObject* go = objs[i];
        if (!go->constructing_) continue;
        Transform* t = &go->transform();
        while (t->parent() && t->parent()->gameObject()->constructing_) t = t->parent();
        if (std::find(roots.begin(), roots.end(), t->gameObject()) == roots.end()) roots.push_back(t->gameObject());
    }
    for (GameObject* root : roots) Lifecycle::DestroyNow(root);
    Lifecycle::FlushFreed();
}

void World::ComponentAdded(Component* c) {
    GameObject* go = c->gameObject();
    if (go->constructing_ || !go->activeInHierarchy() || go->isDestroyed()) return;
    c->awoken_ = true;
    Guarded(c, "Awake", [c] { c->Awake(); });
    if (go->activeInHierarchy()) Lifecycle::Enable(c);
}

void World::ComponentEnabledChanged(Component* c) {
    GameObject* go = c->gameObject();
    if (!go || go->constructing_ || !c->awoken_) return;
    if (c->enabled_ && go->activeInHierarchy())
        Lifecycle::Enable(c);
    else if (!c->enabled_)
        Lifecycle::Disable(c);
}

void World::MarkDestroyed(GameObject* go) {
    if (go->isDestroyed()) return;
    if (Transform* parent = go->transform_.parent_) parent->MarkChanged();
    Lifecycle::MarkTree(go);
    S().destroyQueue.push_back(go);
}

void World::MarkDestroyed(Component* c) {
    if (c->isDestroyed()) return;
    c->destroyed_ = true;
    if (GameObject* go = c->gameObject()) go->ComponentsChanged();
    S().behavioursDirty = true;
    S().componentDestroyQueue.push_back(c);
}

void World::DestroyLater(GameObject* go, float delay) {
    S().delayedDestroys.push_back({WeakRef<GameObject>(go), Time::time + delay});
}

void World::RunPendingStarts() {
    auto& pending = S().pendingStart;
    if (pending.empty()) return;
    // Starts may enable more components; they join this same pass. One switched off before its
    // Start leaves the list and joins it again when it is switched on (the pool parks thousands
    // of objects that way; walking them every frame cost more the larger the map).
    for (size_t i = 0; i < pending.size(); ++i) {
        Component* c = pending[i];
        c->pendingStart_ = false;
        if (c->isDestroyed() || c->started_ || !c->enabledInWorld_) continue;
        c->started_ = true;
        Guarded(c, "Start", [c] { c->Start(); });
    }
    pending.clear();
}

// unusedHooks_ is private; the callers live in a friend.
struct HookCaller {
    // One pass of a per-frame hook over the components listed for it. Components enabled during
    // the pass join the list at its end and get their first call next frame.
    static void Pass(int index, const char* hookName, void (Component::*call)()) {
        State& s = S();
        const uint8_t hook = Lifecycle::kFrameHooks[index];
        auto& list = s.behaviours[index];
        s.passList = index;
        s.passEnd = list.size();
        for (s.passAt = 0; s.passAt < s.passEnd; ++s.passAt) {
            Component* c = list[s.passAt];
            if (!c->enabledInWorld_ || c->isDestroyed() || ((c->unusedHooks_ | c->asleepHooks_) & hook) ||
                c->gameObject()->isDestroyed())
                continue;
            Guarded(c, hookName, [c, call] { (c->*call)(); });
            // The base version ran: the type has no use for the hook, and leaves its list.
            if (c->unusedHooks_ & hook) s.behavioursDirty = true;
        }
        s.passList = -1;
    }

    static void Sleep(Component* c, uint8_t hooks) {
        constexpr uint8_t all = Component::kUpdate | Component::kFixedUpdate | Component::kLateUpdate;
        if (!c->enabledInWorld_ || !(hooks & all)) return;
        c->asleepHooks_ |= hooks & all;
        S().behavioursDirty = true;  // they leave their lists
    }

    static void Wake(Component* c) {
        const uint8_t hooks = c->asleepHooks_;
        c->asleepHooks_ = 0;
        if (!c->enabledInWorld_ || c->isDestroyed()) return;
        for (int i = 0; i < 3; ++i) {
            const uint8_t hook = Lifecycle::kFrameHooks[i];
            if (!(hooks & hook) || (c->listed_ & hook) || (c->unusedHooks_ & hook)) continue;
            Lifecycle::Insert(i, c);
        }
    }
    static void Fixed() { Pass(1, "FixedUpdate", &Component::FixedUpdate); }
    static void Frame() { Pass(0, "Update", &Component::Update); }
    static void Late() {
        Pass(2, "LateUpdate", &Component::LateUpdate);
        Compact();
    }
    // Drops the components that left the world or turned out not to use the list's hook, once
    // something may have changed (a component switched off, destroyed, or found hookless).
    static void Compact() {
        State& s = S();
        if (!s.behavioursDirty) return;
        s.behavioursDirty = false;
        for (int i = 0; i < 3; ++i) {
            const uint8_t hook = Lifecycle::kFrameHooks[i];
            std::erase_if(s.behaviours[i], [hook](Component* c) {
                if (c->enabledInWorld_ && !c->isDestroyed() && !((c->unusedHooks_ | c->asleepHooks_) & hook))
                    return false;
                c->listed_ &= static_cast<uint8_t>(~hook);
                return true;
            });
        }
    }
};

void World::SleepHooks(Component* c, uint8_t hooks) { HookCaller::Sleep(c, hooks); }
void World::WakeHooks(Component* c) { HookCaller::Wake(c); }

void World::CallFixedUpdate() { HookCaller::Fixed(); }
void World::CallUpdate() { HookCaller::Frame(); }
void World::CallLateUpdate() { HookCaller::Late(); }

void World::AddInvoke(Component* owner, std::string method, std::function<void()> call, float delay, float interval) {
    S().invokes.push_back(InvokeEntry{WeakRef<Component>(owner), owner, Time::time + std::max(0.0f, delay), interval,
                                      std::move(method), std::move(call)});
}

void World::CancelInvokes(const Component* owner, const std::string* method) {
    for (auto& e : S().invokes)
        if (e.ownerKey == owner && (!method || e.method == *method)) e.cancelled = true;
}

bool World::IsInvoking(const Component* owner, const std::string& method) {
    for (const auto& e : S().invokes)
        if (!e.cancelled && e.ownerKey == owner && e.method == method && e.owner.get()) return true;
    return false;
}

void World::StepInvokes() {
    auto& inv = S().invokes;
    const size_t count = inv.size();
    for (size_t i = 0; i < count; ++i) {
        if (inv[i].cancelled || Time::time < inv[i].due) continue;
        Component* owner = inv[i].owner.get();
        if (!owner) {
            inv[i].cancelled = true;
            continue;
        }
        // Copy out: the call may add invokes and move the vector.
        std::string method = inv[i].method;
        std::function<void()> call = inv[i].call;
        if (inv[i].interval >= 0.0f)
            inv[i].due += std::max(inv[i].interval, 1e-4f);
        else
            inv[i].cancelled = true;
        Guarded(owner, "Invoke", [&] {
            if (call)
                call();
            else
                CallInvokeByName(owner, method);
        });
    }
    std::erase_if(inv, [](const InvokeEntry& e) { return e.cancelled; });

    auto& delayed = S().delayedDestroys;
    for (auto& d : delayed) {
        if (Time::time >= d.due) {
            if (GameObject* go = d.target.get()) MarkDestroyed(go);
            d.target.Reset(nullptr);
        }
    }
    std::erase_if(delayed, [](const DelayedDestroy& d) { return !d.target.get(); });
}

void World::ProcessDestroyed() {
    // Destroying may queue more (OnDestroy of one object destroying another); loop until quiet.
    while (!S().destroyQueue.empty() || !S().componentDestroyQueue.empty()) {
        std::vector<Component*> comps;
        comps.swap(S().componentDestroyQueue);
        for (Component* c : comps) {
            GameObject* go = c->gameObject();
            if (!go) continue;
            Lifecycle::Disable(c);
            Routines::StopAll(c);
            CancelInvokes(c, nullptr);
            if (c->awoken_) Guarded(c, "OnDestroy", [c] { c->OnDestroy(); });
            Lifecycle::Forget(c);
            auto& list = go->components_;
            list.erase(std::remove_if(list.begin(), list.end(), [c](const auto& p) { return p.get() == c; }),
                       list.end());
            go->ComponentsChanged();
        }
        std::vector<GameObject*> objs;
        objs.swap(S().destroyQueue);
        for (GameObject* go : objs) {
            // A child queued together with its parent has already gone with it.
            if (go->freed_) continue;
            Lifecycle::DestroyNow(go);
        }
    }
    Lifecycle::FlushFreed();
}

void World::SendApplicationPause(bool paused) {
    const std::vector<GameObject*> objs = S().objects;
    for (GameObject* go : objs) {
        if (go->isDestroyed() || !go->activeInHierarchy()) continue;
        for (size_t i = 0; i < go->components_.size(); ++i) {
            Component* c = go->components_[i].get();
            if (c->isActiveAndEnabled()) Guarded(c, "OnApplicationPause", [c, paused] { c->OnApplicationPause(paused); });
        }
    }
}

void World::LoadScene(const std::string& sceneName) {
    S().pendingScene = sceneName;
    S().hasPendingScene = true;
}

const std::string& World::ActiveSceneName() { return S().activeScene; }
bool World::HasPendingScene() { return S().hasPendingScene; }

bool World::SwitchPendingScene() {
    State& s = S();
    if (!s.hasPendingScene) return false;
    const std::string next = s.pendingScene;
    s.hasPendingScene = false;
    // Check the new scene first, so a broken file leaves the running one in place.
    const Json& doc = Templates::SceneDocument(next);

    const std::string old = s.activeScene;
    ProcessDestroyed();
    std::vector<GameObject*> roots;
    for (GameObject* go : s.objects)
        if (!go->transform().parent() && !go->keptAcrossScenes()) roots.push_back(go);
    for (GameObject* go : roots) Lifecycle::MarkTree(go);
    for (GameObject* go : roots) Lifecycle::DestroyNow(go);
    ProcessDestroyed();

    if (!old.empty()) {
        const auto callbacks = s.sceneCallbacks;
        for (const auto& cb : callbacks)
            if (!cb.loaded) cb.fn(old);
    }
    s.activeScene = next;
    Templates::BuildScene(next, doc);
    const auto callbacks = s.sceneCallbacks;
    for (const auto& cb : callbacks)
        if (cb.loaded) cb.fn(next);
    return true;
}

int World::AddSceneLoaded(SceneCallback callback) {
    const int id = S().nextCallbackId++;
    S().sceneCallbacks.push_back({id, true, std::move(callback)});
    return id;
}

int World::AddSceneUnloaded(SceneCallback callback) {
    const int id = S().nextCallbackId++;
    S().sceneCallbacks.push_back({id, false, std::move(callback)});
    return id;
}

void World::RemoveSceneCallback(int id) {
    auto& v = S().sceneCallbacks;
    v.erase(std::remove_if(v.begin(), v.end(), [id](const auto& c) { return c.id == id; }), v.end());
}

void World::Clear() {
    State& s = S();
    ProcessDestroyed();
    std::vector<GameObject*> roots;
    for (GameObject* go : s.objects)
        if (!go->transform().parent()) roots.push_back(go);
    for (GameObject* go : roots) Lifecycle::MarkTree(go);
    for (GameObject* go : roots) Lifecycle::DestroyNow(go);
    ProcessDestroyed();
    s = State{};
}

}  // namespace engine
