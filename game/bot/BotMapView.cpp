#include "game/bot/BotMapView.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Camera.h"
#include "game/buffs/BuffGenerator.h"
#include "game/creatures/Enemy.h"
#include "game/flow/GameManager.h"
#include "game/map/MapCreater.h"
#include "game/map/MapInfo.h"
#include "game/player/Player.h"
#include "game/tiles/GaugeTiles.h"
#include "game/tiles/Hazards.h"
#include "game/tiles/MapTile.h"

using namespace engine;

namespace {
// A phone screen's worth of map around the player when no camera draws the world.
constexpr float kFallbackViewHeight = 14.0f;
constexpr float kFallbackViewWidth = kFallbackViewHeight * 9.0f / 16.0f;
// The slowest a chaser rises (world units per second), assumed until it has been watched.
constexpr float kChaserSlowest = 0.1f;
// The chaser's speed is measured over at least this much game time.
constexpr float kChaserSampleSeconds = 0.25f;
// A drop whose centre lies this close to a cell's centre (in cells) counts as in the cell.
constexpr float kFluidReach = 0.45f;
// Columns either side of the one the exit sign points at that the bot also heads for, and the
// least upward slope of a sign worth reading.
constexpr int kExitHintSlack = 1;
constexpr float kArrowSteepest = 0.05f;
// A beam this close to a cell's centre (in cells, beyond half a cell) touches a character there.
constexpr float kBeamReach = 0.4f;
// Two beams fired closer together than this are one shot seen twice (the estimate of when a beam
// came wobbles by a frame's growth).
constexpr float kSameShotSeconds = 1.0f;
// Whether the segment from a along ab (in cells) passes close enough to cell c's centre to touch
// a character standing there.
bool Crosses(Vector2 a, Vector2 ab, coordIndex c) {
    const Vector2 p{static_cast<float>(c.x), static_cast<float>(c.y)};
    const float t = Mathf::Clamp01(Vector2::Dot(p - a, ab) / std::max(ab.sqrMagnitude(), 1e-6f));
    return Vector2::Distance(p, a + ab * t) <= 0.5f + kBeamReach;
}

// Half the character's extent, in cells, as far as touching something in a cell goes (its
// capsule is 0.6 wide and 0.84 tall in a cell of one).
constexpr float kCharacterHalf = 0.42f;
}  // namespace

bool BotMapView::Attach(std::string& why) {
    attached_ = false;
    MapCreater* builder = MapCreater::instance;
    if (!builder || !builder->isCreated) {
        why = "the map is not built";
        return false;
    }
    const MapInfo* info = MapInfoAssets::GetMapInfo(GameManager::currentStage);
    if (!info) {
        why = "stage " + std::to_string(GameManager::currentStage) + " has no map description";
        return false;
    }
    const int w = static_cast<int>(info->size.x);
    const int h = static_cast<int>(info->size.y);
    grid_ = BotGrid(w, h);
    cellObjects_.assign(static_cast<size_t>(w) * static_cast<size_t>(h), CellObject{});
    unit_ = MapCreater::sizeUnit;
    const Vector3 o = MapCreater::CellPosition(0, 0, w, h);
    origin_ = {o.x, o.y};
    exitSeen_ = false;
    exitColumnHint_ = -1;
    arrowSign_ = nullptr;
    cellsOpened_ = 0;
    seenHpSum_ = 0.0;
    seenTiles_ = 0;
    chaser_ = ChaserForecast{};
    chaserSeen_ = false;
    beams_.clear();
    lastShotAt_ = -1.0f;
    shotEvery_ = -1.0f;
    beamLifetime_ = -1.0f;
    creatures_.clear();
    creaturesSeen_.clear();
    creaturesKilled_ = 0;
    tileMask_ = Layers::GetMask({"MapTile", "MapTileDestroyable", "Bounds"});
    fluidMask_ = Layers::GetMask({"Fluid"});
    trapMask_ = Layers::GetMask({"Trap"});
    creatureMask_ = Layers::GetMask({"Enemy"});
    tracerMask_ = Layers::GetMask({"Tracer"});
    attached_ = true;
    return true;
}

Vector2 BotMapView::ToCells(Vector2 world) const {
    return {(world.x - origin_.x) / unit_.x, (world.y - origin_.y) / unit_.y};
}

Vector2 BotMapView::ToWorld(Vector2 cells) const { return {origin_.x + cells.x * unit_.x, origin_.y + cells.y * unit_.y}; }

coordIndex BotMapView::CellAt(Vector2 world) const {
    const Vector2 c = ToCells(world);
    return {Mathf::RoundToInt(c.x), Mathf::RoundToInt(c.y)};
}

std::vector<coordIndex> BotMapView::Goals() const {
    if (exitSeen_) return {exit_};
    const int top = grid_.height() - 1;
    if (exitColumnHint_ >= 0) {
        // The sign is read as a player reads it, give or take a column.
        std::vector<coordIndex> near;
        for (int x = std::max(1, exitColumnHint_ - kExitHintSlack); x <= std::min(grid_.width() - 2, exitColumnHint_ + kExitHintSlack); ++x)
            near.push_back({x, top - 1});
        if (!near.empty()) return near;
    }
    // The exit is somewhere in the top row: head for the row below it, under a part of the top
    // row not seen yet (once there, the rest of the top row comes into view).
    std::vector<coordIndex> row, unseen;
    for (int x = 1; x + 1 < grid_.width(); ++x) {
        row.push_back({x, top - 1});
        if (grid_.at({x, top}).kind == BotCellKind::Unknown) unseen.push_back({x, top - 1});
    }
    return unseen.empty() ? row : unseen;
}

float BotMapView::TypicalHp(float fallback) const {
    return seenTiles_ > 0 ? static_cast<float>(seenHpSum_ / seenTiles_) : fallback;
}

Rect BotMapView::ViewRect() const {
    if (const Camera* cam = Camera::main()) return cam->worldRect();
    Vector2 at = ToWorld({grid_.width() * 0.5f, 0.0f});
    if (Player* p = Player::instance) {
        const Vector3 pos = p->transform().position();
        at = {pos.x, pos.y};
    }
    return {at.x - kFallbackViewWidth * 0.5f, at.y - kFallbackViewHeight * 0.5f, kFallbackViewWidth, kFallbackViewHeight};
}

bool BotMapView::Observe() {
    if (!attached_) return false;
    bool changed = false;
    const Rect view = ViewRect();
    const Vector2 lo = ToCells({view.xMin(), view.yMin()});
    const Vector2 hi = ToCells({view.xMax(), view.yMax()});
    // Cells whose centre is on screen, or half a cell off it: their edge shows.
    const int x0 = std::max(0, Mathf::CeilToInt(lo.x - 0.5f));
    const int x1 = std::min(grid_.width() - 1, Mathf::FloorToInt(hi.x + 0.5f));
    const int y0 = std::max(0, Mathf::CeilToInt(lo.y - 0.5f));
    const int y1 = std::min(grid_.height() - 1, Mathf::FloorToInt(hi.y + 0.5f));
    NoteFluidNear(x0, y0, x1, y1);
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) ObserveCell({x, y}, changed);

    ObserveChaser();
    if (exitColumnHint_ < 0) ObserveArrowSign(view);

    // Hazards are looked at afresh: beams and creatures move, appear and go.
    grid_.ClearHazards();
    creatures_.clear();
    const float now = Time::time;
    for (Collider2D* c : Physics2D::OverlapBoxAll(view.center(), {view.width, view.height}, 0.0f, creatureMask_)) {
        const Rect b = c->bounds();
        creatures_.push_back(b.center());
        GameObject* go = c->gameObject();
        auto seen = std::find_if(creaturesSeen_.begin(), creaturesSeen_.end(), [go](const SeenCreature& s) { return s.body.get() == go; });
        if (seen == creaturesSeen_.end()) seen = creaturesSeen_.insert(creaturesSeen_.end(), SeenCreature{go, false, {}, 0.0f});
        seen->lastAt = b.center();
        seen->lastSeen = now;
    }
    // A creature seen alive that is dead now was killed (only the character's attack kills).
    auto dead = [](const SeenCreature& seen) {
        const Enemy* e = seen.body ? seen.body->GetComponent<Enemy>() : nullptr;
        return e && e->isDead;
    };
    for (SeenCreature& seen : creaturesSeen_)
        if (!seen.deathCounted && dead(seen)) {
            seen.deathCounted = true;
            ++creaturesKilled_;
        }
    std::erase_if(creaturesSeen_, [](const SeenCreature& seen) { return !seen.body; });
    auto markAround = [this](Vector2 at) {
        const Vector2 cc = ToCells(at);
        for (int y = Mathf::FloorToInt(cc.y - 1.5f); y <= Mathf::CeilToInt(cc.y + 1.5f); ++y)
            for (int x = Mathf::FloorToInt(cc.x - 1.5f); x <= Mathf::CeilToInt(cc.x + 1.5f); ++x) {
                const coordIndex c{x, y};
                if (grid_.Contains(c) && Vector2::Distance(cc, {static_cast<float>(x), static_cast<float>(y)}) <= 1.5f)
                    grid_.at(c).hazard += kCreatureHazard;
            }
    };
    for (const Vector2& at : creatures_) markAround(at);
    // Off screen but seen a moment ago: still about where it was.
    for (const SeenCreature& seen : creaturesSeen_)
        if (seen.lastSeen < now && now - seen.lastSeen <= kCreatureMemorySeconds && !dead(seen)) markAround(seen.lastAt);
    for (const Rect& body : chaserBodies_) {
        // Cells where the character's own box (about a cell's width and height less a margin)
        // would overlap the body.
        const Vector2 lo2 = ToCells({body.xMin(), body.yMin()});
        const Vector2 hi2 = ToCells({body.xMax(), body.yMax()});
        for (int y = std::max(0, Mathf::FloorToInt(lo2.y - kCharacterHalf)); y <= std::min(grid_.height() - 1, Mathf::CeilToInt(hi2.y + kCharacterHalf)); ++y)
            for (int x = std::max(0, Mathf::FloorToInt(lo2.x - kCharacterHalf)); x <= std::min(grid_.width() - 1, Mathf::CeilToInt(hi2.x + kCharacterHalf)); ++x) {
                if (static_cast<float>(x) + kCharacterHalf <= lo2.x || static_cast<float>(x) - kCharacterHalf >= hi2.x) continue;
                if (static_cast<float>(y) + kCharacterHalf <= lo2.y || static_cast<float>(y) - kCharacterHalf >= hi2.y) continue;
                BotCell& cell = grid_.at({x, y});
                cell.hazard += kChaserBodyHazard;
                cell.dwell += kChaserBodyHazard;
            }
    }
    for (const BotBeam& beam : beams_) {
        const Vector2 a = ToCells(beam.origin);
        const Vector2 b = ToCells(beam.origin + beam.direction * beam.length);
        const Vector2 ab = b - a;
        const int bx0 = std::max(0, Mathf::FloorToInt(std::min(a.x, b.x) - 1.0f));
        const int bx1 = std::min(grid_.width() - 1, Mathf::CeilToInt(std::max(a.x, b.x) + 1.0f));
        const int by0 = std::max(0, Mathf::FloorToInt(std::min(a.y, b.y) - 1.0f));
        const int by1 = std::min(grid_.height() - 1, Mathf::CeilToInt(std::max(a.y, b.y) + 1.0f));
        for (int y = by0; y <= by1; ++y)
            for (int x = bx0; x <= bx1; ++x) {
                if (!Crosses(a, ab, {x, y})) continue;
                BotCell& cell = grid_.at({x, y});
                cell.hazard += kBeamHazard;
                cell.dwell += kBeamHazard;
            }
    }
    return changed;
}

void BotMapView::NoteShot(float firedAt) {
    if (lastShotAt_ >= 0.0f && std::fabs(firedAt - lastShotAt_) < kSameShotSeconds) return;
    if (lastShotAt_ >= 0.0f && firedAt > lastShotAt_) {
        // A shot that never came on screen makes a gap twice as long: keep the shortest.
        const float gap = firedAt - lastShotAt_;
        shotEvery_ = shotEvery_ > 0.0f ? std::min(shotEvery_, gap) : gap;
    }
    lastShotAt_ = std::max(lastShotAt_, firedAt);
}

float BotMapView::ShotDueAfter(float t) const {
    if (shotEvery_ <= 0.0f || lastShotAt_ < 0.0f) return -1.0f;
    if (t <= lastShotAt_) return lastShotAt_;
    return lastShotAt_ + std::ceil((t - lastShotAt_) / shotEvery_) * shotEvery_;
}

float BotMapView::BeamSecondsAt(coordIndex c) const {
    float left = 0.0f;
    for (const BotBeam& beam : beams_) {
        const Vector2 a = ToCells(beam.origin);
        if (Crosses(a, ToCells(beam.origin + beam.direction * beam.length) - a, c)) left = std::max(left, std::max(beam.secondsLeft, 1e-3f));
    }
    return left;
}

bool BotMapView::Harmful(const MapTile_Destroyable& tile) {
    // Each kind of block has its own look, so a player soon knows which ones to leave alone.
    auto brings = [](const MapTile_Destroyable::BuffInfo& b) { return b.active && b.type != BuffType::None; };
    return brings(tile.buffInfoWhenHurt) || brings(tile.buffInfoWhenDestroy) || tile.gaugeLossWhenDestroy.amount > 0.0f ||
           tile.gameObject()->GetComponent<BuffGenerator>() || tile.gameObject()->GetComponent<GaugeDrain>();
}

void BotMapView::NoteFluidNear(int x0, int y0, int x1, int y1) {
    nearX0_ = x0;
    nearY0_ = y0;
    nearWidth_ = std::max(0, x1 - x0 + 1);
    fluidNear_.assign(static_cast<size_t>(nearWidth_) * static_cast<size_t>(std::max(0, y1 - y0 + 1)), 0);
    if (fluidNear_.empty()) return;
    // A cell's fluid is the drops its circle meets; a drop lies inside its box, so a cell whose
    // circle's box stays clear of every drop's box (by half a cell more, against rounding) holds
    // none. The drops are read once for the whole screen, and the cells left asked as before.
    const float r = kFluidReach * std::min(unit_.x, unit_.y);
    const Vector2 margin{r + unit_.x * 0.5f, r + unit_.y * 0.5f};
    const Vector2 lo = ToWorld({static_cast<float>(x0), static_cast<float>(y0)}) - margin;
    const Vector2 hi = ToWorld({static_cast<float>(x1), static_cast<float>(y1)}) + margin;
    for (Collider2D* drop : Physics2D::OverlapBoxAll((lo + hi) * 0.5f, hi - lo, 0.0f, fluidMask_)) {
        const Rect b = drop->bounds();
        const Vector2 from = ToCells(Vector2{b.xMin(), b.yMin()} - margin);
        const Vector2 to = ToCells(Vector2{b.xMax(), b.yMax()} + margin);
        const int fx0 = std::max(x0, Mathf::FloorToInt(from.x)), fx1 = std::min(x1, Mathf::CeilToInt(to.x));
        const int fy0 = std::max(y0, Mathf::FloorToInt(from.y)), fy1 = std::min(y1, Mathf::CeilToInt(to.y));
        for (int y = fy0; y <= fy1; ++y)
            for (int x = fx0; x <= fx1; ++x) fluidNear_[static_cast<size_t>(y - y0) * static_cast<size_t>(nearWidth_) + static_cast<size_t>(x - x0)] = 1;
    }
}

const BotMapView::CellObject& BotMapView::ObjectIn(coordIndex c, GameObject* go) {
    CellObject& seen = cellObjects_[static_cast<size_t>(c.y) * static_cast<size_t>(grid_.width()) + static_cast<size_t>(c.x)];
    // The same object (not another made where a destroyed one stood) with the same components.
    if (seen.object == go && seen.id == go->instanceId() && seen.componentsVersion == go->componentsVersion()) return seen;
    seen = CellObject{go, go->instanceId(), go->componentsVersion(), go->GetComponent<MapTile_Destroyable>(), go->GetComponent<MapTile_End>() != nullptr};
    return seen;
}

void BotMapView::ObserveCell(coordIndex c, bool& changed) {
    const Vector2 at = ToWorld({static_cast<float>(c.x), static_cast<float>(c.y)});
    BotCellKind kind = BotCellKind::Open;
    float hp = 0.0f;
    // A tile's kind stays what it is until it breaks: looked at when it first shows, not every frame.
    const bool known = grid_.at(c).kind == BotCellKind::Diggable;
    bool harmful = known && grid_.at(c).harmful;
    for (Collider2D* col : Physics2D::OverlapPointAll(at, tileMask_)) {
        GameObject* go = col->gameObject();
        if (col->isTrigger) {
            // The start and the exit: open cells the character walks into.
            if (ObjectIn(c, go).exit) {
                exitSeen_ = true;
                exit_ = c;
            }
            continue;
        }
        MapTile_Destroyable* tile = go->tag == "Destroyable" ? ObjectIn(c, go).tile : nullptr;
        if (tile) {
            if (kind != BotCellKind::Solid) {
                kind = BotCellKind::Diggable;
                hp = std::max(hp, tile->hp());
                if (!known) harmful = harmful || Harmful(*tile);
            }
        } else {
            kind = BotCellKind::Solid;
        }
    }
    BotCell& cell = grid_.at(c);
    const bool wasOpen = cell.kind == BotCellKind::Open;
    if (wasOpen != (kind == BotCellKind::Open)) changed = true;
    if (kind == BotCellKind::Open && (cell.kind == BotCellKind::Diggable)) ++cellsOpened_;
    if (cell.kind == BotCellKind::Unknown && kind == BotCellKind::Diggable) {
        seenHpSum_ += hp;
        ++seenTiles_;
    }
    cell.kind = kind;
    cell.hp = hp;
    cell.harmful = harmful;
    const bool near = fluidNear_[static_cast<size_t>(c.y - nearY0_) * static_cast<size_t>(nearWidth_) + static_cast<size_t>(c.x - nearX0_)] != 0;
    cell.fluid = near && Physics2D::OverlapCircle(at, kFluidReach * std::min(unit_.x, unit_.y), fluidMask_) != nullptr;
    // A buried trap is hidden under its tile; it shows once the tile is gone.
    const bool trap = kind == BotCellKind::Open && Physics2D::OverlapPoint(at, trapMask_) != nullptr;
    if (trap != cell.trap) changed = true;
    cell.trap = trap;
}

void BotMapView::ObserveArrowSign(const Rect& view) {
    // Looking the sign up walks every object of the map: remember it once found.
    const ArrowSign* sign = arrowSign_.get() ? arrowSign_.get()->GetComponent<ArrowSign>() : nullptr;
    if (!sign) {
        sign = FindObjectOfType<ArrowSign>();
        if (!sign) return;
        arrowSign_ = sign->gameObject();
    }
    const Vector3 p = sign->transform().position();
    if (!view.Contains({p.x, p.y})) return;
    const float radians = sign->transform().localEulerAngles().z * Mathf::Deg2Rad;
    const Vector2 from = ToCells({p.x, p.y});
    const float up = std::sin(radians);
    if (up <= kArrowSteepest) return;  // flat or pointing down: nothing to read off it
    const float rows = static_cast<float>(grid_.height() - 1) - from.y;
    const float x = from.x + rows * std::cos(radians) / up;
    exitColumnHint_ = std::clamp(Mathf::RoundToInt(x), 1, std::max(1, grid_.width() - 2));
}

void BotMapView::ObserveChaser() {
    const Rect view = ViewRect();
    const float now = Time::time;
    beams_.clear();
    chaserBodies_.clear();
    bool seenNow = false;
    float top = 0.0f;
    for (Collider2D* c : Physics2D::OverlapBoxAll(view.center(), {view.width, view.height}, 0.0f, tracerMask_)) {
        GameObject* go = c->gameObject();
        if (const Lasor* lasor = go->GetComponent<Lasor>()) {
            // A beam grows from its origin towards where the player stood until it is twice the
            // map's height long; the bot keeps out of all of it, and sees how far it has grown.
            const float radians = go->transform().localEulerAngles().z * Mathf::Deg2Rad;
            const Vector3 o = go->transform().position();
            const float full = std::max(MapCreater::mapHeight * 2.0f, 1.0f);
            const float grown = go->transform().localScale().x;
            const float left = lasor->speed > 0.0f ? std::max(full - grown, 0.0f) / lasor->speed : 0.0f;
            beams_.push_back({{o.x, o.y}, {std::cos(radians), std::sin(radians)}, full, left});
            // It starts one unit long: what it has grown beyond that tells how long ago it came.
            if (lasor->speed > 0.0f) {
                NoteShot(now - std::max(grown - 1.0f, 0.0f) / lasor->speed);
                beamLifetime_ = std::max(full - 1.0f, 0.0f) / lasor->speed;
            }
            continue;
        }
        Tracer* tracer = go->GetComponent<Tracer>();
        if (!tracer) continue;
        if (dynamic_cast<Tracer_Lasor*>(tracer)) {
            // The laser chaser does not rise, but its body hurts whoever stands in it.
            chaserBodies_.push_back(c->bounds());
            continue;
        }
        const float edge = c->bounds().yMax();
        top = seenNow ? std::max(top, edge) : edge;
        seenNow = true;
    }
    if (seenNow) {
        if (chaserSeen_ && now - chaserSeenAt_ >= kChaserSampleSeconds) {
            const float measured = (top - chaserTopWorld_) / (now - chaserSeenAt_);
            chaserSpeedWorld_ = std::max(measured, kChaserSlowest);
            chaserTopWorld_ = top;
            chaserSeenAt_ = now;
        } else if (!chaserSeen_) {
            chaserSpeedWorld_ = kChaserSlowest;
            chaserTopWorld_ = top;
            chaserSeenAt_ = now;
        }
        chaserSeen_ = true;
    }
    if (!chaserSeen_) {
        chaser_.present = false;
        return;
    }
    // Between samples (and while it is off screen) the chaser is where it should have got to.
    ChaserForecast sample;
    sample.present = true;
    sample.top = (chaserTopWorld_ - origin_.y) / unit_.y;
    sample.speed = chaserSpeedWorld_ / unit_.y;
    const float since = now - chaserSeenAt_;
    chaser_ = sample;
    chaser_.top = seenNow ? (top - origin_.y) / unit_.y : sample.TopAfter(since);
    chaser_.speed = sample.speed * std::exp(sample.growth * since);
}
