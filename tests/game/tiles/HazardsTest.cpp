/*
 * Drives the trap, chaser, laser, arrow and destroyer frame by frame, with 60 frames to a second,
 * and checks health, position and lifetime against worked-out times. The fixture writes the shared
 * templates, and tests add their own before instantiating from them. A moving hazard stands still
 * until StartMove, and its delay is counted from there. The map height and exit tile are statics
 * of MapGrid, so a test sets them before the hazard that reads them. Objects expected to destroy
 * themselves are watched through WeakRef.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "engine/render/SpriteRenderer.h"
#include "game/world/MapGrid.h"
#include "game/player/Player.h"
#include "game/tiles/Hazards.h"
#include "tests/game/map/MapFixture.h"

using namespace engine;

namespace {
class HazardsTest : public MapFixture {
protected:
    void SetUp() override {
        MapFixture::SetUp();
        // The three pieces stand 10 apart, which is the width the chaser is expected to report,
        // and the 30 wide trigger covers them together.
        WriteAsset("templates/Chaser.json", R"({"layer": "Tracer", "components": [
            {"type": "Rigidbody2D", "bodyType": "Kinematic"}, {"type": "BoxCollider2D", "size": [30, 10], "isTrigger": true},
            {"type": "Tracer"}],
          "children": [{"name": "P1", "position": [10, 5]}, {"name": "P2", "position": [0, 5]}, {"name": "P3", "position": [-10, 5]}]})");
        // The box is 1 wide and offset by 0.5, so it runs from 0 to 1 on the local x axis. Scaling
        // x therefore lengthens the beam forward from its pivot instead of to both sides.
        WriteAsset("templates/Beam.json", R"({"layer": "Tracer", "components": [
            {"type": "Rigidbody2D", "bodyType": "Kinematic"},
            {"type": "BoxCollider2D", "size": [1, 1], "offset": [0.5, 0], "isTrigger": true}, {"type": "Lasor", "speed": 10}]})");
        WriteAsset("templates/Gun.json", R"({"layer": "Tracer", "components": [
            {"type": "Tracer_Lasor", "lasorPrefab": "Beam"}]})");
    }
    // Gravity is off so the hero stays where a test puts it. Health starts at a known maximum, so
    // damage can be read as the difference from it.
    Player* Hero(Vector2 at, float hpMax = 1000) {
        GameObject* go = CreateGameObject("Hero");
        go->layer = Layers::NameToLayer("Player");
        go->transform().SetPosition(at);
        auto* body = go->AddComponent<Rigidbody2D>();
        body->SetGravityScale(0);
        go->AddComponent<CircleCollider2D>()->SetRadius(0.3f);
        Player* p = go->AddComponent<Player>();
        p->hpMax = hpMax;
        p->SetHp(hpMax);
        return p;
    }
    std::vector<Lasor*> Beams() { return FindObjectsOfType<Lasor>(); }
};
}  // namespace

TEST_F(HazardsTest, ATrapStrikesOnceEvenThroughInvincibility) {
    Play();
    Player* hero = Hero({0, 0});
    // The trap destroys itself on the hit, so a plain pointer would dangle by the time it is
    // checked.
    WeakRef<GameObject> trap(Instantiate("Spike", Vector3{0, 0, 0}));
    Frames(2);
    EXPECT_FLOAT_EQ(hero->hp(), 993.0f);
    EXPECT_FALSE(trap);
    // Five more frames would show a second hit if the trap could still strike.
    Frames(5);
    EXPECT_FLOAT_EQ(hero->hp(), 993.0f);

    // Invincibility keeps the health at 993, but the trap is used up all the same.
    hero->invincible = true;
    GameObject* second = Instantiate("Spike", Vector3{0, 0, 0});
    WeakRef<GameObject> ref(second);
    Frames(2);
    EXPECT_FLOAT_EQ(hero->hp(), 993.0f);
    EXPECT_FALSE(ref);
}

TEST_F(HazardsTest, TheChaserWaitsThenSpeedsUpEveryFiveSeconds) {
    Play();
    auto* t = Instantiate("Chaser", Vector3{0, -20, 0})->GetComponent<Tracer>();
    EXPECT_FLOAT_EQ(t->width, 10.0f);
    t->StartMove();
    Frames(239);  // just under 4 s
    EXPECT_FLOAT_EQ(t->transform().position().y, -20.0f);
    // One frame completes the fourth second, 300 make the five seconds of rising, and two are
    // slack. The climb is 0.1 * 5 = 0.5 units, and the speed has then grown by a fifth, from 0.1
    // to 0.12.
    Frames(1 + 300 + 2);  // 5 s of rising
    EXPECT_NEAR(t->speed, 0.12f, 1e-5f);
    EXPECT_NEAR(t->transform().position().y, -20.0f + 0.1f * 5.0f, 0.02f);
    // The second step multiplies again, 0.12 * 1.2 = 0.144, rather than adding another 0.02.
    Frames(300);
    EXPECT_NEAR(t->speed, 0.144f, 1e-5f);

    // Paused, it stands still.
    PlayStateManager::instance().SetState(PlayState::Paused);
    // Read after the pause is set, so the two seconds that follow must add nothing to it.
    const float y = t->transform().position().y;
    Frames(120);
    EXPECT_FLOAT_EQ(t->transform().position().y, y);
    EXPECT_FALSE(t->enabled());
}

TEST_F(HazardsTest, TheChaserStripScrollsWithoutASeam) {
    Play();
    auto* t = Instantiate("Chaser", Vector3{0, 0, 0})->GetComponent<Tracer>();
    for (int i = 0; i < 60 * 25; ++i) {
        Frames(1);
        float xs[3] = {t->renderer1->position().x, t->renderer2->position().x, t->renderer3->position().x};
        // Pieces change order when one wraps round, so they are sorted before the gaps are
        // measured. With gaps of 10, the leftmost may lie anywhere from -10 to 0.
        std::sort(xs, xs + 3);
        // Always three pieces a width apart, between the places of the first and the last.
        ASSERT_NEAR(xs[1] - xs[0], 10.0f, 0.05f);
        ASSERT_NEAR(xs[2] - xs[1], 10.0f, 0.05f);
        ASSERT_GE(xs[0], -10.0f - 1e-3f);
        ASSERT_LE(xs[2], 20.0f + 0.05f);
    }
}

TEST_F(HazardsTest, TheChaserHurtsOnContact) {
    Play();
    Player* hero = Hero({0, 0});
    Instantiate("Chaser", Vector3{0, 0, 0});
    Frames(3);
    EXPECT_LT(hero->hp(), 1000.0f);
    // The number of hits in three frames is left open; the loss only has to be a multiple of 10.
    // The check before it rules out no hit at all, which would also leave no remainder.
    EXPECT_EQ(std::fmod(1000.0f - hero->hp(), 10.0f), 0.0f);
}

TEST_F(HazardsTest, TheLaserChaserFiresEveryFiveSecondsAfterItsDelay) {
    Play();
    MapGrid::mapHeight = 20;
    auto* gun = Instantiate("Gun", Vector3{-10, -10, 0})->GetComponent<Tracer_Lasor>();
    gun->StartMove();
    EXPECT_FLOAT_EQ(gun->mapHeight, 20.0f);
    // This second without a player must not count towards the delay, since the frames below are
    // numbered from the hero's arrival.
    Frames(60);
    EXPECT_TRUE(Beams().empty());  // no player: it waits
    Player* hero = Hero({0, 0});
    hero->invincible = true;
    // Watch for new beams frame by frame: when each first appears.
    std::vector<int> firstSeen;
    std::set<uint64_t> seen;
    Lasor* first = nullptr;
    float firstScale = 0.0f;
    for (int frame = 1; frame <= 60 * 15; ++frame) {
        Frames(1);
        for (Lasor* beam : Beams()) {
            // A beam lives for many frames, so its id is recorded and later sightings are skipped.
            // Ids are used because the address of a destroyed beam could be reused.
            if (!seen.insert(beam->instanceId()).second) continue;
            firstSeen.push_back(frame);
            if (!first) {
                first = beam;
                firstScale = beam->transform().localScale().x;
                // The template says 10, so the gun has already raised the speed for its first
                // shot.
                EXPECT_NEAR(beam->speed, 12.0f, 1e-4f);
                // Above the player, turned towards it: a thin short beam.
                const Vector3 at = beam->transform().position();
                EXPECT_GT(at.y, 0.0f);
                // The height is the map height over the distance in x: 400 is 20 squared, so a
                // beam at x = 4 would stand at y = 5.
                EXPECT_NEAR(at.y, std::sqrt(400.0f / (at.x * at.x)), 1e-3f);
                const float angle = std::atan2(-at.y, -at.x) * Mathf::Rad2Deg;
                // The two angles may differ by a full turn, such as 270 and -90; the remainder
                // folds that difference to 0.
                EXPECT_NEAR(std::remainder(beam->transform().eulerAngles().z - angle, 360.0f), 0.0f, 0.01f);
                EXPECT_NEAR(beam->transform().localScale().y, 0.05f, 1e-6f);
            }
        }
        // It grows 12 units a second.
        if (!firstSeen.empty() && frame == firstSeen[0] + 60) {
            // The slack of 0.25 is a little over one frame's growth, 12 / 60 = 0.2.
            EXPECT_NEAR(first->transform().localScale().x - firstScale, 12.0f, 0.25f);
        }
    }
    // 9 s after the player appeared (4 s of delay, then one every 5 s).
    ASSERT_EQ(firstSeen.size(), 2u);
    EXPECT_NEAR(firstSeen[0], 9 * 60, 3);
    EXPECT_NEAR(firstSeen[1], 14 * 60, 3);
}

// The authored beat and damage, the sight before each shot, and the aim line the whole way.
TEST_F(HazardsTest, TheSightWarnsOfEveryShotAndTheAimShowsWhereTheBeamWillLie) {
    WriteAsset("templates/AimedBeam.json", R"({"layer": "Tracer", "components": [
        {"type": "Rigidbody2D", "bodyType": "Kinematic"},
        {"type": "BoxCollider2D", "size": [1, 1], "offset": [0.5, 0], "isTrigger": true}, {"type": "Lasor", "speed": 10, "damage": 7}],
      "children": [{"name": "Aim", "scale": [1, 10], "components": [{"type": "SpriteRenderer"}]}]})");
    WriteAsset("templates/Sight.json", R"({"components": [{"type": "LaserSight", "openScale": 3}],
      "children": [{"name": "Ring", "components": [{"type": "SpriteRenderer"}]}]})");
    // The first shot comes after shotDelay plus one shotEvery, 1 + 3 = 4 s, and the next at 7 s. A
    // third at 10 s falls outside the 8 s watched.
    WriteAsset("templates/WarnedGun.json", R"({"layer": "Tracer", "components": [{"type": "Tracer_Lasor", "lasorPrefab": "AimedBeam",
        "shotDelay": 1, "shotEvery": 3, "warnBefore": 1.5, "sightPrefab": "Sight", "shotAccel": 1}]})");
    Play();
    MapGrid::mapHeight = 20;
    Player* hero = Hero({2, 3});
    auto* gun = Instantiate("WarnedGun", Vector3{-10, -10, 0})->GetComponent<Tracer_Lasor>();
    gun->StartMove();
    LaserSight* sight = FindObjectOfType<LaserSight>();
    ASSERT_NE(sight, nullptr);
    auto* ring = sight->gameObject()->GetComponentInChildren<SpriteRenderer>(true);
    std::vector<int> shots;
    std::set<uint64_t> seen;
    // Negative means no countdown is running, so the first warned frame has nothing to be compared
    // with.
    float lastLeft = -1.0f;
    for (int frame = 1; frame <= 60 * 8; ++frame) {
        Frames(1);
        const float t = static_cast<float>(frame) / 60.0f;
        // Shots at 4 s and 7 s: the sight shows from 2.5 s to 4 s and from 5.5 s to 7 s.
        const float due = t < 4.1f ? 4.0f : 7.0f;  // a frame or two either side of a shot is neither
        // Frames within 0.05 s of a change belong to neither state and go unchecked. At 3 s, one
        // second is left and the sight must show; at 2 s, two are left and it must not.
        const bool warned = due - t <= 1.5f - 0.05f && due - t > 0.05f;
        const bool quiet = due - t > 1.5f + 0.05f;
        if (warned) {
            EXPECT_TRUE(ring->enabled()) << t;
            EXPECT_NEAR(sight->secondsLeft(), due - t, 0.05f) << t;
            const Vector3 at = sight->transform().position();
            EXPECT_NEAR(at.x, 2.0f, 1e-3f);
            EXPECT_NEAR(at.y, 3.0f, 1e-3f);
            // Closing in: from 3 times the ring's size to its own as the shot comes.
            EXPECT_NEAR(sight->transform().localScale().x, 1.0f + 2.0f * (due - t) / 1.5f, 0.05f) << t;
            if (lastLeft >= 0.0f) {
                EXPECT_LE(sight->secondsLeft(), lastLeft + 1e-4f);
            }
        }
        if (quiet) {
            EXPECT_FALSE(ring->enabled()) << t;
            EXPECT_LT(sight->secondsLeft(), 0.0f) << t;
        }
        // Stored in quiet frames too, where it is negative, so the second countdown is not
        // compared with the end of the first.
        lastLeft = sight->secondsLeft();
        for (Lasor* beam : Beams()) {
            if (!seen.insert(beam->instanceId()).second) continue;
            shots.push_back(frame);
        }
        // The aim stays the whole way the beam goes, however far it has grown.
        for (Lasor* beam : Beams()) {
            Transform* aim = beam->transform().Find("Aim");
            ASSERT_NE(aim, nullptr);
            // The aim is a child of the beam and inherits its stretch, so its own x scale must
            // shrink as the beam grows. The product stays at twice the map height: a beam 8 long
            // needs an aim scale of 5.
            EXPECT_NEAR(aim->localScale().x * beam->transform().localScale().x, 40.0f, 1e-2f);
            EXPECT_FLOAT_EQ(aim->localScale().y, 10.0f);
        }
    }
    ASSERT_EQ(shots.size(), 2u);
    EXPECT_NEAR(shots[0], 4 * 60, 3);
    EXPECT_NEAR(shots[1], 7 * 60, 3);
    // Each touch takes the beam's own damage.
    EXPECT_EQ(std::fmod(1000.0f - hero->hp(), 7.0f), 0.0f);
}

TEST_F(HazardsTest, ALaserGoesOnceTwiceTheMapHeightLong) {
    MapGrid::mapHeight = 6;
    Hero({0, 0});
    Lasor* beam = Instantiate("Beam", Vector3{3, 4, 0})->GetComponent<Lasor>();
    WeakRef<GameObject> ref(beam->gameObject());
    Frames(60);  // 1 + 10 s of growth: 11, not yet over 12
    EXPECT_TRUE(ref);
    // 70 frames of growth make 1 + 11.7 = 12.7, past the limit of 2 * 6 = 12.
    Frames(10);
    EXPECT_FALSE(ref);
}

TEST_F(HazardsTest, TheArrowKeepsTheDirectionItHadWhenSwitchedOn) {
    WriteAsset("templates/Sign.json", R"({"components": [{"type": "ArrowSign"}]})");
    GameObject* exit = CreateGameObject("Exit");
    exit->transform().SetPosition({3, 3});
    // The exit must be known before the sign is made, because the sign takes its angle while being
    // instantiated: the check below runs before a frame has passed.
    MapGrid::exitTile = &exit->transform();
    GameObject* sign = Instantiate("Sign", Vector3{0, 0, 0});
    EXPECT_NEAR(sign->transform().eulerAngles().z, 45.0f, 1e-3f);
    // From here the direction would be 135 degrees, so an arrow that kept following would show it.
    exit->transform().SetPosition({-3, 3});
    Frames(3);
    EXPECT_NEAR(sign->transform().eulerAngles().z, 45.0f, 1e-3f);
}

TEST_F(HazardsTest, TheDestroyerSwitchesOffWhatRunsIntoIt) {
    WriteAsset("templates/Kill.json", R"({"components": [{"type": "BoxCollider2D", "size": [10, 1]}, {"type": "Destroyer"}]})");
    Instantiate("Kill", Vector3{0, 0, 0});
    GameObject* ball = CreateGameObject("Ball");
    // The ball's underside starts at 0.7 and the box's top is at 0.5, so gravity has to carry it
    // into the box.
    ball->transform().SetPosition({0, 1});
    ball->AddComponent<Rigidbody2D>();
    ball->AddComponent<CircleCollider2D>()->SetRadius(0.3f);
    Frames(60);
    // The ball is switched off, not destroyed, so the plain pointer can still be read.
    EXPECT_FALSE(ball->activeSelf());
}
