#pragma once
// The demo bot at the controls of a stage in play. Every frame it looks at the screen
// (BotMapView), plans the quickest safe way up (FindPath) when the map or its cell changed, and
// steers through the on-screen joystick: it holds the stick towards the next cell (pushing into a
// tile digs it), lines the character up before turning a corner, and taps the attack button when
// a creature is in reach. When the character makes no headway for a while it lets go, lines up
// again and, if the same cell keeps refusing it, plans around that cell for a while. Blow after
// blow in one cell sends it out of that cell; and when it reaches nothing new for some seconds
// (plans tipping between two ways) it keeps to one way for a while.
#include <map>
#include <set>
#include <string>

#include "engine/Core.h"
#include "engine/input/KeyCode.h"
#include "game/bot/BotFinger.h"
#include "game/bot/BotMapView.h"
#include "game/bot/BotPlanner.h"

class Player;
class PlayerStateMachineManager;

class BotPilot {
public:
    BotPilot();

    /// Takes the stage's controls: finds the joystick and the attack button and the built map.
    /// False, with the reason, while any of them is missing (call again next frame).
    bool Begin(std::string& why);
    bool begun() const { return begun_; }
    /// One frame of play. Call every frame while the stage is on.
    void Frame();
    /// Lets go of the stick and the button.
    void End();
    /// Steers with the arrow keys and attacks with Space instead of touching the stick and the
    /// button (set before Begin).
    void SetUseKeyboard(bool on) { useKeyboard_ = on; }
    bool useKeyboard() const { return useKeyboard_; }
    /// The same with a game controller: the d-pad steers, the south button attacks (implies
    /// the keyboard's way of playing, with the controller's buttons).
    void SetUseGamepad(bool on) {
        useGamepad_ = on;
        if (on) useKeyboard_ = true;
    }

    /// Pointer ids of the two thumbs (the automation script uses 7, the mouse -1).
    static constexpr int kStickFinger = 3;
    static constexpr int kButtonFinger = 4;

    // What happened, for the bot's report and the tests.
    int replans() const { return replans_; }
    int stuckEvents() const { return stuckEvents_; }
    int attacks() const { return attacks_; }
    /// Seconds of play spent in each player state (indexed by PlayerState), and hits taken.
    float secondsIn(PlayerState s) const { return secondsIn_[static_cast<int>(s)]; }
    int hitsTaken() const { return hitsTaken_; }
    /// Hit points lost to things smaller than a blow: effects ticking, a ghost's touch.
    float wornOff() const { return wornOff_; }
    /// Every hit point lost, blows and wearing alike (healing not counted back).
    float hpLost() const { return hpLost_; }
    /// Digs started (each one a hit on whatever tile is ahead).
    int digs() const { return digs_; }
    /// How often each status effect came on (indexed by BuffType).
    int effectsSuffered(BuffType kind) const { return effects_[static_cast<int>(kind)]; }
    const Plan& plan() const { return plan_; }
    const BotMapView& view() const { return view_; }
    /// The direction the stick is held in now (zero when centred).
    engine::Vector2 held() const { return held_; }

    /// What moves cost the character at the controls: its walking speed, its dig clip and dig
    /// strength, and hazards weighed lighter on a chase stage (time runs out before hit points).
    static PlanCosts CharacterCosts(const PlayerStateMachineManager& m, bool chaseStage);
    /// How much hazards weigh on a chase stage, against an ordinary one.
    static constexpr float kChaseRisk = 0.5f;

    /// Seconds without headway before the bot counts itself stuck.
    static constexpr float kStuckSeconds = 0.9f;
    /// How many times a cell may refuse the bot before it plans around it, and for how long.
    static constexpr int kRefusalsBeforeDetour = 2;
    static constexpr float kDetourSeconds = 8.0f;
    static constexpr float kDetourHazard = 25.0f;
    /// Going back and forth: this long without a new cell reached or a tile broken, the bot keeps
    /// to the way it has for a while instead of changing its mind at every step.
    static constexpr float kNoProgressSeconds = 8.0f;
    static constexpr float kCommitSeconds = 5.0f;
    /// Hurt this many times within this long without leaving a cell (fluid pouring on it, a
    /// creature at its side while it digs), the bot gets out of that cell and keeps out a while.
    static constexpr int kHurtsBeforeLeaving = 3;
    static constexpr float kHurtWindowSeconds = 4.0f;
    /// Stepping out of a laser beam: to a cell this many moves away at most, if it takes no
    /// longer than this; and how long a beam about to go may keep the bot waiting.
    static constexpr int kEscapeReach = 3;
    static constexpr float kEscapeSeconds = 3.0f;
    static constexpr float kWaitForBeamSeconds = 3.0f;
    /// Out of a beam once this close to the centre of a cell no beam crosses; and the most cells
    /// of a beam the bot walks across rather than wait.
    static constexpr float kEscapeSettle = 0.15f;
    static constexpr int kQuickBeamCrossing = 2;
    /// The laser chaser fires on a beat at where the character stands: once the bot has seen its
    /// beat, it starts no dig that would still be under way when a shot is due, and when one is
    /// due it keeps out of the row it stood in for as long as a beam lasts, this long at most:
    /// rows whose centre is this close to where it stood, this many columns to either side.
    static constexpr float kDodgeSeconds = 3.0f;
    static constexpr float kDodgeRows = 0.6f;
    static constexpr int kDodgeColumns = 6;

private:
    void Count(const Player& player, const PlayerStateMachineManager& m);
    void ApplyDetours();
    void Replan(coordIndex from, bool mapChanged);
    /// Standing in a beam: takes the quickest way out of it instead, when there is one that is
    /// quick enough and quicker than the plan's own way out.
    void TryEscape(PlanRequest request);
    /// Just hurt by fluid where it stands: takes the quickest way to a dry cell close by first.
    void TryLeaveFluid(PlanRequest request);
    /// Whether the attack, made facing `facing`, meets a creature whose body is centred at
    /// `creature` (world).
    bool InAttackBox(const PlayerStateMachineManager& m, engine::Vector2 facing, engine::Vector2 creature) const;
    float lastFluidBlowAt_ = -100.0f;
    coordIndex lastFluidBlowCell_{-1, -1};
    static constexpr float kFluidEscapeSeconds = 2.0f;
    engine::Vector2 Steer(engine::Vector2 at, coordIndex cell);
    bool WaitForBeam() const;
    /// A shot is due before a dig started now would be over.
    bool ShotBeforeDigEnds() const;
    /// A shot due now: leaves the row it is aimed along (at: where the character stands, cells).
    void DodgeShot(engine::Vector2 at);
    float dodgedShot_ = -100.0f;
    /// Cells along a shot's way, until the beam shows (game time).
    std::map<std::pair<int, int>, float> dodging_;
    /// Seconds a cell stays dangerous: a beam on screen crosses it, or a shot just fired is on its
    /// way along its row; 0 when neither.
    float DangerAt(coordIndex c) const;
    void HoldStick(engine::Vector2 direction);
    void MaybeAttack();
    /// A creature close by but not ahead: turns the character to it (the stick towards it for a
    /// frame) so that the next attack meets it. True while it turns.
    bool FaceCloseCreature(engine::Vector2 at, const PlayerStateMachineManager& m);
    void WatchHeadway(engine::Vector2 at, coordIndex cell);
    PlanCosts CostsFor() const;

    BotMapView view_;
    BotFinger stick_{kStickFinger};
    BotFinger button_{kButtonFinger};
    engine::WeakRef<engine::GameObject> stickWidget_;
    engine::WeakRef<engine::GameObject> attackWidget_;
    engine::Vector2 stickCentre_;
    float stickReach_ = 120.0f;
    bool begun_ = false;
    bool chaseStage_ = false;
    bool escaping_ = false;

    Plan plan_;
    /// Where the last search found no way on (logged once there).
    coordIndex lostAt_{-1, -1};
    coordIndex planFrom_{-1, -1};
    int framesSincePlan_ = 0;
    engine::Vector2 held_;
    engine::Vector2 lastAt_;
    engine::Vector2 velocity_;  // cells per frame, smoothed
    bool haveLast_ = false;

    // Headway.
    float stillFor_ = 0.0f;
    engine::Vector2 headwayFrom_;
    engine::Vector2 headwayHeld_;
    float tileHpSum_ = 0.0f;
    int letGoFrames_ = 0;
    int lineUpFrames_ = 0;
    std::map<std::pair<int, int>, int> refusals_;
    std::map<std::pair<int, int>, float> detours_;  // cell -> game time the detour ends
    std::map<std::pair<int, int>, float> leaving_;  // cell -> game time it may be stayed in again
    /// Progress: cells reached and tiles broken, and when that last grew.
    size_t progressMark_ = 0;
    float progressAt_ = 0.0f;
    float commitUntil_ = -1.0f;
    /// The cell the character was last hurt in, when, and how often there in a row.
    coordIndex hurtCell_{-1, -1};
    float hurtSince_ = 0.0f;
    int hurtsThere_ = 0;
    void WatchProgress(coordIndex cell);
    void NoteBlow(const Player& player, float hpBefore);
    /// A laser beam or the laser chaser's body is on screen.
    bool LaserAround() const;
    void FollowCommitted(coordIndex cell, bool changed);

    int buttonFrames_ = 0;
    float attackCooldown_ = 0.0f;
    bool useKeyboard_ = false;
    bool useGamepad_ = false;
    bool padAttackDown_ = false;
    engine::KeyCode heldKey_ = engine::KeyCode::None;
    /// Holds or lets go of a key, or of its d-pad button when steering with the controller.
    void Hold(engine::KeyCode key, bool down);
    /// The arrow key for a direction (None for none), pressed in place of the one held.
    void HoldKey(engine::Vector2 direction);

    int replans_ = 0;
    int stuckEvents_ = 0;
    int attacks_ = 0;
    int effects_[8] = {};
    bool effectOn_[8] = {};
    float secondsIn_[6] = {};
    int hitsTaken_ = 0;
    float wornOff_ = 0.0f;
    float hpLost_ = 0.0f;
    int digs_ = 0;
    PlayerState lastState_ = PlayerState::Idle;
    float lastHp_ = -1.0f;
    std::set<std::pair<int, int>> trail_;
};
