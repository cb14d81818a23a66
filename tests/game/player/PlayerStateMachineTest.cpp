// The player's state machine on the real character template: the timing of digs and attacks by
// their clips, which requests are refused, the probe that keeps digging while the stick is held,
// knock-back, and the bonuses of the tool upgrades.
#include <vector>

#include "game/data/PlayerDataManager.h"
#include "game/flow/GameManager.h"
#include "game/flow/LoginManager.h"
#include "engine/ui/Selectable.h"
#include "game/player/PlayerButtons.h"
#include "game/tiles/MapTile.h"
#include "tests/game/player/PlayerFixture.h"

using namespace engine;

namespace {
// Runs the player's state machine on real character templates and checks when digs and attacks
// land, which state changes are accepted, and how input, knock-back and upgrades act on it. A test
// spawns a character, sets its facing with Face or SetDirection, places blocks or creatures around
// it, asks for a state, and runs a number of frames worked out from the clip's own length. Digs
// are measured by the hit points a block has left, attacks by the calls recorded in gHits.
// ChangeState and SetDirection act at once, so their results are often read with no frame between,
// while hits and the return to Movement need frames to pass.
float HpOf(GameObject* block) { return block->GetComponent<MapTile_Destroyable>()->hp(); }

// One call of the hitCreature hook, kept as it came so that target, push and damage can be checked
// afterwards.
struct Hit {
    GameObject* creature;
    Vector2 push;
    float damage;
};
// Global because RecordHit is a free function with no fixture to write to. SetUp empties it, or
// hits from an earlier test would be counted.
std::vector<Hit> gHits;
void RecordHit(GameObject* creature, Vector2 push, float damage) { gHits.push_back({creature, push, damage}); }

class PlayerStateMachineTest : public PlayerTest {
protected:
    void SetUp() override {
        // The base SetUp has to run before the hook is replaced: it saves the hooks as they stand,
        // and its TearDown puts those back.
        PlayerTest::SetUp();
        gHits.clear();
        PlayerHooks::hitCreature = &RecordHit;
    }
};
}  // namespace

TEST_F(PlayerStateMachineTest, TheFirstFrameEntersMovementAndTheSideClipsTimeEachMachine) {
    Spawn();
    EXPECT_EQ(M().state, PlayerState::Movement);
    EXPECT_EQ(M().currentMachine, M().GetMachine(PlayerState::Movement));
    // The start-up facing (up) is not taken: the state was not Movement yet.
    EXPECT_EQ(M().direction(), Vector2::zero());
    for (PlayerState s : {PlayerState::Idle, PlayerState::Movement, PlayerState::Dig, PlayerState::Attack,
                          PlayerState::Hurt, PlayerState::Die}) {
        // Stops the test on a missing machine, since the next lines read through the pointer. The
        // positive length checked below matters to the other tests, which step through a clip by
        // fractions of this time.
        ASSERT_NE(M().GetMachine(s), nullptr) << ToString(s);
        EXPECT_FLOAT_EQ(M().GetMachine(s)->animationTime, Model().sideAnimator->GetClipLength(ToString(s)))
            << ToString(s);
        EXPECT_GT(M().GetMachine(s)->animationTime, 0.0f) << ToString(s);
    }
}

TEST_F(PlayerStateMachineTest, ADigHitsEveryDiggableBlockInItsBoxOnceAtHalfTheClip) {
    GameObject* player = Spawn();
    Face(Vector2::up());
    GameObject* ahead = Block({0, 1});
    GameObject* beside = Block({1, 1});  // diagonal: outside the 0.25 box
    const float clip = Machine<PlayerStateMachine_Dig>(PlayerState::Dig).animationTime;
    const float strength = Machine<PlayerStateMachine_Dig>(PlayerState::Dig).strength;
    EXPECT_FLOAT_EQ(strength, 1.0f);

    // Asked for directly and not through the stick, so the clip starts at a known frame. The
    // checks fall at 40 % of the clip, just past 60 %, and just past 110 %. With a clip of 0.5 s
    // that is 12 frames, then 8 more, then 18 more, against a clip of 30 frames.
    M().ChangeState(PlayerState::Dig);
    EXPECT_EQ(M().state, PlayerState::Dig);
    Frames(FramesOf(clip * 0.4f));
    EXPECT_FLOAT_EQ(HpOf(ahead), 100.0f) << "no hit before half the clip";
    Frames(FramesOf(clip * 0.2f) + 2);
    EXPECT_FLOAT_EQ(HpOf(ahead), 100.0f - strength);
    EXPECT_FLOAT_EQ(HpOf(beside), 100.0f);
    EXPECT_EQ(M().state, PlayerState::Dig);

    // The rest of the clip, then back to Movement; still one hit.
    Frames(FramesOf(clip * 0.5f) + 3);
    EXPECT_EQ(M().state, PlayerState::Movement);
    // Read again after the clip has ended: a dig that hit on each frame past the half would have
    // taken more than one strength by now.
    EXPECT_FLOAT_EQ(HpOf(ahead), 100.0f - strength);
    EXPECT_EQ(Model().playingClip(), "Movement");
    EXPECT_NEAR(player->transform().position().y, 0.0f, 1e-3f);
}

TEST_F(PlayerStateMachineTest, AnAttackHitsEveryCreatureInItsBoxOnceAfterSeventyPercentOfTheClip) {
    Spawn();
    Face(Vector2::right());
    GameObject* near = Creature({0.7f, 0.0f}, "Near");
    GameObject* alsoNear = Creature({0.7f, 0.3f}, "AlsoNear");
    // As far from the player as Near but on the other side, so a third record in gHits would mean
    // the box does not follow the facing.
    Creature({-0.7f, 0.0f}, "Behind");
    const auto& attack = Machine<PlayerStateMachine_Attack>(PlayerState::Attack);
    const float clip = attack.animationTime;

    M().ChangeState(PlayerState::Attack);
    Frames(FramesOf(clip * 0.6f));
    EXPECT_TRUE(gHits.empty()) << "no hit before 70 % of the clip";
    // Takes the swing to just past 80 % of its clip, beyond the 70 % mark but before its end. The
    // two extra frames absorb the rounding in FramesOf.
    Frames(FramesOf(clip * 0.2f) + 2);
    ASSERT_EQ(gHits.size(), 2u);
    for (const Hit& h : gHits) {
        // Either creature may come first, so the test does not depend on the order in which the
        // overlap reports them.
        EXPECT_TRUE(h.creature == near || h.creature == alsoNear) << h.creature->name;
        EXPECT_EQ(h.push, Vector2(attack.knockBackForce, 0.0f));
        EXPECT_FLOAT_EQ(h.damage, attack.damage);
    }
    Frames(FramesOf(clip * 0.3f) + 3);
    EXPECT_EQ(M().state, PlayerState::Movement);
    EXPECT_EQ(gHits.size(), 2u);
}

TEST_F(PlayerStateMachineTest, TheAttackPushesAlongTheFacingsStrongerAxis) {
    Spawn();
    // Of (0.6, -0.8) the y part is the larger in size, so the push is expected straight down as
    // (0, -1) and not along the slanted facing. The creature is placed on the slant itself, 0.42
    // from the body's position, so that the attack box reaches it.
    M().SetDirection({0.6f, -0.8f});  // not from the stick: the facing takes it as it is
    M().SetDirection(Vector2::zero());
    Creature(M().bodyPosition() + Vector2{0.6f, -0.8f} * 0.42f);
    M().ChangeState(PlayerState::Attack);
    Frames(FramesOf(Machine<PlayerStateMachine_Attack>(PlayerState::Attack).animationTime) + 3);
    ASSERT_EQ(gHits.size(), 1u);
    EXPECT_EQ(gHits[0].push, Vector2(0.0f, -1.0f));
}

TEST_F(PlayerStateMachineTest, RequestsThatAreRefusedOrIgnored) {
    Spawn();
    Face(Vector2::right());

    // Requesting the running state neither restarts nor changes it.
    M().ChangeState(PlayerState::Dig);
    // Lets the timer move away from its start, so that a restart by the second request would show
    // as a different value.
    Frames(5);
    auto& dig = Machine<PlayerStateMachine_Dig>(PlayerState::Dig);
    const float timer = dig.animationTimer;
    M().ChangeState(PlayerState::Dig);
    EXPECT_FLOAT_EQ(dig.animationTimer, timer);

    // A hurt interrupts a dig, but not an attack, a hurt or a death.
    M().ChangeState(PlayerState::Hurt);
    EXPECT_EQ(M().state, PlayerState::Hurt);
    for (PlayerState busy : {PlayerState::Attack, PlayerState::Hurt, PlayerState::Die}) {
        M().ChangeState(busy);
        ASSERT_EQ(M().state, busy);
        M().ChangeState(PlayerState::Hurt);
        EXPECT_EQ(M().state, busy) << "hurt while " << ToString(busy);
        // Back to Movement so that the next round can start from a free state. This also shows
        // that a request for Movement is accepted even out of Die; among these requests it is Hurt
        // that gets refused.
        M().ChangeState(PlayerState::Movement);
    }

    // Direction input outside Movement is ignored.
    M().ChangeState(PlayerState::Attack);
    M().SetDirection(Vector2::up());
    EXPECT_EQ(M().direction(), Vector2::right());
    EXPECT_EQ(M().move, Vector2::zero());
}

TEST_F(PlayerStateMachineTest, WithoutControlTheWorkflowFreezesAndInputIsIgnoredButRequestsStillWork) {
    Spawn();
    Face(Vector2::right());
    M().ChangeState(PlayerState::Attack);
    Frames(3);
    auto& attack = Machine<PlayerStateMachine_Attack>(PlayerState::Attack);
    const float timer = attack.animationTimer;
    // Sixty frames follow, a full second, and the attack's timer must not move. Control stops the
    // machine's own progress and the stick, whereas ChangeState still works, which lets other code
    // move a frozen player to another state.
    M().controllable = false;
    Frames(60);
    EXPECT_FLOAT_EQ(attack.animationTimer, timer);
    EXPECT_EQ(M().state, PlayerState::Attack);
    M().ChangeState(PlayerState::Movement);
    M().SetDirection(Vector2::up());
    EXPECT_EQ(M().state, PlayerState::Movement);
    EXPECT_EQ(M().direction(), Vector2::right());
}

TEST_F(PlayerStateMachineTest, TheControlsAttackOnlyWithHitPointsLeftAndDigAlways) {
    // The controls are made before the player exists, so a click has to find the player when it
    // happens. The click handlers are called directly, which keeps the input and interface modules
    // out of this test.
    GameObject* ui = CreateGameObject("Controls");
    ui->AddComponent<Button>();
    auto* attackButton = ui->AddComponent<Test_AttackButton>();
    auto* digButton = ui->AddComponent<Test_DigButton>();
    Spawn();

    attackButton->OnButtonClick();
    EXPECT_EQ(M().state, PlayerState::Attack);
    digButton->OnButtonClick();
    EXPECT_EQ(M().state, PlayerState::Dig);

    // Reaching zero hit points enters Die at once. The attack button then does nothing, while the
    // dig button does not look at the hit points and takes even a dead player into Dig.
    P().SetHp(0.0f);
    EXPECT_EQ(M().state, PlayerState::Die);
    attackButton->OnButtonClick();
    EXPECT_EQ(M().state, PlayerState::Die);
    digButton->OnButtonClick();
    EXPECT_EQ(M().state, PlayerState::Dig);
}

TEST_F(PlayerStateMachineTest, HoldingTheStickAgainstABlockDigsItAgainAndAgain) {
    GameObject* player = Spawn({0.0f, 0.0f});
    GameObject* block = Block({0.0f, 1.5f});
    const float dig = Machine<PlayerStateMachine_Dig>(PlayerState::Dig).animationTime;

    // The stick held up, as the joystick does every frame: the player walks into the block and
    // then digs whenever it is back in Movement.
    int digsStarted = 0;
    // The state of the previous round, so that a dig lasting many frames is counted once, on the
    // frame where it first shows.
    PlayerState last = M().state;
    for (int frame = 0; frame < 180; ++frame) {
        M().SetDirection(Vector2::up());
        if (M().state == PlayerState::Dig && last != PlayerState::Dig) ++digsStarted;
        last = M().state;
        Frames(1);
    }
    EXPECT_GT(player->transform().position().y, 0.4f) << "walked up to the block";
    // 180 frames are 3 seconds; half a second is allowed for the walk, and each dig costs its clip
    // plus two frames to return and start again. With a clip of 0.5 s that is 2.5 / 0.533, cut to
    // 4, and the check accepts one fewer.
    const int expected = static_cast<int>((3.0f - 0.5f) / (dig + 2.0f / 60.0f));
    const int hits = static_cast<int>(100.0f - HpOf(block) + 0.5f);
    EXPECT_GE(hits, expected - 1);
    // The loop may end inside a dig that has not yet reached half its clip, so one started dig may
    // be without its hit. Counting hits by lost hit points works because the strength here is 1.
    EXPECT_TRUE(hits == digsStarted || hits == digsStarted - 1) << hits << " hits, " << digsStarted << " digs";
    EXPECT_EQ(Model().currentAnimator, Model().backAnimator);
}

TEST_F(PlayerStateMachineTest, TheProbeLooksOnlyAtDiggableBlocksOnItsLayers) {
    Spawn();
    Wall({0.0f, 0.92f});  // touching the leading edge, but not diggable
    M().SetDirection(Vector2::up());
    EXPECT_EQ(M().state, PlayerState::Movement);
    EXPECT_EQ(M().move, Vector2::up());

    // A diggable block right at the leading edge when turning to it: the turn's thin probe finds it.
    Block({0.92f, 0.0f});
    // No frame runs between placing the block and turning, so the probe is made inside
    // SetDirection itself. Finding the block starts the dig and clears the move in the same call.
    M().SetDirection(Vector2::right());
    EXPECT_EQ(M().state, PlayerState::Dig);
    EXPECT_EQ(M().move, Vector2::zero());
    EXPECT_EQ(Model().currentAnimator, Model().sideAnimator);
}

TEST_F(PlayerStateMachineTest, ADiagonalInputTurnsTheFacingWithoutALookAndReleasingStops) {
    GameObject* player = Spawn();
    Face(Vector2::left());
    ASSERT_EQ(Model().currentAnimator, Model().sideAnimator);
    EXPECT_FLOAT_EQ(Model().sideModel->transform().localEulerAngles().y, 180.0f);

    // The facing is stored at length 1, about (0.71, 0.71), while the move keeps the raw (1, 1). A
    // diagonal picks no new model, so the side model keeps the 180 degree turn it had from facing
    // left, even though the player now walks to the right.
    M().SetDirection({1.0f, 1.0f});
    EXPECT_EQ(M().direction(), Vector2(1.0f, 1.0f).normalized());
    EXPECT_EQ(M().move, Vector2(1.0f, 1.0f));
    EXPECT_EQ(Model().currentAnimator, Model().sideAnimator);
    EXPECT_FLOAT_EQ(Model().sideModel->transform().localEulerAngles().y, 180.0f);
    Frames(10);
    EXPECT_GT(player->transform().position().x, 0.3f);

    // Releasing the stick stops a walking player on the next physics step.
    M().SetDirection(Vector2::zero());
    // Taken after the release but before any frame, so the tiny tolerance below leaves no room for
    // even one more step of walking.
    const Vector3 at = player->transform().position();
    Frames(5);
    EXPECT_NEAR(Vector3::Distance(player->transform().position(), at), 0.0f, 1e-4f);
}

TEST_F(PlayerStateMachineTest, AKnockBackInMovementTurnsThePlayerTowardsThePush) {
    Spawn();
    Face(Vector2::up());
    ASSERT_EQ(Model().currentAnimator, Model().backAnimator);

    // The facing becomes the opposite of the push, and the move is set with it, so the player
    // walks against the push without any stick input.
    M().KnockBack({5.0f, 0.0f});  // pushed to the right: it came from the left
    EXPECT_EQ(M().direction(), Vector2::left());
    EXPECT_EQ(M().move, Vector2::left());
    EXPECT_EQ(Model().currentAnimator, Model().sideAnimator);
    EXPECT_FLOAT_EQ(Model().sideModel->transform().localEulerAngles().y, 180.0f);
    Frames(1);
    EXPECT_EQ(M().rb->velocity(), Vector2::left() * M().moveSpeed) << "the step writes the walk over the impulse";

    // Outside Movement the push does not turn the player.
    M().ChangeState(PlayerState::Attack);
    M().KnockBack({0.0f, -3.0f});
    EXPECT_EQ(M().direction(), Vector2::left());
    EXPECT_EQ(M().move, Vector2::zero());
}

TEST_F(PlayerStateMachineTest, DigStrengthAndAttackDamageCountTheSelectedCharactersUpgrades) {
    LoginManager::nickName = "tester";
    std::shared_ptr<PlayerData> record = PlayerDataManager::LoadDefaultData();
    ASSERT_NE(record, nullptr);
    std::shared_ptr<CharacterData> laila = record->GetCharacterData(CharacterType::Laila);
    ASSERT_NE(laila, nullptr);
    laila->toolsLevel.diggingForceLevel = 4;
    laila->toolsLevel.AttackLevel = 3;
    // The record and the selected character are in place before Spawn, so the machines can count
    // the upgrades when the character is made. Four digging levels at 1.5 each on a base of 1 give
    // 7; three attack levels add 33 to the damage.
    PlayerDataManager::SetData(record);
    GameManager::SelectCharacter(CharacterType::Laila);

    // The base damage is read from the template itself, so retuning the character does not break
    // the test; only the bonus per level is fixed here.
    const Json& authored = Templates::Document("Laila");
    float baseDamage = 0.0f;
    for (const Json& c : authored["components"])
        if (c["type"] == "PlayerStateMachine_Attack") baseDamage = c["damage"].get<float>();
    Spawn({}, "Laila");
    EXPECT_FLOAT_EQ(Machine<PlayerStateMachine_Dig>(PlayerState::Dig).strength, 1.0f + 4 * 1.5f);
    EXPECT_FLOAT_EQ(Machine<PlayerStateMachine_Attack>(PlayerState::Attack).damage, baseDamage + 3 * 11.0f);
}

TEST_F(PlayerStateMachineTest, EveryCharacterTemplateHasItsOwnBodyAndAMachinePerState) {
    float lastHp = -1.0f, lastSpeed = -1.0f;
    bool allSame = true;
    for (const char* name : {"Mice", "Laila", "DrillGgabijo", "Ailey"}) {
        SCOPED_TRACE(name);
        GameObject* go = Spawn({}, name);
        ASSERT_NE(go->GetComponent<CapsuleCollider2D>(), nullptr);
        EXPECT_EQ(go->layer, Layers::NameToLayer("Player"));
        for (Animator* a : {Model().frontAnimator, Model().backAnimator, Model().sideAnimator}) {
            ASSERT_NE(a, nullptr);
            for (const char* clip : {"Idle", "Movement", "Dig", "Attack", "Hurt", "Die"})
                EXPECT_TRUE(a->HasState(clip)) << clip;
        }
        EXPECT_EQ(M().machines.size(), 6u);
        // Compares each template with the one before it, with -1 meaning there is none yet. One
        // difference in hit points or speed is enough; the test fails only if all four share both
        // values.
        if (lastHp >= 0.0f && (P().hpMax != lastHp || M().moveSpeed != lastSpeed)) allSame = false;
        lastHp = P().hpMax;
        lastSpeed = M().moveSpeed;
        // The frame after Destroy lets the old character go before the next Spawn, because M(),
        // P() and Model() all reach the player through a single static instance.
        Destroy(go);
        Frames(1);
    }
    EXPECT_FALSE(allSame);
}
