// Physics as the game uses it: stay callbacks, layer-filtered queries, and a world that follows
// placements at once.
#include <optional>

#include <box2d/box2d.h>

#include "support/EngineFixture.h"

using namespace engine;

namespace {
// Wants its stays only from the "Player" layer.
struct PlayerContacts : Component {
    int stays = 0;
    void OnCollisionStay2D(const Collision2D&) override { ++stays; }
    uint32_t StayLayers() const override { return 1u << Layers::NameToLayer("Player"); }
};

struct Contacts : Component {
    int triggerStays = 0;
    int collisionStays = 0;
    Vector2 lastNormal;
    void OnTriggerStay2D(Collider2D*) override { ++triggerStays; }
    void OnCollisionStay2D(const Collision2D& c) override {
        ++collisionStays;
        lastNormal = c.contacts.front().normal;
    }
};

class PhysicsTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        WriteAsset("settings/Layers.json", R"({"layers": ["Default", "", "", "", "", "", "", "", "Player", "MapTile", "Item"],
                                              "ignoreCollisions": [["Item", "Player"]]})");
        Layers::Reload();
    }
    GameObject* Box(const std::string& name, Vector2 at, Vector2 size, const std::string& layer = "Default",
                    bool trigger = false) {
        GameObject* go = CreateGameObject(name);
        go->layer = Layers::NameToLayer(layer);
        go->transform().SetPosition(at);
        auto* box = go->AddComponent<BoxCollider2D>();
        box->isTrigger = trigger;
        box->SetSize(size);
        return go;
    }
    GameObject* Ball(const std::string& name, Vector2 at, float radius, const std::string& layer = "Default") {
        GameObject* go = CreateGameObject(name);
        go->layer = Layers::NameToLayer(layer);
        go->transform().SetPosition(at);
        go->AddComponent<Rigidbody2D>();
        go->AddComponent<CircleCollider2D>()->SetRadius(radius);
        return go;
    }
};
}  // namespace

TEST_F(PhysicsTest, BodiesFallAndRestOnStaticColliders) {
    Box("Floor", {0, 0}, {10, 1});
    GameObject* ball = Ball("Ball", {0, 3}, 0.5f);
    Frames(180);
    EXPECT_NEAR(ball->transform().position().y, 1.0f, 0.05f);
    EXPECT_NEAR(ball->transform().position().x, 0.0f, 0.05f);
}

TEST_F(PhysicsTest, StayCallbacksReachBothObjectsEveryStepAndTellTriggersApart) {
    GameObject* floor = Box("Floor", {0, 0}, {10, 1});
    GameObject* zone = Box("Zone", {0, 1}, {2, 2}, "Default", true);
    GameObject* ball = Ball("Ball", {0, 1.05f}, 0.5f);
    auto* onFloor = floor->AddComponent<Contacts>();
    auto* onZone = zone->AddComponent<Contacts>();
    auto* onBall = ball->AddComponent<Contacts>();
    Frames(30);  // let it settle
    const int floorBefore = onFloor->collisionStays;
    const int zoneBefore = onZone->triggerStays;
    Frames(1, 0.02f);
    Frames(1, 0.02f);
    EXPECT_EQ(onFloor->collisionStays - floorBefore, 2);  // one per fixed step
    EXPECT_EQ(onZone->triggerStays - zoneBefore, 2);
    EXPECT_GT(onBall->collisionStays, 0);
    EXPECT_GT(onBall->triggerStays, 0);
    EXPECT_EQ(onFloor->triggerStays, 0);
    EXPECT_EQ(onZone->collisionStays, 0);
    // The ball's normal points from the floor towards the ball.
    EXPECT_NEAR(onBall->lastNormal.y, 1.0f, 1e-3f);
    EXPECT_NEAR(onFloor->lastNormal.y, -1.0f, 1e-3f);
}

TEST_F(PhysicsTest, IgnoredLayersPassThroughAndDisabledContactsAreSilent) {
    Box("Floor", {0, 0}, {10, 1}, "Item");
    GameObject* ball = Ball("Ball", {0, 2}, 0.5f, "Player");
    Frames(60);
    EXPECT_LT(ball->transform().position().y, 0.0f);  // fell through the item layer

    GameObject* zone = Box("Zone", {5, 5}, {2, 2}, "Default", true);
    GameObject* other = Ball("Other", {5, 5}, 0.3f);
    other->GetComponent<Rigidbody2D>()->SetGravityScale(0);
    auto* onZone = zone->AddComponent<Contacts>();
    onZone->SetEnabled(false);
    Frames(5);
    EXPECT_EQ(onZone->triggerStays, 0);
}

TEST_F(PhysicsTest, QueriesFilterByLayerMask) {
    Box("Tile", {0, 0}, {1, 1}, "MapTile");
    Box("Coin", {0, 0}, {0.5f, 0.5f}, "Item", true);
    Box("Far", {5, 0}, {1, 1}, "MapTile");
    const int tiles = Layers::GetMask({"MapTile"});
    const int items = Layers::GetMask({"Item"});
    struct Case {
        const char* what;
        std::vector<Collider2D*> hits;
        std::vector<std::string> expected;
    };
    auto names = [](const std::vector<Collider2D*>& hits) {
        std::vector<std::string> out;
        for (auto* c : hits) out.push_back(c->gameObject()->name);
        std::sort(out.begin(), out.end());
        return out;
    };
    const Case cases[] = {
        {"point, tiles", Physics2D::OverlapPointAll({0.1f, 0.1f}, tiles), {"Tile"}},
        {"point, items", Physics2D::OverlapPointAll({0.1f, 0.1f}, items), {"Coin"}},
        {"point, all", Physics2D::OverlapPointAll({0.1f, 0.1f}), {"Coin", "Tile"}},
        {"point, outside", Physics2D::OverlapPointAll({0.6f, 0.6f}), {}},
        {"zero box is a point", Physics2D::OverlapBoxAll({0.4f, 0.4f}, {0, 0}, 0, -1), {"Tile"}},
        {"box spanning both tiles", Physics2D::OverlapBoxAll({2.5f, 0}, {6, 0.2f}, 0, tiles), {"Far", "Tile"}},
        {"box between tiles", Physics2D::OverlapBoxAll({2.5f, 0}, {3, 0.2f}, 0, tiles), {}},
        {"circle first", {Physics2D::OverlapCircle({4.2f, 0}, 0.3f, tiles)}, {"Far"}},
        {"circle all", Physics2D::OverlapCircleAll({0, 0}, 0.1f, -1), {"Coin", "Tile"}},
    };
    for (const Case& c : cases) EXPECT_EQ(names(c.hits), c.expected) << c.what;

    // The any-hit box answers as the full query would, whatever it would have collected.
    struct AnyCase {
        Vector2 center, size;
        int mask;
    };
    const AnyCase anyCases[] = {{{2.5f, 0}, {6, 0.2f}, tiles}, {{2.5f, 0}, {3, 0.2f}, tiles}, {{0.1f, 0.1f}, {0.1f, 0.1f}, items}, {{5, 0}, {0.5f, 0.5f}, items}, {{0.4f, 0.4f}, {0, 0}, -1}, {{0.6f, 0.6f}, {0, 0}, -1}};
    for (const AnyCase& c : anyCases)
        EXPECT_EQ(Physics2D::OverlapBoxAny(c.center, c.size, 0, c.mask), !Physics2D::OverlapBoxAll(c.center, c.size, 0, c.mask).empty())
            << c.center.x << "," << c.center.y << " size " << c.size.x << "x" << c.size.y;
}

TEST_F(PhysicsTest, AColliderFollowsTheBodyOfItsNearestActiveAncestorAsItChanges) {
    GameObject* carrier = Ball("Carrier", {0, 5}, 0.3f);
    GameObject* other = Ball("Other", {5, 5}, 0.3f);
    GameObject* hand = Box("Hand", {0, 5}, {0.2f, 0.2f});
    Collider2D* col = hand->GetComponent<BoxCollider2D>();
    EXPECT_EQ(col->attachedRigidbody(), nullptr);
    hand->transform().SetParent(&carrier->transform());
    EXPECT_EQ(col->attachedRigidbody(), carrier->GetComponent<Rigidbody2D>());
    carrier->GetComponent<Rigidbody2D>()->SetEnabled(false);
    EXPECT_EQ(col->attachedRigidbody(), nullptr);
    carrier->GetComponent<Rigidbody2D>()->SetEnabled(true);
    hand->transform().SetParent(&other->transform());
    EXPECT_EQ(col->attachedRigidbody(), other->GetComponent<Rigidbody2D>());
    Rigidbody2D* own = hand->AddComponent<Rigidbody2D>();
    EXPECT_EQ(col->attachedRigidbody(), own);
    Destroy(own);
    Frames(1);
    EXPECT_EQ(col->attachedRigidbody(), other->GetComponent<Rigidbody2D>());
}

TEST_F(PhysicsTest, RaysReportEveryHitNearestFirstAndCastsStopAtTheFirstShape) {
    Box("A", {2, 0}, {1, 1});
    Box("B", {4, 0}, {1, 1});
    Box("C", {6, 0}, {1, 1}, "MapTile");
    const auto hits = Physics2D::RaycastAll({0, 0}, {1, 0}, 10.0f, Layers::GetMask({"Default"}));
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].collider->gameObject()->name, "A");
    EXPECT_NEAR(hits[0].distance, 1.5f, 0.02f);
    EXPECT_NEAR(hits[0].normal.x, -1.0f, 1e-3f);
    EXPECT_EQ(hits[1].collider->gameObject()->name, "B");
    EXPECT_FALSE(Physics2D::Raycast({0, 0}, {1, 0}, 1.0f));  // too short

    const RaycastHit2D cast = Physics2D::CircleCast({0, 0}, 0.25f, {1, 0}, 10.0f);
    ASSERT_TRUE(cast);
    EXPECT_EQ(cast.collider->gameObject()->name, "A");
    EXPECT_NEAR(cast.distance, 1.25f, 0.03f);
    EXPECT_NEAR(cast.normal.x, -1.0f, 1e-2f);
}

TEST_F(PhysicsTest, QueriesSeePlacementsOfTheSameFrameAndDeactivatedObjectsLeave) {
    GameObject* tile = Box("Tile", {0, 0}, {1, 1});
    Frames(1);
    tile->transform().SetPosition({10, 10});
    EXPECT_EQ(Physics2D::OverlapPoint({10, 10}), tile->GetComponent<Collider2D>());
    EXPECT_EQ(Physics2D::OverlapPoint({0, 0}), nullptr);
    GameObject* fresh = Box("Fresh", {-3, 0}, {1, 1});
    EXPECT_EQ(Physics2D::OverlapPoint({-3, 0}), fresh->GetComponent<Collider2D>());
    fresh->SetActive(false);
    EXPECT_EQ(Physics2D::OverlapPoint({-3, 0}), nullptr);
    fresh->SetActive(true);
    EXPECT_NE(Physics2D::OverlapPoint({-3, 0}), nullptr);
    // Moving a parent moves its children's colliders too.
    GameObject* parent = CreateGameObject("Parent");
    GameObject* child = Box("Child", {0, 0}, {1, 1});
    child->transform().SetParent(&parent->transform());
    parent->transform().SetPosition({20, 0});
    EXPECT_EQ(Physics2D::OverlapPoint({20, 0}), child->GetComponent<Collider2D>());
}

TEST_F(PhysicsTest, VelocityImpulseKinematicAndCapsule) {
    GameObject* mover = CreateGameObject("Mover");
    auto* rb = mover->AddComponent<Rigidbody2D>();
    rb->SetGravityScale(0);
    mover->AddComponent<CapsuleCollider2D>()->SetSize({0.5f, 1.0f});
    rb->SetVelocity({2, 0});
    Frames(60);
    EXPECT_NEAR(mover->transform().position().x, 2.0f, 0.05f);
    rb->SetVelocity({0, 0});
    rb->AddForce({0, 3}, ForceMode2D::Impulse);  // mass 1: 3 units per second
    Frames(30);
    EXPECT_NEAR(mover->transform().position().y, 1.5f, 0.08f);
    // The capsule's round ends: a point just off the top corner misses, the top centre hits.
    EXPECT_EQ(Physics2D::OverlapPoint(Vector2(mover->transform().position()) + Vector2{0.24f, 0.49f}), nullptr);
    EXPECT_NE(Physics2D::OverlapPoint(Vector2(mover->transform().position()) + Vector2{0.0f, 0.45f}), nullptr);

    rb->SetBodyType(RigidbodyType2D::Kinematic);
    rb->SetVelocity({0, -1});
    const float y = mover->transform().position().y;
    Frames(60);
    EXPECT_NEAR(mover->transform().position().y, y - 1.0f, 0.05f);
}

TEST_F(PhysicsTest, FullKinematicContactsReachStaticColliders) {
    GameObject* wall = Box("Wall", {0, 0}, {1, 1});
    auto* onWall = wall->AddComponent<Contacts>();
    GameObject* sweeper = CreateGameObject("Sweeper");
    sweeper->transform().SetPosition({0, 0.5f});
    auto* rb = sweeper->AddComponent<Rigidbody2D>();
    rb->SetBodyType(RigidbodyType2D::Kinematic);
    auto* box = sweeper->AddComponent<BoxCollider2D>();
    box->isTrigger = true;
    box->SetSize({1, 1});
    Frames(3);
    EXPECT_EQ(onWall->triggerStays, 0);  // Box2D alone pairs no kinematic with static
    rb->useFullKinematicContacts = true;
    Frames(3);
    EXPECT_GT(onWall->triggerStays, 0);
}

// Other components (the map builder's cell size, the chaser's start below the map) read a
// template's box without building it, with the collider's own defaults and errors.
TEST_F(PhysicsTest, ABoxColliderSizeIsReadFromATemplateWithoutBuildingIt) {
    struct Case {
        const char* name;
        const char* components;
        std::optional<Vector2> size;
        const char* error;  // a piece of the AssetError, or null
    };
    const Case cases[] = {
        {"Sized", R"([{"type": "BoxCollider2D", "size": [2, 3]}])", Vector2{2, 3}, nullptr},
        {"Unsized", R"([{"type": "SpriteRenderer"}, {"type": "BoxCollider2D", "isTrigger": true}])", Vector2{1, 1}, nullptr},
        {"Round", R"([{"type": "CircleCollider2D", "radius": 2}])", std::nullopt, nullptr},
        {"Broken", R"([{"type": "BoxCollider2D", "size": "big"}])", std::nullopt, "Broken.json"},
    };
    for (const Case& c : cases) {
        WriteAsset(std::string("templates/") + c.name + ".json", std::string(R"({"components": )") + c.components + "}");
        const size_t objects = World::AllObjects().size();
        if (c.error) {
            try {
                BoxCollider2D::AuthoredSize(c.name);
                ADD_FAILURE() << c.name << ": no error";
            } catch (const AssetError& e) {
                EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << e.what();
                EXPECT_NE(std::string(e.what()).find("size"), std::string::npos) << e.what();
            }
            continue;
        }
        const std::optional<Vector2> size = BoxCollider2D::AuthoredSize(c.name);
        ASSERT_EQ(size.has_value(), c.size.has_value()) << c.name;
        if (size) {
            EXPECT_EQ(size->x, c.size->x) << c.name;
            EXPECT_EQ(size->y, c.size->y) << c.name;
        }
        EXPECT_EQ(World::AllObjects().size(), objects) << c.name << ": an object was built";
    }
}

// Queries on layers that hold only moving bodies search a tree of their own: they must follow the
// bodies wherever the step, a teleport or a change of kind takes them.
TEST_F(PhysicsTest, QueriesOnLayersOfMovingBodiesFollowThemAsTheyMoveAndChangeKind) {
    Box("Floor", {0, 0}, {20, 1}, "MapTile");
    GameObject* drop = Ball("Drop", {0, 5}, 0.25f, "Item");
    const int items = Layers::GetMask({"Item"});
    const int both = Layers::GetMask({"Item", "MapTile"});
    EXPECT_TRUE(Physics2D::OverlapBoxAny({0, 5}, {0.2f, 0.2f}, 0, items));
    for (int i = 0; i < 120; ++i) Physics2D::Simulate(0.02f);  // falls onto the floor
    const Vector3 rest = drop->transform().position();
    EXPECT_LT(rest.y, 1.0f);
    EXPECT_EQ(Physics2D::OverlapPoint({0, 5}, items), nullptr);
    EXPECT_EQ(Physics2D::OverlapPoint({rest.x, rest.y}, items), drop->GetComponent<CircleCollider2D>());
    EXPECT_EQ(Physics2D::OverlapCircleAll({rest.x, rest.y}, 0.1f, both).size(), 1u);

    drop->transform().SetPosition({7, 3});  // a teleport
    EXPECT_EQ(Physics2D::OverlapCircle({rest.x, rest.y}, 0.1f, items), nullptr);
    EXPECT_TRUE(Physics2D::OverlapBoxAny({7, 3}, {0.1f, 0.1f}, 0, items));

    drop->GetComponent<Rigidbody2D>()->SetBodyType(RigidbodyType2D::Static);
    EXPECT_TRUE(Physics2D::OverlapBoxAny({7, 3}, {0.1f, 0.1f}, 0, items));
    drop->transform().SetPosition({-7, 3});
    EXPECT_EQ(Physics2D::OverlapPoint({-7, 3}, items), drop->GetComponent<CircleCollider2D>());
    drop->GetComponent<Rigidbody2D>()->SetBodyType(RigidbodyType2D::Dynamic);
    drop->transform().SetPosition({-5, 3});
    EXPECT_EQ(Physics2D::OverlapPoint({-5, 3}, items), drop->GetComponent<CircleCollider2D>());
    EXPECT_EQ(Physics2D::OverlapPoint({-7, 3}, items), nullptr);
    drop->SetActive(false);
    EXPECT_FALSE(Physics2D::OverlapBoxAny({-5, 3}, {0.1f, 0.1f}, 0, items));
}

// Small queries about static colliders look in the cells around them: a collider must be found
// wherever it was put, a long one far from its centre, and a wide query must still see them all.
TEST_F(PhysicsTest, QueriesOnStaticLayersFindTilesMovedLongOnesAndWideAreas) {
    GameObject* floor = Box("Floor", {0, 0}, {20, 1}, "MapTile");
    GameObject* tile = Box("Tile", {3, 4}, {1, 1}, "MapTile");
    const int tiles = Layers::GetMask({"MapTile"});
    auto names = [](const std::vector<Collider2D*>& hits) {
        std::vector<std::string> out;
        for (auto* c : hits) out.push_back(c->gameObject()->name);
        return out;
    };
    EXPECT_EQ(names(Physics2D::OverlapPointAll({9.9f, 0.2f}, tiles)), std::vector<std::string>{"Floor"});
    EXPECT_EQ(names(Physics2D::OverlapCircleAll({3.4f, 4.4f}, 0.01f, tiles)), std::vector<std::string>{"Tile"});
    tile->transform().SetPosition({-6, 7});  // a static collider moved by its object
    EXPECT_TRUE(Physics2D::OverlapCircleAll({3, 4}, 0.01f, tiles).empty());
    EXPECT_EQ(Physics2D::OverlapPoint({-6.4f, 6.6f}, tiles), tile->GetComponent<BoxCollider2D>());
    EXPECT_EQ(names(Physics2D::OverlapBoxAll({0, 3}, {40, 40}, 0, tiles)).size(), 2u);
    tile->SetActive(false);
    EXPECT_FALSE(Physics2D::OverlapBoxAny({-6, 7}, {0.5f, 0.5f}, 0, tiles));
    floor->GetComponent<BoxCollider2D>()->SetSize({2, 1});  // no longer a long one
    EXPECT_EQ(Physics2D::OverlapPoint({9.9f, 0.2f}, tiles), nullptr);
    EXPECT_EQ(Physics2D::OverlapPoint({0.9f, 0.2f}, tiles), floor->GetComponent<BoxCollider2D>());
}

// Static colliders without a body of their own share ground bodies with their neighbours; their
// shapes still stand where their objects do (turned, scaled, offset), a kinematic sweeper's
// contact normal still points between the two objects, and one that gains a body moves with it.
TEST_F(PhysicsTest, StaticCollidersStandWhereTheirObjectsDoOnWhateverBodyTheyShare) {
    GameObject* ramp = CreateGameObject("Ramp");
    ramp->transform().SetPosition({13.5f, -9.0f});
    ramp->transform().SetEulerAngles({0, 0, 45});
    ramp->AddComponent<BoxCollider2D>()->SetSize({2.0f, 0.2f});
    EXPECT_NE(Physics2D::OverlapPoint({13.5f + 0.6f, -9.0f + 0.6f}), nullptr);
    EXPECT_EQ(Physics2D::OverlapPoint({13.5f + 0.9f, -9.0f}), nullptr);

    GameObject* post = CreateGameObject("Post");
    post->transform().SetPosition({30, 30});
    post->transform().SetLocalScale({2, 2, 1});
    auto* round = post->AddComponent<CircleCollider2D>();
    round->offset = {1, 0};
    round->SetRadius(0.25f);
    EXPECT_EQ(Physics2D::OverlapPoint({32.4f, 30.0f}), round);
    EXPECT_EQ(Physics2D::OverlapPoint({30.1f, 30.0f}), nullptr);

    GameObject* wall = Box("Wall", {17, 3}, {1, 1});
    auto* onWall = wall->AddComponent<Contacts>();
    GameObject* sweeper = Box("Sweeper", {17, 3.9f}, {1, 1});
    auto* rb = sweeper->AddComponent<Rigidbody2D>();
    rb->SetBodyType(RigidbodyType2D::Kinematic);
    rb->useFullKinematicContacts = true;
    Frames(2);
    ASSERT_GT(onWall->collisionStays, 0);
    EXPECT_NEAR(onWall->lastNormal.x, 0.0f, 1e-4f);
    EXPECT_NEAR(onWall->lastNormal.y, -1.0f, 1e-4f);

    GameObject* crate = Box("Crate", {50, 5}, {1, 1});
    crate->AddComponent<Rigidbody2D>();
    Frames(30);
    EXPECT_LT(crate->transform().position().y, 4.5f);
    EXPECT_EQ(Physics2D::OverlapPoint({50, 5}), nullptr);
}

// Bodies whose position is written (creatures) ask first whether the move would sink them into a
// wall; a move along it, away from it, or inside what a body is buried in does not.
TEST_F(PhysicsTest, AWrittenMoveIntoAStaticColliderIsToldApartFromOneAlongItOrWithinIt) {
    Box("Floor", {0, 0}, {10, 1});
    Box("Wall", {5.5f, 0}, {1, 1});
    Box("Zone", {0, 2}, {1, 1}, "Default", true);
    Box("ItemShelf", {-3, 2.5f}, {1, 1}, "Item");
    GameObject* ball = Ball("Ball", {0, 1.0f}, 0.5f);  // resting on the floor's top face
    auto* rb = ball->GetComponent<Rigidbody2D>();
    rb->SetGravityScale(0);
    Frames(1);
    EXPECT_TRUE(rb->WouldSinkIntoStatic({0, 0.97f}));     // down into the floor
    EXPECT_FALSE(rb->WouldSinkIntoStatic({0.5f, 1.0f}));  // along it
    EXPECT_FALSE(rb->WouldSinkIntoStatic({0, 1.2f}));     // up, into the trigger's edge
    EXPECT_FALSE(rb->WouldSinkIntoStatic({0, 1.7f}));     // into the trigger itself

    GameObject* player = Ball("Player", {-3, 1.0f}, 0.5f, "Player");
    auto* prb = player->GetComponent<Rigidbody2D>();
    prb->SetGravityScale(0);
    Frames(1);
    EXPECT_FALSE(prb->WouldSinkIntoStatic({-3, 1.7f}));  // the item layer does not collide with it
    EXPECT_TRUE(rb->WouldSinkIntoStatic({-3, 1.7f}));    // the default one does
    EXPECT_TRUE(prb->WouldSinkIntoStatic({-3, 0.9f}));

    // Buried in the floor: moving inside it is free, into the wall beside it is not.
    rb->SetPosition({4.2f, 0});
    EXPECT_FALSE(rb->WouldSinkIntoStatic({4.4f, 0}));
    EXPECT_TRUE(rb->WouldSinkIntoStatic({4.7f, 0}));
}

TEST_F(PhysicsTest, ABodyWrittenWhereItAlreadyStandsStaysAsleep) {
    Box("Floor", {0, 0}, {10, 1});
    GameObject* ball = Ball("Ball", {0, 1.2f}, 0.5f);
    auto* rb = ball->GetComponent<Rigidbody2D>();
    Frames(180);
    ASSERT_FALSE(rb->body()->IsAwake());
    rb->SetPosition(rb->position());
    ball->transform().SetLocalEulerAngles(ball->transform().localEulerAngles());
    Physics2D::SyncTransforms();
    EXPECT_FALSE(rb->body()->IsAwake());
    rb->SetPosition(rb->position() + Vector2{0.1f, 0});
    EXPECT_TRUE(rb->body()->IsAwake());
}

TEST_F(PhysicsTest, AComponentHearsStaysOnlyFromTheLayersItAsksFor) {
    GameObject* floor = Box("Floor", {0, 0}, {10, 1});
    auto* listener = floor->AddComponent<PlayerContacts>();
    Ball("Stone", {-2, 1.0f}, 0.5f);
    Frames(10);
    EXPECT_EQ(listener->stays, 0);
    Ball("Player", {2, 1.0f}, 0.5f, "Player");
    Frames(10);
    EXPECT_GT(listener->stays, 0);
}

TEST_F(PhysicsTest, ACapsuleWithNoStraightPartIsOneCircle) {
    auto fixtures = [](GameObject* go) {
        int n = 0;
        for (b2Fixture* f = go->GetComponent<Rigidbody2D>()->body()->GetFixtureList(); f; f = f->GetNext()) ++n;
        return n;
    };
    GameObject* round = CreateGameObject("Round");
    round->AddComponent<Rigidbody2D>();
    round->AddComponent<CapsuleCollider2D>()->SetSize({0.7f, 0.6f});
    GameObject* tall = CreateGameObject("Tall");
    tall->transform().SetPosition({3, 0});
    tall->AddComponent<Rigidbody2D>();
    tall->AddComponent<CapsuleCollider2D>()->SetSize({0.7f, 0.8f});
    Frames(1);
    EXPECT_EQ(fixtures(round), 1);
    EXPECT_EQ(fixtures(tall), 3);
}

// Bodies that settle and stay (drops) leave Box2D's world while they sleep: queries still see
// them, what falls on them lands on them, and taking the ground from under them lets them fall.
TEST_F(PhysicsTest, SettledBodiesRestOutOfTheWorldUntilSomethingComesNear) {
    GameObject* floor = Box("Floor", {0, 0}, {10, 1});
    std::vector<GameObject*> balls;
    for (int i = 0; i < 3; ++i) {
        balls.push_back(Ball("Drop" + std::to_string(i), {-2.0f + 2.0f * i, 0.75f}, 0.25f));
        balls.back()->GetComponent<Rigidbody2D>()->restsOutOfWorld = true;
    }
    GameObject* stone = Ball("Stone", {4, 0.75f}, 0.25f);  // sleeps, but stays in the world
    Frames(200);
    EXPECT_EQ(Physics2D::Counts().resting, 3);
    EXPECT_EQ(stone->GetComponent<Rigidbody2D>()->restingSince(), 0u);
    for (GameObject* b : balls) EXPECT_NE(b->GetComponent<Rigidbody2D>()->restingSince(), 0u);
    EXPECT_EQ(Physics2D::OverlapPoint({0, 0.75f}), balls[1]->GetComponent<Collider2D>());
    const RaycastHit2D down = Physics2D::Raycast({0, 3}, Vector2::down());
    ASSERT_NE(down.collider, nullptr);
    EXPECT_EQ(down.collider->gameObject(), balls[1]);
    EXPECT_NEAR(down.distance, 2.0f, 0.02f);

    // A ball dropped on the middle one lands on it, and only the drops near it come back.
    GameObject* falling = Ball("Falling", {0, 3}, 0.25f);
    Frames(60);
    EXPECT_NEAR(falling->transform().position().y, 1.25f, 0.05f);
    EXPECT_EQ(balls[1]->GetComponent<Rigidbody2D>()->restingSince(), 0u);
    EXPECT_NE(balls[0]->GetComponent<Rigidbody2D>()->restingSince(), 0u);

    // A push brings a resting body back and moves it.
    Frames(200);
    auto* left = balls[0]->GetComponent<Rigidbody2D>();
    ASSERT_NE(left->restingSince(), 0u);
    left->SetVelocity({-2, 0});
    Frames(10);
    EXPECT_LT(left->position().x, -2.1f);

    // The ground taken away: they fall.
    Frames(200);
    Destroy(floor);
    Frames(60);
    for (GameObject* b : balls) EXPECT_LT(b->transform().position().y, -1.0f) << b->name;
}

TEST_F(PhysicsTest, APileBuiltAfterEverythingElseWentFallsAsInAFreshWorld) {
    // A pile of balls tumbling onto a floor: which contact Box2D meets first changes where
    // each ball ends up, so the pile shows whether anything of an earlier scene lingers.
    auto pile = [this](int balls, float offset) {
        std::vector<GameObject*> made{Box("Floor", {0, 0}, {12, 1})};
        for (int i = 0; i < balls; ++i)
            made.push_back(Ball("Ball" + std::to_string(i), {offset + 0.3f * static_cast<float>(i % 5), 2.0f + 0.6f * static_cast<float>(i)}, 0.25f));
        Frames(150);
        std::vector<Vector2> where;
        for (GameObject* go : made) {
            const Vector3 p = go->transform().position();
            where.push_back({p.x, p.y});
            Destroy(go);
        }
        Frames(1);
        return where;
    };
    const std::vector<Vector2> fresh = pile(12, -1.0f);
    pile(25, 0.4f);  // another scene, with more bodies and contacts, gone before the next
    const std::vector<Vector2> again = pile(12, -1.0f);
    ASSERT_EQ(again.size(), fresh.size());
    for (size_t i = 0; i < fresh.size(); ++i) {
        EXPECT_EQ(again[i].x, fresh[i].x) << i;
        EXPECT_EQ(again[i].y, fresh[i].y) << i;
    }
}
