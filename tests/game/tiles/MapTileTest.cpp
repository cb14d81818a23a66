/*
 * Checks the life of map tiles taken from the object pool: hits, cracks, shaking, breaking, drops,
 * buffs, neighbours and the exit. SetUp writes the templates, fills the pool, then makes the buff
 * manager and a bare hero, and runs one frame before a test begins. Tests spawn tiles by kind and
 * cell, act on them directly and read the results from the tile, the pool, the buff state or a
 * count of objects by name. Buff and stage state is static, so tests set what they depend on.
 */
#include <gtest/gtest.h>

#include "game/buffs/BuffManager.h"
#include "game/world/ObjectPool.h"
#include "game/player/Player.h"
#include "game/stage/StageManager.h"
#include "game/tiles/MapTile.h"
#include "tests/game/map/MapFixture.h"

using namespace engine;

namespace {
class MapTileTest : public MapFixture {
protected:
    void SetUp() override {
        MapFixture::SetUp();
        // Effects and drops are empty objects; the tests only count them by name.
        WriteAsset("templates/Dust.json", R"({"components": []})");
        WriteAsset("templates/Debris.json", R"({"components": []})");
        WriteAsset("templates/Coal.json", R"({"components": []})");
        WriteAsset("templates/Flint.json", R"({"components": []})");
        // Hurting and breaking give different buffs, so a test can tell which of the two took
        // place. Both drops have a ratio of 100, which leaves their order to decide.
        WriteGround("Soil", 10, R"(, "hurtEffect": "Dust", "destroyEffect": "Debris",
            "dropItems": [{"itemPrefab": "Coal", "dropRatio": 100}, {"itemPrefab": "Flint", "dropRatio": 100}],
            "buffInfoWhenHurt": {"type": "Burn", "active": true},
            "buffInfoWhenDestroy": {"type": "Freeze", "active": true})");
        WriteGround("Plain", 4, R"(, "buffInfoWhenHurt": {"type": "None", "active": true})");
        // A duration of 100 outlasts the few frames a test runs, so no buff expires before it is
        // checked.
        WriteAsset("templates/Buffs.json", R"({"components": [{"type": "BuffManager", "buffs": [{"ref": "Burn"}, {"ref": "Freeze"}]}],
            "children": [{"name": "Burn", "components": [{"type": "Buff", "buffType": "Burn", "duration": 100}]},
                         {"name": "Freeze", "components": [{"type": "Buff", "buffType": "Freeze", "duration": 100}]}]})");
        pool = ObjectPool::instance();
        // The kinds must be registered before CreatePoolElements, which makes the pooled objects
        // from them.
        for (const char* k : {"Soil", "Plain", "Ground", "Start", "Exit"}) pool->AddPoolElement({k, k, 1});
        pool->CreatePoolElements();
        Instantiate("Buffs");
        GameObject* p = CreateGameObject("Hero");
        p->layer = Layers::NameToLayer("Player");
        p->AddComponent<Player>();
        Frames(1);
    }
    // Destroyed objects are skipped because they can still be listed until their destruction is
    // processed.
    int Count(const std::string& name) {
        int n = 0;
        for (GameObject* go : World::AllObjects())
            if (!go->isDestroyed() && go->name == name) ++n;
        return n;
    }
    std::string CrackOf(MapTile_Destroyable* t) {
        GameObject* c = t->crackEffect.get();
        return c ? c->name : "";
    }
    ObjectPool* pool = nullptr;
};
}  // namespace

TEST_F(MapTileTest, AHitThatLeavesTheTileStanding) {
    GameObject* go = ObjectPool::SpawnFromPool("Soil", {2, 3});
    auto* tile = go->GetComponent<MapTile_Destroyable>();
    EXPECT_FLOAT_EQ(tile->hp(), 10.0f);
    const int dustBefore = Count("Dust");  // the reset to full strength made one too

    tile->Hurt(3);
    EXPECT_FLOAT_EQ(tile->hp(), 7.0f);
    // 7 of 10 is a share of 0.7, under three quarters, which gives the first crack.
    EXPECT_EQ(CrackOf(tile), "crack_01");
    // As a child of the tile, the overlay moves along with it while it shakes.
    EXPECT_EQ(tile->crackEffect.get()->transform().parent(), &go->transform());
    EXPECT_EQ(Count("Dust"), dustBefore + 1);
    EXPECT_TRUE(BuffManager::IsActive(BuffType::Burn));
    EXPECT_FALSE(BuffManager::IsActive(BuffType::Freeze));
    EXPECT_TRUE(static_cast<bool>(tile->shakeRoutine));
    EXPECT_TRUE(go->activeSelf());
}

TEST_F(MapTileTest, CracksFollowTheShareOfHitPointsLeft) {
    auto* tile = ObjectPool::SpawnFromPool("Plain", {0, 0})->GetComponent<MapTile_Destroyable>();
    struct Step {
        float hp;
        const char* crack;
    };
    // hpMax 4: 3.5 keeps none, then below 3 -> 01, below 2 -> 02, below 1 -> 03; a new overlay
    // every hit, even at the same level.
    for (Step s : {Step{3.5f, ""}, Step{2.9f, "crack_01"}, Step{2.1f, "crack_01"}, Step{1.9f, "crack_02"},
                   Step{1.5f, "crack_02"}, Step{0.9f, "crack_03"}}) {
        // Kept to compare identity, not name: 2.9 and 2.1 both show crack_01, but through two
        // different objects.
        GameObject* before = tile->crackEffect.get();
        tile->SetHp(s.hp);
        EXPECT_EQ(CrackOf(tile), s.crack) << s.hp;
        if (*s.crack) {
            EXPECT_NE(tile->crackEffect.get(), before);
        }
    }
    Frames(1);
    EXPECT_EQ(Count("crack_02") + Count("crack_01"), 0);  // replaced overlays are destroyed
    // Back to full strength the overlay stays.
    tile->SetHp(4.0f);
    EXPECT_EQ(CrackOf(tile), "crack_03");
}

TEST_F(MapTileTest, AHitEqualToWhatIsLeftBreaksTheTile) {
    GameObject* go = ObjectPool::SpawnFromPool("Soil", {4, 4});
    auto* tile = go->GetComponent<MapTile_Destroyable>();
    tile->Hurt(4);
    // 4 + 6 uses up exactly 10, so reaching zero is enough to break the tile.
    tile->Hurt(6);
    EXPECT_TRUE(BuffManager::IsActive(BuffType::Freeze));
    EXPECT_FALSE(go->activeSelf());
    EXPECT_TRUE(pool->IsWaiting(go));
    // A broken tile is parked at the pool's own position, which takes it out of its cell.
    EXPECT_EQ(go->transform().position(), pool->transform().position());
    EXPECT_EQ(Count("Debris"), 1);
    // Both drops are certain; only the first is made.
    EXPECT_EQ(Count("Coal"), 1);
    EXPECT_EQ(Count("Flint"), 0);
}

TEST_F(MapTileTest, ABuffOfTypeNoneChangesNothing) {
    // Burn is switched on beforehand to show that a hit with type None neither clears a running
    // buff nor starts another.
    BuffManager::ActiveBuff(BuffType::Burn, nullptr);
    auto* tile = ObjectPool::SpawnFromPool("Plain", {0, 0})->GetComponent<MapTile_Destroyable>();
    tile->Hurt(1);
    EXPECT_TRUE(BuffManager::IsActive(BuffType::Burn));
    EXPECT_FALSE(BuffManager::IsActive(BuffType::Freeze));
}

TEST_F(MapTileTest, DropsByPriorityAndChance) {
    WriteAsset("templates/Rare.json", R"({"components": []})");
    auto* tile = CreateGameObject("Loose")->AddComponent<MapTile_Destroyable>();
    // List order is priority: Rare is tried first and fails at 0, then Coal gets its 50 percent
    // chance.
    tile->dropItems = {{"Rare", 0.0f}, {"Coal", 50.0f}};
    // A fixed seed makes the count repeatable. 2000 tries at one half give about 1000, and 100
    // either way is over four standard deviations.
    Random::InitState(3);
    for (int i = 0; i < 2000; ++i) tile->DropRandomItem();
    EXPECT_EQ(Count("Rare"), 0);
    EXPECT_NEAR(Count("Coal"), 1000, 100);
}

TEST_F(MapTileTest, ShakesEighteenFramesAndASecondHitRestsWhereTheFirstStopped) {
    GameObject* go = ObjectPool::SpawnFromPool("Plain", {5, 5});
    auto* tile = go->GetComponent<MapTile_Destroyable>();
    // Hits of 0.5 keep the tile standing: three of them take 4 down to 2.5.
    tile->Hurt(0.5f);
    int displaced = 1;  // the first displacement happens at once
    for (int i = 0; i < 30; ++i) {
        Frames(1);
        const Vector3 p = go->transform().position();
        if (p != Vector3{5, 5, 0}) {
            ++displaced;
            EXPECT_LE((p - Vector3{5, 5, 0}).magnitude(), 0.05f + 1e-6f);
        }
    }
    // The one at once plus 17 seen after later frames; the remaining frames find the tile back at
    // its place.
    EXPECT_EQ(displaced, 18);
    EXPECT_EQ(go->transform().position(), (Vector3{5, 5, 0}));

    tile->Hurt(0.5f);
    // Three frames are well inside the 18 of a shake, so the next hit interrupts it away from the
    // cell's centre.
    Frames(3);
    const Vector3 stoppedAt = go->transform().position();
    tile->Hurt(0.5f);  // the first shake stops here; the new one rests on this spot
    Frames(40);
    EXPECT_EQ(go->transform().position(), stoppedAt);
}

TEST_F(MapTileTest, ATileClearsItsCellButTheStartDestroys) {
    GameObject* a = ObjectPool::SpawnFromPool("Ground", {1, 1});
    // Spawning into an occupied cell sends the earlier tile back to the pool, where it can be
    // reused.
    GameObject* b = ObjectPool::SpawnFromPool("Plain", {1, 1});
    EXPECT_FALSE(a->activeSelf());
    EXPECT_TRUE(pool->IsWaiting(a));
    EXPECT_TRUE(b->activeSelf());

    GameObject* start = ObjectPool::SpawnFromPool("Start", {1, 1});
    // Read before the next frame, while the destroyed tile can still be asked. Unlike the Ground
    // tile above, it does not go back to the pool.
    EXPECT_TRUE(b->isDestroyed());
    EXPECT_FALSE(start->isDestroyed());
    Frames(1);
    EXPECT_EQ(ObjectPool::GetSpawnedObjects("Plain").size(), 0u);
}

TEST_F(MapTileTest, NeighboursAreFoundAndTold) {
    GameObject* centre = ObjectPool::SpawnFromPool("Plain", {0, 0});
    GameObject* up = ObjectPool::SpawnFromPool("Ground", {0, 1});
    GameObject* right = ObjectPool::SpawnFromPool("Ground", {1, 0});
    auto* c = centre->GetComponent<MapTile>();
    // Links are filled on request: up and right find their tiles, while the empty cells stay null.
    c->RefreshNear();
    EXPECT_EQ(c->up.get(), up->GetComponent<MapTile>());
    EXPECT_EQ(c->right.get(), right->GetComponent<MapTile>());
    EXPECT_EQ(c->down.get(), nullptr);
    EXPECT_EQ(c->left.get(), nullptr);

    auto* u = up->GetComponent<MapTile>();
    u->RefreshNear();
    EXPECT_EQ(u->down.get(), c);
    // Leaving also clears the link the upper neighbour held to this tile, so that neighbour keeps
    // no reference to a pooled tile.
    c->ReturnToPoolInteraction();
    EXPECT_FALSE(centre->activeSelf());
    EXPECT_EQ(u->down.get(), nullptr);
    EXPECT_FALSE(c->TryRemoveLeft());
    // The tile's own link upwards outlives its return to the pool, so it can still remove that
    // neighbour.
    EXPECT_TRUE(c->TryRemoveUp());
    EXPECT_TRUE(pool->IsWaiting(up));
}

TEST_F(MapTileTest, TheExitFinishesOnlyWithinPointTwoBelowItsCentre) {
    GameObject* exit = ObjectPool::SpawnFromPool("Exit", {0, 10});
    (void)exit;
    GameObject* hero = Player::instance->gameObject();
    // The shared hero has no body or collider; this test adds them so that the exit can register a
    // touch.
    auto* body = hero->AddComponent<Rigidbody2D>();
    body->SetGravityScale(0);
    hero->AddComponent<CircleCollider2D>()->SetRadius(0.3f);
    StageManager::state = StageState::OnStage;

    body->SetPosition({0, 9.75f});  // touching, but 0.25 below
    Frames(3);
    EXPECT_EQ(StageManager::state, StageState::OnStage);
    // 0.15 below the centre at 10, inside the limit of 0.2; the earlier 9.75 was outside it.
    body->SetPosition({0, 9.85f});
    Frames(3);
    EXPECT_EQ(StageManager::state, StageState::Finish);

    // The hero still stands within reach of the exit, so only the state itself can hold back
    // another Finish.
    StageManager::state = StageState::GameOver;  // never moved backwards
    Frames(3);
    EXPECT_EQ(StageManager::state, StageState::GameOver);
}

TEST_F(MapTileTest, TheEffectRegistryFindsByName) {
    EXPECT_EQ(MapTileEffectAssets::GetEffectPrefab("crack_02"), "crack_02");
    EXPECT_EQ(MapTileEffectAssets::GetEffectPrefab("crack_99"), "");
}
