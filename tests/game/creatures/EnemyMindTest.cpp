// The creature's decisions on their own: the behaviour machine (wandering, waking, chasing) and
// the action machine (idle, move, attack, hurt, die), with the random draws and the acts it asks
// for recorded instead of touching any scene object.
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "game/creatures/EnemyMind.h"

using engine::Vector2;
using AI = EnemyMind::MoveAIState;
using ES = EnemyMind::EnemyState;

namespace {
constexpr float kFrame = 1.0f / 60.0f;

// A mind whose draws are scripted and whose acts are written down.
class TestMind : public EnemyMind {
public:
    std::deque<float> floats;
    std::deque<int> ints;
    std::vector<std::pair<float, float>> floatRanges;
    std::vector<std::pair<int, int>> intRanges;
    std::vector<std::string> acts;
    float lookY = -1.0f;

    void Frame(const Vector2* target = nullptr, Vector2 self = {}) {
        ChaseWhenHurt();
        DecideBehaviour(kFrame, target, self);
        FollowMovement();
        StepAction(kFrame, 1.0f);
    }

protected:
    float RandomRange(float min, float max) override {
        floatRanges.push_back({min, max});
        const float v = floats.empty() ? min : floats.front();
        if (!floats.empty()) floats.pop_front();
        return v;
    }
    int RandomRange(int min, int max) override {
        intRanges.push_back({min, max});
        const int v = ints.empty() ? min : ints.front();
        if (!ints.empty()) ints.pop_front();
        return v;
    }
    void PlayAnimation(const std::string& name) override { acts.push_back("play " + name); }
    void StopBody() override { acts.push_back("stop"); }
    void Remove() override { acts.push_back("remove"); }
    void TurnLook(float y) override { lookY = y; }
};
}  // namespace

TEST(EnemyMindTest, ARandomBehaviourIsDrawnFromTheThinkingRangeAndTheFiveWanderingStates) {
    struct Case {
        int drawn;
        AI state;
        Vector2 move;
    } cases[] = {{2, AI::TakeARest, {0, 0}}, {3, AI::MoveUp, {0, 1}}, {4, AI::MoveDown, {0, -1}}, {5, AI::MoveRight, {1, 0}}, {6, AI::MoveLeft, {-1, 0}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(ToString(c.state));
        TestMind m;
        m.thinkingTimeMin = 0.5f;
        m.thinkingTimeMax = 2.0f;
        m.moveAIState = AI::DecideRandomBehavior;
        m.move = {1, 1};
        m.floats = {0.09f};
        m.ints = {c.drawn};
        m.DecideBehaviour(kFrame, nullptr, {});
        EXPECT_EQ(m.move, Vector2::zero());
        ASSERT_EQ(m.floatRanges.size(), 1u);
        EXPECT_EQ(m.floatRanges[0], std::make_pair(0.5f, 2.0f));
        ASSERT_EQ(m.intRanges.size(), 1u);
        EXPECT_EQ(m.intRanges[0], std::make_pair(2, 7));  // 2..6, one chance in five each
        EXPECT_EQ(m.moveAIState, c.state);
        EXPECT_FLOAT_EQ(m.moveAIStateTime, 0.09f);

        // The run sets its movement each frame until its time is up ...
        for (int i = 0; i < 6; ++i) {
            m.DecideBehaviour(kFrame, nullptr, {});
            EXPECT_EQ(m.move, c.move);
            EXPECT_EQ(m.moveAIState, c.state);
        }
        // ... then keeps that movement for one more frame while it turns to deciding ...
        m.DecideBehaviour(kFrame, nullptr, {});
        EXPECT_EQ(m.moveAIState, AI::DecideRandomBehavior);
        EXPECT_EQ(m.move, c.move);
        // ... and decides anew with the movement stopped.
        m.DecideBehaviour(kFrame, nullptr, {});
        EXPECT_EQ(m.move, Vector2::zero());
    }
}

TEST(EnemyMindTest, ASleepingCreatureWakesOnlyWhenItSeesThePlayerOrIsHurt) {
    TestMind m;  // normalOn false: the behaviour stays Idle
    for (int i = 0; i < 30; ++i) m.Frame();
    EXPECT_EQ(m.moveAIState, AI::Idle);
    EXPECT_EQ(m.move, Vector2::zero());

    // Seen: a wandering creature starts the chase with its refresh clock at zero.
    TestMind seen;
    seen.moveAIState = AI::MoveLeft;
    seen.moveAIStateTimeElapsed = 5.0f;
    seen.Sighted();
    EXPECT_EQ(seen.moveAIState, AI::FollowTarget);
    EXPECT_FLOAT_EQ(seen.moveAIStateTimeElapsed, 0.0f);
    // Seen again while chasing: the clock runs on.
    seen.moveAIStateTimeElapsed = 0.7f;
    seen.Sighted();
    EXPECT_FLOAT_EQ(seen.moveAIStateTimeElapsed, 0.7f);

    // Hurt: any idling or wandering state turns to the chase.
    for (AI before : {AI::Idle, AI::DecideRandomBehavior, AI::TakeARest, AI::MoveDown}) {
        TestMind hurt;
        hurt.moveAIState = before;
        hurt.ChangeEnemyState(ES::Hurt);
        hurt.ChaseWhenHurt();
        EXPECT_EQ(hurt.moveAIState, AI::FollowTarget) << ToString(before);
    }
}

TEST(EnemyMindTest, TheChaseHeadsForWhereThePlayerWasAtTheLastRefresh) {
    TestMind m;
    m.followingDelay = 1.0f;
    m.moveAIState = AI::FollowTarget;
    m.moveAIStateTimeElapsed = 2.0f;  // due at once
    Vector2 player{3, 1};
    m.DecideBehaviour(kFrame, &player, {1, 1});
    EXPECT_EQ(m.followVec, Vector2(2, 0));
    EXPECT_EQ(m.move, Vector2(2, 0));  // not normalised here

    // The player moves on; for a second the creature keeps the old heading.
    player = {1, 5};
    int frames = 0;
    while (m.followVec == Vector2(2, 0) && frames < 200) {
        m.DecideBehaviour(kFrame, &player, {1, 1});
        ++frames;
    }
    EXPECT_NEAR(frames * kFrame, 1.0f, 2.5f * kFrame);
    EXPECT_EQ(m.followVec, Vector2(0, 4));

    // The player left the circle: back to deciding at random.
    m.DecideBehaviour(kFrame, nullptr, {1, 1});
    EXPECT_EQ(m.moveAIState, AI::DecideRandomBehavior);
}

TEST(EnemyMindTest, MovementIsCutToItsLongerAxisAndTurnsTheLook) {
    struct Case {
        Vector2 want;
        bool limit;
        Vector2 move;
        float look;
    } cases[] = {
        {{3, 1}, true, {1, 0}, 180.0f},
        {{-1, -4}, true, {0, -1}, -1.0f},
        {{-2, 2}, true, {0, 1}, -1.0f},
        {{-5, 1}, true, {-1, 0}, 0.0f},
        {{3, 1}, false, {3, 1}, 180.0f},
    };
    for (const Case& c : cases) {
        TestMind m;
        m.ChangeEnemyState(ES::Move);  // already walking: no state change resets the movement
        m.limitMovement = c.limit;
        m.moveAIState = AI::FollowTarget;
        m.move = c.want;
        m.FollowMovement();
        EXPECT_EQ(m.move, c.move) << c.want.x << "," << c.want.y;
        EXPECT_EQ(m.lookY, c.look) << c.want.x << "," << c.want.y;  // -1: untouched (x is 0)
        EXPECT_EQ(m.oldState, ES::Move);
        EXPECT_NEAR(m.direction().magnitude(), 1.0f, 1e-5f);
    }
    // Starting to walk is a change of action, which resets the movement for that frame.
    TestMind starting;
    starting.moveAIState = AI::FollowTarget;
    starting.move = {0, 2};
    starting.FollowMovement();
    EXPECT_EQ(starting.oldState, ES::Move);
    EXPECT_EQ(starting.move, Vector2::zero());
    EXPECT_EQ(starting.direction(), Vector2(0, 1));
    // A creature that may not move, or whose behaviour is Idle, is left alone.
    TestMind still;
    still.moveEnabled = false;
    still.moveAIState = AI::FollowTarget;
    still.move = {3, 1};
    still.FollowMovement();
    EXPECT_EQ(still.move, Vector2(3, 1));
    EXPECT_EQ(still.oldState, ES::Idle);
}

TEST(EnemyMindTest, TheActionFollowsTheMovementAndPlaysItsAnimationOnce) {
    TestMind m;
    m.moveAIState = AI::MoveRight;
    m.moveAIStateTime = 1.0f;
    m.Frame();
    EXPECT_EQ(m.newState, ES::Move);
    EXPECT_EQ(m.moveState, EnemyMind::MoveState::Casting);
    m.Frame();
    m.Frame();
    EXPECT_EQ(m.moveState, EnemyMind::MoveState::OnAction);
    EXPECT_EQ(m.acts, (std::vector<std::string>{"stop", "play Move"}));

    m.moveAIState = AI::TakeARest;
    m.Frame();
    EXPECT_EQ(m.newState, ES::Idle);
    EXPECT_EQ(m.acts.back(), "play Idle");
    // Asking for the state it is in changes nothing.
    m.acts.clear();
    m.ChangeEnemyState(ES::Idle);
    m.StepAction(kFrame, 1.0f);
    EXPECT_TRUE(m.acts.empty());
}

TEST(EnemyMindTest, AttacksHurtsAndDeath) {
    // Attacks disabled: the request ends in Idle.
    TestMind refused;
    refused.ChangeEnemyState(ES::Move);
    refused.ChangeEnemyState(ES::Attack);
    EXPECT_EQ(refused.newState, ES::Idle);
    EXPECT_EQ(refused.oldState, ES::Idle);
    EXPECT_EQ(refused.idleState, EnemyMind::IdleState::Prepare);
    EXPECT_EQ(refused.attackState, EnemyMind::AttackState::Idle);

    // Enabled: with the action lengths at 0 it passes its stages in a few frames and idles.
    TestMind attacker;
    attacker.attackEnabled = true;
    attacker.ChangeEnemyState(ES::Attack);
    EXPECT_EQ(attacker.attackState, EnemyMind::AttackState::PrepareToAttack);
    int frames = 0;
    while (attacker.newState == ES::Attack && frames < 10) {
        attacker.StepAction(kFrame, 1.0f);
        ++frames;
    }
    EXPECT_EQ(attacker.newState, ES::Idle);
    EXPECT_LE(frames, 5);
    // While attacking a hit does not interrupt it.
    attacker.ChangeEnemyState(ES::Attack);
    attacker.TryHurt();
    EXPECT_EQ(attacker.oldState, ES::Attack);
    EXPECT_FALSE(attacker.IsHurtPossible());

    // A hurt lasts hurtTimeOffset (plus a frame); a second hit restarts its timing.
    TestMind hurt;
    hurt.hurtTimeOffset = 0.5f;
    hurt.TryHurt();
    EXPECT_EQ(hurt.oldState, ES::Hurt);
    int hurtFrames = 0;
    while (hurt.newState == ES::Hurt && hurtFrames < 200) {
        hurt.StepAction(kFrame, 1.0f);
        if (++hurtFrames == 20) hurt.TryHurt();  // hit again a third of a second in
    }
    EXPECT_NEAR(hurtFrames * kFrame, 20 * kFrame + 0.5f, 3 * kFrame);
    EXPECT_EQ(hurt.newState, ES::Idle);

    // Death: the die animation, a stopped body, then the creature asks to be removed.
    TestMind dying;
    dying.move = {1, 0};
    dying.TryDie();
    for (int i = 0; i < 4; ++i) dying.StepAction(kFrame, 1.0f);
    EXPECT_EQ(dying.move, Vector2::zero());
    EXPECT_EQ(dying.dieState, EnemyMind::DieState::Dead);
    EXPECT_EQ(dying.acts, (std::vector<std::string>{"play Die", "stop", "remove"}));
}

TEST(EnemyMindTest, AttackingTargetReturnsToTheChaseOnceIdle) {
    TestMind m;
    m.moveAIState = AI::AttackingTarget;
    m.DecideBehaviour(kFrame, nullptr, {});
    EXPECT_EQ(m.moveAIState, AI::FollowTarget);
    EXPECT_EQ(m.oldState, ES::Idle);
}
