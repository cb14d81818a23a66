// Which fixtures may touch, and the stay callbacks delivered after each step.
#include "engine/physics/PhysicsWorld.h"

#include "engine/core/Log.h"
#include "engine/scene/Layers.h"

namespace engine {
using namespace physics_internal;

bool PhysicsWorld::ShouldCollide(b2Fixture* a, b2Fixture* b) {
    Collider2D* ca = ColliderOf(a);
    Collider2D* cb = ColliderOf(b);
    // A fixture without a collider touches nothing.
    if (!ca || !cb) return false;
    Rigidbody2D* ra = ca->attachedRigidbody();
    // Colliders of one rigidbody do not collide with each other. The null check on ra matters:
    // without it two colliders that both lack a body would count as belonging to the same one.
    if (ra && ra == cb->attachedRigidbody()) return false;
    return Layers::Collide(ca->gameObject()->layer, cb->gameObject()->layer);
}

void PhysicsWorld::DeliverStays() {
    // The pairs are all gathered before the first callback runs, so callbacks that move, disable
    // or destroy things cannot disturb the walk through Box2D's contact list.
    pairs_.clear();
    for (b2Contact* c = world_->GetContactList(); c; c = c->GetNext()) {
        // Box2D keeps a contact as soon as the bounding boxes overlap, so the shapes themselves
        // may still be apart.
        if (!c->IsTouching() || !c->IsEnabled()) continue;
        b2Fixture* fa = c->GetFixtureA();
        b2Fixture* fb = c->GetFixtureB();
        Collider2D* ca = ColliderOf(fa);
        Collider2D* cb = ColliderOf(fb);
        const bool trigger = fa->IsSensor() || fb->IsSensor();
        // Most touching pairs are drops resting on tiles and on each other; nobody listens.
        if (!MayWantStay(ca, cb, trigger) && !MayWantStay(cb, ca, trigger)) continue;
        Pair p{ca, cb, trigger, {}, {}, 0, {}, {}};
        // Trigger pairs keep the empty values: Box2D computes no contact points for sensors, and
        // OnTriggerStay2D is given only the other collider.
        if (!p.trigger) {
            b2WorldManifold wm;
            c->GetWorldManifold(&wm);
            // Points from A to B; Send turns it round for each receiver.
            p.normal = V(wm.normal);
            p.pointCount = c->GetManifold()->pointCount;
            for (int i = 0; i < p.pointCount; ++i) p.points[i] = V(wm.points[i]);
            p.velocityA = V(fa->GetBody()->GetLinearVelocity());
            p.velocityB = V(fb->GetBody()->GetLinearVelocity());
        }
        pairs_.push_back(std::move(p));
    }
    // Box2D makes contacts only where at least one body is dynamic, so kinematic against kinematic
    // or static is searched for separately and added to the same list.
    FullKinematicPairs();
    for (const Pair& p : pairs_) Deliver(p);
}

void PhysicsWorld::FullKinematicPairs() {
    // The pairs are with static and kinematic colliders: the moving trees searched are those
    // of the layers kinematic bodies stand on, never the drops'.
    uint32_t kinematicLayers = 0;
    // Collects one bit per layer: kinematic colliders on layers 3 and 5 give 8 | 32 = 40. A
    // negative movingLayer_ adds none.
    for (const Record* rec : moving_)
        if (rec->body && rec->body->GetType() == b2_kinematicBody)
            for (const Collider2D* c : rec->colliders)
                if (c->movingLayer_ >= 0) kinematicLayers |= 1u << c->movingLayer_;
    for (Record* rec : moving_) {
        if (!rec->body || rec->body->GetType() != b2_kinematicBody) continue;
        // A body without a Rigidbody2D component counts as wanting these contacts.
        const bool wants = rec->rigidbody ? rec->rigidbody->useFullKinematicContacts : true;
        if (!wants) continue;
        for (b2Fixture* fa = rec->body->GetFixtureList(); fa; fa = fa->GetNext()) {
            Collider2D* ca = ColliderOf(fa);
            // The cell index and the trees of moving fixtures, not Box2D's tree of everything.
            QueryStaticThenMoving(fa->GetAABB(0), kinematicLayers, [&](b2Fixture* fb) {
                b2Body* other = fb->GetBody();
                // Pairs with a dynamic body are already in Box2D's contact list and would be
                // reported twice.
                if (other == rec->body || other->GetType() == b2_dynamicBody) return false;
                // A kinematic pair is reported once, from the body with the lower address.
                if (other->GetType() == b2_kinematicBody && other < rec->body) {
                    const auto* orec = reinterpret_cast<Record*>(other->GetUserData().pointer);
                    // The lower body reports the pair only if it wants full contacts itself, as
                    // the outer loop skips it otherwise. If it does not, the pair is kept here, or
                    // neither side would report it.
                    const bool otherWants = orec && (orec->rigidbody ? orec->rigidbody->useFullKinematicContacts : true);
                    if (otherWants) return false;
                }
                if (!ShouldCollide(fa, fb)) return false;
                if (!MayWantStay(ca, ColliderOf(fb), fa->IsSensor() || fb->IsSensor()) &&
                    !MayWantStay(ColliderOf(fb), ca, fa->IsSensor() || fb->IsSensor()))
                    return false;
                // The search compared bounding boxes only; this tests the real shapes, after the
                // cheaper checks have thrown out most candidates.
                if (!b2TestOverlap(fa->GetShape(), 0, fb->GetShape(), 0, rec->body->GetTransform(),
                                   other->GetTransform()))
                    return false;
                Pair p{ca, ColliderOf(fb), fa->IsSensor() || fb->IsSensor(), {}, {}, 0, {}, {}};
                if (!p.trigger) {
                    const Vector3 at = ColliderOf(fb)->transform().position();
                    // All fixtures of the ground body share that body's position, so the
                    // collider's own transform tells where this one is.
                    const Vector2 otherAt = IsGround(other) ? Vector2{at.x, at.y} : V(other->GetPosition());
                    // Runs from position to position, A towards B as in Box2D's manifold: from (0,
                    // 0) to (3, 4) it is (0.6, 0.8). No contact points are set, so pointCount
                    // stays 0.
                    p.normal = (otherAt - V(rec->body->GetPosition())).normalized();
                    p.velocityA = V(rec->body->GetLinearVelocity());
                }
                pairs_.push_back(std::move(p));
                return false;
            });
        }
    }
}

// A cheap filter, asked before a pair is built. True means only that some component may want the
// stay; Send still checks whether it is enabled and alive.
bool PhysicsWorld::MayWantStay(Collider2D* self, Collider2D* other, bool trigger) {
    if (!self || !other) return false;
    const uint8_t hook = trigger ? Component::kTriggerStay : Component::kCollisionStay;
    const uint32_t otherLayer = 1u << other->gameObject()->layer;
    // Callbacks go to the collider's own object and to its rigidbody's object. When they are the
    // same the second slot stays null, so nobody is called twice.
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

void PhysicsWorld::Send(Collider2D* self, Collider2D* other, const Pair& p, bool selfIsA) {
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
    // Returns the buffer on every way out of Send, the early return included. It is declared after
    // col and so destroyed before it, while the list still exists. The larger of the two buffers
    // is kept.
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
        // Goes by index and reads the size anew each turn, because a callback may add components
        // and so move the list's storage.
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
                        // Takes over the spare buffer, which was emptied when it was given back,
                        // so the points below start from an empty list.
                        col->contacts.swap(spareContacts);
                        col->collider = other;
                        col->otherCollider = self;
                        col->rigidbody = other->attachedRigidbody();
                        col->gameObject = other->gameObject();
                        // The other side's velocity as seen from self: if A falls at (0, -2) onto
                        // a resting B, A is given (0, 2) and B (0, -2).
                        col->relativeVelocity = selfIsA ? p.velocityB - p.velocityA : p.velocityA - p.velocityB;
                        // With A resting on top of B the stored normal is (0, -1), so A receives
                        // (0, 1) and B (0, -1).
                        const Vector2 n = selfIsA ? -p.normal : p.normal;  // towards self
                        for (int k = 0; k < p.pointCount; ++k) col->contacts.push_back({p.points[k], n});
                        // Pairs from FullKinematicPairs carry no points; the receiver still finds
                        // one contact, placed at its own position.
                        if (col->contacts.empty()) col->contacts.push_back({self->transform().position(), n});
                    }
                    comp->OnCollisionStay2D(*col);
                }
            } catch (const std::exception& e) {
                // A throwing callback is logged and the loop goes on, so the remaining components
                // still get theirs.
                Log::Error(std::string(p.trigger ? "OnTriggerStay2D" : "OnCollisionStay2D") + " of " +
                           comp->typeName() + " on '" + go->name + "': " + e.what());
            }
        }
    }
}

void PhysicsWorld::Deliver(const Pair& p) {
    Collider2D* a = p.a.get();
    Collider2D* b = p.b.get();
    if (!a || !b || !a->isActiveAndEnabled() || !b->isActiveAndEnabled()) return;
    Send(a, b, p, true);
    // Read again, because a callback in the first Send may have destroyed either collider.
    a = p.a.get();
    b = p.b.get();
    if (!a || !b) return;
    Send(b, a, p, false);
}

}  // namespace engine
