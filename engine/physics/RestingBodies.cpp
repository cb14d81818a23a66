// Bodies that sleep out of Box2D's world, and bringing them back when something comes near.
#include "engine/physics/PhysicsWorld.h"

#include <cassert>

namespace engine {
using namespace physics_internal;

void PhysicsWorld::MoveBody(Record& rec, b2World& to, bool enabled) {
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

void PhysicsWorld::Restore(Record& rec) {
    rec.asleepSteps = 0;
    if (!rec.resting) return;
    rec.resting = false;
    --resting_;
    assert(resting_ >= 0 && "more bodies came back than went to rest");
    for (int proxy : rec.restProxies) UnfileResting(proxy);
    rec.restProxies.clear();
    if (rec.rigidbody) {
        rec.rigidbody->restingSince_ = 0;
        if (rec.rigidbody->hasRestSleeper_) rec.rigidbody->WakeRestSleeper();
    }
    if (rec.body) MoveBody(rec, *world_, true);
    if (rec.listedMoving) moving_.push_back(&rec);
}

int PhysicsWorld::FileResting(b2Fixture* f) {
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

void PhysicsWorld::UnfileResting(int index) {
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

void PhysicsWorld::RestoreAround(b2AABB box, bool touching, float margin) {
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

void PhysicsWorld::RestoreAroundPlaced(const Collider2D* c) {
    if (resting_ == 0) return;
    b2AABB box;
    box.lowerBound = {c->boxLo_[0], c->boxLo_[1]};
    box.upperBound = {c->boxHi_[0], c->boxHi_[1]};
    RestoreAround(box);
}

void PhysicsWorld::RestoreAround(const Collider2D* c, bool touching) {
    for (const b2Fixture* f : c->fixtures_) RestoreAround(FixtureBox(f), touching);
}

void PhysicsWorld::RestoreAroundAwake(float dt) {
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

void PhysicsWorld::RestSleepers() {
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

bool PhysicsWorld::TouchesWhatStays(const Record& rec) {
    for (const b2ContactEdge* ce = rec.body->GetContactList(); ce; ce = ce->next) {
        if (!ce->contact->IsTouching() || ce->other->GetType() == b2_staticBody) continue;
        const Record* other = RecordOfBody(ce->other);
        if (!other || !other->mayRest) return true;
    }
    return false;
}

}  // namespace engine
