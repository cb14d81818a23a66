#pragma once
// The world behind Physics2D and the physics components: Box2D's two worlds (the stepped one and
// the parked one of resting bodies), the record linking each object to its body, and the indexes
// the queries search. Only engine/physics/ includes it. Its members live in files by concept:
//   PhysicsWorld.cpp     records, bodies and their kinds, ground bodies, moves and the step
//   StaticIndex.cpp      the cell index of static colliders and the per-layer trees of moving ones
//   RestingBodies.cpp    bodies that sleep out of Box2D's world, and bringing them back
//   ContactReports.cpp   the contact filter and the stay callbacks delivered after each step
//   PhysicsQueries.cpp   overlap, ray and circle-cast queries
#include <box2d/box2d.h>

#include <algorithm>
#include <bit>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "engine/physics/CellGrid.h"
#include "engine/physics/Physics2D.h"
#include "engine/scene/GameObject.h"

namespace engine {

namespace physics_internal {
// Between the engine's vectors and Box2D's, and from a fixture to the collider that made it.
inline b2Vec2 B(Vector2 v) { return {v.x, v.y}; }
inline Vector2 V(const b2Vec2& v) { return {v.x, v.y}; }
inline Collider2D* ColliderOf(const b2Fixture* f) {
    return reinterpret_cast<Collider2D*>(const_cast<b2Fixture*>(f)->GetUserData().pointer);
}
}  // namespace physics_internal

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
        bool shared = false;        // body is a ground body other static colliders stand on too
        bool resting = false;       // out of Box2D's world while it sleeps (see "resting bodies")
        bool mayRest = false;       // while the step's resting bodies are picked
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

    // Box2D's contact filter: layers that collide, and never two colliders of one body
    // (ContactReports.cpp).
    bool ShouldCollide(b2Fixture* a, b2Fixture* b) override;

    // Box2D's worlds, new and empty; the ground bodies stood in the old one.
    void NewWorlds();

    // --- membership (PhysicsWorld.cpp) -----------------------------------------------------------
    Record& RecordOf(GameObject* go);

    // The object's transform holds its record: a large map has thousands, and the creatures'
    // moves ask every step.
    static Record* Find(const GameObject* go) {
        return go ? static_cast<Record*>(go->transform().moveRecord) : nullptr;
    }

    // A body of the record's own, where its object stands, of the kind the object needs.
    b2BodyDef OwnBodyDef(Record& rec);

    void EnsureBody(Record& rec);

    // --- resting bodies (RestingBodies.cpp) ------------------------------------------------------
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
    void MoveBody(Record& rec, b2World& to, bool enabled);

    void Restore(Record& rec);

    // A resting fixture's box is enlarged a little, as Box2D's trees enlarge theirs, and filed in
    // every cell of kRestCell units it reaches.
    template <class F>
    static void ForRestCells(const b2AABB& box, F&& visit) {
        const int64_t x0 = physics_internal::CellOf(box.lowerBound.x / kRestCell), x1 = physics_internal::CellOf(box.upperBound.x / kRestCell);
        const int64_t y0 = physics_internal::CellOf(box.lowerBound.y / kRestCell), y1 = physics_internal::CellOf(box.upperBound.y / kRestCell);
        for (int64_t x = x0; x <= x1; ++x)
            for (int64_t y = y0; y <= y1; ++y) visit(x, y);
    }
    int FileResting(b2Fixture* f);
    void UnfileResting(int index);

    // Brings back the resting bodies near box; those that touched it are woken too when
    // touching is true (Box2D wakes both sides of a touching contact it destroys, and a resting
    // body has no contacts to destroy).
    void RestoreAround(b2AABB box, bool touching = false, float margin = kRestMargin);
    void RestoreAroundPlaced(const Collider2D* c);
    void RestoreAround(const Collider2D* c, bool touching = false);

    void RestoreAroundAwake(float dt);

    // Bodies asleep long enough rest, a sleeping island whole or not at all: taking a body out of
    // the world destroys its touching contacts, and Box2D wakes both sides of each, so one that
    // touches anything staying in the world (the player, a creature, a body that has not slept
    // as long) keeps its whole island in.
    void RestSleepers();

    static bool TouchesWhatStays(const Record& rec);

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

    // --- ground bodies and the kinds of bodies (PhysicsWorld.cpp) --------------------------------
    // Box2D walks its whole list of bodies several times every step (islands, continuous
    // collision, forces), static ones included, and a map has thousands of static tiles. Static
    // colliders without a body component of their own therefore stand on shared static bodies,
    // one for each square of kGroundSide units, their shapes placed where their objects stand.
    // A shared collider whose object moves gets a body of its own from then on, as it had before
    // (a shaking tile, a tile parked by the pool while still switched on).
    static constexpr float kGroundSide = 8.0f;

    b2Body* GroundAt(float x, float y);
    static bool IsGround(const b2Body* body) { return const_cast<b2Body*>(body)->GetUserData().pointer == 0; }

    // Takes the record's colliders off its ground body onto a body of its own, of the kind the
    // object needs now, where the object stands now.
    void Unshare(Record& rec);

    // The kind of body an object needs: its own rigidbody's, kinematic when it follows a parent's,
    // static otherwise.
    void ApplyType(Record& rec, b2BodyDef& def);

    void ConfigureBody(Record& rec);

    void ApplyMass(Record& rec);

    void UpdateMoving(Record& rec);

    // --- the indexes (StaticIndex.cpp) -----------------------------------------------------------
    // Most queries of a stage ask about layers that hold only moving things (drops, creatures,
    // the player), while Box2D keeps every fixture, thousands of static tiles among them, in one
    // tree. The fixtures of non-static bodies are kept in a tree of their own as well, and a
    // query whose layers hold no static fixture searches only that one. Every query tests the
    // exact shapes afterwards, so either tree gives the same answers; an object's layer is taken
    // to stay as it was while its colliders are in the world.
    static b2AABB FixtureBox(const b2Fixture* f);

    // Static colliders are filed by the cell (of one world unit) that holds the centre of their
    // box, those larger than two units across in a list of their own: a query about a small
    // area looks in the few cells around it instead of walking Box2D's tree of the whole map.
    static constexpr float kCellReach = 1.0f;  // largest half-extent filed by cell

    void Place(Collider2D* c);

    void Unplace(Collider2D* c);

    void UncountStatic(Collider2D* c);

    // Files the colliders of the record as its body now is: the fixtures of a moving one in the
    // tree, a static one in the counts.
    void Index(Record& rec);

    // Before the collider's fixtures go.
    void Unindex(Collider2D* c);

    void DropMovingProxies(Collider2D* c);

    // The body moved: its fixtures' boxes follow.
    void Reindex(Record& rec);

    // --- colliders and bodies coming and going (PhysicsWorld.cpp) --------------------------------
    void DropBodyIfEmpty(GameObject* go);

    void AddCollider(Collider2D* c);

    void RemoveCollider(Collider2D* c);

    void AddRigidbody(Rigidbody2D* rb);

    void RemoveRigidbody(Rigidbody2D* rb);

    // Children with colliders turn kinematic followers (or back to static) when a parent gains
    // or loses its body.
    void RetypeFollowers(GameObject* parent);

    static float WorldAngle(const Transform& t) {
        const Matrix2D& m = t.localToWorld();
        return m.Determinant() >= 0.0f ? std::atan2(m.b, m.a) : std::atan2(-m.b, -m.a);
    }

    // Box2D forgets a proxy by scanning its buffer of proxies made or moved since the last step,
    // so destroying while a map is being built or torn down would cost the square of its size.
    // Settling the buffer first (a step of zero time only pairs new contacts) keeps it linear.
    void SettleMoves();

    void BuildFixtures(Record& rec, Collider2D* c);

    // --- moves (PhysicsWorld.cpp) ----------------------------------------------------------------
    static void OnMoved(Transform* t);

    void Sync();

    // --- stepping (PhysicsWorld.cpp) -------------------------------------------------------------
    struct Pair {
        WeakRef<Collider2D> a, b;
        bool trigger;
        Vector2 normal;  // from a to b
        Vector2 points[b2_maxManifoldPoints];
        int pointCount = 0;
        Vector2 velocityA, velocityB;
    };

    void Step(float dt);

    void WriteBack();

    // Follower bodies (colliders under a moving parent) were marked dirty by the write-back.
    void FollowParents() { Sync(); }

    // --- contact reports (ContactReports.cpp) ----------------------------------------------------
    void DeliverStays();

    // Box2D leaves out pairs with no dynamic body; kinematic bodies that ask for it (and
    // colliders that follow a dynamic parent) still get their stays with static and kinematic
    // colliders.
    void FullKinematicPairs();

    // Whether a component of self's object, or of the object of the body it moves with, may
    // want this kind of stay with other. Asked of the types and their layers only, not of
    // whether they are switched on: a callback earlier in the same delivery may switch one on.
    static bool MayWantStay(Collider2D* self, Collider2D* other, bool trigger);

    static void Send(Collider2D* self, Collider2D* other, const Pair& p, bool selfIsA);

    void Deliver(const Pair& p);

    // --- queries (PhysicsQueries.cpp) ------------------------------------------------------------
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
            const int64_t x0 = physics_internal::CellOf(box.lowerBound.x - cellReach_), x1 = physics_internal::CellOf(box.upperBound.x + cellReach_);
            const int64_t y0 = physics_internal::CellOf(box.lowerBound.y - cellReach_), y1 = physics_internal::CellOf(box.upperBound.y + cellReach_);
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

    static bool Accept(const b2Fixture* f, int mask);

    static void SortUnique(std::vector<Collider2D*>& v);

    // Box2D pads every polygon with a thin skin (b2_polygonRadius) for stable contacts; overlap
    // queries test the shapes as authored, so two tiles that only touch, or a sector box that
    // stops just short of a tile, do not count as overlapping.
    static float AuthoredRadius(const b2Shape* s);
    static bool ShapesOverlap(const b2Shape* a, int childA, const b2Shape* b, int childB, const b2Transform& xa,
                              const b2Transform& xb);

    std::vector<Collider2D*> OverlapShape(const b2Shape& shape, const b2Transform& xf, int mask);

    // Whether moving the body from where it stands to p would sink one of its solid fixtures into
    // a static fixture it collides with, deeper than a resting contact, where it is not already
    // sunk (Box2D lets a contact rest at b2_linearSlop inside the skin; its impact solver steps
    // in past 2.75 slops). A body written into a wall starts its step in it, and the impact
    // solver then sub-steps it back out, walking every contact of the world for each sub-step.
    static constexpr float kSinkDepth = 2.0f * b2_linearSlop;
    bool WouldSinkIntoStatic(b2Body* body, Vector2 p);

    bool OverlapShapeAny(const b2Shape& shape, const b2Transform& xf, int mask);

    std::vector<Collider2D*> OverlapPoint(Vector2 p, int mask);

    std::vector<RaycastHit2D> RaycastAll(Vector2 origin, Vector2 dir, float distance, int mask);

    std::vector<RaycastHit2D> CircleCastAll(Vector2 origin, float radius, Vector2 dir, float distance, int mask);

    int BodyCount() const { return world_->GetBodyCount() + parked_->GetBodyCount(); }
    const Physics2D::StepTimes& StepTotals() const { return stepTimes_; }

    Physics2D::WorldCounts Counts() const;

private:
    static inline std::unique_ptr<PhysicsWorld> instance_;
    std::optional<b2World> world_;
    std::optional<b2World> parked_;                 // the resting bodies', never stepped
    std::vector<std::unique_ptr<Record>> records_;  // each object's is found through its transform
    std::vector<Record*> moving_;                   // records whose body is not static: the only ones a step moves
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
    physics_internal::CellGrid<Placed> statics_;  // static colliders by the cell of their centre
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
    int resting_ = 0;  // bodies out of Box2D's world now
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
    physics_internal::CellGrid<int> restCells_;
    uint32_t restQuery_ = 0;
    std::vector<std::pair<Record*, bool>> restFound_;  // RestoreAround's, kept for its capacity
    std::vector<Record*> restCandidates_;
    uint64_t restings_ = 0;  // how many times one left it
};

}  // namespace engine
