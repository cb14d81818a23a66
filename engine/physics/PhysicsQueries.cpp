// Overlap, ray and circle-cast queries over the world and its indexes.
#include "engine/physics/PhysicsWorld.h"

#include <box2d/b2_distance.h>

namespace engine {
using namespace physics_internal;

// Finds colliders by area, point, ray or swept circle. The searches call Sync first, so bodies
// stand where their transforms say, then take candidates from the indexes or Box2D's tree, filter
// them and decide by an exact shape test. Visitors given to QueryMasked return true to stop and
// false to go on. Overlap lists end up ordered by instance id and hit lists by distance, so
// results do not depend on how the trees are walked. WouldSinkIntoStatic asks the contact filter,
// where the others ask Accept and a layer mask.
bool PhysicsWorld::Accept(const b2Fixture* f, int mask) {
    Collider2D* c = ColliderOf(f);
    if (!c || !c->isActiveAndEnabled() || c->gameObject()->isDestroyed()) return false;
    if (f->IsSensor() && !Physics2D::queriesHitTriggers) return false;
    // With mask 36 (bits 2 and 5), layer 5 gives 36 >> 5 = 1 and passes; layer 4 gives 2, whose
    // lowest bit is 0, and fails.
    return (static_cast<uint32_t>(mask) >> c->gameObject()->layer) & 1u;
}

void PhysicsWorld::SortUnique(std::vector<Collider2D*>& v) {
    // A collider with several fixtures can be pushed once for each, and std::unique drops only
    // neighbours, so equal pointers must first be brought together.
    std::sort(v.begin(), v.end(), [](Collider2D* x, Collider2D* y) { return x->instanceId() < y->instanceId(); });
    v.erase(std::unique(v.begin(), v.end()), v.end());
}

float PhysicsWorld::AuthoredRadius(const b2Shape* s) {
    if (s->GetType() == b2Shape::e_circle) return s->m_radius;
    // A polygon whose radius is just the skin comes out as 0; the clamp keeps a thinner one from
    // giving a negative reach.
    return std::max(s->m_radius - b2_polygonRadius, 0.0f);
}

bool PhysicsWorld::ShapesOverlap(const b2Shape* a, int childA, const b2Shape* b, int childB, const b2Transform& xa, const b2Transform& xb) {
    b2DistanceInput input;
    input.proxyA.Set(a, childA);
    input.proxyB.Set(b, childB);
    input.transformA = xa;
    input.transformB = xb;
    // The distance is taken between the bare cores, because b2Distance with radii on would count
    // the skin too.
    input.useRadii = false;
    b2SimplexCache cache;
    cache.count = 0;
    b2DistanceOutput output;
    b2Distance(&output, &cache, &input);
    // A circle of radius 0.5 overlaps a polygon once their cores are closer than 0.5 plus a
    // rounding allowance of about 1.2e-6. Between two polygons only that allowance is left.
    return output.distance < AuthoredRadius(a) + AuthoredRadius(b) + 10.0f * b2_epsilon;
}

std::vector<Collider2D*> PhysicsWorld::OverlapShape(const b2Shape& shape, const b2Transform& xf, int mask) {
    Sync();
    b2AABB box;
    shape.ComputeAABB(&box, xf, 0);
    std::vector<Collider2D*> out;
    QueryMasked(box, mask, [&](b2Fixture* f) {
        if (!Accept(f, mask)) return false;
        for (int child = 0; child < f->GetShape()->GetChildCount(); ++child) {
            if (ShapesOverlap(&shape, 0, f->GetShape(), child, xf, f->GetBody()->GetTransform())) {
                out.push_back(ColliderOf(f));
                // One overlapping child settles the fixture (a chain has one for each edge), but
                // the search goes on to other fixtures.
                break;
            }
        }
        return false;
    });
    SortUnique(out);
    return out;
}

bool PhysicsWorld::WouldSinkIntoStatic(b2Body* body, Vector2 p) {
    Sync();
    const b2Transform now = body->GetTransform();
    const b2Transform there(B(p), now.q);
    for (b2Fixture* own = body->GetFixtureList(); own; own = own->GetNext()) {
        if (own->IsSensor()) continue;
        const b2Shape* shape = own->GetShape();
        // Unlike ShapesOverlap this counts the full radii, since contacts rest on the skins. Two
        // polygons have 2 slops of skin each, so with kSinkDepth at 2 slops they are sunk when
        // their cores are closer than 2 slops.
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
        // The result goes through sinks, not the return value: QueryStatic also returns true after
        // a wide search that found nothing. Such a search meets moving fixtures as well, hence the
        // body type test.
        QueryStatic(box, -1, [&](b2Fixture* f) {
            if (f->IsSensor() || f->GetBody()->GetType() != b2_staticBody || !ShouldCollide(own, f)) return false;
            const Collider2D* c = ColliderOf(f);
            if (!c->isActiveAndEnabled()) return false;
            // A child the body is already sunk into does not count, so a body stuck in a wall can
            // still be moved out.
            for (int child = 0; child < f->GetShape()->GetChildCount(); ++child)
                if (sunk(there, f, child) && !sunk(now, f, child)) return sinks = true;
            return false;
        });
        if (sinks) return true;
    }
    return false;
}

bool PhysicsWorld::OverlapShapeAny(const b2Shape& shape, const b2Transform& xf, int mask) {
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

std::vector<Collider2D*> PhysicsWorld::OverlapPoint(Vector2 p, int mask) {
    Sync();
    b2AABB box;
    // The small margin only gathers candidates near the point; TestPoint decides, and it is false
    // for edges and chains, which have no inside.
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

std::vector<RaycastHit2D> PhysicsWorld::RaycastAll(Vector2 origin, Vector2 dir, float distance, int mask) {
    Sync();
    std::vector<RaycastHit2D> hits;
    const Vector2 d = dir.normalized();
    if (d.sqrMagnitude() == 0.0f) return hits;
    // An infinite or NaN distance would give no usable end point or hit distance.
    const float dist = std::isfinite(distance) ? distance : 1e6f;
    if (Physics2D::queriesStartInColliders) {
        // Entered before the cast, so that ReportFixture finds these colliders listed and adds no
        // second hit for them.
        for (Collider2D* c : OverlapPoint(origin, mask)) hits.push_back({c, origin, -d, 0.0f, 0.0f});
    }
    struct CB : b2RayCastCallback {
        std::vector<RaycastHit2D>* hits;
        int mask;
        float dist;
        float ReportFixture(b2Fixture* f, const b2Vec2& point, const b2Vec2& normal, float fraction) override {
            // To Box2D, -1 means ignore this fixture, and 1 means go on with the ray at full
            // length, so farther colliders are reported too.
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
    // Box2D asserts on a ray of no length.
    if (dist > 0.0f) {
        world_->RayCast(&cb, B(origin), B(end));
        // Resting bodies are out of world_, so its ray cast cannot meet them. Their fixtures are
        // still in the moving trees, where the enabled ones are passed over as already reported.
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
            // Takes the lowest set layer, then clears it: 20 (bits 2 and 4) visits tree 2, becomes
            // 16, and visits tree 4.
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

std::vector<RaycastHit2D> PhysicsWorld::CircleCastAll(Vector2 origin, float radius, Vector2 dir, float distance, int mask) {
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
    // Covers the circle at both ends of its path: from (0, 0) to (5, 0) with radius 1 the box runs
    // from (-1, -1) to (6, 1).
    box.lowerBound = {std::min(origin.x, end.x) - radius, std::min(origin.y, end.y) - radius};
    box.upperBound = {std::max(origin.x, end.x) + radius, std::max(origin.y, end.y) + radius};
    QueryFixtures(box, [&](b2Fixture* f) {
        if (!Accept(f, mask)) return;
        Collider2D* c = ColliderOf(f);
        for (const auto& h : hits)
            if (h.collider == c) return;
        const b2Transform& xf = f->GetBody()->GetTransform();
        // b2TestOverlap counts the polygon skin, unlike ShapesOverlap.
        if (Physics2D::queriesStartInColliders && b2TestOverlap(&circle, 0, f->GetShape(), 0, start, xf)) {
            hits.push_back({c, origin, -d, 0.0f, 0.0f});
            return;
        }
        b2ShapeCastInput in;
        in.proxyA.Set(&circle, 0);
        in.proxyB.Set(f->GetShape(), 0);
        in.transformA = start;
        in.transformB = xf;
        // b2ShapeCast is given the motion of B, so the target moves back along the path while the
        // circle stands still; the relative motion is the same.
        in.translationB = B(-d * dist);
        b2ShapeCastOutput out;
        if (!b2ShapeCast(&out, &in)) return;
        if (out.lambda > 1.0f) return;
        Vector2 n = V(out.normal);
        // Turned to face the oncoming circle: a cast along (1, 0) never reports a normal with
        // positive x.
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

}  // namespace engine
