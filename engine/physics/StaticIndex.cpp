// The indexes of colliders: static ones by cell, moving ones in a tree for each layer.
#include "engine/physics/PhysicsWorld.h"

namespace engine {
using namespace physics_internal;

// Child 0 seeds the box because a b2AABB starts uninitialised; the other children of a multi-part
// shape, such as a chain's edges, are then merged in. The box comes from the body's transform, not
// Box2D's broad phase, so it also works for a disabled body, which has no proxies there.
b2AABB PhysicsWorld::FixtureBox(const b2Fixture* f) {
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

// Needs at least one fixture, since front() is read unchecked.
void PhysicsWorld::Place(Collider2D* c) {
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
    // A collider is filed only under the cell of its centre, so this keeps the largest half-size
    // filed. A box centred at x = 10 with half-width 3 covers 7 to 13, and a search near 13 must
    // look 3 further to meet it. Removal never shrinks the value.
    cellReach_ = std::max({cellReach_, half.x, half.y});
    c->cellX_ = CellOf(centre.x);
    c->cellY_ = CellOf(centre.y);
    statics_.At(c->cellX_, c->cellY_)
        .push_back({c, {box.lowerBound.x, box.lowerBound.y}, {box.upperBound.x, box.upperBound.y}});
}

// Finds the list through large_, cellX_ and cellY_ as Place left them, so it must run before Place
// overwrites them. The last entry fills the gap, so list order is not kept.
void PhysicsWorld::Unplace(Collider2D* c) {
    std::vector<Placed>& list = c->large_ ? largeStatics_ : statics_.At(c->cellX_, c->cellY_);
    if (const auto it = std::find_if(list.begin(), list.end(), [c](const Placed& p) { return p.collider == c; });
        it != list.end()) {
        *it = list.back();
        list.pop_back();
    }
}

void PhysicsWorld::UncountStatic(Collider2D* c) {
    if (c->staticLayer_ < 0) return;
    Unplace(c);
    if (--staticColliders_[c->staticLayer_] == 0) staticLayers_ &= ~(1u << c->staticLayer_);
    c->staticLayer_ = -1;
}

// Can be repeated: a filed static is skipped, and a mover with 2 proxies and 5 fixtures gains
// proxies only for fixtures 2 to 4. If the body type changed, the collider leaves its former index
// first.
void PhysicsWorld::Index(Record& rec) {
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

void PhysicsWorld::Unindex(Collider2D* c) {
    DropMovingProxies(c);
    UncountStatic(c);
}

// Uses the layer stored when the proxies were made, as the object's layer may have changed since.
void PhysicsWorld::DropMovingProxies(Collider2D* c) {
    if (c->proxies_.empty()) return;
    const int layer = c->movingLayer_;
    for (int proxy : c->proxies_) movingTrees_[layer].DestroyProxy(proxy);
    movingProxies_[layer] -= static_cast<int>(c->proxies_.size());
    if (movingProxies_[layer] == 0) movingLayers_ &= ~(1u << layer);
    c->proxies_.clear();
    c->movingLayer_ = -1;
}

void PhysicsWorld::Reindex(Record& rec) {
    if (!rec.body) return;
    if (rec.body->GetType() == b2_staticBody) {
        for (Collider2D* c : rec.colliders) {
            if (c->staticLayer_ < 0) continue;
            // Must precede Place, which overwrites the old box: bodies resting there may lose
            // their support. The second call covers the new position.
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

}  // namespace engine
