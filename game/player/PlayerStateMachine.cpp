/*
 * Runs the player as a set of state machines, of which the manager advances one per frame. The
 * current machine's Workflow returns the state it wants: its own to stay, another to leave, and
 * ChangeState carries that out. Movement input enters through SetDirection, which turns the
 * character, probes just ahead, and either starts a dig or sets move, which FixedUpdate turns into
 * velocity. The timed machines step from Prepare through Casting and OnAction to Finish, placing
 * their effects by a timer that starts at the clip's length. Execute must come before Workflow,
 * since it arms both the step and the timer.
 */
#include "game/player/PlayerStateMachine.h"

#include <cmath>

#include "game/audio/AudioManager.h"
#include "game/audio/SFXAssets.h"
#include "game/common/AuthoredFields.h"
#include "game/common/GameSession.h"
#include "game/common/PlayStateManager.h"
#include "game/data/PlayerDataManager.h"
#include "game/data/UpgradeInfoTable.h"
#include "game/player/CameraFollowPlayer.h"
#include "game/player/PlayerHooks.h"
#include "game/player/PlayerModelManager.h"

using namespace engine;

JISANG_COMPONENT(PlayerStateMachineManager);
JISANG_COMPONENT(PlayerStateMachine);
JISANG_COMPONENT(PlayerStateMachine_Move);
JISANG_COMPONENT(PlayerStateMachine_Dig);
JISANG_COMPONENT(PlayerStateMachine_Attack);
JISANG_COMPONENT(PlayerStateMachine_Hurt);
JISANG_COMPONENT(PlayerStateMachine_Die);

PlayerStateMachineManager* PlayerStateMachineManager::instance = nullptr;

namespace {
const StaticReset resetMachines([] { PlayerStateMachineManager::instance = nullptr; });

// The layer masks pick the candidates, but this tag decides whether a tile can be dug: the probe
// ahead, the search for a wall and the dig's own box all test it.
constexpr const char* kDestroyable = "Destroyable";
// How far past its collider's edge the physics holds a body that pushes against a tile (Box2D
// rests shapes a linear slop into each other's contact skin, 0.005 of the skin's 0.01).
constexpr float kContactGap = 0.01f;

const std::initializer_list<std::pair<const char*, PlayerState>> kPlayerStates = {
    {"Idle", PlayerState::Idle},
    {"Movement", PlayerState::Movement},
    {"Dig", PlayerState::Dig},
    {"Attack", PlayerState::Attack},
    {"Hurt", PlayerState::Hurt},
    {"Die", PlayerState::Die},
};

/// The selected character's upgrade levels; none (all 0) while no account record is held.
ToolsLevel SelectedToolsLevel() {
    const std::shared_ptr<PlayerData> record = PlayerDataManager::current();
    if (!record) return {};
    const std::shared_ptr<CharacterData> character = record->GetCharacterData(GameSession::characterSelected);
    return character ? character->toolsLevel : ToolsLevel{};
}

}  // namespace

// Keeps the larger component and drops the other, so a push runs straight along one axis: facing
// (0.8, 0.6) with force 5 gives (5, 0). On a tie the vertical axis wins.
Vector2 AxisPush(Vector2 facing, float force) {
    const Vector2 axis = std::fabs(facing.x) > std::fabs(facing.y) ? Vector2{facing.x, 0.0f} : Vector2{0.0f, facing.y};
    return axis.normalized() * force;
}

// --- PlayerStateMachineManager ------------------------------------------------------------------

void PlayerStateMachineManager::Read(Fields& f) {
    f.Get("moveSpeed", moveSpeed);
    ReadLayerMask(f, "digTargetLayer", digTargetLayer);
    ReadLayerMask(f, "blockedLayer", blockedLayer);
    f.Get("bumpInterval", bumpInterval);
}

void PlayerStateMachineManager::Awake() {
    instance = this;
    controllable = true;
    machines = gameObject()->GetComponents<PlayerStateMachine>();
    modelManager = gameObject()->GetComponent<PlayerModelManager>();
    rb = gameObject()->GetComponent<Rigidbody2D>();
    tr = &transform();
    col = gameObject()->GetComponent<CapsuleCollider2D>();
    // Chosen but not executed. The first Update asks it for its state, and ChangeState then
    // executes it if the manager is not in that state yet.
    currentMachine = GetMachine(PlayerState::Movement);
    // A mask of 0 matches no layer, so walls would never answer a push; the map tiles and the
    // diggable layers stand in for it.
    if (blockedLayer == 0) blockedLayer = Layers::GetMask({"MapTile"}) | digTargetLayer;
    PlayStateManager::instance().OnPlayStateChanged.Add(
        PlayStateChangeHandler::Bind(this, &PlayerStateMachineManager::OnPlayStateChanged));
    // Lets OnDestroy remove the handler only if Awake added it.
    subscribed_ = true;
}

void PlayerStateMachineManager::Start() {
    // Takes effect only once the state is Movement, so the first facing is set by input.
    SetDirection(Vector2::up());
}

void PlayerStateMachineManager::OnDestroy() {
    if (subscribed_)
        PlayStateManager::instance().OnPlayStateChanged.Remove(
            PlayStateChangeHandler::Bind(this, &PlayerStateMachineManager::OnPlayStateChanged));
    // Another manager may have woken since and taken the pointer, which must then stay.
    if (instance == this) instance = nullptr;
}

void PlayerStateMachineManager::OnPlayStateChanged(PlayState newPlayState) {
    SetEnabled(newPlayState == PlayState::Play);
}

void PlayerStateMachineManager::Update() {
    if (speedGainSeconds > 0.0f) speedGainSeconds = std::max(speedGainSeconds - Time::deltaTime, 0.0f);
    // While controllable is false the current workflow stands still, timer included; a direct call
    // to ChangeState still works.
    if (controllable && currentMachine) ChangeState(currentMachine->Workflow());
}

void PlayerStateMachineManager::FixedUpdate() {
    // Written on every step, whatever an impulse did before.
    if (!rb) return;
    rb->SetVelocity(move == Vector2::zero() ? Vector2::zero() : move * currentSpeed());
}

// A gain at least as strong as the running one replaces it, and a weaker one can only lengthen it.
// With 2.0 running for 3 more seconds, Boost(1.5, 5) keeps 2.0 and runs it for 5. Once the time is
// up, any positive gain is taken.
void PlayerStateMachineManager::Boost(float gain, float seconds) {
    if (gain <= 0.0f || seconds <= 0.0f) return;
    if (speedGainSeconds <= 0.0f || gain >= speedGain) speedGain = gain;
    speedGainSeconds = std::max(speedGainSeconds, seconds);
}

PlayerStateMachine* PlayerStateMachineManager::GetMachine(PlayerState targetState) const {
    for (PlayerStateMachine* m : machines)
        if (m->playerState == targetState) return m;
    return nullptr;
}

Vector2 PlayerStateMachineManager::bodyPosition() const {
    if (rb) return rb->position();
    const Vector3 p = transform().position();
    return {p.x, p.y};
}

// Without a collider the size is zero, and the probe in SetDirection lies just kContactGap ahead
// of the body's centre.
Vector2 PlayerStateMachineManager::colliderSize() const { return col ? col->size : Vector2{}; }

// Asking for the present state does nothing, so a workflow can return its own state every frame
// and a repeated attack press does not restart the swing. If no machine serves the new state, or
// the machine refuses, the old state simply goes on.
void PlayerStateMachineManager::ChangeState(PlayerState newState) {
    if (newState == state) return;
    // Every machine of the state is asked, not only the first: the object carries one per state.
    for (PlayerStateMachine* m : machines) {
        // The field state still names the old state during this check, and Hurt decides by it; it
        // must not be set earlier.
        if (m->playerState != newState || !m->IsExecuteOK()) continue;
        move = Vector2::zero();
        if (modelManager) {
            modelManager->SetFloat("h", 0.0f);
            modelManager->SetFloat("v", 0.0f);
        }
        // Stop comes before Execute because both can be the same machine, as on the first change
        // after Awake. The other way round it would be left in Idle and its clip would not start.
        if (currentMachine) currentMachine->ForceStop();
        currentMachine = m;
        m->Execute();
        state = newState;
    }
}

void PlayerStateMachineManager::SetDirection(Vector2 value) {
    // During a dig, an attack, a hurt or a death, input neither turns nor moves the character.
    if (state != PlayerState::Movement || !controllable) return;
    // Letting go stops the walk but keeps the facing, so a dig or an attack from a standstill
    // still has a direction.
    if (value == Vector2::zero()) {
        move = Vector2::zero();
        if (modelManager) {
            modelManager->SetFloat("h", 0.0f);
            modelManager->SetFloat("v", 0.0f);
        }
        return;
    }

    const Vector2 n = value.normalized();
    const Vector2 colSize = colliderSize();
    Vector2 probeSize{};
    if (n != _direction) {
        PlayerModelManager* model = modelManager;
        if (n == Vector2::up()) {
            if (model) model->LookBack();
            // A strip as wide as the collider, so a tile that covers only part of the way ahead is
            // found on turning. With a collider of 0.6 by 0.8 its centre lies 0.8 * 0.5 + 0.01 =
            // 0.41 above the body. The sideways strips stand upright instead.
            probeSize = {colSize.x, 0.01f};
        } else if (n == Vector2::down()) {
            if (model) model->LookFront();
            probeSize = {colSize.x, 0.01f};
        } else if (n == Vector2::left()) {
            if (model) model->LookLeft();
            probeSize = {0.01f, colSize.x};
        } else if (n == Vector2::right()) {
            if (model) model->LookRight();
            probeSize = {0.01f, colSize.x};
        }
        // Stored after the comparison, so the next call with the same input counts as an unchanged
        // facing. A diagonal matches none of the four cases: it is stored, but the rig shown
        // stays.
        _direction = n;
    }

    // The leading edge of the collider; with an unchanged facing the probe has no size and
    // tests that one point, so holding the stick against a tile digs it again and again. The
    // physics keeps a body resting against a tile a few thousandths of a unit off it, so the
    // point sits that far past the collider's own edge.
    const Vector2 probe = bodyPosition() + _direction * (colSize.y * 0.5f + kContactGap);
    Collider2D* hit = Physics2D::OverlapBox(probe, probeSize, 0.0f, digTargetLayer);
    if (hit && hit->gameObject()->tag == kDestroyable) {
        // ChangeState clears move itself, so the character stands still while it digs.
        ChangeState(PlayerState::Dig);
    } else {
        // The raw input, not its unit vector, so a stick pushed halfway walks at half speed.
        move = value;
        // Pressed against a solid block that no dig breaks (a wall): it answers.
        Collider2D* block = hit && !hit->isTrigger ? hit : nullptr;
        if (!block)
            for (Collider2D* c : Physics2D::OverlapBoxAll(probe, probeSize, 0.0f, blockedLayer))
                if (!c->isTrigger && c->gameObject()->tag != kDestroyable) {
                    block = c;
                    break;
                }
        // The walk is not cancelled: move stays set and the physics holds the body at the block,
        // so it can slide on as soon as the way is free.
        if (block) {
            const Vector3 at = block->transform().position();
            Bump(_direction, {at.x, at.y});
        }
    }

    if (modelManager) {
        // Comes after any turn, because the animator that has just become current needs the
        // values.
        modelManager->SetFloat("h", move.x);
        modelManager->SetFloat("v", move.y);
    }
}

// A held stick lands here call after call; the interval spaces the answers. With an interval of
// 0.5, a bump at 10.0 seconds silences further ones until 10.5.
void PlayerStateMachineManager::Bump(Vector2 towards, Vector2 blockAt) {
    if (Time::time - lastBump_ < bumpInterval) return;
    lastBump_ = Time::time;
    ++bumps;
    AudioManager::PlaySFX(SFXAssets::GetSFX("Player_Bump"));
    if (modelManager) modelManager->Nudge(towards, 0.09f, 0.18f);
    CameraFollowPlayer::Shake(0.04f, 0.12f);
    PlayerSignals::wallBumped(blockAt);
}

void PlayerStateMachineManager::KnockBack(Vector2 forceVec) {
    move = Vector2::zero();
    if (rb) {
        // Clears the walking speed first, so the impulse alone decides how the body is thrown.
        rb->SetVelocity(Vector2::zero());
        rb->AddForce(forceVec, ForceMode2D::Impulse);
    }
    // Turns towards where the push came from (and may walk or dig that way).
    SetDirection(-forceVec.normalized());
}

// --- PlayerStateMachine -------------------------------------------------------------------------

void PlayerStateMachine::ReadMachine(Fields& f) {
    f.GetEnum("playerState", playerState, kPlayerStates);
    f.GetEnum("skillType", skillType,
              {{"None", SkillType::None}, {"Basic", SkillType::Basic}, {"Active", SkillType::Active}, {"Passive", SkillType::Passive}});
}

void PlayerStateMachine::Read(Fields& f) { ReadMachine(f); }

void PlayerStateMachine::Awake() {
    manager = gameObject()->GetComponent<PlayerStateMachineManager>();
    modelManager = gameObject()->GetComponent<PlayerModelManager>();
    // The state's name doubles as the clip's name. A length of -1 does not hang a state: the timer
    // starts at -1, which already passes the dig's test (-1 < -0.5), the attack's (-0.3 > -1) and
    // PlayOut's, so the steps run straight through.
    animationTime = modelManager ? modelManager->GetAnimationTime(ToString(playerState)) : -1.0f;
}

bool PlayerStateMachine::IsExecuteOK() { return true; }

// Only arms the machine; the clip and sound start when Workflow next runs and finds Prepare.
void PlayerStateMachine::Execute() {
    state = State::Prepare;
    animationTimer = animationTime;
}

// The plain version takes one step per call with no timing, and asks for Idle at the end.
PlayerState PlayerStateMachine::Workflow() {
    switch (state) {
        case State::Prepare:
            state = State::Casting;
            break;
        case State::Casting:
            state = State::OnAction;
            break;
        case State::OnAction:
            state = State::Finish;
            break;
        case State::Finish:
            state = State::Idle;
            return PlayerState::Idle;
        case State::Idle:
            break;
    }
    return playerState;
}

// In Idle a workflow does nothing more, so whatever was still due is dropped: a dig cut short by a
// hit before half its clip breaks no tile.
void PlayerStateMachine::ForceStop() { state = State::Idle; }

void PlayerStateMachine::CountDown() {
    animationTimer -= Time::deltaTime * (modelManager ? modelManager->animationSpeedGain : 1.0f);
}

// Finish is only set here; the workflow acts on it at its next call.
void PlayerStateMachine::PlayOut() {
    if (animationTimer < 0.0f)
        state = State::Finish;
    else
        CountDown();
}

void PlayerStateMachine::PlaySFX(const char* clipName) {
    AudioManager::PlaySFX(SFXAssets::GetSFX(clipName));
}

// Shared by Hurt and Die: stand still, play the clip and sound once, wait for the clip to run out.
// The argument after names the state that follows.
PlayerState PlayerStateMachine::PlayOnce(const char* clip, const char* sound, std::optional<PlayerState> after) {
    if (!manager) return playerState;
    switch (state) {
        case State::Prepare:
            manager->move = Vector2::zero();
            if (modelManager) modelManager->Play(clip);
            PlaySFX(sound);
            state = State::Casting;
            break;
        case State::Casting:
            state = State::OnAction;
            break;
        case State::OnAction:
            PlayOut();
            break;
        case State::Finish:
            // Without a following state the machine rests in Finish and keeps returning its own
            // state, so a dead character stays down until something else calls ChangeState.
            if (after) return *after;
            break;
        case State::Idle:
            break;
    }
    return playerState;
}

// --- Move ---------------------------------------------------------------------------------------

PlayerState PlayerStateMachine_Move::Workflow() {
    // Starts the clip once and then returns its own state for good. Walking ends only from
    // outside, when a dig, an attack, a hit or a death calls ChangeState.
    switch (state) {
        case State::Prepare:
            if (modelManager) modelManager->Play("Movement");
            state = State::Casting;
            break;
        case State::Casting:
            state = State::OnAction;
            break;
        case State::OnAction:
            state = State::Finish;
            break;
        case State::Finish:
        case State::Idle:
            break;
    }
    return playerState;
}

// --- Dig ----------------------------------------------------------------------------------------

void PlayerStateMachine_Dig::Awake() {
    PlayerStateMachine::Awake();
    width = 0.5f;
    height = 0.5f;
    // A bare hand digs with 1 and the upgrade adds to that: a bonus of 0.5 gives 1.5. The level is
    // looked up once, as the component wakes.
    strength = 1.0f + UpgradeInfoTable::GetTotalAdditionalValue(UpgradeType::DiggingForce,
                                                                SelectedToolsLevel().diggingForceLevel);
    // Separate from the manager's digTargetLayer, which decides whether a dig starts. A tile has
    // to be in both masks, or the swing would start and hit nothing.
    targetLayer = Layers::GetMask({"MapTileDestroyable"});
}

void PlayerStateMachine_Dig::StopIfTurned() {
    if (manager && manager->direction() != dir) manager->move = Vector2::zero();
}

PlayerState PlayerStateMachine_Dig::Workflow() {
    if (!manager) return playerState;
    switch (state) {
        case State::Prepare:
            // The facing is held for the whole swing, so the box stays on the side the dig began.
            dir = manager->direction();
            manager->move = manager->move * 0.5f;
            if (modelManager) modelManager->Play("Dig");
            PlaySFX("Player_Dig");
            state = State::Casting;
            return playerState;
        case State::Casting: {
            StopIfTurned();
            // The box sits half a unit ahead, pushed a quarter of its base size further along
            // the facing: 0.25 by 0.25 units, 0.625 ahead with the start-up size.
            const Vector3 p3 = transform().position();
            const Vector2 p{p3.x, p3.y};
            if (dir == Vector2::up()) {
                center = p + dir * 0.5f + Vector2{0.0f, 0.25f * height};
                size = {0.5f * width, 0.5f * height};
            } else if (dir == Vector2::down()) {
                center = p + dir * 0.5f - Vector2{0.0f, 0.25f * height};
                size = {0.5f * width, 0.5f * height};
            } else if (dir == Vector2::left()) {
                center = p + dir * 0.5f - Vector2{0.25f * height, 0.0f};
                size = {0.5f * height, 0.5f * width};
            } else if (dir == Vector2::right()) {
                // From (2, 3) the centre is (2 + 0.5 + 0.125, 3) = (2.625, 3), and the box covers
                // x from 2.5 to 2.75.
                center = p + dir * 0.5f + Vector2{0.25f * height, 0.0f};
                size = {0.5f * height, 0.5f * width};
            }
            if (animationTimer < 0.5f * animationTime) {
                // Half the clip has played: every diggable tile in the box takes one hit.
                for (Collider2D* c : Physics2D::OverlapBoxAll(center, size, 0.0f, targetLayer)) {
                    if (c->gameObject()->tag != kDestroyable) continue;
                    if (PlayerHooks::digTile) PlayerHooks::digTile(c->gameObject(), strength);
                }
                // Leaving Casting at once is what limits a swing to a single round of hits;
                // staying would hit the tiles again on the next frame.
                state = State::OnAction;
                return playerState;
            }
            CountDown();
            return playerState;
        }
        case State::OnAction:
            StopIfTurned();
            PlayOut();
            return playerState;
        case State::Finish:
            // Back in Movement input counts again, so a stick still held against a tile starts the
            // next dig.
            return PlayerState::Movement;
        case State::Idle:
            break;
    }
    return playerState;
}

// --- Attack -------------------------------------------------------------------------------------

void PlayerStateMachine_Attack::Read(Fields& f) {
    ReadMachine(f);
    f.Get("castingSize", castingSize);
    ReadLayerMask(f, "targetLayer", targetLayer);
    f.Get("damage", damage);
    f.Get("knockBackForce", knockBackForce);
}

void PlayerStateMachine_Attack::Awake() {
    PlayerStateMachine::Awake();
    rb = gameObject()->GetComponent<Rigidbody2D>();
    col = gameObject()->GetComponent<CapsuleCollider2D>();
    // Added on top of the authored damage, so the fields must have been read before, and running
    // this twice would count the bonus twice.
    damage += UpgradeInfoTable::GetTotalAdditionalValue(UpgradeType::Attack, SelectedToolsLevel().AttackLevel);
}

PlayerState PlayerStateMachine_Attack::Workflow() {
    if (!manager) return playerState;
    switch (state) {
        case State::Prepare:
            manager->move = Vector2::zero();
            if (modelManager) modelManager->Play("Attack");
            PlaySFX("Player_Attack");
            state = State::Casting;
            return playerState;
        case State::Casting:
            // With a clip of 1 second the blow lands once the timer drops below 0.3. The change to
            // OnAction keeps it from landing again.
            if (0.3f * animationTime > animationTimer) {
                // 70 % of the clip has played: every creature in the box is pushed along the
                // facing's axis and hit once.
                const Vector2 facing = manager->direction();
                // Centred on the collider's leading edge, so half the box reaches back over the
                // player and a creature pressed right against it is still hit.
                const Vector2 origin = manager->bodyPosition() + facing * (manager->colliderSize().y * 0.5f);
                const Vector2 push = AxisPush(facing, knockBackForce);
                for (Collider2D* c : Physics2D::OverlapBoxAll(origin, castingSize, 0.0f, targetLayer))
                    if (PlayerHooks::hitCreature) PlayerHooks::hitCreature(c->gameObject(), push, damage);
                state = State::OnAction;
            }
            CountDown();
            return playerState;
        case State::OnAction:
            PlayOut();
            return playerState;
        case State::Finish:
            return PlayerState::Movement;
        case State::Idle:
            break;
    }
    return playerState;
}

// --- Hurt ---------------------------------------------------------------------------------------

bool PlayerStateMachine_Hurt::IsExecuteOK() {
    if (!manager) return false;
    const PlayerState s = manager->state;
    // Attack is left out, so a hit does not break a swing. Die is left out because Hurt ends in
    // Movement and would set a dead character walking again.
    return s == PlayerState::Idle || s == PlayerState::Movement || s == PlayerState::Dig;
}

// Input is ignored until the clip has run out, since the state is not Movement before then.
PlayerState PlayerStateMachine_Hurt::Workflow() { return PlayOnce("Hurt", "Player_Hurt", PlayerState::Movement); }

// --- Die ----------------------------------------------------------------------------------------

PlayerState PlayerStateMachine_Die::Workflow() { return PlayOnce("Die", "Player_Die", std::nullopt); }
