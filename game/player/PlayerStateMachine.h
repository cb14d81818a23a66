#pragma once
// The player character's behaviour: one manager on the player object and one machine per state.
// Each machine runs a short workflow (prepare, casting, action, finish) timed by its animation
// clip and names the state to go to next; the manager owns the movement input, the facing and
// the body, turns joystick input into movement and starts digging by itself when the player
// pushes against a diggable tile.
#include <optional>
#include <vector>

#include "engine/Core.h"
#include "game/GameTypes.h"

class PlayerModelManager;
class PlayerStateMachine;

class PlayerStateMachineManager : public engine::Component {
public:
    /// The live manager (the last one to wake).
    static PlayerStateMachineManager* instance;

    /// When false no workflow runs and direction input is ignored (the stun).
    bool controllable = true;
    PlayerState state = PlayerState::Idle;
    /// Walking speed, world units per second.
    float moveSpeed = 3.0f;
    /// Movement input; the body's velocity is moveSpeed times this.
    engine::Vector2 move;
    /// Layers probed for a diggable tile ahead.
    int digTargetLayer = 0;
    /// Layers probed for a block that cannot be dug (walls): a push into one bumps.
    int blockedLayer = 0;
    /// The least seconds between two bumps while the stick stays pushed into the same block.
    float bumpInterval = 0.6f;
    /// Bumps of this character so far.
    int bumps = 0;
    /// While true the joystick's directions come out reversed (despair).
    bool reversedInput = false;
    /// A passing speed-up (the flame crystal): the walking speed is multiplied by speedGain
    /// while speedGainSeconds lasts.
    float speedGain = 1.0f;
    float speedGainSeconds = 0.0f;

    engine::Rigidbody2D* rb = nullptr;
    engine::Transform* tr = nullptr;
    engine::CapsuleCollider2D* col = nullptr;
    /// Every machine on the object, in component order.
    std::vector<PlayerStateMachine*> machines;
    PlayerStateMachine* currentMachine = nullptr;
    PlayerModelManager* modelManager = nullptr;

    /// Requests a state: the current state is kept; otherwise each machine of that state that
    /// accepts takes over. No machine accepting leaves everything as it is.
    void ChangeState(PlayerState newState);
    /// The facing: a unit vector along one axis once the player has moved.
    engine::Vector2 direction() const { return _direction; }
    /// Direction input (the joystick, every frame): turns the model, probes ahead for a
    /// diggable tile and either starts a dig or walks. Only in Movement while controllable.
    void SetDirection(engine::Vector2 value);
    /// Joystick input: SetDirection, reversed while reversedInput holds.
    void SetStickDirection(engine::Vector2 value) { SetDirection(reversedInput ? -value : value); }
    /// Speeds the walk up by `gain` for `seconds` from now (a longer or stronger one already
    /// running is kept).
    void Boost(float gain, float seconds);
    /// The walking speed now, a boost included.
    float currentSpeed() const { return speedGainSeconds > 0.0f ? moveSpeed * speedGain : moveSpeed; }
    /// A push: stops, takes the impulse, then turns towards where the push came from.
    void KnockBack(engine::Vector2 forceVec);
    /// The answer of a block that holds: a jolt of the model towards it, a thud, a tiny shake
    /// and the signal the hints listen to (at most once every bumpInterval seconds).
    void Bump(engine::Vector2 towards, engine::Vector2 blockAt);
    /// The first machine serving that state, or null.
    PlayerStateMachine* GetMachine(PlayerState targetState) const;
    /// Where the body is (the object's position when it has no body).
    engine::Vector2 bodyPosition() const;
    /// The collider's width and height (0 without one).
    engine::Vector2 colliderSize() const;

    void OnPlayStateChanged(PlayState newPlayState);

    void Read(engine::Fields& f) override;
    void Awake() override;
    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void OnDestroy() override;

private:
    engine::Vector2 _direction;
    bool subscribed_ = false;
    float lastBump_ = -1e9f;
};

/// One state's workflow. The base class serves states that need no behaviour of their own.
class PlayerStateMachine : public engine::Component {
public:
    enum class State : int32_t { Idle = 0,
                                 Prepare = 1,
                                 Casting = 2,
                                 OnAction = 3,
                                 Finish = 4 };
    /// A label set in the template; nothing depends on it.
    enum class SkillType : int32_t { None = 0,
                                     Basic = 1,
                                     Active = 2,
                                     Passive = 3 };

    PlayerState playerState = PlayerState::Idle;
    SkillType skillType = SkillType::None;
    State state = State::Idle;
    PlayerStateMachineManager* manager = nullptr;
    PlayerModelManager* modelManager = nullptr;
    /// Length of the clip named after playerState, or -1 when there is none.
    float animationTime = -1.0f;
    /// Countdown of the running workflow.
    float animationTimer = 0.0f;

    virtual bool IsExecuteOK();
    virtual void Execute();
    virtual PlayerState Workflow();
    virtual void ForceStop();

    void Read(engine::Fields& f) override;
    void Awake() override;

protected:
    void ReadMachine(engine::Fields& f);
    /// animationTimer -= frame time times the model's playback speed.
    void CountDown();
    /// The action stage: counts the clip down, then moves on to Finish.
    void PlayOut();
    /// Plays one of the player's sound effects.
    void PlaySFX(const char* clipName);
    /// The shape of a hurt and of a death: stand still, play the clip and its sound, let the
    /// clip play out; then go on to `after`, or stay in the state when there is none.
    PlayerState PlayOnce(const char* clip, const char* sound, std::optional<PlayerState> after);
};

class PlayerStateMachine_Move : public PlayerStateMachine {
public:
    PlayerState Workflow() override;
};

class PlayerStateMachine_Dig : public PlayerStateMachine {
public:
    float width = 0.5f;
    float height = 0.5f;
    /// Damage dealt to each diggable tile per dig: 1 plus the digging-force upgrade.
    float strength = 1.0f;
    int targetLayer = 0;
    /// The dig box of the running dig.
    engine::Vector2 center, size;
    /// The facing when the dig began.
    engine::Vector2 dir;

    PlayerState Workflow() override;
    void Awake() override;

private:
    void StopIfTurned();
};

class PlayerStateMachine_Attack : public PlayerStateMachine {
public:
    engine::Vector2 castingSize{1.0f, 1.0f};
    /// Layers of the creatures the attack hits.
    int targetLayer = 0;
    /// Damage per hit: the authored value plus the attack upgrade.
    float damage = 10.0f;
    float knockBackForce = 1.0f;
    engine::Rigidbody2D* rb = nullptr;
    engine::CapsuleCollider2D* col = nullptr;

    PlayerState Workflow() override;
    void Read(engine::Fields& f) override;
    void Awake() override;
};

class PlayerStateMachine_Hurt : public PlayerStateMachine {
public:
    /// Only from Idle, Movement or Dig: an attack, a hurt or a death is not interrupted.
    bool IsExecuteOK() override;
    PlayerState Workflow() override;
};

class PlayerStateMachine_Die : public PlayerStateMachine {
public:
    PlayerState Workflow() override;
};

/// A push along the facing's stronger axis, normalised and scaled: how the attack pushes
/// creatures and how creatures push the player.
engine::Vector2 AxisPush(engine::Vector2 facing, float force);
