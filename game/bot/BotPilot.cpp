#include "game/bot/BotPilot.h"

#include "engine/input/Input.h"

#include <cmath>
#include <cstdlib>
#include <utility>

#include "engine/ui/UI.h"
#include "game/buffs/BuffManager.h"
#include "game/flow/GameManager.h"
#include "game/map/MapCreater.h"
#include "game/map/MapInfo.h"
#include "game/player/JoyStick.h"
#include "game/player/Player.h"
#include "game/player/PlayerButtons.h"
#include "game/player/PlayerModelManager.h"
#include "game/player/PlayerStateMachine.h"
#include "game/tiles/MapTile.h"

using namespace engine;

namespace {
// Replan at least this often (frames), besides whenever the map or the character's cell changes.
constexpr int kReplanFrames = 12;
// Seconds a new way must save to replace the one the bot is on, looking again from the same cell.
constexpr float kSwitchSeconds = 1.5f;
// How far off a cell's centre (in cells) the character may be across its way. Going up or down
// the capsule is 0.6 wide in a 1-wide shaft; going sideways it is 0.84 tall in a 1-high tunnel.
constexpr float kLineUpAcrossVertical = 0.14f;
constexpr float kLineUpAcrossHorizontal = 0.07f;
// Digging needs no such care: the dig probe finds the tile ahead from anywhere this close to the
// cell's centre. Lining up first would be lost time, and where something pins the character down
// (fluid poured on its head) it may never line up at all, while a dig to the side gets it out.
constexpr float kLineUpAcrossDig = 0.3f;
// Headway: moving this far (cells) or a tile losing hit points counts.
constexpr float kHeadwayDistance = 0.05f;
// Frames of a tap, and between two attacks (seconds).
constexpr int kTapFrames = 1;
constexpr float kAttackCooldown = 0.6f;
// A creature this close (cells, centre to centre) touches the character: any attack meets it.
constexpr float kCreatureOverlap = 0.45f;
// A creature this close that is not ahead is worth turning to.
constexpr float kFaceCreatureCells = 1.3f;
// About half a creature's body (cells), less a margin: a body whose centre lies this far
// outside the attack's box still reaches into it.
constexpr float kCreatureHalfCells = 0.25f;
constexpr float kSwingLeadCells = 0.3f;
// Frames the stick is let go, and the character lined up, after the bot got stuck.
constexpr int kLetGoFrames = 4;
constexpr int kLineUpFrames = 30;
// Frames a dig takes beyond its clip: the workflow's prepare and finish steps and the frame the
// stick's push needs to start the next dig.
constexpr float kFramesPerDigRestart = 6.0f;
// The lowest share of hit points that still counts when weighing hazards (below it a hazard
// weighs no more).
constexpr float kLowestHpShare = 0.25f;
// The least hit points a blow takes (a status effect's tick takes less).
constexpr float kLeastBlow = 3.0f;
// A creature or the chaser this close (cells) may have dealt a blow.
constexpr float kBlowerCells = 2.0f;

Vector2 Axis(coordIndex from, coordIndex to) {
    return {static_cast<float>(to.x - from.x), static_cast<float>(to.y - from.y)};
}

std::pair<int, int> Key(coordIndex c) { return {c.x, c.y}; }
}  // namespace

BotPilot::BotPilot() = default;

bool BotPilot::Begin(std::string& why) {
    if (begun_) return true;
    JoyStick* stick = FindObjectOfType<JoyStick>();
    if (!stick || !UI::IsShown(stick->gameObject())) {
        why = "no joystick is shown";
        return false;
    }
    Test_AttackButton* attack = FindObjectOfType<Test_AttackButton>();
    if (!attack || !UI::IsShown(attack->gameObject())) {
        why = "no attack button is shown";
        return false;
    }
    if (!Player::instance || !PlayerStateMachineManager::instance) {
        why = "no player character is in the stage";
        return false;
    }
    if (!view_.Attach(why)) return false;
    // A stage with a chaser is known as one from the start (its music, its warning), before the
    // chaser itself comes into view.
    const MapInfo* info = MapInfoAssets::GetMapInfo(GameManager::currentStage);
    chaseStage_ = info && !info->tracer.empty();
    std::string blocked;
    if (!BotPressPoint(stick->gameObject(), stickCentre_, &blocked)) {
        why = "the joystick cannot be pressed: " + blocked;
        return false;
    }
    Rect r;
    UI::CanvasRectOf(stick->gameObject(), r);
    // Past the lever's range, so the stick is always pushed all the way.
    stickReach_ = std::max(stick->leverRange * 1.2f, 0.3f * std::min(r.width, r.height));
    stickWidget_ = stick->gameObject();
    attackWidget_ = attack->gameObject();
    begun_ = true;
    haveLast_ = false;
    replans_ = stuckEvents_ = attacks_ = hitsTaken_ = digs_ = 0;
    wornOff_ = hpLost_ = 0.0f;
    for (int k = 0; k < 8; ++k) effects_[k] = 0, effectOn_[k] = false;
    for (float& seconds : secondsIn_) seconds = 0.0f;
    lastHp_ = -1.0f;
    lastState_ = PlayerState::Idle;
    trail_.clear();
    refusals_.clear();
    detours_.clear();
    leaving_.clear();
    dodgedShot_ = -100.0f;
    dodging_.clear();
    progressMark_ = 0;
    progressAt_ = Time::time;
    commitUntil_ = -1.0f;
    hurtCell_ = {-1, -1};
    hurtsThere_ = 0;
    letGoFrames_ = lineUpFrames_ = 0;
    stillFor_ = 0.0f;
    escaping_ = false;
    plan_ = Plan{};
    planFrom_ = {-1, -1};
    lostAt_ = {-1, -1};
    return true;
}

void BotPilot::End() {
    if (begun_ && view_.attached()) {
        // The map as the bot saw it, its way through marked '*', for the log: enough to see why a
        // stage went the way it did.
        std::vector<std::string> rows = view_.grid().ToRows();
        for (const auto& [x, y] : trail_) {
            const int r = view_.height() - 1 - y;
            if (r >= 0 && r < static_cast<int>(rows.size()) && x >= 0 && x < view_.width()) rows[static_cast<size_t>(r)][static_cast<size_t>(x)] = '*';
        }
        std::string picture;
        for (const std::string& row : rows) picture += "\n  " + row;
        Log::Info("bot: the map as seen ('*' the way taken, '?' never on screen):" + picture);
    }
    stick_.Release();
    button_.Release();
    HoldKey({});
    if (padAttackDown_) Input::InjectGamepadButton(GamepadButton::South, false);
    padAttackDown_ = false;
    held_ = {};
    begun_ = false;
}

PlanCosts BotPilot::CharacterCosts(const PlayerStateMachineManager& m, bool chaseStage) {
    PlanCosts k;
    if (m.moveSpeed > 0.0f) k.walkSeconds = MapCreater::sizeUnit.x / m.moveSpeed;
    if (const auto* dig = dynamic_cast<const PlayerStateMachine_Dig*>(m.GetMachine(PlayerState::Dig))) {
        const float gain = m.modelManager && m.modelManager->animationSpeedGain > 0.0f ? m.modelManager->animationSpeedGain : 1.0f;
        if (dig->animationTime > 0.0f) k.hitSeconds = dig->animationTime / gain + kFramesPerDigRestart / 60.0f;
        k.digStrength = dig->strength;
    }
    // Fluids cost hit points, not time; on a chase stage time is what runs out. A trap is worth
    // its way round even then: it is one step aside, and a sixth of the character's life.
    const float risk = chaseStage ? kChaseRisk : 1.0f;
    k.fluidSeconds *= risk;
    k.pourSeconds *= risk;
    k.fluidDwellSeconds *= risk;
    return k;
}

PlanCosts BotPilot::CostsFor() const {
    const PlayerStateMachineManager* m = PlayerStateMachineManager::instance;
    if (!m) return PlanCosts{};
    PlanCosts k = CharacterCosts(*m, chaseStage_);
    // Cells not seen yet are expected to be like the ones seen so far on this map.
    k.unknownHp = view_.TypicalHp(k.unknownHp);
    // A hit point is worth more time the fewer are left.
    float risk = 1.0f;
    if (const Player* p = Player::instance; p && p->hpMax > 0.0f) risk /= std::max(p->hp() / p->hpMax, kLowestHpShare);
    k.fluidSeconds *= risk;
    k.pourSeconds *= risk;
    k.fluidDwellSeconds *= risk;
    k.trapSeconds *= risk;
    k.harmSeconds *= risk;
    return k;
}

void BotPilot::HoldKey(Vector2 direction) {
    KeyCode key = KeyCode::None;
    if (direction.y > 0.5f)
        key = KeyCode::UpArrow;
    else if (direction.y < -0.5f)
        key = KeyCode::DownArrow;
    else if (direction.x > 0.5f)
        key = KeyCode::RightArrow;
    else if (direction.x < -0.5f)
        key = KeyCode::LeftArrow;
    held_ = key == KeyCode::None ? Vector2{} : direction;
    if (key == heldKey_) return;
    if (heldKey_ != KeyCode::None) Hold(heldKey_, false);
    if (key != KeyCode::None) Hold(key, true);
    heldKey_ = key;
}

void BotPilot::Hold(KeyCode key, bool down) {
    if (!useGamepad_) {
        if (down)
            Input::InjectKeyDown(key);
        else
            Input::InjectKeyUp(key);
        return;
    }
    const GamepadButton pad = key == KeyCode::UpArrow     ? GamepadButton::DPadUp
                              : key == KeyCode::DownArrow ? GamepadButton::DPadDown
                              : key == KeyCode::LeftArrow ? GamepadButton::DPadLeft
                                                          : GamepadButton::DPadRight;
    Input::InjectGamepadButton(pad, down);
}

void BotPilot::HoldStick(Vector2 direction) {
    // Despairing (its icon is up), the character goes the other way from where it is pushed: the
    // stick is pushed the other way, and held_ stays the way the bot means to go.
    const Vector2 push = BuffManager::IsActive(BuffType::Despair) ? -direction : direction;
    if (useKeyboard_) {
        HoldKey(push);
        if (held_ != Vector2::zero()) held_ = direction;
        return;
    }
    if (!stick_.isDown()) {
        // A thumb lands on the stick's centre; the drag starts once it moves.
        stick_.Press(stickCentre_);
        held_ = {};
        if (direction == Vector2::zero()) return;
    }
    held_ = direction;
    stick_.MoveTo(stickCentre_ + push * stickReach_);
}

void BotPilot::Frame() {
    if (!begun_) return;
    if (padAttackDown_) {
        Input::InjectGamepadButton(GamepadButton::South, false);
        padAttackDown_ = false;
    }
    if (button_.isDown() && --buttonFrames_ <= 0) button_.Release();
    attackCooldown_ -= Time::deltaTime;

    Player* player = Player::instance;
    PlayerStateMachineManager* m = PlayerStateMachineManager::instance;
    if (!player || !m || player->hp() <= 0.0f) {
        HoldStick({});
        return;
    }
    Count(*player, *m);
    const bool changed = view_.Observe();
    ApplyDetours();

    const Vector3 p3 = player->transform().position();
    const Vector2 at = view_.ToCells({p3.x, p3.y});
    if (haveLast_) velocity_ = velocity_ * 0.5f + (at - lastAt_) * 0.5f;
    lastAt_ = at;
    haveLast_ = true;
    const coordIndex cell{Mathf::RoundToInt(at.x), Mathf::RoundToInt(at.y)};
    trail_.insert({cell.x, cell.y});

    DodgeShot(at);
    // Standing in a laser beam: step out of it first, the quickest way to a cell no beam crosses.
    // Once out, it settles in the middle of its cell, clear of the beam's edge.
    const Vector2 centreNow{static_cast<float>(cell.x), static_cast<float>(cell.y)};
    const bool inBeam = DangerAt(cell) > 0.0f ||
                        (escaping_ && (!view_.beams().empty() || !dodging_.empty()) && Vector2::Distance(at, centreNow) > kEscapeSettle);
    if (inBeam != escaping_) {
        escaping_ = inBeam;
        plan_.found = false;
    }
    WatchProgress(cell);
    FollowCommitted(cell, changed);
    MaybeAttack();
    // The attack goes off when the button is let go: until then the stick stays where it is, so
    // the character keeps facing the creature.
    if (button_.isDown()) return;
    if (m->state == PlayerState::Movement && FaceCloseCreature(at, *m)) return;

    // While a dig, an attack or a hurt plays, the stick is not read: keep holding what started it.
    // A dig is headway; a hurt is not, so one that keeps coming (fluid on the character's head)
    // cannot hide that the bot is going nowhere.
    if (m->state == PlayerState::Dig && (ShotBeforeDigEnds() || DangerAt(cell) > 0.0f)) {
        // Held on, the stick starts the next dig as soon as this one is over: with a shot about
        // to come along this row, this dig is the last one.
        HoldStick({});
    }
    if (m->state == PlayerState::Hurt) return;
    if (m->state != PlayerState::Movement) {
        stillFor_ = 0.0f;
        headwayFrom_ = at;
        return;
    }
    if (letGoFrames_ > 0) {
        --letGoFrames_;
        HoldStick({});
        return;
    }
    HoldStick(Steer(at, cell));
    WatchHeadway(at, cell);
}

void BotPilot::Count(const Player& player, const PlayerStateMachineManager& m) {
    secondsIn_[static_cast<int>(m.state)] += Time::deltaTime;
    if (m.state == PlayerState::Dig && lastState_ != PlayerState::Dig) ++digs_;
    lastState_ = m.state;
    if (lastHp_ >= 0.0f && player.hp() < lastHp_) {
        ++hitsTaken_;
        hpLost_ += lastHp_ - player.hp();
        // Status effects tick a couple of points wherever the character goes: only blows count.
        if (lastHp_ - player.hp() >= kLeastBlow)
            NoteBlow(player, lastHp_);
        else
            wornOff_ += lastHp_ - player.hp();
    }
    lastHp_ = player.hp();
    // Status effects as the icons on the screen show them: each time one comes on counts.
    for (int k = 1; k < 8; ++k) {
        const bool on = BuffManager::IsActive(static_cast<BuffType>(k));
        if (on && !effectOn_[k]) ++effects_[k];
        effectOn_[k] = on;
    }
}

void BotPilot::NoteBlow(const Player& player, float hpBefore) {
    const Vector3 p3 = player.transform().position();
    const Vector2 at = view_.ToCells({p3.x, p3.y});
    const coordIndex c{Mathf::RoundToInt(at.x), Mathf::RoundToInt(at.y)};
    // What was around when it came, for the log: enough to tell what hurts the bot.
    const bool fluid = view_.grid().FluidAround(c);
    const bool creature = std::any_of(view_.creatures().begin(), view_.creatures().end(),
                                      [&](const Vector2& e) { return Vector2::Distance(view_.ToCells(e), at) < kBlowerCells; });
    const bool chaser = view_.chaser().present && view_.chaser().top > at.y - kBlowerCells;
    const bool beam = view_.BeamSecondsAt(c) > 0.0f || LaserAround();
    std::string around = std::string(fluid ? ", fluid" : "") + (creature ? ", a creature" : "") + (chaser ? ", the chaser" : "") + (beam ? ", a laser" : "");
    Log::Info(Format("bot: hurt at ({0}, {1}), {2} -> {3} hit points{4}", {std::to_string(c.x), std::to_string(c.y), std::to_string(Mathf::RoundToInt(hpBefore)),
                                                                           std::to_string(Mathf::RoundToInt(player.hp())), around}));
    if (fluid) {
        // Drops hurt on every touch: the second blow from them in a short while, here or in the
        // cell before, and both cells are left for a while, whatever the way on.
        if (Time::time - lastFluidBlowAt_ < kHurtWindowSeconds) {
            leaving_[Key(c)] = Time::time + kDetourSeconds;
            leaving_[Key(lastFluidBlowCell_)] = Time::time + kDetourSeconds;
            plan_.found = false;
            commitUntil_ = -1.0f;
        }
        lastFluidBlowAt_ = Time::time;
        lastFluidBlowCell_ = c;
    }
    // A creature is fought where it is, the chaser outrun upwards, a beam escaped sideways:
    // leaving the cell is the answer to what lies in it or pours into it (fluid hurts more than
    // a creature, so with both around it is the fluid).
    if (chaser || beam || (creature && !fluid)) return;
    if (!(c == hurtCell_) || Time::time - hurtSince_ > kHurtWindowSeconds) {
        hurtCell_ = c;
        hurtSince_ = Time::time;
        hurtsThere_ = 0;
    }
    if (++hurtsThere_ < kHurtsBeforeLeaving) return;
    leaving_[Key(c)] = Time::time + kDetourSeconds;
    hurtsThere_ = 0;
    plan_.found = false;
    commitUntil_ = -1.0f;
    Log::Info(Format("bot: keeps getting hurt at ({0}, {1}): gets out of there", {std::to_string(c.x), std::to_string(c.y)}));
}

void BotPilot::ApplyDetours() {
    const float now = Time::time;
    // Cells left for a while, and the rows a shot is on its way along: digging out of one costs
    // dearly, so the way on starts by walking out; coming back costs as much as a cell that
    // keeps refusing the bot.
    for (auto* cells : {&leaving_, &dodging_})
        for (auto it = cells->begin(); it != cells->end();) {
            if (it->second <= now) {
                it = cells->erase(it);
                continue;
            }
            const coordIndex c{it->first.first, it->first.second};
            if (view_.grid().Contains(c)) {
                view_.grid().at(c).dwell += kDetourHazard;
                view_.grid().at(c).hazard += kDetourHazard;
            }
            ++it;
        }
    for (auto it = detours_.begin(); it != detours_.end();) {
        if (it->second <= now) {
            it = detours_.erase(it);
            continue;
        }
        const coordIndex c{it->first.first, it->first.second};
        if (view_.grid().Contains(c)) view_.grid().at(c).hazard += kDetourHazard;
        ++it;
    }
}

void BotPilot::WatchProgress(coordIndex cell) {
    const size_t mark = trail_.size() + static_cast<size_t>(view_.cellsOpened());
    const float now = Time::time;
    if (mark != progressMark_) {
        progressMark_ = mark;
        progressAt_ = now;
        return;
    }
    if (now - progressAt_ < kNoProgressSeconds || now < commitUntil_) return;
    // Near a laser the way must change the moment a beam comes: never hold on to one there.
    if (LaserAround()) return;
    // Plans that tip from one way to another and back (something at the screen's edge, costs
    // nearly equal) walk the character to and fro for ever; keeping to one settles it.
    progressAt_ = now;
    commitUntil_ = now + kCommitSeconds;
    ++stuckEvents_;
    Log::Info(Format("bot: nothing new for {0} s at ({1}, {2}): keeps to its way for a while",
                     {std::to_string(static_cast<int>(kNoProgressSeconds)), std::to_string(cell.x), std::to_string(cell.y)}));
}

bool BotPilot::LaserAround() const { return !view_.beams().empty() || !view_.chaserBodies().empty(); }

void BotPilot::FollowCommitted(coordIndex cell, bool changed) {
    ++framesSincePlan_;
    const bool committed = Time::time < commitUntil_ && plan_.found && !escaping_ && !changed && !LaserAround();
    if (committed && !plan_.steps.empty() && cell == plan_.steps.front().cell) {
        // Arrived in the plan's next cell: go on along the same plan.
        plan_.steps.erase(plan_.steps.begin());
        planFrom_ = cell;
        return;
    }
    if (committed && cell == planFrom_) return;
    if (framesSincePlan_ >= kReplanFrames || changed || !(cell == planFrom_) || !plan_.found) Replan(cell, changed);
}

void BotPilot::Replan(coordIndex from, bool mapChanged) {
    PlanRequest request;
    request.from = from;
    request.goals = view_.Goals();
    request.costs = CostsFor();
    request.chaser = view_.chaser();
    // Two ways about as good: a fresh look from the same cell of an unchanged map keeps to the
    // way the bot is on. Its weights drift a little (hit points lost make fluids dearer), and
    // without this it turns back and forth between them in front of a wall and gets nowhere.
    if (!mapChanged && !escaping_ && from == planFrom_ && plan_.found && !plan_.steps.empty()) {
        request.keepTowards = plan_.steps.front().cell;
        request.turnAwaySeconds = kSwitchSeconds;
    }
    plan_ = FindPath(view_.grid(), request);
    // Once per cell where it happens: the log shows where the bot saw no way on.
    if (!plan_.found && !(from == lostAt_)) {
        lostAt_ = from;
        std::string picture;
        for (const std::string& row : view_.grid().ToRows()) picture += "\n  " + row;
        Log::Info(Format("bot: no way on from ({0}, {1}) as the map is seen:", {std::to_string(from.x), std::to_string(from.y)}) + picture);
    }
    planFrom_ = from;
    framesSincePlan_ = 0;
    ++replans_;
    if (escaping_)
        TryEscape(request);
    else if (Time::time - lastFluidBlowAt_ < kFluidEscapeSeconds)
        TryLeaveFluid(request);
}

void BotPilot::TryLeaveFluid(PlanRequest request) {
    // Hurt by drops where it stands: first to the nearest cell with none in it or around it,
    // then on. Digging on in the pool lets the drops land blow after blow.
    auto wet = [this](coordIndex c) { return view_.grid().FluidAround(c); };
    const coordIndex from = request.from;
    if (!wet(from)) return;
    request.goals.clear();
    for (int dy = -kEscapeReach; dy <= kEscapeReach; ++dy)
        for (int dx = -kEscapeReach; dx <= kEscapeReach; ++dx) {
            const coordIndex c{from.x + dx, from.y + dy};
            if (std::abs(dx) + std::abs(dy) > kEscapeReach || !view_.grid().Contains(c)) continue;
            if (view_.grid().at(c).kind != BotCellKind::Solid && !wet(c)) request.goals.push_back(c);
        }
    Plan out = FindPath(view_.grid(), request);
    if (out.found && out.seconds <= kEscapeSeconds) plan_ = std::move(out);
}

void BotPilot::TryEscape(PlanRequest request) {
    // The way on may leave the beam sooner than any way out of it (the exit a dig away).
    float onOut = 0.0f;
    for (const PlanStep& step : plan_.steps) {
        onOut += static_cast<float>(step.hits) * request.costs.hitSeconds + request.costs.walkSeconds;
        if (DangerAt(step.cell) <= 0.0f) break;
    }
    const coordIndex from = request.from;
    request.goals.clear();
    for (int dy = -kEscapeReach; dy <= kEscapeReach; ++dy)
        for (int dx = -kEscapeReach; dx <= kEscapeReach; ++dx) {
            const coordIndex c{from.x + dx, from.y + dy};
            if (std::abs(dx) + std::abs(dy) > kEscapeReach || !view_.grid().Contains(c)) continue;
            if (view_.grid().at(c).kind != BotCellKind::Solid && DangerAt(c) <= 0.0f) request.goals.push_back(c);
        }
    Plan out = FindPath(view_.grid(), request);
    // An escape slower than the beam lasts is no escape: carry on as if there were none.
    if (out.found && out.seconds <= std::min(kEscapeSeconds, DangerAt(from)) && (!plan_.found || out.seconds < onOut))
        plan_ = std::move(out);
}

Vector2 BotPilot::Steer(Vector2 at, coordIndex cell) {
    // Where the character will be when what the bot does now takes effect (a physics step on).
    const Vector2 ahead = at + velocity_;
    const Vector2 centre{static_cast<float>(cell.x), static_cast<float>(cell.y)};
    if (lineUpFrames_ > 0) {
        --lineUpFrames_;
        const Vector2 off = ahead - centre;
        if (std::fabs(off.x) > 0.05f) return {off.x > 0 ? -1.0f : 1.0f, 0.0f};
        if (std::fabs(off.y) > 0.05f) return {0.0f, off.y > 0 ? -1.0f : 1.0f};
        lineUpFrames_ = 0;
    }
    if (plan_.found && plan_.steps.empty() && view_.exitSeen() && cell == view_.exit()) {
        // In the exit's cell: the stage ends once the character is no more than 0.2 below the
        // exit's centre, so walk on up into it (the frame above stops the character there).
        return {0.0f, 1.0f};
    }
    if (escaping_ && plan_.found && plan_.steps.empty()) {
        const Vector2 off = ahead - centre;
        if (std::fabs(off.x) > 0.05f) return {off.x > 0 ? -1.0f : 1.0f, 0.0f};
        if (std::fabs(off.y) > 0.05f) return {0.0f, off.y > 0 ? -1.0f : 1.0f};
        return {};
    }
    if (!plan_.found || plan_.steps.empty()) return {};
    const coordIndex next = plan_.steps.front().cell;
    if (!escaping_ && plan_.steps.front().hits == 0 && WaitForBeam()) return {};
    if (!escaping_ && plan_.steps.front().hits > 0 && ShotBeforeDigEnds()) return {};
    const Vector2 dir = Axis(cell, next);
    if (std::fabs(dir.x) + std::fabs(dir.y) != 1.0f) return {};  // not a neighbour: wait for the replan

    // Line up across the way first, towards the centre of the cell the character is in; moving
    // towards the centre never pushes into a side tile, so it never starts a dig.
    const bool dig = plan_.steps.front().hits > 0;
    if (dir.x == 0.0f) {
        const float off = ahead.x - centre.x;
        if (std::fabs(off) > (dig ? kLineUpAcrossDig : kLineUpAcrossVertical)) return {off > 0 ? -1.0f : 1.0f, 0.0f};
    } else {
        const float off = ahead.y - centre.y;
        if (std::fabs(off) > (dig ? kLineUpAcrossDig : kLineUpAcrossHorizontal)) return {0.0f, off > 0 ? -1.0f : 1.0f};
    }
    // A corner needs nothing more: once the character's cell is the corner, the next move is
    // across the old way and the line-up above brings it to the centre before it turns.
    return dir;
}

bool BotPilot::WaitForBeam() const {
    // The way ahead walks into a beam. A short walk across it is over before the beam can hurt
    // more than once; a long one, or digging while standing in it, is not: wait for it to go.
    // So is a beam about to go anyway.
    const float first = DangerAt(plan_.steps.front().cell);
    if (first <= 0.0f) return false;
    if (first <= kWaitForBeamSeconds) return true;
    int walks = 0;
    for (const PlanStep& step : plan_.steps) {
        if (DangerAt(step.cell) <= 0.0f) return false;
        if (step.hits > 0 || ++walks > kQuickBeamCrossing) return true;
    }
    return true;
}

bool BotPilot::ShotBeforeDigEnds() const {
    const float now = Time::time;
    const float due = view_.ShotDueAfter(now);
    return due >= 0.0f && due - now < CostsFor().hitSeconds;
}

float BotPilot::DangerAt(coordIndex c) const {
    float left = view_.BeamSecondsAt(c);
    if (const auto it = dodging_.find(Key(c)); it != dodging_.end()) left = std::max(left, it->second - static_cast<float>(Time::time));
    return left;
}

void BotPilot::DodgeShot(Vector2 at) {
    // The beam comes through where the character stood when it was fired, a moment later: it
    // grows from far off to one side and a little above, so it lies almost along the row the
    // character stood in. Leaving that row then is the whole dodge; once the beam is on screen,
    // its own cells keep the bot out of its way for as long as it lasts.
    const float now = Time::time;
    const float due = view_.ShotDueAfter(dodgedShot_ + kDodgeSeconds);
    if (due < 0.0f || now < due) return;
    dodgedShot_ = due;
    // The shot is gone a beam's lifetime after it came, wherever it went.
    const float lasts = std::min(kDodgeSeconds, view_.beamLifetime() > 0.0f ? view_.beamLifetime() : kDodgeSeconds);
    if (now - due > lasts) return;
    const int column = Mathf::RoundToInt(at.x);
    for (int y = Mathf::FloorToInt(at.y - kDodgeRows); y <= Mathf::CeilToInt(at.y + kDodgeRows); ++y) {
        if (std::fabs(static_cast<float>(y) - at.y) > kDodgeRows) continue;
        for (int x = column - kDodgeColumns; x <= column + kDodgeColumns; ++x) {
            const coordIndex c{x, y};
            if (!view_.grid().Contains(c)) continue;
            dodging_[Key(c)] = due + lasts;
            view_.grid().at(c).dwell += kDetourHazard;
            view_.grid().at(c).hazard += kDetourHazard;
        }
    }
    plan_.found = false;
    commitUntil_ = -1.0f;
}

void BotPilot::MaybeAttack() {
    if (attackCooldown_ > 0.0f || button_.isDown()) return;
    PlayerStateMachineManager* m = PlayerStateMachineManager::instance;
    GameObject* attack = attackWidget_.get();
    if (!m || !attack || view_.creatures().empty()) return;
    // A creature the attack's box meets, facing as the character faces now. A swing that
    // cannot land is worse than none: it cuts short the dig under way.
    for (const Vector2& c : view_.creatures()) {
        if (!InAttackBox(*m, m->direction(), c)) continue;
        Vector2 press;
        if (!BotPressPoint(attack, press)) return;
        if (useKeyboard_) {
            if (useGamepad_) {
                Input::InjectGamepadButton(GamepadButton::South, true);
                padAttackDown_ = true;
            } else {
                Input::InjectKey(KeyCode::Space);
            }
            attackCooldown_ = kAttackCooldown;
            ++attacks_;
            return;
        }
        button_.Press(press);
        buttonFrames_ = kTapFrames;
        attackCooldown_ = kAttackCooldown;
        ++attacks_;
        return;
    }
}

bool BotPilot::InAttackBox(const PlayerStateMachineManager& m, Vector2 facing, Vector2 creature) const {
    // The attack searches a box ahead of the body (its machine's casting size) for creature
    // bodies; the bot sees a creature's centre, so the box is widened by about half a body.
    Vector2 size{1.0f, 1.0f};
    if (const auto* a = dynamic_cast<const PlayerStateMachine_Attack*>(m.GetMachine(PlayerState::Attack))) size = a->castingSize;
    const Vector2 centre = m.bodyPosition() + facing * (m.colliderSize().y * 0.5f);
    const Vector2 d = view_.ToCells(creature) - view_.ToCells(centre);
    // Not facing any way yet (nothing pushed since the start): only a creature on top of it.
    if (facing == Vector2::zero()) return d.magnitude() <= kCreatureOverlap;
    const Vector2 unit = MapCreater::sizeUnit;
    const Vector2 half{size.x * 0.5f / unit.x + kCreatureHalfCells, size.y * 0.5f / unit.y + kCreatureHalfCells};
    // Along the facing the swing may start a little early: the blow lands a third of a second
    // after the press, and a creature coming on covers the difference.
    const bool sideways = std::fabs(facing.x) > 0.5f;
    const float along = Vector2::Dot(d, facing);
    const float across = std::fabs(sideways ? d.y : d.x);
    const float halfAlong = sideways ? half.x : half.y;
    const float halfAcross = sideways ? half.y : half.x;
    return across <= halfAcross && along >= -halfAlong && along <= halfAlong + kSwingLeadCells;
}

bool BotPilot::FaceCloseCreature(Vector2 at, const PlayerStateMachineManager& m) {
    if (attackCooldown_ > 0.0f) return false;
    for (const Vector2& c : view_.creatures()) {
        const Vector2 d = view_.ToCells(c) - at;
        if (d.magnitude() > kFaceCreatureCells || d.magnitude() <= kCreatureOverlap) continue;
        // The stick gives one of four ways: the longer axis of the way to the creature.
        const Vector2 way = std::fabs(d.x) > std::fabs(d.y) ? Vector2{d.x > 0 ? 1.0f : -1.0f, 0.0f}
                                                            : Vector2{0.0f, d.y > 0 ? 1.0f : -1.0f};
        if (way == m.direction()) return false;
        // Only a turn that brings it into the attack's reach: a creature held off at a corner
        // (one cell across and one up, behind a wall it cannot pass) is out of reach either way,
        // and turning to it and back to the dig would go on for ever.
        if (!InAttackBox(m, way, c)) continue;
        HoldStick(way);
        return true;
    }
    return false;
}

void BotPilot::WatchHeadway(Vector2 at, coordIndex cell) {
    if (held_ == Vector2::zero()) {
        stillFor_ = 0.0f;
        headwayFrom_ = at;
        return;
    }
    // Hit points of the tiles around the character: a dig under way counts as headway.
    float hpSum = 0.0f;
    for (const coordIndex d : {coordIndex{0, 1}, coordIndex{0, -1}, coordIndex{1, 0}, coordIndex{-1, 0}}) {
        const coordIndex n{cell.x + d.x, cell.y + d.y};
        if (view_.grid().Contains(n)) hpSum += view_.grid().at(n).hp;
    }
    // Headway is getting on the way the stick is held: a knock-back and the walk back to where
    // the character was do not count.
    if (held_ != headwayHeld_ || Vector2::Dot(at - headwayFrom_, held_) > kHeadwayDistance || hpSum != tileHpSum_) {
        headwayFrom_ = at;
        headwayHeld_ = held_;
        tileHpSum_ = hpSum;
        stillFor_ = 0.0f;
        return;
    }
    stillFor_ += Time::deltaTime;
    if (stillFor_ < kStuckSeconds) return;
    // Stuck: let go, line up in the cell, and after repeated refusals plan around the cell the
    // bot keeps pushing into.
    ++stuckEvents_;
    stillFor_ = 0.0f;
    letGoFrames_ = kLetGoFrames;
    lineUpFrames_ = kLineUpFrames;
    if (plan_.found && !plan_.steps.empty()) {
        const coordIndex next = plan_.steps.front().cell;
        if (++refusals_[Key(next)] >= kRefusalsBeforeDetour) {
            detours_[Key(next)] = Time::time + kDetourSeconds;
            refusals_.erase(Key(next));
        }
        Log::Info(Format("bot: no headway at ({0}, {1}) towards ({2}, {3})",
                         {std::to_string(cell.x), std::to_string(cell.y), std::to_string(next.x), std::to_string(next.y)}));
    }
    plan_.found = false;
}
