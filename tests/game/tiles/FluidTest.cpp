#include <gtest/gtest.h>

#include <cmath>

#include "game/world/ObjectPool.h"
#include "game/player/Player.h"
#include "game/tiles/Fluid.h"
#include "tests/game/map/MapFixture.h"

using namespace engine;

namespace {
class FluidTest : public MapFixture {
protected:
    void SetUp() override {
        MapFixture::SetUp();
        // Drops laid out for each case: one beside another, a column of two, five far apart.
        WriteAsset("templates/Column.json", R"({"layer": "Fluid", "components": [{"type": "FluidBundle"}], "children": [
            {"name": "Low", "layer": "Fluid", "position": [0, 0], "components": [
              {"type": "Rigidbody2D", "freezeRotation": true}, {"type": "CircleCollider2D", "radius": 0.22}, {"type": "Fluid_Lava"}]},
            {"name": "High", "layer": "Fluid", "position": [0, 0.44], "components": [
              {"type": "Rigidbody2D", "freezeRotation": true}, {"type": "CircleCollider2D", "radius": 0.22}, {"type": "Fluid_Lava"}]}]})");
        std::string five;
        for (int i = 0; i < 5; ++i)
            five += std::string(i ? "," : "") + R"({"name": "D)" + std::to_string(i) + R"(", "layer": "Fluid", "position": [)" +
                    std::to_string(2 * i - 4) + R"(, 0], "components": [{"type": "Rigidbody2D", "freezeRotation": true},
                    {"type": "CircleCollider2D", "radius": 0.22}, {"type": "Fluid"}]})";
        WriteAsset("templates/Five.json", R"({"layer": "Fluid", "components": [{"type": "FluidBundle"}], "children": [)" + five + "]}");
        pool = ObjectPool::instance();
        for (const char* k : {"Bundle", "Column", "Five", "Ground"}) pool->AddPoolElement({k, k, 1});
        pool->CreatePoolElements();
    }
    // A floor whose top is at y, and optionally walls leaving a well of the given width.
    void Floor(float y, float well = 0.0f) {
        Box({0, y - 0.5f}, {20, 1});
        if (well > 0.0f) {
            Box({-well / 2 - 0.5f, y + 2}, {1, 4});
            Box({well / 2 + 0.5f, y + 2}, {1, 4});
        }
    }
    GameObject* Box(Vector2 at, Vector2 size, const char* layer = "MapTile") {
        GameObject* go = CreateGameObject("Floor");
        go->layer = Layers::NameToLayer(layer);
        go->transform().SetPosition(at);
        go->AddComponent<BoxCollider2D>()->SetSize(size);
        return go;
    }
    /// Spawns a bundle at p and lets its drops go.
    FluidBundle* Release(const char* kind, Vector2 p) {
        auto* b = ObjectPool::SpawnFromPool(kind, p)->GetComponent<FluidBundle>();
        b->ReleaseAllChildren();
        return b;
    }
    static bool Home(Fluid* f) { return !f->gameObject()->activeSelf(); }
    ObjectPool* pool = nullptr;
};
}  // namespace

TEST_F(FluidTest, ALoneStillDropEvaporatesAfterThreeSecondsOfPlay) {
    Play();
    Floor(-0.46f);  // the drops (at y -0.24, radius 0.22) rest on it from the start
    FluidBundle* b = Release("Bundle", {0, 0});
    ASSERT_EQ(b->fluids.size(), 2u);
    Frames(170);  // 2.83 s
    EXPECT_FALSE(Home(b->fluids[0]));
    EXPECT_FALSE(Home(b->fluids[1]));
    Frames(20);  // 3.17 s
    EXPECT_TRUE(Home(b->fluids[0]));
    EXPECT_TRUE(Home(b->fluids[1]));
    EXPECT_TRUE(pool->IsWaiting(b->gameObject()));
}

TEST_F(FluidTest, MovingStartsTheCountdownAgain) {
    Play();
    Floor(-0.46f);
    FluidBundle* b = Release("Bundle", {0, 0});
    Frames(120);
    Fluid* pushed = b->fluids[0];
    pushed->gameObject()->GetComponent<Rigidbody2D>()->SetPosition(pushed->transform().position() + Vector3{-0.05f, 0, 0});
    Frames(70);  // 3.17 s: the other one is gone, the pushed one has had only about 1.2 s
    EXPECT_TRUE(Home(b->fluids[1]));
    EXPECT_FALSE(Home(pushed));
    Frames(120);
    EXPECT_TRUE(Home(pushed));
}

TEST_F(FluidTest, StackedDropsKeepEachOtherAlive) {
    Play();
    Floor(-0.22f, 0.46f);
    FluidBundle* b = Release("Column", {0, 0});
    Frames(600);
    EXPECT_FALSE(Home(b->fluids[0]));
    EXPECT_FALSE(Home(b->fluids[1]));
}

// Settled drops rest out of the physics world's contacts; one that rests stacked stays, and
// once the drop on it is gone it counts down like any lone drop.
TEST_F(FluidTest, AStackedDropThatRestsCountsDownOnceTheOneOnItIsGone) {
    Play();
    Floor(-0.22f, 0.46f);
    FluidBundle* b = Release("Column", {0, 0});
    Frames(300);
    Fluid* low = b->fluids[0];
    Fluid* high = b->fluids[1];
    ASSERT_NE(low->rb->restingSince(), 0u);
    ASSERT_NE(high->rb->restingSince(), 0u);
    EXPECT_GE(Physics2D::Counts().resting, 2);
    // Holding their timers, both drops sleep through the frames until the pool is disturbed.
    EXPECT_EQ(low->asleepHooks(), Component::kUpdate);
    EXPECT_EQ(high->asleepHooks(), Component::kUpdate);
    high->ReturnToMother();
    EXPECT_TRUE(Home(high));
    Frames(1);
    EXPECT_EQ(low->asleepHooks(), 0) << "the drop that rested on it is gone";
    Frames(169);
    EXPECT_FALSE(Home(low));
    Frames(30);  // 3.3 s after
    EXPECT_TRUE(Home(low));
}

TEST_F(FluidTest, PauseFreezesTheCountdown) {
    Play();
    Floor(-0.46f);
    FluidBundle* b = Release("Bundle", {0, 0});
    Frames(120);
    PlayStateManager::instance().SetState(PlayState::Paused);
    EXPECT_FALSE(b->fluids[0]->enabled());
    Frames(300);
    Play();
    Frames(50);  // 2.83 s of play in all
    EXPECT_FALSE(Home(b->fluids[0]));
    Frames(20);
    EXPECT_TRUE(Home(b->fluids[0]));
}

TEST_F(FluidTest, ABundleGoesBackAfterItsLastDropAtItsAuthoredPlaces) {
    Play();
    Floor(-0.22f);
    FluidBundle* b = Release("Five", {0, 0});
    ASSERT_EQ(b->fluids.size(), 5u);
    for (Fluid* f : b->fluids) EXPECT_EQ(f->transform().parent(), nullptr);
    Frames(120);
    Fluid* late = b->fluids[4];
    const bool asleep = late->asleepHooks() != 0;
    late->gameObject()->GetComponent<Rigidbody2D>()->SetPosition(late->transform().position() + Vector3{0.05f, 0, 0});
    if (asleep) {
        EXPECT_EQ(late->asleepHooks(), 0) << "moved, it counts again";
    }
    Frames(80);
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(Home(b->fluids[static_cast<size_t>(i)]));
    EXPECT_FALSE(Home(late));
    EXPECT_FALSE(pool->IsWaiting(b->gameObject()));
    Frames(120);
    EXPECT_TRUE(Home(late));
    EXPECT_TRUE(pool->IsWaiting(b->gameObject()));
    EXPECT_TRUE(b->gameObject()->activeSelf());  // the bundle itself stays active; its drops do not
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(b->fluids[i]->transform().parent(), &b->transform());
        EXPECT_EQ(b->fluids[i]->transform().localPosition(), (Vector3{2.0f * i - 4.0f, 0, 0}));
    }
}

TEST_F(FluidTest, TheBundleClearsTheGroundOfItsCell) {
    GameObject* ground = ObjectPool::SpawnFromPool("Ground", {3, 3});
    ObjectPool::SpawnFromPool("Bundle", {3, 3});
    EXPECT_FALSE(ground->activeSelf());
    EXPECT_TRUE(pool->IsWaiting(ground));
}

TEST_F(FluidTest, LavaHurtsThePlayerOnContactUnlessInvincible) {
    Play();
    Floor(-0.22f, 0.46f);
    Release("Column", {0, 0});
    Frames(10);
    // A player resting on the column's top drop.
    GameObject* hero = CreateGameObject("Hero");
    hero->layer = Layers::NameToLayer("Player");
    hero->transform().SetPosition({0, 0.44f + 0.22f + 0.29f});
    hero->AddComponent<Rigidbody2D>()->SetBodyType(RigidbodyType2D::Kinematic);
    hero->AddComponent<CircleCollider2D>()->SetRadius(0.3f);
    Player* player = hero->AddComponent<Player>();
    player->hpMax = 1000;
    player->invincibleTime = 0.2f;
    player->SetHp(1000);
    while (Engine::LastFixedSteps() == 0) Frames(1);
    Frames(1);
    EXPECT_LT(player->hp(), 1000.0f);
    // Ten a touch; the player's short invincibility after each hit lets the next ones through.
    Frames(120);
    const float lost = 1000.0f - player->hp();
    EXPECT_EQ(std::fmod(lost, 10.0f), 0.0f);
    EXPECT_GE(lost, 50.0f);

    // While invincible it takes nothing.
    player->invincibleTime = 100.0f;
    const float before = player->hp();
    while (player->hp() == before) Frames(1);
    const float hp = player->hp();
    Frames(60);
    EXPECT_FLOAT_EQ(player->hp(), hp);
}
