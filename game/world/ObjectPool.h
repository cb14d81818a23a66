#pragma once
// Ready-made map objects per kind. The map builder places tiles by template name; tiles,
// obstacles and fluid bundles come back here when they are dug away or run dry instead of being
// destroyed. Each kind is keyed by a tag, the template's name, and every object the pool makes
// carries exactly that name: the name is how a returning object finds its queue.
#include <cstdint>
#include <deque>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/Core.h"

/// One kind of pooled object.
struct PoolElement {
    std::string tag;
    std::string prefab;
    int32_t size = 0;
};

class ObjectPool : public engine::Component {
public:
    /// The registered pool; when none is live, one is made from the template "ObjectPool".
    static ObjectPool* instance();
    /// The registered pool or null, without making one.
    static ObjectPool* current();
    /// True once CreatePoolElements has finished (false again only inside ReturnAllToPool).
    static bool isReady;
    /// Told of every object taken back, after it waits in its queue again (the sector
    /// optimizer, a floor above, stops managing it).
    static inline void (*onTakenBack)(engine::GameObject* obj) = nullptr;

    std::vector<PoolElement> poolElements;
    /// Every object the pool has made, waiting or in use, in the order of the pool's children;
    /// same-named objects stand together. Destroyed objects leave this list.
    std::vector<engine::GameObject*> spawnedObjects;
    /// Per tag, the objects waiting to be handed out, first in first out. An object waits at most
    /// once: taking back an object that is already waiting does not queue it again.
    std::unordered_map<std::string, std::deque<engine::GameObject*>> spawnedQueueDictionrary;

    void AddPoolElement(PoolElement poolElement);
    /// Sets up every registered kind (size objects each), then sets isReady. A tag registered
    /// twice stops the set-up with an error.
    void CreatePoolElements();

    static engine::GameObject* SpawnFromPool(const std::string& tag, engine::Vector2 position);
    /// Hands out the oldest waiting object of tag, active at position (z 0, unrotated); grows the
    /// kind by one object when none is waiting. Error "Pool doesn't contains <tag>" for an
    /// unknown tag.
    engine::GameObject* Spawn(const std::string& tag, engine::Vector2 position);
    /// Parks obj at the pool's position and queues it under its name (its active state is left
    /// as it is). Error "Pool doesn't include <name>" when no such kind exists.
    static void ReturnToPool(engine::GameObject* obj);
    /// Deactivates and takes back every object the pool has made.
    static void ReturnAllToPool();
    /// Active objects named tag.
    static int32_t GetSpawnedObjectNumber(const std::string& tag);
    /// All objects named tag, active or waiting.
    static std::vector<engine::GameObject*> GetSpawnedObjects(const std::string& tag);

    /// Makes one object of a kind: a child of the pool, named tag, inactive and queued.
    engine::GameObject* CreateNewObject(const std::string& tag, const std::string& prefab);
    /// Files a newly made object (the pool's last child) right after the last object of its
    /// name among the pool's children and in spawnedObjects, or at the end when it is the first.
    void ArrangePool(engine::GameObject* obj);

    /// Whether obj is waiting in its queue.
    bool IsWaiting(const engine::GameObject* obj) const { return waiting_.count(obj) != 0; }
    /// How many of the pool's objects are waiting to be handed out.
    size_t waitingCount() const { return waiting_.size(); }

    void Awake() override;
    void OnDestroy() override;

private:
    friend class PoolMember;
    void TakeBack(engine::GameObject* obj);
    /// A pooled object was destroyed: it leaves the list, its queue and the bookkeeping.
    void Forget(engine::GameObject* obj);

    std::unordered_set<const engine::GameObject*> waiting_;
    // Filing keeps same-named children together; these remember the groups in child order so a
    // new object finds its place without walking every child.
    std::vector<std::string> groupOrder_;
    std::unordered_map<std::string, int> groupCount_;
};

/// Added by the pool to each object it makes, so that destroying the object (the map builder's
/// shaft rays, the start and exit tiles' cell clearing) takes it out of the pool's lists.
class PoolMember : public engine::Component {
public:
    engine::WeakRef<ObjectPool> pool;
    void OnDestroy() override;
};
