#include "engine/physics/Physics2D.h"

#include <box2d/box2d.h>
#include <box2d/b2_distance.h>

#include <algorithm>
#include <bit>
#include <memory>
#include <optional>
#include <unordered_map>

#include "engine/core/Log.h"
#include "engine/core/StaticReset.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Fields.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Layers.h"
#include "engine/scene/Templates.h"

namespace engine {

JISANG_COMPONENT(Rigidbody2D);
JISANG_COMPONENT(BoxCollider2D);
JISANG_COMPONENT(CircleCollider2D);
JISANG_COMPONENT(CapsuleCollider2D);

Vector2 Physics2D::gravity = Physics2D::kDefaultGravity;
bool Physics2D::queriesHitTriggers = true;
bool Physics2D::queriesStartInColliders = true;

namespace {
// Bumped whenever a rigid body is switched on or off (activation, enabling, destruction): the
// colliders' cached bodies are good while it and the transforms' reparenting count stand still.
// Starts at 1 so a fresh collider's cache (0) is never taken for a valid one.
uint64_t bodyLinks = 1;

b2Vec2 B(Vector2 v) { return {v.x, v.y}; }
Vector2 V(const b2Vec2& v) { return {v.x, v.y}; }
Collider2D* ColliderOf(const b2Fixture* f) {
    return reinterpret_cast<Collider2D*>(const_cast<b2Fixture*>(f)->GetUserData().pointer);
}

int64_t CellOf(float v) { return static_cast<int64_t>(std::floor(v)); }
uint64_t CellKey(int64_t cx, int64_t cy) {
    return (static_cast<uint64_t>(static_cast<uint32_t>(cx)) << 32) | static_cast<uint32_t>(cy);
}

// Lists of T by cell, the cells in blocks of 16 x 16, so that the cells around a query stand next
// to each other and are mostly found with one look-up of their block: the answer costs the same
// whatever the size of the map.
template <class T>
class CellGrid {
public:
    const std::vector<T>* Find(int64_t cx, int64_t cy) {
        const Block* block = FindBlock(cx, cy);
        return block ? &block->cells[InBlock(cx, cy)] : nullptr;
    }
    std::vector<T>& At(int64_t cx, int64_t cy) {
        Block* block = FindBlock(cx, cy);
        if (!block) {
            auto& slot = blocks_[CellKey(cx >> kBlockBits, cy >> kBlockBits)];
            slot = std::make_unique<Block>();
            block = slot.get();
        }
        return block->cells[InBlock(cx, cy)];
    }

private:
    static constexpr int kBlockBits = 4;
    struct Block {
        std::vector<T> cells[1 << (2 * kBlockBits)];
    };
    static size_t InBlock(int64_t cx, int64_t cy) {
        constexpr int64_t mask = (1 << kBlockBits) - 1;
        return static_cast<size_t>(((cy & mask) << kBlockBits) | (cx & mask));
    }
    Block* FindBlock(int64_t cx, int64_t cy) {
        const uint64_t key = CellKey(cx >> kBlockBits, cy >> kBlockBits);
        if (lastBlock_ && key == lastKey_) return lastBlock_;
        const auto it = blocks_.find(key);
        if (it == blocks_.end()) return nullptr;
        lastKey_ = key;
        lastBlock_ = it->second.get();
        return lastBlock_;
    }
    std::unordered_map<uint64_t, std::unique_ptr<Block>> blocks_;
    uint64_t lastKey_ = 0;
    Block* lastBlock_ = nullptr;
};
}  // namespace

/// Owns the Box2D world and the link between objects and bodies.
class PhysicsWorld : public b2ContactFilter {
public:
    struct Record {
        GameObject* object = nullptr;
        b2Body* body = nullptr;
        Rigidbody2D* rigidbody = nullptr;  // own body component, if enabled
        std::vector<Collider2D*> colliders;
        bool dirty = false;
        bool awakeBeforeStep = false;
        bool listedMoving = false;  // in moving_
        bool shared = false;  // body is a ground body other static colliders stand on too
        bool resting = false;  // out of Box2D's world while it sleeps (see "resting bodies")
        bool mayRest = false;  // while the step's resting bodies are picked
        int asleepSteps = 0;
        std::vector<int> restProxies;  // its fixtures in the resting index while it rests
        Vector3 builtScale{1, 1, 1};
        float builtMirror = 1.0f;
        size_t slot = 0;  // its place in records_
    };

    PhysicsWorld() { NewWorlds(); }
    ~PhysicsWorld() override {
        for (const auto& rec : records_) rec->object->transform().moveRecord = nullptr;
    }

    static PhysicsWorld& Get() {
        if (!instance_) {
            instance_ = std::make_unique<PhysicsWorld>();
            Transform::moveListener = &PhysicsWorld::OnMoved;
        }
        return *instance_;
    }
    static void Drop() { instance_.reset(); }
    static bool Exists() { return instance_ != nullptr; }

    bool ShouldCollide(b2Fixture* a, b2Fixture* b) override {
        Collider2D* ca = ColliderOf(a);
        Collider2D* cb = ColliderOf(b);
        if (!ca || !cb) return false;
        Rigidbody2D* ra = ca->attachedRigidbody();
        if (ra && ra == cb->attachedRigidbody()) return false;
        return Layers::Collide(ca->gameObject()->layer, cb->gameObject()->layer);
    }

    // Box2D's worlds, new and empty; the ground bodies stood in the old one.
    void NewWorlds() {
        grounds_.clear();
        lastGround_ = nullptr;
        parked_.reset();
        world_.reset();
        world_.emplace(B(Physics2D::gravity));
        world_->SetContactFilter(this);
        world_->SetAllowSleeping(true);
        parked_.emplace(b2Vec2(0.0f, 0.0f));
    }

    // --- membership -------------------------------------------------------------------------
    Record& RecordOf(GameObject* go) {
        if (Record* rec = Find(go)) return *rec;
        // The last map's objects are all gone: Box2D's worlds start afresh, so that the next
        // map's bodies, fixtures and contacts stand in order in fresh memory as the first map's
        // did, not in the scattered blocks the last one left (and its play leaves nothing in
        // the next one's history).
        if (records_.empty() && dropped_.empty() && resting_ == 0 &&
            world_->GetBodyCount() == static_cast<int>(grounds_.size()) && parked_->GetBodyCount() == 0)
            NewWorlds();
        auto& rec = records_.emplace_back(std::make_unique<Record>());
        rec->object = go;
        rec->slot = records_.size() - 1;
        go->transform().moveRecord = rec.get();
        return *rec;
    }

    // The object's transform holds its record: a large map has thousands, and the creatures'
    // moves ask every step.
    static Record* Find(const GameObject* go) {
        return go ? static_cast<Record*>(go->transform().moveRecord) : nullptr;
    }

    // A body of the record's own, where its object stands, of the kind the object needs.
    b2BodyDef OwnBodyDef(Record& rec) {
        b2BodyDef def;
        const Transform& t = rec.object->transform();
        const Vector3 p = t.position();
        def.position = {p.x, p.y};
        def.angle = WorldAngle(t);
        def.userData.pointer = reinterpret_cast<uintptr_t>(&rec);
        ApplyType(rec, def);
        return def;
    }

    void EnsureBody(Record& rec) {
        if (rec.body) return;
        const b2BodyDef def = OwnBodyDef(rec);
        if (def.type == b2_staticBody && !rec.rigidbody) {
            rec.body = GroundAt(def.position.x, def.position.y);
            rec.shared = true;
        } else {
            rec.body = world_->CreateBody(&def);
        }
        if (rec.rigidbody) ConfigureBody(rec);
        UpdateMoving(rec);
    }

    // --- resting bodies ------------------------------------------------------------------------
    // Box2D walks every contact of its world several times a step (finding contacts, solving
    // impacts; the stays walk them once more), sleeping or not, and on a large map most of them
    // belong to drops that settled long ago. A body that asks for it (drops do) and has slept for
    // kRestSteps steps, its sleeping island touching nothing that stays in the world, leaves Box2D's
    // world (its contacts and broad-phase entries go) while the world's own indexes keep it, so
    // every query still finds it. It comes back, asleep as it was, when an awake body's box comes
    // near enough to reach it within the coming step (kRestReach, and twice the way the body can
    // go in the step), when a collider is added, moved or removed within kRestMargin of it, or
    // when it is moved, pushed or changed itself; Box2D finds its contacts again in the next step
    // and the first awake body to touch it wakes it, as it would have. A creature crawling past a
    // pool brings back only the drops at its side, not a ring of them a unit wide: each one back
    // is a contact every impact of the step walks past.
    static constexpr int kRestSteps = 30;
    static constexpr float kRestMargin = 1.0f;
    static constexpr float kRestReach = 0.25f;
    static constexpr float kTouchReach = 4.0f * b2_linearSlop;

    static Record* RecordOfBody(const b2Body* b) {
        return reinterpret_cast<Record*>(const_cast<b2Body*>(b)->GetUserData().pointer);
    }

    // A resting body leaves Box2D's world for a world that is never stepped (Box2D walks its
    // whole list of bodies several times a step, disabled ones included, and on a large map most
    // are resting drops), there disabled; it comes back made again as it was, asleep. Its
    // fixtures are made again with it and filed in the indexes again, so queries find them
    // either way.
    void MoveBody(Record& rec, b2World& to, bool enabled) {
        b2Body* old = rec.body;
        b2BodyDef def;
        def.type = old->GetType();
        def.position = old->GetPosition();
        def.angle = old->GetAngle();
        def.linearVelocity = old->GetLinearVelocity();
        def.angularVelocity = old->GetAngularVelocity();
        def.linearDamping = old->GetLinearDamping();
        def.angularDamping = old->GetAngularDamping();
        def.allowSleep = old->IsSleepingAllowed();
        def.awake = false;
        def.fixedRotation = old->IsFixedRotation();
        def.bullet = old->IsBullet();
        def.enabled = enabled;
        def.gravityScale = old->GetGravityScale();
        def.userData = old->GetUserData();
        for (Collider2D* c : rec.colliders) {
            Unindex(c);
            c->fixtures_.clear();  // they go with the body
        }
        old->GetWorld()->DestroyBody(old);
        rec.body = to.CreateBody(&def);
        for (Collider2D* c : rec.colliders) BuildFixtures(rec, c);
        ApplyMass(rec);
        if (rec.rigidbody) rec.rigidbody->body_ = rec.body;
    }

    void Restore(Record& rec) {
        rec.asleepSteps = 0;
        if (!rec.resting) return;
        rec.resting = false;
        --resting_;
        for (int proxy : rec.restProxies) UnfileResting(proxy);
        rec.restProxies.clear();
        if (rec.rigidbody) {
            rec.rigidbody->restingSince_ = 0;
            if (rec.rigidbody->hasRestSleeper_) rec.rigidbody->WakeRestSleeper();
        }
        if (rec.body) MoveBody(rec, *world_, true);
        if (rec.listedMoving) moving_.push_back(&rec);
    }

    // A resting fixture's box is enlarged a little, as Box2D's trees enlarge theirs, and filed in
    // every cell of kRestCell units it reaches.
    template <class F>
    static void ForRestCells(const b2AABB& box, F&& visit) {
        const int64_t x0 = CellOf(box.lowerBound.x / kRestCell), x1 = CellOf(box.upperBound.x / kRestCell);
        const int64_t y0 = CellOf(box.lowerBound.y / kRestCell), y1 = CellOf(box.upperBound.y / kRestCell);
        for (int64_t x = x0; x <= x1; ++x)
            for (int64_t y = y0; y <= y1; ++y) visit(x, y);
    }
    int FileResting(b2Fixture* f) {
        b2AABB box = FixtureBox(f);
        const b2Vec2 r(b2_aabbExtension, b2_aabbExtension);
        box.lowerBound = box.lowerBound - r;
        box.upperBound = box.upperBound + r;
        int index;
        if (freeRestEntries_.empty()) {
            index = static_cast<int>(restEntries_.size());
            restEntries_.push_back({});
        } else {
            index = freeRestEntries_.back();
            freeRestEntries_.pop_back();
        }
        restEntries_[static_cast<size_t>(index)] = {box, f, 0};
        ForRestCells(box, [&](int64_t x, int64_t y) { restCells_.At(x, y).push_back(index); });
        return index;
    }
    void UnfileResting(int index) {
        RestEntry& e = restEntries_[static_cast<size_t>(index)];
        ForRestCells(e.box, [&](int64_t x, int64_t y) {
            std::vector<int>& cell = restCells_.At(x, y);
            if (const auto it = std::find(cell.begin(), cell.end(), index); it != cell.end()) {
                *it = cell.back();
                cell.pop_back();
            }
        });
        e.fixture = nullptr;
        freeRestEntries_.push_back(index);
    }

    // Brings back the resting bodies near box; those that touched it are woken too when
    // touching is true (Box2D wakes both sides of a touching contact it destroys, and a resting
    // body has no contacts to destroy).
    void RestoreAround(b2AABB box, bool touching = false, float margin = kRestMargin) {
        if (resting_ == 0) return;
        b2AABB near = box;
        near.lowerBound -= b2Vec2(margin, margin);
        near.upperBound += b2Vec2(margin, margin);
        b2AABB touch = box;
        touch.lowerBound -= b2Vec2(kTouchReach, kTouchReach);
        touch.upperBound += b2Vec2(kTouchReach, kTouchReach);
        // The resting bodies stand in an index of their own, so that the awake ones asking every
        // step search only them. They come back in the order they came to rest, whatever the
        // order they are found in.
        restFound_.clear();
        if (++restQuery_ == 0) {  // wrapped: no entry may look met by this query already
            for (RestEntry& e : restEntries_) e.seen = 0;
            restQuery_ = 1;
        }
        ForRestCells(near, [&](int64_t x, int64_t y) {
            const std::vector<int>* cell = restCells_.Find(x, y);
            if (!cell) return;
            for (const int index : *cell) {
                RestEntry& e = restEntries_[static_cast<size_t>(index)];
                if (e.seen == restQuery_) continue;  // filed in more than one of these cells
                e.seen = restQuery_;
                if (!b2TestOverlap(e.box, near)) continue;
                restFound_.push_back(
                    {RecordOfBody(e.fixture->GetBody()), touching && b2TestOverlap(FixtureBox(e.fixture), touch)});
            }
        });
        if (restFound_.empty()) return;
        std::sort(restFound_.begin(), restFound_.end(), [](const auto& a, const auto& b) {
            return a.first->rigidbody->restingSince_ < b.first->rigidbody->restingSince_ ||
                   (a.first == b.first && a.second > b.second);
        });
        for (const auto& [r, touched] : restFound_) {
            if (r->resting) Restore(*r);
            if (touched) r->body->SetAwake(true);
        }
    }
    void RestoreAroundPlaced(const Collider2D* c) {
        if (resting_ == 0) return;
        b2AABB box;
        box.lowerBound = {c->boxLo_[0], c->boxLo_[1]};
        box.upperBound = {c->boxHi_[0], c->boxHi_[1]};
        RestoreAround(box);
    }
    void RestoreAround(const Collider2D* c, bool touching = false) {
        for (const b2Fixture* f : c->fixtures_) RestoreAround(FixtureBox(f), touching);
    }

    void RestoreAroundAwake(float dt) {
        if (resting_ == 0) return;
        // By index: those it brings back join the list at its end (asleep, so passed over).
        for (size_t i = 0, n = moving_.size(); i < n; ++i) {
            Record* rec = moving_[i];
            b2Body* body = rec->body;
            if (!body || rec->resting || !body->IsAwake()) continue;
            const float speed = body->GetLinearVelocity().Length();
            const float turning = std::abs(body->GetAngularVelocity());
            for (const b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) {
                const b2AABB box = FixtureBox(f);
                // A point of the fixture goes at most this fast: the body's speed, and its turn
                // times the farthest the fixture's box reaches from the body's centre.
                const b2Vec2 far = b2Max(b2Abs(box.lowerBound - body->GetPosition()), b2Abs(box.upperBound - body->GetPosition()));
                RestoreAround(box, false, kRestReach + 2.0f * dt * (speed + turning * far.Length()));
            }
        }
    }

    // Bodies asleep long enough rest, a sleeping island whole or not at all: taking a body out of
    // the world destroys its touching contacts, and Box2D wakes both sides of each, so one that
    // touches anything staying in the world (the player, a creature, a body that has not slept
    // as long) keeps its whole island in.
    void RestSleepers() {
        restCandidates_.clear();
        for (Record* rec : moving_) {
            Rigidbody2D* rb = rec->rigidbody;
            if (!rb || !rb->restsOutOfWorld || rec->resting || !rec->body || rec->body->GetType() != b2_dynamicBody)
                continue;
            if (rec->body->IsAwake()) {
                rec->asleepSteps = 0;
                continue;
            }
            if (++rec->asleepSteps < kRestSteps) continue;
            rec->mayRest = true;
            restCandidates_.push_back(rec);
        }
        for (bool dropped = true; dropped;) {
            dropped = false;
            for (Record* rec : restCandidates_) {
                if (!rec->mayRest || !TouchesWhatStays(*rec)) continue;
                rec->mayRest = false;
                dropped = true;
            }
        }
        for (Record* rec : restCandidates_) {
            if (!rec->mayRest) continue;
            MoveBody(*rec, *parked_, false);
            rec->resting = true;
            ++resting_;
            rec->rigidbody->restingSince_ = ++restings_;
            for (b2Fixture* f = rec->body->GetFixtureList(); f; f = f->GetNext())
                rec->restProxies.push_back(FileResting(f));
        }
        bool rested = false;
        for (Record* rec : restCandidates_) {
            if (rec->mayRest) rec->body->SetAwake(false);  // woken by its own contacts going
            rested = rested || rec->mayRest;
            rec->mayRest = false;
        }
        // Resting records leave the list of moving ones the step walks several times; they come
        // back to it with the world.
        if (rested) std::erase_if(moving_, [](const Record* r) { return r->resting; });
    }

    static bool TouchesWhatStays(const Record& rec) {
        for (const b2ContactEdge* ce = rec.body->GetContactList(); ce; ce = ce->next) {
            if (!ce->contact->IsTouching() || ce->other->GetType() == b2_staticBody) continue;
            const Record* other = RecordOfBody(ce->other);
            if (!other || !other->mayRest) return true;
        }
        return false;
    }

    // Resting fixtures are not in Box2D's tree: queries that search it look in ours for them.
    template <class F>
    void VisitResting(const b2AABB& box, F&& visit) {
        if (resting_ == 0) return;
        QueryMoving(box, ~0u, [&](b2Fixture* f) { return !f->GetBody()->IsEnabled() && visit(f); });
    }

    // The fixtures of moving bodies stand in a tree for each layer, and a query asks only the
    // trees of its layers: the creatures look for the player every frame, and the hundreds of
    // drops share no tree with it. The visitor returns true to stop.
    template <class F>
    void QueryMoving(const b2AABB& box, uint32_t mask, F&& visit) {
        struct CB {
            std::remove_reference_t<F>* f;
            const b2DynamicTree* tree = nullptr;
            bool stopped = false;
            bool QueryCallback(int32 proxy) {
                return !(stopped = (*f)(static_cast<b2Fixture*>(tree->GetUserData(proxy))));
            }
        } cb{&visit};
        for (uint32_t layers = movingLayers_ & mask; layers && !cb.stopped; layers &= layers - 1) {
            cb.tree = &movingTrees_[std::countr_zero(layers)];
            cb.tree->Query(&cb, box);
        }
    }

    // --- ground bodies -------------------------------------------------------------------------
    // Box2D walks its whole list of bodies several times every step (islands, continuous
    // collision, forces), static ones included, and a map has thousands of static tiles. Static
    // colliders without a body component of their own therefore stand on shared static bodies,
    // one for each square of kGroundSide units, their shapes placed where their objects stand.
    // A shared collider whose object moves gets a body of its own from then on, as it had before
    // (a shaking tile, a tile parked by the pool while still switched on).
    static constexpr float kGroundSide = 8.0f;

    b2Body* GroundAt(float x, float y) {
        const int64_t gx = CellOf(x / kGroundSide), gy = CellOf(y / kGroundSide);
        const uint64_t key = CellKey(gx, gy);
        if (lastGround_ && key == lastGroundKey_) return lastGround_;  // tiles come in runs
        b2Body*& ground = grounds_[key];
        if (!ground) {
            b2BodyDef def;
            def.type = b2_staticBody;
            def.position = {static_cast<float>(gx) * kGroundSide, static_cast<float>(gy) * kGroundSide};
            ground = world_->CreateBody(&def);  // no record: its user data stays 0
        }
        lastGroundKey_ = key;
        lastGround_ = ground;
        return ground;
    }
    static bool IsGround(const b2Body* body) { return const_cast<b2Body*>(body)->GetUserData().pointer == 0; }

    // Takes the record's colliders off its ground body onto a body of its own, of the kind the
    // object needs now, where the object stands now.
    void Unshare(Record& rec) {
        if (!rec.shared) return;
        SettleMoves();
        for (Collider2D* c : rec.colliders) {
            Unindex(c);
            for (b2Fixture* f : c->fixtures_) rec.body->DestroyFixture(f);
            c->fixtures_.clear();
        }
        rec.shared = false;
        const b2BodyDef def = OwnBodyDef(rec);
        rec.body = world_->CreateBody(&def);
        for (Collider2D* c : rec.colliders) BuildFixtures(rec, c);
        UpdateMoving(rec);
    }

    // The kind of body an object needs: its own rigidbody's, kinematic when it follows a parent's,
    // static otherwise.
    void ApplyType(Record& rec, b2BodyDef& def) {
        if (rec.rigidbody) {
            def.type = rec.rigidbody->bodyType_ == RigidbodyType2D::Dynamic     ? b2_dynamicBody
                       : rec.rigidbody->bodyType_ == RigidbodyType2D::Kinematic ? b2_kinematicBody
                                                                                 : b2_staticBody;
            def.gravityScale = rec.rigidbody->gravityScale_;
            def.fixedRotation = rec.rigidbody->freezeRotation_;
            def.linearVelocity = B(rec.rigidbody->velocity_);
            def.angularVelocity = rec.rigidbody->angularVelocity_ * Mathf::Deg2Rad;
            def.linearDamping = rec.rigidbody->drag;
            def.angularDamping = rec.rigidbody->angularDrag;
        } else if (rec.object->GetComponentInParent<Rigidbody2D>()) {
            def.type = b2_kinematicBody;
        } else {
            def.type = b2_staticBody;
        }
    }

    void ConfigureBody(Record& rec) {
        Restore(rec);
        Rigidbody2D* rb = rec.rigidbody;
        b2Body* body = rec.body;
        body->SetType(rb->bodyType_ == RigidbodyType2D::Dynamic     ? b2_dynamicBody
                      : rb->bodyType_ == RigidbodyType2D::Kinematic ? b2_kinematicBody
                                                                    : b2_staticBody);
        body->SetGravityScale(rb->gravityScale_);
        body->SetFixedRotation(rb->freezeRotation_);
        body->SetLinearDamping(rb->drag);
        body->SetAngularDamping(rb->angularDrag);
        ApplyMass(rec);
        body->SetAwake(true);
        UpdateMoving(rec);
    }

    void ApplyMass(Record& rec) {
        if (!rec.rigidbody || !rec.body || rec.body->GetType() != b2_dynamicBody) return;
        rec.body->ResetMassData();
        b2MassData md;
        rec.body->GetMassData(&md);
        const float target = std::max(rec.rigidbody->mass_, 1e-4f);
        if (md.mass > 0.0f) md.I *= target / md.mass;
        md.mass = target;
        if (md.I <= 0.0f) md.I = target * 0.1f;
        rec.body->SetMassData(&md);
    }

    void UpdateMoving(Record& rec) {
        const bool moves = rec.body && rec.body->GetType() != b2_staticBody;
        // A map's thousands of static records never search the list of moving ones.
        if (moves && !rec.listedMoving) moving_.push_back(&rec);
        if (!moves && rec.listedMoving) std::erase(moving_, &rec);
        rec.listedMoving = moves;
        Index(rec);
    }

    // --- the index of moving fixtures ------------------------------------------------------------
    // Most queries of a stage ask about layers that hold only moving things (drops, creatures,
    // the player), while Box2D keeps every fixture, thousands of static tiles among them, in one
    // tree. The fixtures of non-static bodies are kept in a tree of their own as well, and a
    // query whose layers hold no static fixture searches only that one. Every query tests the
    // exact shapes afterwards, so either tree gives the same answers; an object's layer is taken
    // to stay as it was while its colliders are in the world.
    static b2AABB FixtureBox(const b2Fixture* f) {
        b2AABB box;
        const b2Shape* shape = f->GetShape();
        shape->ComputeAABB(&box, f->GetBody()->GetTransform(), 0);
        for (int child = 1; child < shape->GetChildCount(); ++child) {
            b2AABB more;
            shape->ComputeAABB(&more, f->GetBody()->GetTransform(), child);
            box.Combine(more);
        }
        return box;
    }

    // Static colliders are filed by the cell (of one world unit) that holds the centre of their
    // box, those larger than two units across in a list of their own: a query about a small
    // area looks in the few cells around it instead of walking Box2D's tree of the whole map.
    static constexpr float kCellReach = 1.0f;  // largest half-extent filed by cell

    void Place(Collider2D* c) {
        b2AABB box = FixtureBox(c->fixtures_.front());
        for (size_t i = 1; i < c->fixtures_.size(); ++i) box.Combine(FixtureBox(c->fixtures_[i]));
        c->boxLo_[0] = box.lowerBound.x;
        c->boxLo_[1] = box.lowerBound.y;
        c->boxHi_[0] = box.upperBound.x;
        c->boxHi_[1] = box.upperBound.y;
        const b2Vec2 half = box.GetExtents();
        c->large_ = half.x > kCellReach || half.y > kCellReach;
        if (c->large_) {
            largeStatics_.push_back({c, {box.lowerBound.x, box.lowerBound.y}, {box.upperBound.x, box.upperBound.y}});
            return;
        }
        const b2Vec2 centre = box.GetCenter();
        cellReach_ = std::max({cellReach_, half.x, half.y});
        c->cellX_ = CellOf(centre.x);
        c->cellY_ = CellOf(centre.y);
        statics_.At(c->cellX_, c->cellY_)
            .push_back({c, {box.lowerBound.x, box.lowerBound.y}, {box.upperBound.x, box.upperBound.y}});
    }

    void Unplace(Collider2D* c) {
        std::vector<Placed>& list = c->large_ ? largeStatics_ : statics_.At(c->cellX_, c->cellY_);
        if (const auto it = std::find_if(list.begin(), list.end(), [c](const Placed& p) { return p.collider == c; });
            it != list.end()) {
            *it = list.back();
            list.pop_back();
        }
    }

    void UncountStatic(Collider2D* c) {
        if (c->staticLayer_ < 0) return;
        Unplace(c);
        if (--staticColliders_[c->staticLayer_] == 0) staticLayers_ &= ~(1u << c->staticLayer_);
        c->staticLayer_ = -1;
    }

    // Files the colliders of the record as its body now is: the fixtures of a moving one in the
    // tree, a static one in the counts.
    void Index(Record& rec) {
        if (!rec.body) return;
        const bool moves = rec.body->GetType() != b2_staticBody;
        for (Collider2D* c : rec.colliders) {
            if (moves) {
                UncountStatic(c);
                if (c->proxies_.empty()) c->movingLayer_ = std::clamp(rec.object->layer, 0, 31);
                b2DynamicTree& tree = movingTrees_[c->movingLayer_];
                for (size_t i = c->proxies_.size(); i < c->fixtures_.size(); ++i) {
                    c->proxies_.push_back(tree.CreateProxy(FixtureBox(c->fixtures_[i]), c->fixtures_[i]));
                    ++movingProxies_[c->movingLayer_];
                    movingLayers_ |= 1u << c->movingLayer_;
                }
            } else {
                DropMovingProxies(c);
                if (c->staticLayer_ < 0 && !c->fixtures_.empty()) {
                    const int layer = std::clamp(rec.object->layer, 0, 31);
                    c->staticLayer_ = layer;
                    if (staticColliders_[layer]++ == 0) staticLayers_ |= 1u << layer;
                    Place(c);
                }
            }
        }
    }

    // Before the collider's fixtures go.
    void Unindex(Collider2D* c) {
        DropMovingProxies(c);
        UncountStatic(c);
    }

    void DropMovingProxies(Collider2D* c) {
        if (c->proxies_.empty()) return;
        const int layer = c->movingLayer_;
        for (int proxy : c->proxies_) movingTrees_[layer].DestroyProxy(proxy);
        movingProxies_[layer] -= static_cast<int>(c->proxies_.size());
        if (movingProxies_[layer] == 0) movingLayers_ &= ~(1u << layer);
        c->proxies_.clear();
        c->movingLayer_ = -1;
    }

    // The body moved: its fixtures' boxes follow.
    void Reindex(Record& rec) {
        if (!rec.body) return;
        if (rec.body->GetType() == b2_staticBody) {
            for (Collider2D* c : rec.colliders) {
                if (c->staticLayer_ < 0) continue;
                RestoreAroundPlaced(c);
                Unplace(c);
                Place(c);
                RestoreAroundPlaced(c);
            }
            return;
        }
        for (Collider2D* c : rec.colliders)
            for (size_t i = 0; i < c->proxies_.size(); ++i)
                movingTrees_[c->movingLayer_].MoveProxy(c->proxies_[i], FixtureBox(c->fixtures_[i]), {0.0f, 0.0f});
    }

    void DropBodyIfEmpty(GameObject* go) {
        Record* rec = Find(go);
        if (!rec || rec->rigidbody || !rec->colliders.empty()) return;
        Restore(*rec);
        if (rec->listedMoving) std::erase(moving_, rec);
        if (rec->body && !rec->shared) world_->DestroyBody(rec->body);
        go->transform().moveRecord = nullptr;
        std::unique_ptr<Record> owned = std::move(records_[rec->slot]);
        if (rec->slot + 1 != records_.size()) {
            records_[rec->slot] = std::move(records_.back());
            records_[rec->slot]->slot = rec->slot;
        }
        records_.pop_back();
        if (rec->dirty) {
            // Still in a list of moves: it is passed over there and freed after.
            rec->object = nullptr;
            dropped_.push_back(std::move(owned));
        }
    }

    void AddCollider(Collider2D* c) {
        Record& rec = RecordOf(c->gameObject());
        EnsureBody(rec);
        if (std::find(rec.colliders.begin(), rec.colliders.end(), c) == rec.colliders.end()) rec.colliders.push_back(c);
        Restore(rec);
        BuildFixtures(rec, c);
        ApplyMass(rec);
        RestoreAround(c);
    }

    void RemoveCollider(Collider2D* c) {
        Record* rec = Find(c->gameObject());
        if (!rec) return;
        SettleMoves();
        Restore(*rec);
        RestoreAround(c, true);
        Unindex(c);
        for (b2Fixture* f : c->fixtures_) rec->body->DestroyFixture(f);
        c->fixtures_.clear();
        std::erase(rec->colliders, c);
        ApplyMass(*rec);
        DropBodyIfEmpty(c->gameObject());
    }

    void AddRigidbody(Rigidbody2D* rb) {
        Record& rec = RecordOf(rb->gameObject());
        Restore(rec);
        rec.rigidbody = rb;
        Unshare(rec);
        if (rec.body) {
            ConfigureBody(rec);
            const Vector3 p = rb->transform().position();
            rec.body->SetTransform({p.x, p.y}, WorldAngle(rb->transform()));
            rec.body->SetLinearVelocity(B(rb->velocity_));
            Reindex(rec);
        } else {
            EnsureBody(rec);
        }
        rb->body_ = rec.body;
        RetypeFollowers(rb->gameObject());
    }

    void RemoveRigidbody(Rigidbody2D* rb) {
        Record* rec = Find(rb->gameObject());
        rb->body_ = nullptr;
        if (!rec || rec->rigidbody != rb) return;
        Restore(*rec);
        if (rec->body) {
            rb->velocity_ = V(rec->body->GetLinearVelocity());
            rb->angularVelocity_ = rec->body->GetAngularVelocity() * Mathf::Rad2Deg;
        }
        rec->rigidbody = nullptr;
        if (rec->body) {
            b2BodyDef def;
            ApplyType(*rec, def);
            rec->body->SetType(def.type);
            UpdateMoving(*rec);
        }
        RetypeFollowers(rb->gameObject());
        DropBodyIfEmpty(rb->gameObject());
    }

    // Children with colliders turn kinematic followers (or back to static) when a parent gains
    // or loses its body.
    void RetypeFollowers(GameObject* parent) {
        for (Transform* child : parent->transform().children()) {
            GameObject* cg = child->gameObject();
            if (Record* r = Find(cg); r && r->body && !r->rigidbody) {
                b2BodyDef def;
                ApplyType(*r, def);
                if (r->shared) {
                    if (def.type != b2_staticBody) Unshare(*r);
                } else {
                    r->body->SetType(def.type);
                    UpdateMoving(*r);
                }
            }
            RetypeFollowers(cg);
        }
    }

    static float WorldAngle(const Transform& t) {
        const Matrix2D& m = t.localToWorld();
        return m.Determinant() >= 0.0f ? std::atan2(m.b, m.a) : std::atan2(-m.b, -m.a);
    }

    // Box2D forgets a proxy by scanning its buffer of proxies made or moved since the last step,
    // so destroying while a map is being built or torn down would cost the square of its size.
    // Settling the buffer first (a step of zero time only pairs new contacts) keeps it linear.
    void SettleMoves() {
        if (movesSinceStep_ <= 256) return;
        world_->Step(0.0f, 1, 1);
        movesSinceStep_ = 0;
    }

    void BuildFixtures(Record& rec, Collider2D* c) {
        if (!c->fixtures_.empty()) SettleMoves();
        Unindex(c);
        for (b2Fixture* f : c->fixtures_) rec.body->DestroyFixture(f);
        c->fixtures_.clear();
        const Transform& t = rec.object->transform();
        const Vector3 s = t.lossyScale();
        const float mirror = t.localToWorld().Determinant() < 0.0f ? -1.0f : 1.0f;
        rec.builtScale = s;
        rec.builtMirror = mirror;
        ++movesSinceStep_;
        const Vector2 off{c->offset.x * s.x * mirror, c->offset.y * s.y};
        if (rec.shared) {
            const Vector3 p = t.position();
            const b2Vec2 origin = rec.body->GetPosition();
            b2Transform place;
            place.Set({p.x - origin.x, p.y - origin.y}, WorldAngle(t));
            c->CreateFixtures(rec.body, off, {s.x, s.y}, mirror, &place);
        } else {
            c->CreateFixtures(rec.body, off, {s.x, s.y}, mirror, nullptr);
        }
        Index(rec);
    }

    // --- moves -------------------------------------------------------------------------------
    static void OnMoved(Transform* t) {
        if (!instance_) return;
        PhysicsWorld& w = *instance_;
        if (t == w.writingBack_) return;
        if (Record* rec = w.Find(t->gameObject())) {
            if (rec->rigidbody && rec->rigidbody->hasRestSleeper_) rec->rigidbody->WakeRestSleeper();
            if (!rec->dirty) {
                rec->dirty = true;
                w.dirty_.push_back(rec);
            }
        }
    }

    void Sync() {
        if (dirty_.empty()) return;
        // The list is taken whole (moves made while it is worked through wait for the next
        // Sync), and dirty_ goes on in a spare buffer: every step moves the creatures and their
        // followers, and a list grown afresh each time asks the allocator, which on a large
        // map's heap walks free chunks far apart.
        std::vector<Record*> moved;
        moved.swap(dirty_);
        dirty_.swap(spareDirty_);
        struct GiveBack {
            PhysicsWorld& world;
            std::vector<Record*>& list;
            ~GiveBack() {
                list.clear();
                if (list.capacity() > world.spareDirty_.capacity()) world.spareDirty_.swap(list);
                // Records dropped while their moves waited go once no Sync is working through them.
                if (--world.syncing_ == 0 && !world.dropped_.empty())
                    std::erase_if(world.dropped_, [](const std::unique_ptr<Record>& r) { return !r->dirty; });
            }
        } giveBack{*this, moved};
        ++syncing_;
        for (Record* rec : moved) {
            rec->dirty = false;
            if (!rec->object || !rec->body) continue;  // dropped since it moved
            GameObject* go = rec->object;
            if (rec->shared) {
                Unshare(*rec);
                ++movesSinceStep_;
                continue;
            }
            const Transform& t = go->transform();
            const Vector3 p = t.position();
            const float angle = WorldAngle(t);
            const Vector3 s = t.lossyScale();
            const float mirror = t.localToWorld().Determinant() < 0.0f ? -1.0f : 1.0f;
            // Written where it already stands (a creature turning to the side it faces): a body
            // teleported is woken and its contacts searched again, so leave it be.
            if (rec->body->GetPosition() == b2Vec2(p.x, p.y) && rec->body->GetAngle() == angle &&
                s == rec->builtScale && mirror == rec->builtMirror)
                continue;
            Restore(*rec);
            rec->body->SetTransform({p.x, p.y}, angle);
            rec->body->SetAwake(true);
            Reindex(*rec);
            ++movesSinceStep_;
            if (s != rec->builtScale || mirror != rec->builtMirror) {
                for (Collider2D* c : rec->colliders) BuildFixtures(*rec, c);
                ApplyMass(*rec);
            }
        }
    }

    // --- stepping ------------------------------------------------------------------------------
    struct Pair {
        WeakRef<Collider2D> a, b;
        bool trigger;
        Vector2 normal;  // from a to b
        Vector2 points[b2_maxManifoldPoints];
        int pointCount = 0;
        Vector2 velocityA, velocityB;
    };

    void Step(float dt) {
        world_->SetGravity(B(Physics2D::gravity));
        Sync();
        for (Record* rec : moving_) {
            rec->awakeBeforeStep = rec->body && rec->body->IsAwake();
            Rigidbody2D* rb = rec->rigidbody;
            if (rb && rb->hasMoveTarget_ && rec->body) {
                const Vector2 now = V(rec->body->GetPosition());
                rec->body->SetLinearVelocity(B((rb->moveTarget_ - now) / dt));
                rb->hasMoveTarget_ = false;
                movedKinematics_.push_back(rb);
            }
        }
        RestoreAroundAwake(dt);
        world_->Step(dt, 8, 3);
        const b2Profile& profile = world_->GetProfile();
        ++stepTimes_.steps;
        stepTimes_.step += profile.step;
        stepTimes_.collide += profile.collide;
        stepTimes_.solve += profile.solve;
        stepTimes_.solveTOI += profile.solveTOI;
        movesSinceStep_ = 0;
        // A body that slept through the step has not moved: its fixtures' boxes stand.
        for (Record* rec : moving_)
            if (rec->awakeBeforeStep || (rec->body && rec->body->IsAwake())) Reindex(*rec);
        for (Rigidbody2D* rb : movedKinematics_)
            if (rb->body_) rb->body_->SetLinearVelocity({0, 0});
        movedKinematics_.clear();
        WriteBack();
        FollowParents();
        RestSleepers();
        DeliverStays();
    }

    void WriteBack() {
        for (Record* rec : moving_) {
            if (!rec->rigidbody || !rec->body || rec->body->GetType() == b2_staticBody || !rec->body->IsAwake()) continue;
            Transform& t = rec->object->transform();
            const b2Vec2 p = rec->body->GetPosition();
            writingBack_ = &t;
            const Vector3 old = t.position();
            t.SetPosition({p.x, p.y, old.z});
            if (!rec->rigidbody->freezeRotation_) {
                Vector3 e = t.eulerAngles();
                const float mirror = t.localToWorld().Determinant() < 0.0f ? -1.0f : 1.0f;
                e.z = rec->body->GetAngle() * Mathf::Rad2Deg * mirror;
                t.SetEulerAngles(e);
            }
            writingBack_ = nullptr;
        }
    }

    // Follower bodies (colliders under a moving parent) were marked dirty by the write-back.
    void FollowParents() { Sync(); }

    void DeliverStays() {
        pairs_.clear();
        for (b2Contact* c = world_->GetContactList(); c; c = c->GetNext()) {
            if (!c->IsTouching() || !c->IsEnabled()) continue;
            b2Fixture* fa = c->GetFixtureA();
            b2Fixture* fb = c->GetFixtureB();
            Collider2D* ca = ColliderOf(fa);
            Collider2D* cb = ColliderOf(fb);
            const bool trigger = fa->IsSensor() || fb->IsSensor();
            // Most touching pairs are drops resting on tiles and on each other; nobody listens.
            if (!MayWantStay(ca, cb, trigger) && !MayWantStay(cb, ca, trigger)) continue;
            Pair p{ca, cb, trigger, {}, {}, 0, {}, {}};
            if (!p.trigger) {
                b2WorldManifold wm;
                c->GetWorldManifold(&wm);
                p.normal = V(wm.normal);
                p.pointCount = c->GetManifold()->pointCount;
                for (int i = 0; i < p.pointCount; ++i) p.points[i] = V(wm.points[i]);
                p.velocityA = V(fa->GetBody()->GetLinearVelocity());
                p.velocityB = V(fb->GetBody()->GetLinearVelocity());
            }
            pairs_.push_back(std::move(p));
        }
        FullKinematicPairs();
        for (const Pair& p : pairs_) Deliver(p);
    }

    // Box2D leaves out pairs with no dynamic body; kinematic bodies that ask for it (and
    // colliders that follow a dynamic parent) still get their stays with static and kinematic
    // colliders.
    void FullKinematicPairs() {
        // The pairs are with static and kinematic colliders: the moving trees searched are those
        // of the layers kinematic bodies stand on, never the drops'.
        uint32_t kinematicLayers = 0;
        for (const Record* rec : moving_)
            if (rec->body && rec->body->GetType() == b2_kinematicBody)
                for (const Collider2D* c : rec->colliders)
                    if (c->movingLayer_ >= 0) kinematicLayers |= 1u << c->movingLayer_;
        for (Record* rec : moving_) {
            if (!rec->body || rec->body->GetType() != b2_kinematicBody) continue;
            const bool wants = rec->rigidbody ? rec->rigidbody->useFullKinematicContacts : true;
            if (!wants) continue;
            for (b2Fixture* fa = rec->body->GetFixtureList(); fa; fa = fa->GetNext()) {
                Collider2D* ca = ColliderOf(fa);
                // The cell index and the trees of moving fixtures, not Box2D's tree of everything.
                QueryStaticThenMoving(fa->GetAABB(0), kinematicLayers, [&](b2Fixture* fb) {
                    b2Body* other = fb->GetBody();
                    if (other == rec->body || other->GetType() == b2_dynamicBody) return false;
                    // A kinematic pair is reported once, from the body with the lower address.
                    if (other->GetType() == b2_kinematicBody && other < rec->body) {
                        const auto* orec = reinterpret_cast<Record*>(other->GetUserData().pointer);
                        const bool otherWants = orec && (orec->rigidbody ? orec->rigidbody->useFullKinematicContacts : true);
                        if (otherWants) return false;
                    }
                    if (!ShouldCollide(fa, fb)) return false;
                    if (!MayWantStay(ca, ColliderOf(fb), fa->IsSensor() || fb->IsSensor()) &&
                        !MayWantStay(ColliderOf(fb), ca, fa->IsSensor() || fb->IsSensor()))
                        return false;
                    if (!b2TestOverlap(fa->GetShape(), 0, fb->GetShape(), 0, rec->body->GetTransform(),
                                       other->GetTransform()))
                        return false;
                    Pair p{ca, ColliderOf(fb), fa->IsSensor() || fb->IsSensor(), {}, {}, 0, {}, {}};
                    if (!p.trigger) {
                        const Vector3 at = ColliderOf(fb)->transform().position();
                        const Vector2 otherAt = IsGround(other) ? Vector2{at.x, at.y} : V(other->GetPosition());
                        p.normal = (otherAt - V(rec->body->GetPosition())).normalized();
                        p.velocityA = V(rec->body->GetLinearVelocity());
                    }
                    pairs_.push_back(std::move(p));
                    return false;
                });
            }
        }
    }

    // Whether a component of self's object, or of the object of the body it moves with, may
    // want this kind of stay with other. Asked of the types and their layers only, not of
    // whether they are switched on: a callback earlier in the same delivery may switch one on.
    static bool MayWantStay(Collider2D* self, Collider2D* other, bool trigger) {
        if (!self || !other) return false;
        const uint8_t hook = trigger ? Component::kTriggerStay : Component::kCollisionStay;
        const uint32_t otherLayer = 1u << other->gameObject()->layer;
        GameObject* receivers[2] = {self->gameObject(), nullptr};
        if (Rigidbody2D* rb = self->attachedRigidbody(); rb && rb->gameObject() != self->gameObject())
            receivers[1] = rb->gameObject();
        for (GameObject* go : receivers) {
            if (!go) continue;
            for (const auto& comp : go->components())
                if (comp->mayWant(hook) && (comp->StayLayers() & otherLayer)) return true;
        }
        return false;
    }

    static void Send(Collider2D* self, Collider2D* other, const Pair& p, bool selfIsA) {
        if (!self || !other) return;
        GameObject* receivers[2] = {self->gameObject(), nullptr};
        if (Rigidbody2D* rb = self->attachedRigidbody(); rb && rb->gameObject() != self->gameObject())
            receivers[1] = rb->gameObject();
        const uint8_t hook = p.trigger ? Component::kTriggerStay : Component::kCollisionStay;
        std::optional<Collision2D> col;  // built once, for the first component that may want it
        // Its list of contact points borrows a buffer kept from one stay to the next: a list
        // made afresh for every stay asks the allocator, which on a large map's heap walks free
        // chunks far apart.
        static std::vector<ContactPoint2D> spareContacts;
        struct GiveBack {
            std::optional<Collision2D>& col;
            ~GiveBack() {
                if (!col || col->contacts.capacity() <= spareContacts.capacity()) return;
                col->contacts.clear();
                spareContacts.swap(col->contacts);
            }
        } giveBack{col};
        for (GameObject* go : receivers) {
            if (!go || go->isDestroyed() || !go->activeInHierarchy()) continue;
            const auto& comps = go->components();
            for (size_t i = 0; i < comps.size(); ++i) {
                Component* comp = comps[i].get();
                if (!comp->mayWant(hook) || !(comp->StayLayers() & (1u << other->gameObject()->layer)) ||
                    !comp->isActiveAndEnabled() || comp->isDestroyed())
                    continue;
                // Every call re-checks: an earlier callback may have switched either side off.
                if (!self->isActiveAndEnabled() || !other->isActiveAndEnabled()) return;
                try {
                    if (p.trigger) {
                        comp->OnTriggerStay2D(other);
                    } else {
                        if (!col) {
                            col.emplace();
                            col->contacts.swap(spareContacts);
                            col->collider = other;
                            col->otherCollider = self;
                            col->rigidbody = other->attachedRigidbody();
                            col->gameObject = other->gameObject();
                            col->relativeVelocity = selfIsA ? p.velocityB - p.velocityA : p.velocityA - p.velocityB;
                            const Vector2 n = selfIsA ? -p.normal : p.normal;  // towards self
                            for (int k = 0; k < p.pointCount; ++k) col->contacts.push_back({p.points[k], n});
                            if (col->contacts.empty()) col->contacts.push_back({self->transform().position(), n});
                        }
                        comp->OnCollisionStay2D(*col);
                    }
                } catch (const std::exception& e) {
                    Log::Error(std::string(p.trigger ? "OnTriggerStay2D" : "OnCollisionStay2D") + " of " +
                               comp->typeName() + " on '" + go->name + "': " + e.what());
                }
            }
        }
    }

    void Deliver(const Pair& p) {
        Collider2D* a = p.a.get();
        Collider2D* b = p.b.get();
        if (!a || !b || !a->isActiveAndEnabled() || !b->isActiveAndEnabled()) return;
        Send(a, b, p, true);
        a = p.a.get();
        b = p.b.get();
        if (!a || !b) return;
        Send(b, a, p, false);
    }

    // --- queries ------------------------------------------------------------------------------
    template <class F>
    void QueryFixtures(const b2AABB& box, F&& visit) {
        struct CB : b2QueryCallback {
            F* f;
            b2DynamicTree* tree;
            bool ReportFixture(b2Fixture* fixture) override {
                (*f)(fixture);
                return true;
            }
        } cb;
        cb.f = &visit;
        world_->QueryAABB(&cb, box);
        VisitResting(box, [&](b2Fixture* f) {
            visit(f);
            return false;
        });
    }

    // Visits the fixtures whose boxes may meet box and that a query on mask may want: the static
    // ones from the cells around the box (when any stands on those layers), the moving ones from
    // their tree. The visitor returns true to stop.
    template <class F>
    void QueryMasked(const b2AABB& box, int mask, F&& visit) {
        if (!QueryStatic(box, mask, visit)) QueryMoving(box, static_cast<uint32_t>(mask), visit);
    }
    // Every static layer, and the moving fixtures of the given layers only.
    template <class F>
    void QueryStaticThenMoving(const b2AABB& box, uint32_t movingMask, F&& visit) {
        if (!QueryStatic(box, -1, visit)) QueryMoving(box, movingMask, visit);
    }

    // The static half of QueryMasked; true when the visitor stopped the search (or a wide area
    // was searched whole, moving fixtures included, in Box2D's tree).
    template <class F>
    bool QueryStatic(const b2AABB& box, int mask, F&& visit) {
        if (staticLayers_ & static_cast<uint32_t>(mask)) {
            const int64_t x0 = CellOf(box.lowerBound.x - cellReach_), x1 = CellOf(box.upperBound.x + cellReach_);
            const int64_t y0 = CellOf(box.lowerBound.y - cellReach_), y1 = CellOf(box.upperBound.y + cellReach_);
            if ((x1 - x0 + 1) * (y1 - y0 + 1) > kMostCellsPerQuery) {
                QueryFixturesUntil(box, visit);  // a wide area: Box2D's tree is the better index
                return true;
            }
            auto meets = [&box](const Placed& p) {
                return p.lo[0] <= box.upperBound.x && box.lowerBound.x <= p.hi[0] && p.lo[1] <= box.upperBound.y &&
                       box.lowerBound.y <= p.hi[1];
            };
            auto visitAll = [&](const std::vector<Placed>& list) {
                for (size_t i = 0; i < list.size(); ++i) {
                    if (!meets(list[i])) continue;
                    for (b2Fixture* f : list[i].collider->fixtures_)
                        if (visit(f)) return true;
                }
                return false;
            };
            if (visitAll(largeStatics_)) return true;
            for (int64_t x = x0; x <= x1; ++x)
                for (int64_t y = y0; y <= y1; ++y)
                    if (const auto* list = statics_.Find(x, y); list && visitAll(*list)) return true;
        }
        return false;
    }

    // Like QueryFixtures, but the visitor returns true to stop the search.
    template <class F>
    void QueryFixturesUntil(const b2AABB& box, F&& visit) {
        struct CB : b2QueryCallback {
            std::remove_reference_t<F>* f;
            bool stopped = false;
            bool ReportFixture(b2Fixture* fixture) override { return !(stopped = (*f)(fixture)); }
        } cb;
        cb.f = &visit;
        world_->QueryAABB(&cb, box);
        if (!cb.stopped) VisitResting(box, visit);
    }

    static bool Accept(const b2Fixture* f, int mask) {
        Collider2D* c = ColliderOf(f);
        if (!c || !c->isActiveAndEnabled() || c->gameObject()->isDestroyed()) return false;
        if (f->IsSensor() && !Physics2D::queriesHitTriggers) return false;
        return (static_cast<uint32_t>(mask) >> c->gameObject()->layer) & 1u;
    }

    static void SortUnique(std::vector<Collider2D*>& v) {
        std::sort(v.begin(), v.end(), [](Collider2D* x, Collider2D* y) { return x->instanceId() < y->instanceId(); });
        v.erase(std::unique(v.begin(), v.end()), v.end());
    }

    // Box2D pads every polygon with a thin skin (b2_polygonRadius) for stable contacts; overlap
    // queries test the shapes as authored, so two tiles that only touch, or a sector box that
    // stops just short of a tile, do not count as overlapping.
    static float AuthoredRadius(const b2Shape* s) {
        if (s->GetType() == b2Shape::e_circle) return s->m_radius;
        return std::max(s->m_radius - b2_polygonRadius, 0.0f);
    }
    static bool ShapesOverlap(const b2Shape* a, int childA, const b2Shape* b, int childB, const b2Transform& xa,
                              const b2Transform& xb) {
        b2DistanceInput input;
        input.proxyA.Set(a, childA);
        input.proxyB.Set(b, childB);
        input.transformA = xa;
        input.transformB = xb;
        input.useRadii = false;
        b2SimplexCache cache;
        cache.count = 0;
        b2DistanceOutput output;
        b2Distance(&output, &cache, &input);
        return output.distance < AuthoredRadius(a) + AuthoredRadius(b) + 10.0f * b2_epsilon;
    }

    std::vector<Collider2D*> OverlapShape(const b2Shape& shape, const b2Transform& xf, int mask) {
        Sync();
        b2AABB box;
        shape.ComputeAABB(&box, xf, 0);
        std::vector<Collider2D*> out;
        QueryMasked(box, mask, [&](b2Fixture* f) {
            if (!Accept(f, mask)) return false;
            for (int child = 0; child < f->GetShape()->GetChildCount(); ++child) {
                if (ShapesOverlap(&shape, 0, f->GetShape(), child, xf, f->GetBody()->GetTransform())) {
                    out.push_back(ColliderOf(f));
                    break;
                }
            }
            return false;
        });
        SortUnique(out);
        return out;
    }

    // Whether moving the body from where it stands to p would sink one of its solid fixtures into
    // a static fixture it collides with, deeper than a resting contact, where it is not already
    // sunk (Box2D lets a contact rest at b2_linearSlop inside the skin; its impact solver steps
    // in past 2.75 slops). A body written into a wall starts its step in it, and the impact
    // solver then sub-steps it back out, walking every contact of the world for each sub-step.
    static constexpr float kSinkDepth = 2.0f * b2_linearSlop;
    bool WouldSinkIntoStatic(b2Body* body, Vector2 p) {
        Sync();
        const b2Transform now = body->GetTransform();
        const b2Transform there(B(p), now.q);
        for (b2Fixture* own = body->GetFixtureList(); own; own = own->GetNext()) {
            if (own->IsSensor()) continue;
            const b2Shape* shape = own->GetShape();
            const auto sunk = [shape](const b2Transform& xf, const b2Fixture* f, int child) {
                b2DistanceInput input;
                input.proxyA.Set(shape, 0);
                input.proxyB.Set(f->GetShape(), child);
                input.transformA = xf;
                input.transformB = f->GetBody()->GetTransform();
                input.useRadii = false;
                b2SimplexCache cache;
                cache.count = 0;
                b2DistanceOutput out;
                b2Distance(&out, &cache, &input);
                return out.distance < shape->m_radius + f->GetShape()->m_radius - kSinkDepth;
            };
            b2AABB box;
            shape->ComputeAABB(&box, there, 0);
            bool sinks = false;
            QueryStatic(box, -1, [&](b2Fixture* f) {
                if (f->IsSensor() || f->GetBody()->GetType() != b2_staticBody || !ShouldCollide(own, f)) return false;
                const Collider2D* c = ColliderOf(f);
                if (!c->isActiveAndEnabled()) return false;
                for (int child = 0; child < f->GetShape()->GetChildCount(); ++child)
                    if (sunk(there, f, child) && !sunk(now, f, child)) return sinks = true;
                return false;
            });
            if (sinks) return true;
        }
        return false;
    }

    bool OverlapShapeAny(const b2Shape& shape, const b2Transform& xf, int mask) {
        Sync();
        b2AABB box;
        shape.ComputeAABB(&box, xf, 0);
        bool found = false;
        QueryMasked(box, mask, [&](b2Fixture* f) {
            if (!Accept(f, mask)) return false;
            for (int child = 0; child < f->GetShape()->GetChildCount(); ++child)
                if (ShapesOverlap(&shape, 0, f->GetShape(), child, xf, f->GetBody()->GetTransform())) return found = true;
            return false;
        });
        return found;
    }

    std::vector<Collider2D*> OverlapPoint(Vector2 p, int mask) {
        Sync();
        b2AABB box;
        box.lowerBound = {p.x - 1e-4f, p.y - 1e-4f};
        box.upperBound = {p.x + 1e-4f, p.y + 1e-4f};
        std::vector<Collider2D*> out;
        QueryMasked(box, mask, [&](b2Fixture* f) {
            if (Accept(f, mask) && f->TestPoint(B(p))) out.push_back(ColliderOf(f));
            return false;
        });
        SortUnique(out);
        return out;
    }

    std::vector<RaycastHit2D> RaycastAll(Vector2 origin, Vector2 dir, float distance, int mask) {
        Sync();
        std::vector<RaycastHit2D> hits;
        const Vector2 d = dir.normalized();
        if (d.sqrMagnitude() == 0.0f) return hits;
        const float dist = std::isfinite(distance) ? distance : 1e6f;
        if (Physics2D::queriesStartInColliders) {
            for (Collider2D* c : OverlapPoint(origin, mask)) hits.push_back({c, origin, -d, 0.0f, 0.0f});
        }
        struct CB : b2RayCastCallback {
            std::vector<RaycastHit2D>* hits;
            int mask;
            float dist;
            float ReportFixture(b2Fixture* f, const b2Vec2& point, const b2Vec2& normal, float fraction) override {
                if (!Accept(f, mask)) return -1.0f;
                Collider2D* c = ColliderOf(f);
                for (const auto& h : *hits)
                    if (h.collider == c) return 1.0f;
                hits->push_back({c, V(point), V(normal), fraction * dist, fraction});
                return 1.0f;
            }
        } cb;
        cb.hits = &hits;
        cb.mask = mask;
        cb.dist = dist;
        const Vector2 end = origin + d * dist;
        if (dist > 0.0f) {
            world_->RayCast(&cb, B(origin), B(end));
            if (resting_ > 0) {
                b2RayCastInput in;
                in.p1 = B(origin);
                in.p2 = B(end);
                in.maxFraction = 1.0f;
                struct RestingCB {
                    CB* cb;
                    const b2DynamicTree* tree;
                    float RayCastCallback(const b2RayCastInput& input, int32 proxy) {
                        auto* f = static_cast<b2Fixture*>(tree->GetUserData(proxy));
                        if (f->GetBody()->IsEnabled()) return input.maxFraction;
                        for (int child = 0; child < f->GetShape()->GetChildCount(); ++child) {
                            b2RayCastOutput out;
                            if (!f->RayCast(&out, input, child)) continue;
                            const b2Vec2 point = (1.0f - out.fraction) * input.p1 + out.fraction * input.p2;
                            cb->ReportFixture(f, point, out.normal, out.fraction);
                            break;
                        }
                        return input.maxFraction;
                    }
                } rcb{&cb, nullptr};
                for (uint32_t layers = movingLayers_ & static_cast<uint32_t>(mask); layers; layers &= layers - 1) {
                    rcb.tree = &movingTrees_[std::countr_zero(layers)];
                    rcb.tree->RayCast(&rcb, in);
                }
            }
        }
        std::stable_sort(hits.begin(), hits.end(), [](const RaycastHit2D& a, const RaycastHit2D& b) {
            if (a.distance != b.distance) return a.distance < b.distance;
            return a.collider->instanceId() < b.collider->instanceId();
        });
        return hits;
    }

    std::vector<RaycastHit2D> CircleCastAll(Vector2 origin, float radius, Vector2 dir, float distance, int mask) {
        Sync();
        std::vector<RaycastHit2D> hits;
        const Vector2 d = dir.normalized();
        const float dist = std::isfinite(distance) ? distance : 1e6f;
        b2CircleShape circle;
        circle.m_radius = radius;
        b2Transform start;
        start.Set(B(origin), 0.0f);
        const Vector2 end = origin + d * dist;
        b2AABB box;
        box.lowerBound = {std::min(origin.x, end.x) - radius, std::min(origin.y, end.y) - radius};
        box.upperBound = {std::max(origin.x, end.x) + radius, std::max(origin.y, end.y) + radius};
        QueryFixtures(box, [&](b2Fixture* f) {
            if (!Accept(f, mask)) return;
            Collider2D* c = ColliderOf(f);
            for (const auto& h : hits)
                if (h.collider == c) return;
            const b2Transform& xf = f->GetBody()->GetTransform();
            if (Physics2D::queriesStartInColliders && b2TestOverlap(&circle, 0, f->GetShape(), 0, start, xf)) {
                hits.push_back({c, origin, -d, 0.0f, 0.0f});
                return;
            }
            b2ShapeCastInput in;
            in.proxyA.Set(&circle, 0);
            in.proxyB.Set(f->GetShape(), 0);
            in.transformA = start;
            in.transformB = xf;
            in.translationB = B(-d * dist);
            b2ShapeCastOutput out;
            if (!b2ShapeCast(&out, &in)) return;
            if (out.lambda > 1.0f) return;
            Vector2 n = V(out.normal);
            if (Vector2::Dot(n, d) > 0.0f) n = -n;
            // The cast moved B toward A; the contact point in the world frame moves with B.
            const Vector2 point = V(out.point) + d * dist * out.lambda;
            hits.push_back({c, point, n, out.lambda * dist, out.lambda});
        });
        std::stable_sort(hits.begin(), hits.end(), [](const RaycastHit2D& a, const RaycastHit2D& b) {
            if (a.distance != b.distance) return a.distance < b.distance;
            return a.collider->instanceId() < b.collider->instanceId();
        });
        return hits;
    }

    int BodyCount() const { return world_->GetBodyCount() + parked_->GetBodyCount(); }
    const Physics2D::StepTimes& StepTotals() const { return stepTimes_; }

    Physics2D::WorldCounts Counts() const {
        Physics2D::WorldCounts n;
        for (const b2Body* b = world_->GetBodyList(); b; b = b->GetNext()) {
            if (b->GetType() == b2_staticBody) {
                ++n.staticBodies;
            } else if (b->GetType() == b2_kinematicBody) {
                ++n.kinematicBodies;
                n.awakeKinematic += b->IsAwake();
            } else {
                ++n.dynamicBodies;
                n.awakeDynamic += b->IsAwake() && b->IsEnabled();
                n.resting += !b->IsEnabled();
            }
            n.bullets += b->IsBullet();
        }
        for (const b2Body* b = parked_->GetBodyList(); b; b = b->GetNext()) {
            ++n.dynamicBodies;
            ++n.resting;
        }
        for (const b2Contact* c = world_->GetContactList(); c; c = c->GetNext()) {
            ++n.contacts;
            n.touching += c->IsTouching();
        }
        return n;
    }

private:
    static inline std::unique_ptr<PhysicsWorld> instance_;
    std::optional<b2World> world_;
    std::optional<b2World> parked_;  // the resting bodies', never stepped
    std::vector<std::unique_ptr<Record>> records_;  // each object's is found through its transform
    std::vector<Record*> moving_;  // records whose body is not static: the only ones a step moves
    std::vector<Record*> dirty_;
    std::vector<Record*> spareDirty_;  // an empty buffer for dirty_ while Sync works
    // Records dropped while waiting in a list of moves: they go once no list holds them.
    std::vector<std::unique_ptr<Record>> dropped_;
    int syncing_ = 0;
    std::vector<Rigidbody2D*> movedKinematics_;
    std::vector<Pair> pairs_;
    b2DynamicTree movingTrees_[32];
    int movingProxies_[32] = {};
    uint32_t movingLayers_ = 0;  // layers whose tree holds a fixture
    // A static collider where it was filed, with its box: a query tests the boxes of the cells
    // around it without reading the colliders, which lie all over the heap of a large map.
    struct Placed {
        Collider2D* collider;
        float lo[2], hi[2];
    };
    CellGrid<Placed> statics_;  // static colliders by the cell of their centre
    std::vector<Placed> largeStatics_;
    std::unordered_map<uint64_t, b2Body*> grounds_;
    uint64_t lastGroundKey_ = 0;
    b2Body* lastGround_ = nullptr;
    Physics2D::StepTimes stepTimes_;
    float cellReach_ = 0.0f;  // the largest half-extent of a collider filed by cell so far
    static constexpr int64_t kMostCellsPerQuery = 400;
    int staticColliders_[32] = {};
    uint32_t staticLayers_ = 0;  // layers with at least one collider on a static body
    Transform* writingBack_ = nullptr;
    int movesSinceStep_ = 0;
    int resting_ = 0;        // bodies out of Box2D's world now
    // Their fixtures, by cell: a pool of hundreds of drops piled up answers a query about its
    // surroundings no slower than a few.
    static constexpr float kRestCell = 2.0f;
    struct RestEntry {
        b2AABB box;
        b2Fixture* fixture = nullptr;
        uint32_t seen = 0;  // the last query that met it
    };
    std::vector<RestEntry> restEntries_;
    std::vector<int> freeRestEntries_;
    CellGrid<int> restCells_;
    uint32_t restQuery_ = 0;
    std::vector<std::pair<Record*, bool>> restFound_;  // RestoreAround's, kept for its capacity
    std::vector<Record*> restCandidates_;
    uint64_t restings_ = 0;  // how many times one left it
};

namespace {
const StaticReset resetPhysics([] {
    PhysicsWorld::Drop();
    Physics2D::gravity = Physics2D::kDefaultGravity;
    Physics2D::queriesHitTriggers = true;
    Physics2D::queriesStartInColliders = true;
});
}  // namespace

// --- Rigidbody2D ------------------------------------------------------------------------------
void Rigidbody2D::Read(Fields& f) {
    f.GetEnum("bodyType", bodyType_,
              {{"Dynamic", RigidbodyType2D::Dynamic}, {"Kinematic", RigidbodyType2D::Kinematic},
               {"Static", RigidbodyType2D::Static}});
    f.Get("gravityScale", gravityScale_);
    f.Get("mass", mass_);
    f.Get("freezeRotation", freezeRotation_);
    f.Get("useFullKinematicContacts", useFullKinematicContacts);
    f.Get("restsOutOfWorld", restsOutOfWorld);
    f.Get("drag", drag);
    f.Get("angularDrag", angularDrag);
    f.Get("velocity", velocity_);
}
void Rigidbody2D::OnEnable() {
    ++bodyLinks;
    PhysicsWorld::Get().AddRigidbody(this);
}
void Rigidbody2D::OnDisable() {
    ++bodyLinks;
    if (PhysicsWorld::Exists()) PhysicsWorld::Get().RemoveRigidbody(this);
}
void Rigidbody2D::SetBodyType(RigidbodyType2D type) {
    bodyType_ = type;
    if (body_) PhysicsWorld::Get().ConfigureBody(*PhysicsWorld::Get().Find(gameObject()));
}
void Rigidbody2D::WakeWhenDisturbed(Component* sleeper) {
    restSleeper_ = sleeper;
    hasRestSleeper_ = sleeper != nullptr;
    if (restingSince_ == 0) WakeRestSleeper();
}

void Rigidbody2D::WakeRestSleeper() {
    Component* sleeper = restSleeper_.get();
    restSleeper_ = nullptr;
    hasRestSleeper_ = false;
    if (sleeper) sleeper->WakeHooks();
}

Vector2 Rigidbody2D::velocity() const { return body_ ? V(body_->GetLinearVelocity()) : velocity_; }
void Rigidbody2D::SetVelocity(Vector2 v) {
    velocity_ = v;
    BackIntoWorld();
    if (body_) {
        body_->SetLinearVelocity(B(v));
        if (v.sqrMagnitude() > 0.0f) body_->SetAwake(true);
    }
}
float Rigidbody2D::angularVelocity() const {
    return body_ ? body_->GetAngularVelocity() * Mathf::Rad2Deg : angularVelocity_;
}
void Rigidbody2D::SetAngularVelocity(float d) {
    angularVelocity_ = d;
    BackIntoWorld();
    if (body_) body_->SetAngularVelocity(d * Mathf::Deg2Rad);
}
void Rigidbody2D::AddForce(Vector2 force, ForceMode2D mode) {
    if (!body_) return;
    BackIntoWorld();
    if (mode == ForceMode2D::Impulse)
        body_->ApplyLinearImpulseToCenter(B(force), true);
    else
        body_->ApplyForceToCenter(B(force), true);
}
Vector2 Rigidbody2D::position() const {
    if (body_) return V(body_->GetPosition());
    return transform().position();
}
void Rigidbody2D::SetPosition(Vector2 p) {
    const Vector3 old = transform().position();
    transform().SetPosition({p.x, p.y, old.z});
    PhysicsWorld::Get().Sync();
}
bool Rigidbody2D::WouldSinkIntoStatic(Vector2 p) const {
    if (!body_) return false;
    // Brought up to date first: a resting body written since comes back as a new body.
    PhysicsWorld::Get().Sync();
    return body_ && PhysicsWorld::Get().WouldSinkIntoStatic(body_, p);
}
void Rigidbody2D::MovePosition(Vector2 p) {
    if (!body_ || bodyType_ == RigidbodyType2D::Dynamic) {
        SetPosition(p);
        return;
    }
    hasMoveTarget_ = true;
    moveTarget_ = p;
}
void Rigidbody2D::SetGravityScale(float s) {
    gravityScale_ = s;
    BackIntoWorld();
    if (body_) body_->SetGravityScale(s);
}
void Rigidbody2D::SetMass(float m) {
    mass_ = m;
    BackIntoWorld();
    if (body_) PhysicsWorld::Get().ApplyMass(*PhysicsWorld::Get().Find(gameObject()));
}
void Rigidbody2D::BackIntoWorld() {
    if (restingSince_ == 0 || !body_) return;
    if (auto* rec = PhysicsWorld::Get().Find(gameObject())) PhysicsWorld::Get().Restore(*rec);
}
void Rigidbody2D::SetFreezeRotation(bool f) {
    freezeRotation_ = f;
    BackIntoWorld();
    if (body_) body_->SetFixedRotation(f);
}

// --- Collider2D ---------------------------------------------------------------------------------
void Collider2D::ReadCommon(Fields& f) {
    f.Get("isTrigger", isTrigger);
    f.Get("offset", offset);
    f.Get("friction", friction);
    f.Get("bounciness", bounciness);
    f.Get("density", density);
}
void Collider2D::Read(Fields& f) { ReadCommon(f); }
void Collider2D::OnEnable() { PhysicsWorld::Get().AddCollider(this); }
void Collider2D::OnDisable() {
    if (PhysicsWorld::Exists()) PhysicsWorld::Get().RemoveCollider(this);
}
void Collider2D::Refresh() {
    if (!isActiveAndEnabled()) return;
    PhysicsWorld& w = PhysicsWorld::Get();
    if (auto* rec = w.Find(gameObject())) {
        w.BuildFixtures(*rec, this);
        w.ApplyMass(*rec);
    }
}
void Collider2D::SetTrigger(bool t) {
    isTrigger = t;
    for (b2Fixture* f : fixtures_) f->SetSensor(t);
}
void Collider2D::SetOffset(Vector2 o) {
    offset = o;
    Refresh();
}
Rigidbody2D* Collider2D::attachedRigidbody() const {
    if (bodyCacheLinks_ == bodyLinks && bodyCacheParents_ == Transform::reparentings) return bodyCache_;
    bodyCache_ = nullptr;
    for (const Transform* t = &transform(); t; t = t->parent()) {
        if (auto* rb = t->gameObject()->GetComponent<Rigidbody2D>(); rb && rb->isActiveAndEnabled()) {
            bodyCache_ = rb;
            break;
        }
    }
    bodyCacheLinks_ = bodyLinks;
    bodyCacheParents_ = Transform::reparentings;
    return bodyCache_;
}
Rect Collider2D::bounds() const {
    PhysicsWorld::Get().Sync();
    if (fixtures_.empty()) {
        const Vector3 p = transform().position();
        return {p.x, p.y, 0, 0};
    }
    b2AABB box = fixtures_.front()->GetAABB(0);
    for (b2Fixture* f : fixtures_) box.Combine(f->GetAABB(0));
    // Fixture AABBs carry Box2D's margin; recompute tight ones from the shapes.
    b2AABB tight;
    bool first = true;
    for (b2Fixture* f : fixtures_) {
        b2AABB a;
        f->GetShape()->ComputeAABB(&a, f->GetBody()->GetTransform(), 0);
        if (first) tight = a; else tight.Combine(a);
        first = false;
    }
    return {tight.lowerBound.x, tight.lowerBound.y, tight.upperBound.x - tight.lowerBound.x,
            tight.upperBound.y - tight.lowerBound.y};
}
bool Collider2D::OverlapPoint(Vector2 p) const {
    PhysicsWorld::Get().Sync();
    for (b2Fixture* f : fixtures_)
        if (f->TestPoint(B(p))) return true;
    return false;
}
void Collider2D::FinishFixture(b2Fixture* fixture) {
    fixture->GetUserData().pointer = reinterpret_cast<uintptr_t>(this);
    fixtures_.push_back(fixture);
}

namespace {
b2FixtureDef FixtureDef(const Collider2D& c, const b2Shape* shape) {
    b2FixtureDef def;
    def.shape = shape;
    def.isSensor = c.isTrigger;
    def.friction = c.friction;
    def.restitution = c.bounciness;
    def.density = c.density;
    return def;
}
}  // namespace

std::optional<Vector2> BoxCollider2D::AuthoredSize(const std::string& templateName) {
    const Json* fields = Templates::RootComponent(templateName, "BoxCollider2D");
    if (!fields) return std::nullopt;
    Vector2 authored = kDefaultSize;
    Fields f(*fields, Templates::FileOf(templateName), templateName, "BoxCollider2D", nullptr);
    f.Get("size", authored);
    return authored;
}

void BoxCollider2D::Read(Fields& f) {
    ReadCommon(f);
    f.Get("size", size);
    f.Get("edgeRadius", edgeRadius);
}
void BoxCollider2D::SetSize(Vector2 s) {
    size = s;
    Refresh();
}
void BoxCollider2D::CreateFixtures(b2Body* body, Vector2 off, Vector2 scale, float, const b2Transform* place) {
    b2PolygonShape shape;
    const float hx = std::max(std::fabs(size.x * scale.x) * 0.5f, 0.001f);
    const float hy = std::max(std::fabs(size.y * scale.y) * 0.5f, 0.001f);
    if (place)
        shape.SetAsBox(hx, hy, b2Mul(*place, B(off)), place->q.GetAngle());
    else
        shape.SetAsBox(hx, hy, B(off), 0.0f);
    shape.m_radius = edgeRadius > 0.0f ? edgeRadius : b2_polygonRadius;
    const b2FixtureDef def = FixtureDef(*this, &shape);
    FinishFixture(body->CreateFixture(&def));
}

void CircleCollider2D::Read(Fields& f) {
    ReadCommon(f);
    f.Get("radius", radius);
}
void CircleCollider2D::SetRadius(float r) {
    radius = r;
    Refresh();
}
void CircleCollider2D::CreateFixtures(b2Body* body, Vector2 off, Vector2 scale, float, const b2Transform* place) {
    b2CircleShape shape;
    shape.m_p = place ? b2Mul(*place, B(off)) : B(off);
    shape.m_radius = std::max(radius * std::max(std::fabs(scale.x), std::fabs(scale.y)), 0.001f);
    const b2FixtureDef def = FixtureDef(*this, &shape);
    FinishFixture(body->CreateFixture(&def));
}

void CapsuleCollider2D::Read(Fields& f) {
    ReadCommon(f);
    f.Get("size", size);
    f.GetEnum("direction", direction,
              {{"Vertical", CapsuleDirection2D::Vertical}, {"Horizontal", CapsuleDirection2D::Horizontal}});
}
void CapsuleCollider2D::SetSize(Vector2 s) {
    size = s;
    Refresh();
}
void CapsuleCollider2D::CreateFixtures(b2Body* body, Vector2 off, Vector2 scale, float, const b2Transform* place) {
    const float w = std::max(std::fabs(size.x * scale.x), 0.002f);
    const float h = std::max(std::fabs(size.y * scale.y), 0.002f);
    const bool vertical = direction == CapsuleDirection2D::Vertical;
    const float r = (vertical ? w : h) * 0.5f;
    const float half = std::max((vertical ? h : w) * 0.5f - r, 0.0f);
    const b2Vec2 axis = vertical ? b2Vec2(0, half) : b2Vec2(half, 0);
    for (int side : {-1, 1}) {
        if (half == 0.0f && side > 0) break;  // no straight part: the two caps are one circle
        b2CircleShape cap;
        cap.m_p = B(off) + static_cast<float>(side) * axis;
        if (place) cap.m_p = b2Mul(*place, cap.m_p);
        cap.m_radius = r;
        const b2FixtureDef def = FixtureDef(*this, &cap);
        FinishFixture(body->CreateFixture(&def));
    }
    if (half > 0.0f) {
        b2PolygonShape mid;
        if (place)
            mid.SetAsBox(vertical ? r : half, vertical ? half : r, b2Mul(*place, B(off)), place->q.GetAngle());
        else
            mid.SetAsBox(vertical ? r : half, vertical ? half : r, B(off), 0.0f);
        const b2FixtureDef def = FixtureDef(*this, &mid);
        FinishFixture(body->CreateFixture(&def));
    }
}

// --- Collision info -------------------------------------------------------------------------------
Transform& Collision2D::transform() const { return gameObject->transform(); }
Transform* RaycastHit2D::transform() const { return collider ? &collider->transform() : nullptr; }

// --- Physics2D -------------------------------------------------------------------------------------
Collider2D* Physics2D::OverlapPoint(Vector2 p, int mask) {
    const auto all = PhysicsWorld::Get().OverlapPoint(p, mask);
    return all.empty() ? nullptr : all.front();
}
std::vector<Collider2D*> Physics2D::OverlapPointAll(Vector2 p, int mask) { return PhysicsWorld::Get().OverlapPoint(p, mask); }

namespace {
// An unrotated-when-0 box as a query shape (no skin: queries test shapes as authored).
struct QueryBox {
    b2PolygonShape shape;
    b2Transform xf;
    QueryBox(Vector2 center, Vector2 size, float angle) {
        shape.SetAsBox(size.x * 0.5f, size.y * 0.5f);
        shape.m_radius = 0.0f;
        xf.Set(B(center), angle * Mathf::Deg2Rad);
    }
};
}  // namespace

std::vector<Collider2D*> Physics2D::OverlapBoxAll(Vector2 center, Vector2 size, float angle, int mask) {
    if (size.x <= 0.0f || size.y <= 0.0f) return OverlapPointAll(center, mask);
    const QueryBox box(center, size, angle);
    return PhysicsWorld::Get().OverlapShape(box.shape, box.xf, mask);
}
bool Physics2D::OverlapBoxAny(Vector2 center, Vector2 size, float angle, int mask) {
    if (size.x <= 0.0f || size.y <= 0.0f) return OverlapPoint(center, mask) != nullptr;
    const QueryBox box(center, size, angle);
    return PhysicsWorld::Get().OverlapShapeAny(box.shape, box.xf, mask);
}
Collider2D* Physics2D::OverlapBox(Vector2 center, Vector2 size, float angle, int mask) {
    const auto all = OverlapBoxAll(center, size, angle, mask);
    return all.empty() ? nullptr : all.front();
}
std::vector<Collider2D*> Physics2D::OverlapCircleAll(Vector2 center, float radius, int mask) {
    if (radius <= 0.0f) return OverlapPointAll(center, mask);
    b2CircleShape circle;
    circle.m_radius = radius;
    b2Transform xf;
    xf.Set(B(center), 0.0f);
    return PhysicsWorld::Get().OverlapShape(circle, xf, mask);
}
Collider2D* Physics2D::OverlapCircle(Vector2 center, float radius, int mask) {
    const auto all = OverlapCircleAll(center, radius, mask);
    return all.empty() ? nullptr : all.front();
}
std::vector<RaycastHit2D> Physics2D::RaycastAll(Vector2 o, Vector2 d, float dist, int mask) {
    return PhysicsWorld::Get().RaycastAll(o, d, dist, mask);
}
RaycastHit2D Physics2D::Raycast(Vector2 o, Vector2 d, float dist, int mask) {
    const auto all = RaycastAll(o, d, dist, mask);
    return all.empty() ? RaycastHit2D{} : all.front();
}
std::vector<RaycastHit2D> Physics2D::CircleCastAll(Vector2 o, float r, Vector2 d, float dist, int mask) {
    return PhysicsWorld::Get().CircleCastAll(o, r, d, dist, mask);
}
RaycastHit2D Physics2D::CircleCast(Vector2 o, float r, Vector2 d, float dist, int mask) {
    const auto all = CircleCastAll(o, r, d, dist, mask);
    return all.empty() ? RaycastHit2D{} : all.front();
}
void Physics2D::IgnoreLayerCollision(int a, int b, bool ignore) { Layers::SetCollide(a, b, !ignore); }
bool Physics2D::GetIgnoreLayerCollision(int a, int b) { return !Layers::Collide(a, b); }
void Physics2D::SyncTransforms() {
    if (PhysicsWorld::Exists()) PhysicsWorld::Get().Sync();
}
void Physics2D::Simulate(float dt) { PhysicsWorld::Get().Step(dt); }
int Physics2D::BodyCount() { return PhysicsWorld::Exists() ? PhysicsWorld::Get().BodyCount() : 0; }
Physics2D::WorldCounts Physics2D::Counts() { return PhysicsWorld::Exists() ? PhysicsWorld::Get().Counts() : WorldCounts{}; }
Physics2D::StepTimes Physics2D::StepTotals() {
    return PhysicsWorld::Exists() ? PhysicsWorld::Get().StepTotals() : StepTimes{};
}
void Physics2D::Reset() { PhysicsWorld::Drop(); }

}  // namespace engine
