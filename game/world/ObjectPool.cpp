/*
 * Keeps reusable game objects in one first-in, first-out queue per tag. CreatePoolElements fills
 * the queues from poolElements, Spawn takes the front object and activates it, and TakeBack puts
 * it at the rear again, finding the queue by the object's name. An object must therefore keep its
 * name while the pool owns it. spawnedObjects lists waiting and active objects alike, while
 * waiting_ mirrors the queues for quick lookup; a PoolMember on each object takes it out of both
 * when it is destroyed.
 */
#include "game/world/ObjectPool.h"

#include <algorithm>
#include <cassert>
#include <stdexcept>

using namespace engine;

JISANG_COMPONENT(ObjectPool);

bool ObjectPool::isReady = false;

namespace {
ObjectPool* registered = nullptr;
const StaticReset resetPool([] {
    registered = nullptr;
    ObjectPool::isReady = false;
});
}  // namespace

ObjectPool* ObjectPool::current() { return registered; }

ObjectPool* ObjectPool::instance() {
    if (registered) return registered;
    GameObject* go = Instantiate("ObjectPool", nullptr);
    ObjectPool* pool = go->GetComponent<ObjectPool>();
    if (!pool) {
        Destroy(go);
        throw AssetError(Templates::FileOf("ObjectPool") + ": the template needs an ObjectPool component");
    }
    // Instantiate may already have run Awake, which registers the pool; this covers the case where
    // it has not.
    if (!registered) registered = pool;
    return registered;
}

void ObjectPool::Awake() {
    if (!registered) registered = this;
}

void ObjectPool::OnDestroy() {
    if (registered == this) registered = nullptr;
}

void ObjectPool::AddPoolElement(PoolElement poolElement) { poolElements.push_back(std::move(poolElement)); }

void ObjectPool::CreatePoolElements() {
    for (const PoolElement& element : poolElements) {
        // Checked before anything is made for this entry; kinds set up earlier in the loop stay,
        // and isReady is left as it was.
        if (spawnedQueueDictionrary.count(element.tag))
            throw std::invalid_argument("An item with the same key has already been added. Key: " + element.tag);
        spawnedQueueDictionrary.emplace(element.tag, std::deque<GameObject*>{});
        for (int i = 0; i < element.size; ++i) ArrangePool(CreateNewObject(element.tag, element.prefab));
    }
    isReady = true;
}

GameObject* ObjectPool::SpawnFromPool(const std::string& tag, Vector2 position) {
    return instance()->Spawn(tag, position);
}

GameObject* ObjectPool::Spawn(const std::string& tag, Vector2 position) {
    const auto it = spawnedQueueDictionrary.find(tag);
    if (it == spawnedQueueDictionrary.end()) throw std::runtime_error("Pool doesn't contains " + tag);
    std::deque<GameObject*>& queue = it->second;
    // Growing goes through the same queue: CreateNewObject queues the object itself, so front()
    // below has something to return.
    if (queue.empty()) {
        const auto element = std::find_if(poolElements.begin(), poolElements.end(),
                                          [&](const PoolElement& e) { return e.tag == tag; });
        ArrangePool(CreateNewObject(tag, element->prefab));
    }
    GameObject* obj = queue.front();
    queue.pop_front();
    // Only what the pool made waits in its queues, each once, under its own name.
    assert(obj->GetComponent<PoolMember>() && obj->name == tag && waiting_.count(obj) == 1);
    waiting_.erase(obj);
    Transform& t = obj->transform();
    t.SetPosition({position.x, position.y, 0.0f});
    t.SetEulerAngles({0.0f, 0.0f, 0.0f});
    obj->SetActive(true);
    return obj;
}

void ObjectPool::ReturnToPool(GameObject* obj) { instance()->TakeBack(obj); }

void ObjectPool::TakeBack(GameObject* obj) {
    const auto it = spawnedQueueDictionrary.find(obj->name);
    if (it == spawnedQueueDictionrary.end()) throw std::runtime_error("Pool doesn't include " + obj->name);
    assert(obj->GetComponent<PoolMember>() && "the pool takes back only what it made");
    obj->transform().SetPosition(transform().position());
    // An object already waiting stays where it is in the queue: queuing it twice would hand the
    // same object out twice.
    if (waiting_.insert(obj).second) it->second.push_back(obj);
    // Also runs for a freshly made object, because CreateNewObject queues through TakeBack.
    if (onTakenBack) onTakenBack(obj);
}

void ObjectPool::ReturnAllToPool() {
    ObjectPool* pool = instance();
    isReady = false;
    // A copy, since deactivating or onTakenBack may run code that adds to or removes from
    // spawnedObjects during the loop.
    const std::vector<GameObject*> all = pool->spawnedObjects;
    for (GameObject* obj : all) {
        if (obj->isDestroyed()) continue;
        obj->SetActive(false);
        pool->TakeBack(obj);
    }
    isReady = true;
}

int32_t ObjectPool::GetSpawnedObjectNumber(const std::string& tag) {
    int32_t n = 0;
    // Counts by activeSelf, not by waiting_: an object returned while still active is counted
    // until something deactivates it.
    for (const GameObject* obj : instance()->spawnedObjects)
        if (!obj->isDestroyed() && obj->name == tag && obj->activeSelf()) ++n;
    return n;
}

std::vector<GameObject*> ObjectPool::GetSpawnedObjects(const std::string& tag) {
    std::vector<GameObject*> out;
    for (GameObject* obj : instance()->spawnedObjects)
        if (!obj->isDestroyed() && obj->name == tag) out.push_back(obj);
    return out;
}

GameObject* ObjectPool::CreateNewObject(const std::string& tag, const std::string& prefab) {
    GameObject* obj = Instantiate(prefab, &transform());
    obj->AddComponent<PoolMember>()->pool = this;
    // The name must be set before TakeBack, which looks up the queue by it and throws when the tag
    // has none.
    obj->name = tag;
    obj->SetActive(false);
    TakeBack(obj);
    return obj;
}

void ObjectPool::ArrangePool(GameObject* obj) {
    // Same-named children stand together, groups in the order their first object was made, so
    // the place after the object's group is the sum of the group sizes up to it. A first object
    // of its name is the last child already.
    int index = 0;
    bool found = false;
    for (const std::string& group : groupOrder_) {
        // With groups A of 3 and B of 2, a new A gets index 3, just behind the last A, and a new B
        // gets 5. A new name C takes the last child's index, also 5, as the six children include
        // it.
        index += groupCount_[group];
        if (group == obj->name) {
            found = groupCount_[group] > 0;
            break;
        }
    }
    if (!found) {
        // A group emptied by destruction starts again at the end, like a new name.
        std::erase(groupOrder_, obj->name);
        groupOrder_.push_back(obj->name);
        index = transform().childCount() - 1;
    }
    ++groupCount_[obj->name];
    obj->transform().SetSiblingIndex(index);
    spawnedObjects.insert(spawnedObjects.begin() + std::min<size_t>(index, spawnedObjects.size()), obj);
}

// Relies on the name still being the tag; under another name the queue and the group count would
// keep the old entry.
void ObjectPool::Forget(GameObject* obj) {
    std::erase(spawnedObjects, obj);
    if (const auto it = spawnedQueueDictionrary.find(obj->name); it != spawnedQueueDictionrary.end())
        std::erase(it->second, obj);
    waiting_.erase(obj);
    if (const auto count = groupCount_.find(obj->name); count != groupCount_.end() && count->second > 0)
        --count->second;
}

void PoolMember::OnDestroy() {
    if (ObjectPool* p = pool.get()) p->Forget(gameObject());
}
