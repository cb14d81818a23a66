// The player's body: the hit-point setter, invincibility, respawn, death leading to the stage's
// game over, pick-ups by touch, the play state, the hit-point bar and the blink.
#include <vector>

#include "engine/ui/Canvas.h"
#include "engine/ui/Slider.h"
#include "game/stage/StageManager.h"
#include "tests/game/player/PlayerFixture.h"

using namespace engine;

namespace {
// Drives a spawned player through its hit-point, damage and respawn calls, then reads the outcome
// back from the state machine, the stage state, the bar and the sprite renderers. Time passes only
// through Frames, so windows and delays are checked by stepping to just before and just after
// their end. Pop-ups and pick-ups leave the player through hooks in PlayerHooks, which the tests
// replace with recorders. Tests that expect a particular play state, stage state or invincibility
// length set it themselves before the hit that depends on it.
class PlayerBodyTest : public PlayerTest {
protected:
    /// A hit-point bar from the stage screen's template.
    Slider* Bar() {
        GameObject* canvas = CreateGameObject("StageUI");
        canvas->AddComponent<Canvas>();
        GameObject* bar = Instantiate("PlayerUI", &canvas->transform());
        return bar->GetComponent<Slider>();
    }
};

// The pick-up hooks below capture nothing, so they record here. The lists outlive a test, and the
// one using them clears both first.
std::vector<std::pair<GameObject*, Player*>> gItems;
std::vector<GameObject*> gCapsules;
}  // namespace

TEST_F(PlayerBodyTest, TheSetterHoldsHitPointsWithinRangeAndRefreshesTheBarOnlyOnChange) {
    Slider* bar = Bar();
    Spawn();
    const float max = P().hpMax;
    EXPECT_FLOAT_EQ(P().hp(), max);
    struct Case {
        float set, stored;
    };
    // With a maximum of 100 the cases store 50, 100, 0 and 25: too much is cut to the maximum and
    // a negative value to 0. The bar holds a fraction, so the same cases read 0.5, 1, 0 and 0.25.
    for (const Case& c : {Case{max * 0.5f, max * 0.5f}, Case{max * 3.0f, max}, Case{-5.0f, 0.0f}, Case{max * 0.25f, max * 0.25f}}) {
        P().SetHp(c.set);
        EXPECT_FLOAT_EQ(P().hp(), c.stored) << c.set;
        EXPECT_FLOAT_EQ(bar->value(), c.stored / max) << c.set;
    }
    // The bar is moved off its true 0.25 by hand. A refresh would pull it back to 0.25, so a
    // remaining 0.9 proves that none ran.
    bar->SetValue(0.9f);
    P().SetHp(P().hp());
    EXPECT_FLOAT_EQ(bar->value(), 0.9f) << "setting the current value refreshes nothing";
}

TEST_F(PlayerBodyTest, ALossRequestsHurtAndHealingNeverDoes) {
    Spawn();
    P().SetHp(P().hpMax - 10.0f);
    EXPECT_EQ(M().state, PlayerState::Hurt);
    // Hurt is left first, so that a Hurt seen after the heal could only come from the heal.
    M().ChangeState(PlayerState::Movement);
    P().SetHp(P().hpMax);
    EXPECT_EQ(M().state, PlayerState::Movement);
}

TEST_F(PlayerBodyTest, DeathWhileAttackingSkipsHurtAndEndsTheStageASecondLater) {
    Spawn();
    StageManager::state = StageState::OnStage;
    M().ChangeState(PlayerState::Attack);
    P().SetHp(P().hpMax - 1.0f);
    EXPECT_EQ(M().state, PlayerState::Attack) << "a hit while attacking plays no hurt";
    // Twice the maximum still stores 0, not a negative value. The earlier loss went through SetHp,
    // which opened no invincibility window, so this hit lands.
    P().Hurt(P().hpMax * 2.0f);
    EXPECT_FLOAT_EQ(P().hp(), 0.0f);
    EXPECT_EQ(M().state, PlayerState::Die);

    // At 60 frames a second, 55 frames fall just short of the second and the ten after them pass
    // it.
    Frames(55);
    EXPECT_EQ(StageManager::state, StageState::OnStage);
    Frames(10);
    EXPECT_EQ(StageManager::state, StageState::GameOver);
    // The die workflow holds.
    Frames(120);
    EXPECT_EQ(M().state, PlayerState::Die);
}

TEST_F(PlayerBodyTest, DeathAfterTheExitWasReachedLeavesTheStageFinished) {
    Spawn();
    StageManager::state = StageState::Finish;
    P().SetHp(0.0f);
    // Long enough for the game over of the previous test to have come, so the unchanged Finish
    // shows that a late death does not replace it.
    Frames(70);
    EXPECT_EQ(StageManager::state, StageState::Finish);
}

TEST_F(PlayerBodyTest, HitsWithinTheInvincibilityWindowCountOnce) {
    Spawn();
    const float max = P().hpMax;
    P().invincibleTime = 0.5f;
    std::vector<float> popUps;
    // The hook's lambda captures nothing. A static pointer lets it reach this run's local list.
    static std::vector<float>* shown;
    shown = &popUps;
    PlayerHooks::damagePopUp = [](Vector3, float damage, int layer) {
        EXPECT_EQ(layer, Layers::NameToLayer("Player"));
        shown->push_back(damage);
    };

    P().Hurt(10.0f);
    EXPECT_TRUE(P().invincible);
    Frames(20);
    // Twenty frames are about a third of a second, still inside the half-second window, so this
    // hit takes nothing.
    P().Hurt(10.0f);
    EXPECT_FLOAT_EQ(P().hp(), max - 10.0f);
    Frames(12);  // 32 frames: past the 0.5 s window
    EXPECT_FALSE(P().invincible);
    P().Hurt(7.0f);
    EXPECT_FLOAT_EQ(P().hp(), max - 17.0f);
    // Two entries for three hits: the one that was blocked shows no number either.
    EXPECT_EQ(popUps, (std::vector<float>{10.0f, 7.0f}));

    // Healing goes through during the window.
    P().SetHp(max);
    EXPECT_FLOAT_EQ(P().hp(), max);
}

TEST_F(PlayerBodyTest, ARespawnRestoresFullHitPointsWithAFreshWindow) {
    Spawn();
    P().Hurt(P().hpMax);
    ASSERT_EQ(M().state, PlayerState::Die);
    // Half a second, so the respawn comes before the delayed game over is due.
    Frames(30);
    P().Respawn();
    M().ChangeState(PlayerState::Movement);
    EXPECT_FLOAT_EQ(P().hp(), P().hpMax);
    EXPECT_EQ(M().state, PlayerState::Movement);
    EXPECT_TRUE(P().invincible);
    P().Hurt(30.0f);
    EXPECT_FLOAT_EQ(P().hp(), P().hpMax) << "the respawn's window";
    // Two frames more than the window lasts, so the next hit is clearly outside it.
    Frames(FramesOf(P().invincibleTime) + 2);
    P().Hurt(30.0f);
    EXPECT_FLOAT_EQ(P().hp(), P().hpMax - 30.0f);
}

TEST_F(PlayerBodyTest, ThePlayerAndItsStatesRunOnlyWhileTheGameIsPlaying) {
    Spawn();
    PlayStateManager::instance().SetState(PlayState::Paused);
    EXPECT_FALSE(P().enabled());
    EXPECT_FALSE(M().enabled());
    PlayStateManager::instance().SetState(PlayState::Play);
    EXPECT_TRUE(P().enabled());
    EXPECT_TRUE(M().enabled());
}

TEST_F(PlayerBodyTest, TouchingAnItemOrATimeCapsulePicksItUp) {
    gItems.clear();
    gCapsules.clear();
    PlayerHooks::pickUpItem = [](GameObject* item, Player* player) { gItems.push_back({item, player}); };
    PlayerHooks::pickUpTimeCapsule = [](GameObject* capsule) { gCapsules.push_back(capsule); };
    Spawn();
    auto trigger = [](const char* name, const char* layer, Vector2 at) {
        GameObject* go = CreateGameObject(name);
        go->layer = Layers::NameToLayer(layer);
        go->AddComponent<CircleCollider2D>()->SetTrigger(true);
        go->transform().SetPosition({at.x, at.y, 0.0f});
        return go;
    };
    GameObject* item = trigger("Coal", "Item", {0.2f, 0.0f});
    GameObject* capsule = trigger("Capsule", "TimeCapsule", {-0.2f, 0.0f});
    // A third trigger within the same reach, on a layer that is neither item nor capsule. If it
    // were picked up, the loops below would meet the wrong object.
    trigger("Trap", "Trap", {0.0f, 0.2f});
    Frames(3);
    ASSERT_FALSE(gItems.empty());
    ASSERT_FALSE(gCapsules.empty());
    // The recorders leave the objects in place, so one touch may be reported more than once. The
    // entries are checked one by one and not counted.
    for (const auto& [go, player] : gItems) {
        EXPECT_EQ(go, item);
        EXPECT_EQ(player, &P());
    }
    for (GameObject* go : gCapsules) EXPECT_EQ(go, capsule);
}

TEST_F(PlayerBodyTest, ABlinkPaintsTheRigsAndOutlinesAndPutsThemBack) {
    Spawn();
    PlayerModelManager& model = Model();
    ASSERT_FALSE(model.frontSpriteOutLines.empty());
    SpriteRenderer* front = model.frontSpriteRenderers.front();
    SpriteOutline* outline = model.frontSpriteOutLines.front();

    model.StartBlink({1.0f, 0.0f, 0.0f, 1.0f}, 0.5f, 0.5f, false);
    EXPECT_EQ(outline->outlineSize, 16);
    EXPECT_FLOAT_EQ(front->color.r, 1.5f);  // the colour plus gray
    EXPECT_FLOAT_EQ(front->color.g, 0.5f);
    Frames(5);
    EXPECT_LT(model.tmpColor.a, 1.0f);
    EXPECT_TRUE(front->outline()) << "the outline component writes the renderer's properties";
    // The thickness is the outline size times the component's scale, here 16 times pixelsPerSize.
    EXPECT_FLOAT_EQ(front->outlineThickness(), 16.0f * outline->pixelsPerSize);
    EXPECT_EQ(front->outlineColor().r, 1.0f);

    Frames(40);
    EXPECT_EQ(model.tmpColor, Color::white());
    EXPECT_EQ(front->color, Color::white());
    EXPECT_EQ(outline->outlineSize, 0);
    // The size is back to 0 already, but the renderer gets its thickness from the outline
    // component, so one more frame runs before it is read.
    Frames(1);
    EXPECT_FLOAT_EQ(front->outlineThickness(), 0.0f);
}
