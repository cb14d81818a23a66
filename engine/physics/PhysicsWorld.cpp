// Records, bodies and their kinds, ground bodies, moves and the step.
#include "engine/physics/PhysicsWorld.h"

#include <cassert>

#include "engine/scene/Transform.h"

namespace engine {
using namespace physics_internal;

// Keeps a record for an object with colliders or a Rigidbody2D, and carries its transform into a
// Box2D body and back. AddCollider and AddRigidbody find or make the record, give it a body and
// file its fixtures in the indexes; static colliders without a Rigidbody2D share ground bodies
// until they move or must turn kinematic. A moved transform only marks its record dirty, and Sync
// writes it to the body before the next query or step. Step then runs Box2D, writes simulated
// bodies back and syncs their followers. A resting body must go through Restore before it is
// changed or destroyed.
void PhysicsWorld::NewWorlds() {
    grounds_.clear();
    lastGround_ = nullptr;
    parked_.reset();
    world_.reset();
    world_.emplace(B(Physics2D::gravity));
    world_->SetContactFilter(this);
    world_->SetAllowSleeping(true);
    parked_.emplace(b2Vec2(0.0f, 0.0f));
}

PhysicsWorld::Record& PhysicsWorld::RecordOf(GameObject* go) {
    if (Record* rec = Find(go)) return *rec;
    // The last map's objects are all gone: Box2D's worlds start afresh, so that the next
    // map's bodies, fixtures and contacts stand in order in fresh memory as the first map's
    // did, not in the scattered blocks the last one left (and its play leaves nothing in
    // the next one's history).
    if (records_.empty() && dropped_.empty() && resting_ == 0 &&
        world_->GetBodyCount() == static_cast<int>(grounds_.size()) && parked_->GetBodyCount() == 0)
        NewWorlds();
    // Held by pointer because moveRecord, moving_, dirty_ and the body's user data keep the
    // record's address, which must outlast the growth of records_.
    auto& rec = records_.emplace_back(std::make_unique<Record>());
    rec->object = go;
    rec->slot = records_.size() - 1;
    go->transform().moveRecord = rec.get();
    return *rec;
}

b2BodyDef PhysicsWorld::OwnBodyDef(Record& rec) {
    b2BodyDef def;
    const Transform& t = rec.object->transform();
    const Vector3 p = t.position();
    def.position = {p.x, p.y};
    def.angle = WorldAngle(t);
    // Leads from the body back to its record; IsGround knows a ground body by the 0 it has here.
    def.userData.pointer = reinterpret_cast<uintptr_t>(&rec);
    ApplyType(rec, def);
    return def;
}

void PhysicsWorld::EnsureBody(Record& rec) {
    if (rec.body) return;
    const b2BodyDef def = OwnBodyDef(rec);
    // A Rigidbody2D of static type still gets a body of its own, since its settings must not reach
    // other colliders.
    if (def.type == b2_staticBody && !rec.rigidbody) {
        rec.body = GroundAt(def.position.x, def.position.y);
        rec.shared = true;
    } else {
        rec.body = world_->CreateBody(&def);
    }
    if (rec.rigidbody) ConfigureBody(rec);
    UpdateMoving(rec);
}

b2Body* PhysicsWorld::GroundAt(float x, float y) {
    const int64_t gx = CellOf(x / kGroundSide), gy = CellOf(y / kGroundSide);
    const uint64_t key = CellKey(gx, gy);
    if (lastGround_ && key == lastGroundKey_) return lastGround_;  // tiles come in runs
    // A new cell gets a null entry, and the reference lets the body made below be stored straight
    // into the map.
    b2Body*& ground = grounds_[key];
    if (!ground) {
        b2BodyDef def;
        def.type = b2_staticBody;
        // Cell (2, 1) has its body at (16, 8); BuildFixtures places shapes relative to that point.
        def.position = {static_cast<float>(gx) * kGroundSide, static_cast<float>(gy) * kGroundSide};
        ground = world_->CreateBody(&def);  // no record: its user data stays 0
    }
    lastGroundKey_ = key;
    lastGround_ = ground;
    return ground;
}

void PhysicsWorld::Unshare(Record& rec) {
    if (!rec.shared) return;
    SettleMoves();
    // The fixtures must go while rec.body is still the ground body that owns them. That body stays
    // in the world for the others standing on it.
    for (Collider2D* c : rec.colliders) {
        Unindex(c);
        for (b2Fixture* f : c->fixtures_) rec.body->DestroyFixture(f);
        c->fixtures_.clear();
    }
    // Cleared before the rebuild, because BuildFixtures would otherwise offset the shapes as if
    // they still stood on a ground body.
    rec.shared = false;
    const b2BodyDef def = OwnBodyDef(rec);
    rec.body = world_->CreateBody(&def);
    for (Collider2D* c : rec.colliders) BuildFixtures(rec, c);
    UpdateMoving(rec);
}

void PhysicsWorld::ApplyType(Record& rec, b2BodyDef& def) {
    if (rec.rigidbody) {
        def.type = rec.rigidbody->bodyType_ == RigidbodyType2D::Dynamic     ? b2_dynamicBody
                   : rec.rigidbody->bodyType_ == RigidbodyType2D::Kinematic ? b2_kinematicBody
                                                                            : b2_staticBody;
        def.gravityScale = rec.rigidbody->gravityScale_;
        def.fixedRotation = rec.rigidbody->freezeRotation_;
        def.linearVelocity = B(rec.rigidbody->velocity_);
        // The component keeps degrees per second and Box2D takes radians, so 180 becomes about
        // 3.14.
        def.angularVelocity = rec.rigidbody->angularVelocity_ * Mathf::Deg2Rad;
        def.linearDamping = rec.rigidbody->drag;
        def.angularDamping = rec.rigidbody->angularDrag;
    } else if (rec.object->GetComponentInParent<Rigidbody2D>()) {
        def.type = b2_kinematicBody;
    } else {
        def.type = b2_staticBody;
    }
}

void PhysicsWorld::ConfigureBody(Record& rec) {
    Restore(rec);
    Rigidbody2D* rb = rec.rigidbody;
    // Read only after Restore, which brings a resting body back as a newly made one; an earlier
    // pointer would be stale.
    b2Body* body = rec.body;
    body->SetType(rb->bodyType_ == RigidbodyType2D::Dynamic     ? b2_dynamicBody
                  : rb->bodyType_ == RigidbodyType2D::Kinematic ? b2_kinematicBody
                                                                : b2_staticBody);
    body->SetGravityScale(rb->gravityScale_);
    body->SetFixedRotation(rb->freezeRotation_);
    body->SetLinearDamping(rb->drag);
    body->SetAngularDamping(rb->angularDrag);
    // Follows SetType, as ApplyMass does nothing unless the body is already dynamic.
    ApplyMass(rec);
    body->SetAwake(true);
    UpdateMoving(rec);
}

void PhysicsWorld::ApplyMass(Record& rec) {
    if (!rec.rigidbody || !rec.body || rec.body->GetType() != b2_dynamicBody) return;
    rec.body->ResetMassData();
    b2MassData md;
    rec.body->GetMassData(&md);
    const float target = std::max(rec.rigidbody->mass_, 1e-4f);
    // The fixtures give mass and inertia by their density; scaling both alike keeps the way the
    // mass is spread. With mass 4, inertia 2 and a target of 6, the inertia becomes 2 * 6 / 4 = 3.
    if (md.mass > 0.0f) md.I *= target / md.mass;
    md.mass = target;
    // Without fixtures that carry mass there is no inertia to scale, so a tenth of the mass stands
    // in.
    if (md.I <= 0.0f) md.I = target * 0.1f;
    rec.body->SetMassData(&md);
}

void PhysicsWorld::UpdateMoving(Record& rec) {
    const bool moves = rec.body && rec.body->GetType() != b2_staticBody;
    // A map's thousands of static records never search the list of moving ones.
    if (moves && !rec.listedMoving) moving_.push_back(&rec);
    if (!moves && rec.listedMoving) std::erase(moving_, &rec);
    rec.listedMoving = moves;
    // Runs even when the list did not change, because the fixtures must be filed to match the body
    // as it now is.
    Index(rec);
}

void PhysicsWorld::DropBodyIfEmpty(GameObject* go) {
    Record* rec = Find(go);
    if (!rec || rec->rigidbody || !rec->colliders.empty()) return;
    // Brings the body back into world_, the world asked to destroy it below.
    Restore(*rec);
    if (rec->listedMoving) std::erase(moving_, rec);
    if (rec->body && !rec->shared) world_->DestroyBody(rec->body);
    go->transform().moveRecord = nullptr;
    assert(rec->slot < records_.size() && records_[rec->slot].get() == rec && "a record knows its place in records_");
    // Owned here from now on, so the record is freed on return unless it is handed to dropped_.
    std::unique_ptr<Record> owned = std::move(records_[rec->slot]);
    // The last record fills the gap, so removal costs the same at any size: taking slot 1 out of 5
    // moves record 4 to slot 1, and its slot must be corrected.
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

void PhysicsWorld::AddCollider(Collider2D* c) {
    Record& rec = RecordOf(c->gameObject());
    EnsureBody(rec);
    // Adding a collider twice lists it once and only builds its fixtures again.
    if (std::find(rec.colliders.begin(), rec.colliders.end(), c) == rec.colliders.end()) rec.colliders.push_back(c);
    Restore(rec);
    BuildFixtures(rec, c);
    // New fixtures change the mass Box2D works out, so the component's mass is set again.
    ApplyMass(rec);
    RestoreAround(c);
}

void PhysicsWorld::RemoveCollider(Collider2D* c) {
    Record* rec = Find(c->gameObject());
    if (!rec) return;
    SettleMoves();
    Restore(*rec);
    // Done while the fixtures still stand, since they tell which resting bodies were near or
    // touching. Unindex likewise needs them before they are destroyed.
    RestoreAround(c, true);
    Unindex(c);
    for (b2Fixture* f : c->fixtures_) rec->body->DestroyFixture(f);
    c->fixtures_.clear();
    std::erase(rec->colliders, c);
    ApplyMass(*rec);
    // Kept last, because it may free rec.
    DropBodyIfEmpty(c->gameObject());
}

void PhysicsWorld::AddRigidbody(Rigidbody2D* rb) {
    Record& rec = RecordOf(rb->gameObject());
    Restore(rec);
    // Set before Unshare, whose new body takes its type and settings from rec.rigidbody.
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
    // Taken at the end, since Restore, Unshare and EnsureBody can each give the record another
    // body.
    rb->body_ = rec.body;
    RetypeFollowers(rb->gameObject());
}

void PhysicsWorld::RemoveRigidbody(Rigidbody2D* rb) {
    Record* rec = Find(rb->gameObject());
    rb->body_ = nullptr;
    if (!rec || rec->rigidbody != rb) return;
    Restore(*rec);
    if (rec->body) {
        // The velocities are kept in the component, from which a later AddRigidbody can start a
        // new body.
        rb->velocity_ = V(rec->body->GetLinearVelocity());
        rb->angularVelocity_ = rec->body->GetAngularVelocity() * Mathf::Rad2Deg;
    }
    // Cleared first so that ApplyType sees an object without its own Rigidbody2D and picks
    // kinematic or static by its parents.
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

void PhysicsWorld::RetypeFollowers(GameObject* parent) {
    for (Transform* child : parent->transform().children()) {
        GameObject* cg = child->gameObject();
        if (Record* r = Find(cg); r && r->body && !r->rigidbody) {
            b2BodyDef def;
            ApplyType(*r, def);
            // A ground body carries other objects' colliders and cannot change type, so a child
            // that must turn kinematic leaves it instead.
            if (r->shared) {
                if (def.type != b2_staticBody) Unshare(*r);
            } else {
                r->body->SetType(def.type);
                UpdateMoving(*r);
            }
        }
        // Goes down even through a child with its own Rigidbody2D.
        RetypeFollowers(cg);
    }
}

void PhysicsWorld::SettleMoves() {
    // Up to 256 moves and fixture builds since the last step are left in Box2D's buffer; beyond
    // that a step of zero time empties it without moving bodies.
    if (movesSinceStep_ <= 256) return;
    world_->Step(0.0f, 1, 1);
    movesSinceStep_ = 0;
}

void PhysicsWorld::BuildFixtures(Record& rec, Collider2D* c) {
    // Needed only when old fixtures are about to be destroyed; a first build skips it.
    if (!c->fixtures_.empty()) SettleMoves();
    Unindex(c);
    for (b2Fixture* f : c->fixtures_) rec.body->DestroyFixture(f);
    c->fixtures_.clear();
    const Transform& t = rec.object->transform();
    const Vector3 s = t.lossyScale();
    const float mirror = t.localToWorld().Determinant() < 0.0f ? -1.0f : 1.0f;
    // Sync compares against these to tell whether a move changed the size or mirroring of the
    // shapes.
    rec.builtScale = s;
    rec.builtMirror = mirror;
    ++movesSinceStep_;
    // An offset of 0.5 with scale 2 and mirror -1 lands at -1.
    const Vector2 off{c->offset.x * s.x * mirror, c->offset.y * s.y};
    if (rec.shared) {
        const Vector3 p = t.position();
        const b2Vec2 origin = rec.body->GetPosition();
        b2Transform place;
        // A ground body has no rotation, so a subtraction is enough: an object at (18, 9) over a
        // ground body at (16, 8) is placed at (2, 1), and its own angle goes into the shapes.
        place.Set({p.x - origin.x, p.y - origin.y}, WorldAngle(t));
        c->CreateFixtures(rec.body, off, {s.x, s.y}, mirror, &place);
    } else {
        c->CreateFixtures(rec.body, off, {s.x, s.y}, mirror, nullptr);
    }
    Index(rec);
}

void PhysicsWorld::OnMoved(Transform* t) {
    if (!instance_) return;
    PhysicsWorld& w = *instance_;
    // The position being written came from Box2D, and marking it dirty would send it straight
    // back.
    if (t == w.writingBack_) return;
    if (Record* rec = w.Find(t->gameObject())) {
        if (rec->rigidbody && rec->rigidbody->hasRestSleeper_) rec->rigidbody->WakeRestSleeper();
        // The flag keeps a record in the list once, however often its transform moves before the
        // next Sync.
        if (!rec->dirty) {
            rec->dirty = true;
            w.dirty_.push_back(rec);
        }
    }
}

void PhysicsWorld::Sync() {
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
    // Counts Syncs under way, so that one started inside another does not free records the outer
    // list still points to.
    ++syncing_;
    for (Record* rec : moved) {
        // Cleared before the work, so a move made meanwhile can list the record again.
        rec->dirty = false;
        if (!rec->object || !rec->body) continue;  // dropped since it moved
        GameObject* go = rec->object;
        if (rec->shared) {
            // The new body is made where the object stands now, at its present scale, so nothing
            // is left to write.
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
        // Position and angle belong to the body, but scale is built into the shapes, so only a
        // change of scale or mirroring makes them anew.
        if (s != rec->builtScale || mirror != rec->builtMirror) {
            for (Collider2D* c : rec->colliders) BuildFixtures(*rec, c);
            ApplyMass(*rec);
        }
    }
}

void PhysicsWorld::Step(float dt) {
    world_->SetGravity(B(Physics2D::gravity));
    Sync();
    for (Record* rec : moving_) {
        // A body can move and then fall asleep within the step; this flag still gets its boxes
        // refreshed afterwards.
        rec->awakeBeforeStep = rec->body && rec->body->IsAwake();
        Rigidbody2D* rb = rec->rigidbody;
        if (rb && rb->hasMoveTarget_ && rec->body) {
            const Vector2 now = V(rec->body->GetPosition());
            // The speed that covers the way in one step: from x 1 to 3 in 0.02 s is 100 units per
            // second. It is zeroed after the step, so the body stops there.
            rec->body->SetLinearVelocity(B((rb->moveTarget_ - now) / dt));
            rb->hasMoveTarget_ = false;
            movedKinematics_.push_back(rb);
        }
    }
    // Comes after the move targets are set, because how far an awake body can reach depends on its
    // velocity, and before the step, in which the restored bodies must take part.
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
    // The order matters: transforms are written first, followers then take their parents' new
    // places, sleepers leave, and the stay callbacks run last, over settled positions.
    WriteBack();
    FollowParents();
    RestSleepers();
    DeliverStays();
}

void PhysicsWorld::WriteBack() {
    for (Record* rec : moving_) {
        // A follower has no Rigidbody2D and takes its place from its transform, so it is not
        // written back.
        if (!rec->rigidbody || !rec->body || rec->body->GetType() == b2_staticBody || !rec->body->IsAwake()) continue;
        Transform& t = rec->object->transform();
        const b2Vec2 p = rec->body->GetPosition();
        writingBack_ = &t;
        const Vector3 old = t.position();
        // Box2D knows no depth, so the old z is kept.
        t.SetPosition({p.x, p.y, old.z});
        if (!rec->rigidbody->freezeRotation_) {
            Vector3 e = t.eulerAngles();
            const float mirror = t.localToWorld().Determinant() < 0.0f ? -1.0f : 1.0f;
            // Mirroring reverses the sense of rotation: a body at 30 degrees is written as -30.
            e.z = rec->body->GetAngle() * Mathf::Rad2Deg * mirror;
            t.SetEulerAngles(e);
        }
        writingBack_ = nullptr;
    }
}

Physics2D::WorldCounts PhysicsWorld::Counts() const {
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
    // Parked bodies are missing from world_'s list, so they are added here as dynamic and resting.
    for (const b2Body* b = parked_->GetBodyList(); b; b = b->GetNext()) {
        ++n.dynamicBodies;
        ++n.resting;
    }
    for (const b2Contact* c = world_->GetContactList(); c; c = c->GetNext()) {
        ++n.contacts;
        // Box2D holds a contact once two fixtures' enlarged boxes overlap, so touching can be far
        // below contacts.
        n.touching += c->IsTouching();
    }
    return n;
}

}  // namespace engine
