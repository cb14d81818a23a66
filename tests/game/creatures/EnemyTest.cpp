// A creature's body on the real templates: hit points and death, the single drop, the player's
// attack and the damage numbers, contact damage and push, digging, the HP bar, waking up.
#include <gtest/gtest.h>

#include "engine/ui/Text.h"
#include "game/creatures/DamagePopUp.h"
#include "game/creatures/Enemy.h"
#include "game/creatures/EnemyController.h"
#include "game/creatures/EnemyUI.h"
#include "game/tiles/MapTile.h"
#include "tests/game/player/PlayerFixture.h"

using namespace engine;
using ES = EnemyController::EnemyState;
using AI = EnemyController::MoveAIState;

namespace {
// Reads where a body was written, in the fixed step after the creature's own and before physics.
struct WrittenGap : Component {
    Rigidbody2D* rb = nullptr;
    float face = 0.0f;
    float least = 1e9f;
    void FixedUpdate() override { least = std::min(least, face - rb->position().x); }
};

class EnemyTest : public PlayerTest {
protected:
    /// A creature from its template, held still so a test decides where it is.
    Enemy* Creature(Vector2 at, const std::string& kind = "Creature_LavaLizard") {
        GameObject* go = Instantiate(kind, {at.x, at.y, 0.0f});
        auto* c = go->GetComponent<EnemyController>();
        c->moveEnabled = false;
        return go->GetComponent<Enemy>();
    }
    static int Count(const std::string& name) {
        int n = 0;
        for (GameObject* go : World::AllObjects())
            if (!go->isDestroyed() && go->activeInHierarchy() && go->name == name) ++n;
        return n;
    }
    static GameObject* Find(const std::string& name) {
        for (GameObject* go : World::AllObjects())
            if (!go->isDestroyed() && go->activeInHierarchy() && go->name == name) return go;
        return nullptr;
    }
    /// A diggable tile on a given layer.
    GameObject* Tile(Vector2 at, const char* layer) {
        GameObject* go = Block(at, 10.0f);
        go->layer = Layers::NameToLayer(layer);
        return go;
    }
};
}  // namespace

TEST_F(EnemyTest, HitPointsHurtThenKillWithOneDropAndTheDeathEffect) {
    Spawn({-20, 0});
    Enemy* e = Creature({0, 0});
    e->dropItems = {{"Item_Coal", 100.0f}, {"Item_Flint", 100.0f}};
    Frames(1);
    GameObject* go = e->gameObject();
    EXPECT_FLOAT_EQ(e->hp(), e->hpMax);
    EXPECT_TRUE(e->ui->gameObject()->activeSelf());  // a change of hit points shows the bar

    e->SetHp(e->hpMax - 5.0f);
    EXPECT_EQ(e->controller->oldState, ES::Hurt);
    EXPECT_FALSE(e->isDead);
    EXPECT_TRUE(e->col->enabled());

    e->SetHp(-3.0f);
    EXPECT_FLOAT_EQ(e->hp(), 0.0f);
    EXPECT_TRUE(e->isDead);
    EXPECT_FALSE(e->col->enabled());
    EXPECT_EQ(e->controller->oldState, ES::Die);
    EXPECT_EQ(Count("Item_Coal"), 1);   // the first entry wins ...
    EXPECT_EQ(Count("Item_Flint"), 0);  // ... and the next gets no draw
    WeakRef<GameObject> alive = go;
    Frames(5);
    EXPECT_FALSE(alive);
    EXPECT_EQ(Count("Effect_CreatureDie"), 1);
}

TEST_F(EnemyTest, APauseStopsACreatureWithoutHealingItWhileReactivationDoes) {
    Spawn({-20, 0});
    Enemy* e = Creature({0, 0});
    Frames(1);
    e->SetHp(e->hpMax - 7.0f);
    PlayStateManager::instance().SetState(PlayState::Paused);
    EXPECT_FALSE(e->enabled());
    EXPECT_FALSE(e->controller->enabled());
    PlayStateManager::instance().SetState(PlayState::Play);
    EXPECT_TRUE(e->enabled());
    EXPECT_FLOAT_EQ(e->hp(), e->hpMax - 7.0f);
    // Switched off and on again (the map optimizer does it), it is whole.
    e->gameObject()->SetActive(false);
    e->gameObject()->SetActive(true);
    EXPECT_FLOAT_EQ(e->hp(), e->hpMax);
}

TEST_F(EnemyTest, TheDropWalksTheListInOrderAndStopsAtTheFirstSuccess) {
    using D = Enemy::DropItemInfo;
    struct Case {
        std::vector<D> items;
        std::vector<float> draws;
        int dropped;
        int drawsMade;
    } cases[] = {
        {{}, {}, -1, 0},
        {{{"A", 100.0f}, {"B", 100.0f}}, {99.9f}, 0, 1},
        {{{"A", 100.0f}, {"B", 100.0f}}, {100.0f, 3.0f}, 1, 2},  // only a draw of exactly 100 fails 100
        {{{"A", 30.0f}, {"B", 50.0f}}, {30.0f, 50.0f}, -1, 2},
        {{{"A", 30.0f}, {"B", 50.0f}, {"C", 90.0f}}, {80.0f, 20.0f, 1.0f}, 1, 2},
    };
    for (const Case& c : cases) {
        size_t next = 0;
        const int got = PickDrop(c.items, [&] { return c.draws[next++]; });
        EXPECT_EQ(got, c.dropped);
        EXPECT_EQ(static_cast<int>(next), c.drawsMade);
    }
}

TEST_F(EnemyTest, ThePlayersAttackHitsACreatureOnceAndShowsTheDamage) {
    Spawn();
    Face(Vector2::up());
    Enemy* e = Creature({0, 0.9f});
    Frames(1);
    const float damage = Machine<PlayerStateMachine_Attack>(PlayerState::Attack).damage;
    M().ChangeState(PlayerState::Attack);
    Frames(FramesOf(Machine<PlayerStateMachine_Attack>(PlayerState::Attack).animationTime) + 2);
    EXPECT_FLOAT_EQ(e->hp(), e->hpMax - damage);
    EXPECT_TRUE(e->controller->autoFollowPlayer);  // hit: it chases from now on
    GameObject* popUp = Find("DamagePopUp_Enemy_Basic");
    ASSERT_NE(popUp, nullptr);
    EXPECT_EQ(Count("DamagePopUp_Enemy_Basic"), 1);
    EXPECT_EQ(popUp->GetComponent<DamagePopUp>()->textMesh->text, std::to_string(static_cast<int>(damage)));
}

TEST_F(EnemyTest, DamageNumbersTruncateRiseFadeAndTakeTheLookOfWhoWasHurt) {
    struct Case {
        float damage;
        const char* shown;
    } cases[] = {{2.9f, "2"}, {0.5f, "0"}, {10.0f, "10"}, {-1.5f, "-1"}};
    for (const Case& c : cases) {
        DamagePopUp* p = DamagePopUp::Create({1, 2, 0}, c.damage, Layers::NameToLayer("Enemy"));
        EXPECT_EQ(p->textMesh->text, c.shown) << c.damage;
        EXPECT_EQ(p->gameObject()->name, "DamagePopUp_Enemy_Basic");
    }
    DamagePopUp* mine = DamagePopUp::Create({0, 0, 0}, 7.0f, Layers::NameToLayer("Player"));
    EXPECT_EQ(mine->gameObject()->name, "DamagePopUp_Player_Basic");
    WeakRef<GameObject> alive = mine->gameObject();
    Frames(30);  // half a second: risen, not fading yet
    ASSERT_TRUE(alive);
    EXPECT_NEAR(mine->transform().position().y, 0.25f, 0.02f);
    EXPECT_FLOAT_EQ(mine->textColor.a, 1.0f);
    Frames(10);
    EXPECT_LT(mine->textColor.a, 1.0f);
    Frames(20);  // about a third of a second of fading
    EXPECT_FALSE(alive);
}

TEST_F(EnemyTest, TouchingTheLivingPlayerHurtsAndPushesIt) {
    GameObject* player = Spawn();
    Enemy* e = Creature({0.6f, 0});
    e->controller->SetDirection({-1, 0});
    Frames(3);
    EXPECT_FLOAT_EQ(P().hp(), P().hpMax - e->damage);  // once: the invincibility spaces the hits
    EXPECT_LT(player->GetComponent<Rigidbody2D>()->velocity().x, 0.0f);
    EXPECT_EQ(M().direction(), Vector2(1, 0));  // turned towards the push

    // Dead creatures and dead players get no contact.
    struct Case {
        bool creatureDead;
        float playerHp;
    } cases[] = {{true, 50.0f}, {false, 0.0f}};
    for (const Case& c : cases) {
        P().Respawn();
        Frames(70);  // past the respawn's invincibility
        P().SetHp(c.playerHp);
        Enemy* other = Creature(Vector2{0.6f, 0});
        Frames(1);
        if (c.creatureDead) other->isDead = true;
        P().invincible = false;
        P().invincibleRoutine = {};
        const float before = P().hp();
        Frames(3);
        EXPECT_FLOAT_EQ(P().hp(), before) << (c.creatureDead ? "dead creature" : "player at 0");
        Destroy(other->gameObject());
        Frames(1);
    }
    (void)e;
}

TEST_F(EnemyTest, ADiggerDigsMapTileTilesTaggedDestroyableAtMostOncePerDelay) {
    Spawn({-20, 0});
    Enemy* e = Creature({0, 0}, "Creature_MagmaGolem");
    ASSERT_TRUE(e->isDigger);
    e->diggingDelay = 1.0f;
    // Pressed between a soft tile and a wall, so the contact lasts; the player's kind of tile
    // (the layer creatures pass through) lies over it.
    GameObject* soft = Tile({0.85f, 0}, "MapTile");
    GameObject* wall = Wall({-0.85f, 0});
    GameObject* hard = Tile({0, 0}, "MapTileDestroyable");
    auto* softTile = soft->GetComponent<MapTile_Destroyable>();
    Frames(1);
    const float start = softTile->hp();
    EXPECT_FLOAT_EQ(start, 10.0f - e->diggingDamage);  // the first contact digs at once
    Frames(50);
    EXPECT_FLOAT_EQ(softTile->hp(), start);  // not again within the delay
    Frames(15);
    EXPECT_FLOAT_EQ(softTile->hp(), start - e->diggingDamage);
    EXPECT_FLOAT_EQ(hard->GetComponent<MapTile_Destroyable>()->hp(), 10.0f);  // the player's layer
    (void)wall;

    // A creature that does not dig leaves even a soft tile alone.
    e->isDigger = false;
    Frames(120);
    EXPECT_FLOAT_EQ(softTile->hp(), start - e->diggingDamage);
}

TEST_F(EnemyTest, TheHpBarStaysUpUntilItsTimeAfterTheLastHit) {
    Spawn({-20, 0});
    Enemy* e = Creature({0, 0});
    e->hpBarShowTime = 1.0f;
    Frames(1);
    GameObject* bar = e->ui->gameObject();
    for (int i = 0; i < 3; ++i) {
        e->Hurt(1.0f);
        Frames(40);  // two thirds of the time between hits
        EXPECT_TRUE(bar->activeSelf()) << i;
    }
    Frames(25);  // a second after the last hit
    EXPECT_FALSE(bar->activeSelf());
    EXPECT_NEAR(e->ui->hpBar ? e->hp() / e->hpMax : 0.0f, (e->hpMax - 3.0f) / e->hpMax, 1e-5f);
}

TEST_F(EnemyTest, ASleepingCreatureWakesWhenThePlayerComesIntoItsCircle) {
    Spawn({-20, 0});
    Enemy* e = Creature({0, 0}, "Creature_MagmaGolem");
    EnemyController* c = e->controller;
    ASSERT_FALSE(c->normalOn);
    ASSERT_FALSE(c->autoFollowPlayer);
    Frames(30);
    EXPECT_EQ(c->moveAIState, AI::Idle);
    Player::instance->transform().SetPosition({c->autoFollowRange - 0.5f, 0, 0});
    Player::instance->gameObject()->GetComponent<Rigidbody2D>()->SetPosition({c->autoFollowRange - 0.5f, 0});
    Frames(1);
    EXPECT_EQ(c->moveAIState, AI::FollowTarget);
    // Without looking for the player every frame it has no target to follow: it wanders off.
    Frames(1);
    EXPECT_EQ(c->moveAIState, AI::DecideRandomBehavior);
    Frames(1);
    EXPECT_GE(c->moveAIState, AI::TakeARest);

    // Hit, it looks for the player from then on and chases it while it is in the circle.
    e->Hurt(1.0f);
    Frames(2);
    EXPECT_TRUE(c->autoFollowPlayer);
    EXPECT_EQ(c->moveAIState, AI::FollowTarget);
    EXPECT_EQ(c->target.get(), Player::instance);
}

// A creature walking into a wall stops against it (Box2D would push one written into it back
// out, through its costly impact solver); the tiles the player digs
// (a layer creatures pass through) do not hold it.
TEST_F(EnemyTest, AWalkingCreatureStopsAgainstAWallButPassesThePlayersTiles) {
    Spawn({-20, 0});
    Enemy* e = Creature({0, 0}, "Creature_GroundWasp");
    EnemyController* c = e->controller;
    auto* rb = e->gameObject()->GetComponent<Rigidbody2D>();
    c->moveEnabled = true;
    c->thinkingTimeMin = c->thinkingTimeMax = 100.0f;
    Wall({2, 0});
    for (int y = -3; y <= 3; ++y) Wall({-1, static_cast<float>(y)});
    Tile({0, 2}, "MapTileDestroyable");
    Frames(1);                   // its Start picks a wandering of its own; the test picks the way from here
    const float radius = 0.35f;  // the wasp's round body
    auto* written = CreateGameObject("Probe")->AddComponent<WrittenGap>();
    written->rb = rb;
    written->face = 1.5f;
    auto walk = [&](AI way, int frames) {
        c->moveAIState = way;
        c->moveAIStateTime = 100.0f;
        c->moveAIStateTimeElapsed = 0.0f;
        Frames(frames);
    };
    walk(AI::MoveRight, 120);
    EXPECT_NEAR(rb->position().x, 1.5f - radius, 0.02f);  // it got there
    EXPECT_GT(written->least, radius - 0.01f);            // and was never written into the wall

    // Up through the player's kind of tile, which creatures pass.
    walk(AI::MoveUp, 150);
    EXPECT_GT(rb->position().y, 2.0f);
}
