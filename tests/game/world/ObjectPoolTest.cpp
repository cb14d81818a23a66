/*
 * Drives the pool through registering, creating, spawning, returning and destroying, and checks
 * that its separate records agree: the spawnedObjects list, the waiting queue kept per tag, and
 * the children under the pool's transform. The pool is a singleton whose spawn and return calls
 * are static, so each test first registers its elements and then calls CreatePoolElements. Objects
 * are compared by pointer, which tells a reused object from a newly made one of the same name.
 */
#include <gtest/gtest.h>

#include <set>

#include "game/world/ObjectPool.h"
#include "tests/game/map/MapFixture.h"
#include "tests/game/support/GameFixture.h"

using namespace engine;

namespace {
class ObjectPoolTest : public MapFixture {
protected:
    void SetUp() override {
        MapFixture::SetUp();
        // Both templates have the same content, so tests can tell the two kinds apart by name
        // alone.
        WriteAsset("templates/Plain.json", R"({"components": [{"type": "BoxCollider2D", "size": [1, 1]}]})");
        WriteAsset("templates/Other.json", R"({"components": [{"type": "BoxCollider2D", "size": [1, 1]}]})");
    }
    // Uses each string for both leading fields of the element and asks for one object, so
    // Pool({"Plain", "Other"}) starts with two objects. The elements must all be added before
    // CreatePoolElements, which builds from what is registered.
    ObjectPool* Pool(std::initializer_list<const char*> kinds) {
        ObjectPool* pool = ObjectPool::instance();
        for (const char* k : kinds) pool->AddPoolElement({k, k, 1});
        pool->CreatePoolElements();
        return pool;
    }
    // Reads names in sibling order, so a test can check where a new object was inserted and not
    // just that it exists.
    static std::vector<std::string> ChildNames(ObjectPool* pool) {
        std::vector<std::string> names;
        for (Transform* t : pool->transform().children()) names.push_back(t->gameObject()->name);
        return names;
    }
};
}  // namespace

// One object of each kind is ready at the start. Three Plain spawns use that one and make two
// more, and two Other spawns make one more, so 2 + 2 + 1 = 5.
TEST_F(ObjectPoolTest, GrowsByOneAndKeepsSameNamesTogether) {
    ObjectPool* pool = Pool({"Plain", "Other"});
    EXPECT_TRUE(ObjectPool::isReady);
    EXPECT_EQ(pool->spawnedObjects.size(), 2u);

    std::vector<GameObject*> got;
    for (int i = 0; i < 3; ++i) got.push_back(ObjectPool::SpawnFromPool("Plain", {float(i), 0}));
    ObjectPool::SpawnFromPool("Other", {5, 5});
    ObjectPool::SpawnFromPool("Other", {6, 5});

    // A set drops repeated pointers, so a size of 3 means three different objects were handed out.
    EXPECT_EQ(std::set<GameObject*>(got.begin(), got.end()).size(), 3u);
    EXPECT_EQ(ObjectPool::GetSpawnedObjects("Plain").size(), 3u);
    // Plain appending would give Plain, Other, Plain, Plain, Other; the expected order needs each
    // new object placed beside those of its own name.
    const std::vector<std::string> order = {"Plain", "Plain", "Plain", "Other", "Other"};
    EXPECT_EQ(ChildNames(pool), order);
    // Fatal on a mismatch, because the loop below indexes the list by position.
    ASSERT_EQ(pool->spawnedObjects.size(), 5u);
    for (size_t i = 0; i < order.size(); ++i) {
        EXPECT_EQ(pool->spawnedObjects[i]->name, order[i]);
        // Entry i of the list and child i of the transform must be the same object, not merely
        // share a name.
        EXPECT_EQ(pool->spawnedObjects[i], pool->transform().children()[i]->gameObject());
    }
}

TEST_F(ObjectPoolTest, HandsOutFirstInFirstOutActiveAtThePlace) {
    ObjectPool* pool = Pool({"Plain"});
    GameObject* a = ObjectPool::SpawnFromPool("Plain", {1, 2});
    // The only ready object went to a, so this spawn makes the pool grow to two.
    GameObject* b = ObjectPool::SpawnFromPool("Plain", {3, 4});
    // Leaves a rotation behind, so the last check can show that spawning clears it.
    a->transform().SetLocalEulerAngles({0, 0, 45});
    // Returned while still active: it waits where the pool stands and comes back active.
    ObjectPool::ReturnToPool(a);
    EXPECT_TRUE(a->activeSelf());
    EXPECT_EQ(a->transform().position(), pool->transform().position());
    // Unlike a, b goes back inactive; the later activeSelf check then shows that spawning turned
    // it on.
    b->SetActive(false);
    ObjectPool::ReturnToPool(b);
    EXPECT_EQ(b->transform().position(), pool->transform().position());

    // a was returned before b, so it must come out first.
    EXPECT_EQ(ObjectPool::SpawnFromPool("Plain", {7, 8}), a);
    EXPECT_EQ(ObjectPool::SpawnFromPool("Plain", {9, 10}), b);
    EXPECT_EQ(pool->spawnedObjects.size(), 2u);  // nothing new was made
    EXPECT_TRUE(b->activeSelf());
    EXPECT_EQ(b->transform().position(), (Vector3{9, 10, 0}));
    EXPECT_EQ(a->transform().position(), (Vector3{7, 8, 0}));
    EXPECT_FLOAT_EQ(a->transform().eulerAngles().z, 0.0f);
}

TEST_F(ObjectPoolTest, CountsActiveOnlyButListsWaitingToo) {
    Pool({"Plain", "Other"});
    GameObject* a = ObjectPool::SpawnFromPool("Plain", {0, 0});
    ObjectPool::SpawnFromPool("Plain", {1, 0});
    ObjectPool::SpawnFromPool("Other", {2, 0});
    // Two Plain objects exist and one is switched off, so the count of active ones is 1 while the
    // list still holds 2. The Other object must show up in neither.
    a->SetActive(false);
    ObjectPool::ReturnToPool(a);
    EXPECT_EQ(ObjectPool::GetSpawnedObjectNumber("Plain"), 1);
    EXPECT_EQ(ObjectPool::GetSpawnedObjects("Plain").size(), 2u);
    // An unknown tag counts as zero here, whereas spawning one is an error.
    EXPECT_EQ(ObjectPool::GetSpawnedObjectNumber("Missing"), 0);
}

TEST_F(ObjectPoolTest, AnObjectIsNeverHandedOutTwice) {
    ObjectPool* pool = Pool({"Plain"});
    GameObject* a = ObjectPool::SpawnFromPool("Plain", {0, 0});
    ObjectPool::ReturnToPool(a);
    ObjectPool::ReturnToPool(a);  // already waiting: not queued again
    EXPECT_EQ(pool->spawnedQueueDictionrary["Plain"].size(), 1u);
    GameObject* first = ObjectPool::SpawnFromPool("Plain", {0, 0});
    // The queue held a single entry and the line above took it, so this must be a new object. A
    // second entry for a would have handed a out again.
    GameObject* second = ObjectPool::SpawnFromPool("Plain", {1, 0});
    EXPECT_EQ(first, a);
    EXPECT_NE(second, a);

    // Taking everything back queues each object once, including those already waiting.
    ObjectPool::ReturnToPool(second);
    // At this point second is already waiting and a is still out, so the queue must end with two
    // entries, not three.
    ObjectPool::ReturnAllToPool();
    EXPECT_TRUE(ObjectPool::isReady);
    EXPECT_EQ(pool->spawnedQueueDictionrary["Plain"].size(), 2u);
    std::set<GameObject*> handed;
    // Two objects are waiting and two have to be made. If one were queued twice, it would be
    // handed out twice and the set would hold fewer than four.
    for (int i = 0; i < 4; ++i) handed.insert(ObjectPool::SpawnFromPool("Plain", {0, float(i)}));
    EXPECT_EQ(handed.size(), 4u);
}

TEST_F(ObjectPoolTest, DestroyedObjectsLeaveThePool) {
    ObjectPool* pool = Pool({"Plain", "Other"});
    // a stays out and b is returned before both are destroyed, which covers an object in use as
    // well as one waiting in the queue.
    GameObject* a = ObjectPool::SpawnFromPool("Plain", {0, 0});
    GameObject* b = ObjectPool::SpawnFromPool("Plain", {1, 0});
    ObjectPool::ReturnToPool(b);
    Destroy(a);
    Destroy(b);
    // Gone from the queries at once, and from every list at the end of the frame.
    EXPECT_EQ(ObjectPool::GetSpawnedObjects("Plain").size(), 0u);
    Frames(1);
    // Only the ready Other object is left.
    EXPECT_EQ(pool->spawnedObjects.size(), 1u);
    EXPECT_TRUE(pool->spawnedQueueDictionrary["Plain"].empty());
    // Returning everything after the destruction must not queue the dead objects again, or the
    // next spawn could hand one out.
    ObjectPool::ReturnAllToPool();
    GameObject* c = ObjectPool::SpawnFromPool("Plain", {2, 0});
    // No Plain is left to stand beside, so the new one goes to the end, after Other.
    EXPECT_EQ(ChildNames(pool), (std::vector<std::string>{"Other", "Plain"}));
    EXPECT_EQ(pool->spawnedObjects.back(), c);
}

TEST_F(ObjectPoolTest, ErrorsNameTheTag) {
    Pool({"Plain"});
    EXPECT_EQ(ErrorOf([] { ObjectPool::SpawnFromPool("Nope", {0, 0}); }), "Pool doesn't contains Nope");
    // This object was made outside the pool, and the message identifies it by its object name.
    GameObject* stray = CreateGameObject("Stray");
    EXPECT_EQ(ErrorOf([stray] { ObjectPool::ReturnToPool(stray); }), "Pool doesn't include Stray");
}

TEST_F(ObjectPoolTest, ATagRegisteredTwiceStopsTheSetUp) {
    ObjectPool* pool = ObjectPool::instance();
    pool->AddPoolElement({"Plain", "Plain", 1});
    pool->AddPoolElement({"Plain", "Plain", 1});
    // The second registration passes quietly; the duplicate is reported when the elements are
    // created. Only the tag is looked for, so the wording of the message may change.
    EXPECT_NE(ErrorOf([pool] { pool->CreatePoolElements(); }).find("Plain"), std::string::npos);
    EXPECT_FALSE(ObjectPool::isReady);
}
