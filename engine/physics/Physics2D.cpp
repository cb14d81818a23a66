/*
 * Ties scene components and static queries to the Box2D world that PhysicsWorld holds. Rigidbodies
 * and colliders keep their settings in their own fields and join or leave the world as they are
 * enabled and disabled. Setters store the value first, then bring a resting body back where needed
 * and pass the value to the live body, or rebuild the fixtures. Each shape class turns its size,
 * offset and scale into fixtures, and FinishFixture links those back to the collider. Queries go
 * to PhysicsWorld, and the ones returning a single hit take the first entry of the full list.
 */
#include "engine/physics/Physics2D.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <optional>

#include "engine/core/StaticReset.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Fields.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Layers.h"
#include "engine/scene/Templates.h"

namespace engine {
using namespace physics_internal;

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

// Repeats the initial values given above, so a changed default has to be changed in both places.
// bodyLinks is left out on purpose: it only grows, so a cache filled before a reset cannot match
// again by the count starting over.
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
              {{"Dynamic", RigidbodyType2D::Dynamic}, {"Kinematic", RigidbodyType2D::Kinematic}, {"Static", RigidbodyType2D::Static}});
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
    // Counted before the world is told, so an attachedRigidbody call made during AddRigidbody
    // searches again instead of using an older answer.
    ++bodyLinks;
    PhysicsWorld::Get().AddRigidbody(this);
}
void Rigidbody2D::OnDisable() {
    ++bodyLinks;
    // The world may already have been dropped when the component is switched off; then there is
    // nothing to leave.
    if (PhysicsWorld::Exists()) PhysicsWorld::Get().RemoveRigidbody(this);
}
void Rigidbody2D::SetBodyType(RigidbodyType2D type) {
    bodyType_ = type;
    // Relies on a set body_ meaning that the world has a record for this object: the result of
    // Find is used without a null check.
    if (body_) PhysicsWorld::Get().ConfigureBody(*PhysicsWorld::Get().Find(gameObject()));
}
// Holds one sleeper at a time: a second call replaces the first, and null clears it.
void Rigidbody2D::WakeWhenDisturbed(Component* sleeper) {
    restSleeper_ = sleeper;
    hasRestSleeper_ = sleeper != nullptr;
    if (restingSince_ == 0) WakeRestSleeper();
}

// Wakes once per registration. The fields are cleared before WakeHooks runs, so a sleeper that
// registers again from inside its hook is not wiped out afterwards.
void Rigidbody2D::WakeRestSleeper() {
    Component* sleeper = restSleeper_.get();
    restSleeper_ = nullptr;
    hasRestSleeper_ = false;
    if (sleeper) sleeper->WakeHooks();
}

// While a body exists Box2D's value counts, and velocity_ may lag behind it, since collisions and
// gravity change only the body.
Vector2 Rigidbody2D::velocity() const { return body_ ? V(body_->GetLinearVelocity()) : velocity_; }
void Rigidbody2D::SetVelocity(Vector2 v) {
    velocity_ = v;
    // Must come before the body_ test: a resting body can come back as a new b2Body, so a pointer
    // read earlier could be out of date.
    BackIntoWorld();
    if (body_) {
        body_->SetLinearVelocity(B(v));
        // A zero velocity leaves a sleeping body asleep.
        if (v.sqrMagnitude() > 0.0f) body_->SetAwake(true);
    }
}
float Rigidbody2D::angularVelocity() const {
    // Box2D works in radians, this interface in degrees: a body turning at pi radians per second
    // reports 180.
    return body_ ? body_->GetAngularVelocity() * Mathf::Rad2Deg : angularVelocity_;
}
void Rigidbody2D::SetAngularVelocity(float d) {
    angularVelocity_ = d;
    BackIntoWorld();
    if (body_) body_->SetAngularVelocity(d * Mathf::Deg2Rad);
}
void Rigidbody2D::AddForce(Vector2 force, ForceMode2D mode) {
    // Unlike a velocity, a force given without a body is dropped, not kept for later.
    if (!body_) return;
    BackIntoWorld();
    // An impulse changes the velocity at once by impulse / mass (6 on a mass of 2 adds 3), while a
    // force adds up until the next step uses it. Both wake the body, and Box2D ignores both for
    // bodies that are not dynamic.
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
    // Goes through the transform, so it works without a body too, and keeps the object's z. The
    // Sync after it carries the move to the body; without it position() would still return the old
    // place.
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
    // Dynamic bodies and objects without a body are teleported at once. For the others only the
    // target is noted here, so a second call before the next step replaces the first.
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
// Ends the body's rest, and does nothing for a body that is not resting. The setters for velocity,
// gravity scale, mass and rotation lock call it after storing their field and before they touch
// body_, which may point to a different body afterwards.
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
    // A disabled collider just keeps its changed fields.
    if (!isActiveAndEnabled()) return;
    PhysicsWorld& w = PhysicsWorld::Get();
    if (auto* rec = w.Find(gameObject())) {
        w.BuildFixtures(*rec, this);
        // Has to follow BuildFixtures: Box2D recomputes a body's mass from its fixtures' densities
        // when one with density is added, which would replace the mass set on the rigidbody.
        w.ApplyMass(*rec);
    }
}
void Collider2D::SetTrigger(bool t) {
    isTrigger = t;
    // The sensor flag can be switched on live fixtures, so no rebuild is needed. The field is set
    // as well because FixtureDef reads it at the next rebuild.
    for (b2Fixture* f : fixtures_) f->SetSensor(t);
}
void Collider2D::SetOffset(Vector2 o) {
    offset = o;
    Refresh();
}
Rigidbody2D* Collider2D::attachedRigidbody() const {
    // Both counts must match. A null answer is cached like any other, so static colliders do not
    // climb their parents again either.
    if (bodyCacheLinks_ == bodyLinks && bodyCacheParents_ == Transform::reparentings) return bodyCache_;
    bodyCache_ = nullptr;
    for (const Transform* t = &transform(); t; t = t->parent()) {
        // The nearest enabled body wins, starting with the object's own. A disabled one does not
        // end the search: a child whose own body is off follows an enabled body on its parent.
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
    // Without fixtures the result is an empty rectangle at the object's position, offset not
    // included.
    if (fixtures_.empty()) {
        const Vector3 p = transform().position();
        return {p.x, p.y, 0, 0};
    }
    b2AABB box = fixtures_.front()->GetAABB(0);
    for (b2Fixture* f : fixtures_) box.Combine(f->GetAABB(0));
    // Fixture AABBs carry Box2D's margin; recompute tight ones from the shapes.
    b2AABB tight;
    // tight starts uninitialised, so the first box has to be assigned; combining with it would mix
    // in garbage.
    bool first = true;
    for (b2Fixture* f : fixtures_) {
        b2AABB a;
        // Child 0 is the whole shape, as circles and polygons have just one child. A polygon's box
        // includes its radius.
        f->GetShape()->ComputeAABB(&a, f->GetBody()->GetTransform(), 0);
        if (first)
            tight = a;
        else
            tight.Combine(a);
        first = false;
    }
    // Rect takes a corner and a size: bounds from (1, 2) to (4, 3) become {1, 2, 3, 1}.
    return {tight.lowerBound.x, tight.lowerBound.y, tight.upperBound.x - tight.lowerBound.x,
            tight.upperBound.y - tight.lowerBound.y};
}
bool Collider2D::OverlapPoint(Vector2 p) const {
    PhysicsWorld::Get().Sync();
    // One hit is enough, since a capsule is made of several overlapping fixtures. Box2D tests a
    // polygon without its radius, so edgeRadius does not widen the box here.
    for (b2Fixture* f : fixtures_)
        if (f->TestPoint(B(p))) return true;
    return false;
}
// Every CreateFixtures must end here for each fixture: the user data leads from a fixture back to
// its collider, and fixtures_ is what bounds, SetTrigger and OverlapPoint walk. The pointer is
// raw, so the fixtures must not outlive the collider.
void Collider2D::FinishFixture(b2Fixture* fixture) {
    fixture->GetUserData().pointer = reinterpret_cast<uintptr_t>(this);
    fixtures_.push_back(fixture);
}

namespace {
b2FixtureDef FixtureDef(const Collider2D& c, const b2Shape* shape) {
    b2FixtureDef def;
    // Only a pointer is stored, so the shape must live until CreateFixture, which makes its own
    // copy. Callers can therefore use shapes on the stack.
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
    // Leaves authored at the default when the template has no size field.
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
    // SetAsBox wants half extents. The absolute value handles mirrored objects, and the floor
    // keeps a flat box from becoming a polygon without area: size 2 at scale -1.5 gives 1.5, size
    // 0 gives 0.001.
    const float hx = std::max(std::fabs(size.x * scale.x) * 0.5f, 0.001f);
    const float hy = std::max(std::fabs(size.y * scale.y) * 0.5f, 0.001f);
    // On a shared body the offset is turned and moved into the body's frame, and the box takes the
    // object's angle there.
    if (place)
        shape.SetAsBox(hx, hy, b2Mul(*place, B(off)), place->q.GetAngle());
    else
        shape.SetAsBox(hx, hy, B(off), 0.0f);
    // The radius lies outside the box: a half width of 0.5 with edgeRadius 0.1 reaches 0.6. Zero
    // or less falls back to Box2D's usual skin.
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
    // A circle stays a circle under uneven scale by following the larger axis: radius 0.5 at scale
    // (2, -3) becomes 1.5.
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
    // r comes from the side across the direction, half is what remains of the length beyond the
    // caps. A vertical 0.5 x 1 capsule gets r 0.25 and half 0.25, so its caps sit at -0.25 and
    // 0.25 and its height is 1. A vertical 2 x 1 one gets r 1 and half 0: a single circle, taller
    // than its size says.
    const float r = (vertical ? w : h) * 0.5f;
    const float half = std::max((vertical ? h : w) * 0.5f - r, 0.0f);
    const b2Vec2 axis = vertical ? b2Vec2(0, half) : b2Vec2(half, 0);
    for (int side : {-1, 1}) {
        if (half == 0.0f && side > 0) break;  // no straight part: the two caps are one circle
        b2CircleShape cap;
        // The shift runs along the object's own axis, so it is added before place turns the point
        // into the body's frame.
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
        // Centred on the origin, since xf carries both the position and the angle.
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
    // Keep this the same as the test in OverlapBoxAll, or the two would disagree on flat boxes.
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
    // The list is sorted nearest first, so its front is the closest hit. A miss returns an empty
    // hit, which converts to false.
    return all.empty() ? RaycastHit2D{} : all.front();
}
std::vector<RaycastHit2D> Physics2D::CircleCastAll(Vector2 o, float r, Vector2 d, float dist, int mask) {
    return PhysicsWorld::Get().CircleCastAll(o, r, d, dist, mask);
}
RaycastHit2D Physics2D::CircleCast(Vector2 o, float r, Vector2 d, float dist, int mask) {
    const auto all = CircleCastAll(o, r, d, dist, mask);
    return all.empty() ? RaycastHit2D{} : all.front();
}
// Layers stores which pairs do collide, so the flag is inverted here and again when read back.
void Physics2D::IgnoreLayerCollision(int a, int b, bool ignore) { Layers::SetCollide(a, b, !ignore); }
bool Physics2D::GetIgnoreLayerCollision(int a, int b) { return !Layers::Collide(a, b); }
void Physics2D::SyncTransforms() {
    if (PhysicsWorld::Exists()) PhysicsWorld::Get().Sync();
}
void Physics2D::Simulate(float dt) { PhysicsWorld::Get().Step(dt); }
// Without a world the counts and times below are all zero.
int Physics2D::BodyCount() { return PhysicsWorld::Exists() ? PhysicsWorld::Get().BodyCount() : 0; }
Physics2D::WorldCounts Physics2D::Counts() { return PhysicsWorld::Exists() ? PhysicsWorld::Get().Counts() : WorldCounts{}; }
Physics2D::StepTimes Physics2D::StepTotals() {
    return PhysicsWorld::Exists() ? PhysicsWorld::Get().StepTotals() : StepTimes{};
}
// Drops only the world; gravity and the query settings keep their values, unlike in resetPhysics.
void Physics2D::Reset() { PhysicsWorld::Drop(); }

}  // namespace engine
