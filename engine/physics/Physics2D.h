#pragma once
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"

class b2Fixture;
class b2Body;
struct b2Transform;

namespace engine {

class Rigidbody2D;
class Collider2D;

enum class RigidbodyType2D { Dynamic = 0,
                             Kinematic = 1,
                             Static = 2 };
enum class ForceMode2D { Force = 0,
                         Impulse = 1 };

/// A body that physics moves. Objects with colliders and no body of their own are static,
/// unless a parent has a body: then their colliders follow the parent.
class Rigidbody2D : public Component {
public:
    void Read(Fields& fields) override;
    void OnEnable() override;
    void OnDisable() override;

    RigidbodyType2D bodyType() const { return bodyType_; }
    void SetBodyType(RigidbodyType2D type);
    bool isKinematic() const { return bodyType_ == RigidbodyType2D::Kinematic; }
    void SetIsKinematic(bool kinematic) {
        SetBodyType(kinematic ? RigidbodyType2D::Kinematic : RigidbodyType2D::Dynamic);
    }

    /// Units per second.
    Vector2 velocity() const;
    void SetVelocity(Vector2 v);
    /// Degrees per second.
    float angularVelocity() const;
    void SetAngularVelocity(float degreesPerSecond);
    /// Force in units * mass / s^2 applied over the next step, or an instant impulse.
    void AddForce(Vector2 force, ForceMode2D mode = ForceMode2D::Force);
    /// The body's world position (the object's, between steps).
    Vector2 position() const;
    /// Teleports the body and its object at once.
    void SetPosition(Vector2 p);
    /// Whether moving the body from where it stands to p would sink its solid colliders into a
    /// static collider they collide with, deeper than a resting contact, where they are not
    /// sunk already. A body outside the world sinks nowhere.
    bool WouldSinkIntoStatic(Vector2 p) const;
    /// Moves a kinematic body so that it arrives at p by the end of the next step.
    void MovePosition(Vector2 p);

    float gravityScale() const { return gravityScale_; }
    void SetGravityScale(float scale);
    float mass() const { return mass_; }
    void SetMass(float mass);
    bool freezeRotation() const { return freezeRotation_; }
    void SetFreezeRotation(bool freeze);
    /// Kinematic bodies normally touch only dynamic ones; with this they also report stays with
    /// static and kinematic colliders.
    bool useFullKinematicContacts = false;
    /// Once it has slept a while, its sleeping island touching nothing that stays in the world,
    /// the body leaves Box2D's world until something comes near it (queries still find it): for
    /// the many bodies of a kind that settle and stay, like drops.
    bool restsOutOfWorld = false;
    /// Which time the body left the world to rest, counted from one; 0 while it is in the world.
    uint64_t restingSince() const { return restingSince_; }
    /// For a component whose per-frame hooks sleep while the body rests (Component::SleepHooks):
    /// they are woken when the rest ends or the object is moved, whichever comes first. Asked of
    /// a body in the world, it wakes them at once.
    void WakeWhenDisturbed(Component* sleeper);
    float drag = 0.0f;
    float angularDrag = 0.05f;

    b2Body* body() const { return body_; }

private:
    friend class PhysicsWorld;
    RigidbodyType2D bodyType_ = RigidbodyType2D::Dynamic;
    float gravityScale_ = 1.0f;
    float mass_ = 1.0f;
    bool freezeRotation_ = false;
    Vector2 velocity_{};  // kept while the body is out of the world
    float angularVelocity_ = 0.0f;
    b2Body* body_ = nullptr;
    bool hasMoveTarget_ = false;
    uint64_t restingSince_ = 0;
    WeakRef<Component> restSleeper_;
    bool hasRestSleeper_ = false;
    void WakeRestSleeper();
    void BackIntoWorld();
    Vector2 moveTarget_{};
};

/// The shape of an object in the physics world.
class Collider2D : public Component {
public:
    void Read(Fields& fields) override;
    void OnEnable() override;
    void OnDisable() override;

    bool isTrigger = false;
    Vector2 offset{};
    float friction = 0.4f;
    float bounciness = 0.0f;
    float density = 1.0f;

    void SetTrigger(bool trigger);
    void SetOffset(Vector2 o);
    /// The body this collider moves with (its own object's or a parent's), or null when static.
    Rigidbody2D* attachedRigidbody() const;
    /// World bounds of the shape.
    Rect bounds() const;
    /// True when the world point lies inside the shape.
    bool OverlapPoint(Vector2 point) const;
    bool inWorld() const { return !fixtures_.empty(); }

    /// Rebuilds the shape after a size change.
    void Refresh();

protected:
    friend class PhysicsWorld;
    /// Adds this collider's fixtures to the body; scale and mirror are the object's world ones.
    /// place is where the object stands on the body when the body is shared (null on its own).
    virtual void CreateFixtures(b2Body* body, Vector2 bodyLocalOffset, Vector2 scale, float mirrorX,
                                const b2Transform* place) = 0;
    std::vector<b2Fixture*> fixtures_;
    // The physics world's index: the fixtures' proxies in its tree of moving fixtures (while the
    // body is not static), or the layer it is counted under (while it is).
    std::vector<int> proxies_;
    int movingLayer_ = -1;  // the layer whose tree of moving fixtures holds proxies_
    int staticLayer_ = -1;
    // While counted static: where the world's cell index files it (its box's centre cell, or the
    // list of large ones) and its box.
    bool large_ = false;
    int64_t cellX_ = 0, cellY_ = 0;
    float boxLo_[2] = {0, 0}, boxHi_[2] = {0, 0};
    // attachedRigidbody is asked for every contact of every step: the answer is kept until a
    // body is switched on or off or some transform changes its parent.
    mutable Rigidbody2D* bodyCache_ = nullptr;
    mutable uint64_t bodyCacheLinks_ = 0;
    mutable uint64_t bodyCacheParents_ = 0;
    void ReadCommon(Fields& fields);
    void FinishFixture(b2Fixture* fixture);
};

class BoxCollider2D : public Collider2D {
public:
    /// The size a template authors for the box collider of its root object (the default size
    /// when it leaves it out), read without building the object; empty when the root has no box
    /// collider. Throws AssetError naming the file and field when the size is malformed.
    static std::optional<Vector2> AuthoredSize(const std::string& templateName);

    void Read(Fields& fields) override;
    static constexpr Vector2 kDefaultSize{1.0f, 1.0f};
    Vector2 size = kDefaultSize;
    float edgeRadius = 0.0f;
    void SetSize(Vector2 s);

protected:
    void CreateFixtures(b2Body* body, Vector2 offset, Vector2 scale, float mirrorX,
                        const b2Transform* place) override;
};

class CircleCollider2D : public Collider2D {
public:
    void Read(Fields& fields) override;
    float radius = 0.5f;
    void SetRadius(float r);

protected:
    void CreateFixtures(b2Body* body, Vector2 offset, Vector2 scale, float mirrorX,
                        const b2Transform* place) override;
};

enum class CapsuleDirection2D { Vertical = 0,
                                Horizontal = 1 };

/// A box with round ends: size is the whole extent, the ends are half circles.
class CapsuleCollider2D : public Collider2D {
public:
    void Read(Fields& fields) override;
    Vector2 size{0.5f, 1.0f};
    CapsuleDirection2D direction = CapsuleDirection2D::Vertical;
    void SetSize(Vector2 s);

protected:
    void CreateFixtures(b2Body* body, Vector2 offset, Vector2 scale, float mirrorX,
                        const b2Transform* place) override;
};

struct ContactPoint2D {
    Vector2 point;
    Vector2 normal;  ///< points from the other collider towards this one
};

/// A persisting solid contact, as seen from one of its two objects.
struct Collision2D {
    Collider2D* collider = nullptr;       ///< the other object's collider
    Collider2D* otherCollider = nullptr;  ///< this object's collider
    Rigidbody2D* rigidbody = nullptr;     ///< the other object's body, if any
    GameObject* gameObject = nullptr;     ///< the other object
    Vector2 relativeVelocity;
    std::vector<ContactPoint2D> contacts;
    Transform& transform() const;
};

struct RaycastHit2D {
    Collider2D* collider = nullptr;
    Vector2 point;
    Vector2 normal;
    float distance = 0.0f;
    float fraction = 0.0f;
    explicit operator bool() const { return collider != nullptr; }
    Transform* transform() const;
};

/// Physics settings and queries. Every query sees objects placed or moved earlier in the frame.
/// Masks are layer bit masks (-1 for all).
class Physics2D {
public:
    /// Earth's pull in world units (metres) per second squared, the gravity a world starts with.
    static constexpr Vector2 kDefaultGravity{0.0f, -9.81f};
    static Vector2 gravity;
    static bool queriesHitTriggers;
    /// Queries starting inside a collider report it at distance 0.
    static bool queriesStartInColliders;

    static Collider2D* OverlapPoint(Vector2 point, int layerMask = -1);
    static std::vector<Collider2D*> OverlapPointAll(Vector2 point, int layerMask = -1);
    /// Unrotated when angle is 0; a zero-size box tests only its centre point.
    static Collider2D* OverlapBox(Vector2 center, Vector2 size, float angle, int layerMask = -1);
    static std::vector<Collider2D*> OverlapBoxAll(Vector2 center, Vector2 size, float angle, int layerMask = -1);
    /// Whether any collider overlaps the box: stops at the first one, collects and sorts nothing.
    static bool OverlapBoxAny(Vector2 center, Vector2 size, float angle, int layerMask = -1);
    static Collider2D* OverlapCircle(Vector2 center, float radius, int layerMask = -1);
    static std::vector<Collider2D*> OverlapCircleAll(Vector2 center, float radius, int layerMask = -1);
    static RaycastHit2D Raycast(Vector2 origin, Vector2 direction, float distance = Mathf::Infinity, int layerMask = -1);
    /// Every hit along the ray, nearest first.
    static std::vector<RaycastHit2D> RaycastAll(Vector2 origin, Vector2 direction, float distance = Mathf::Infinity,
                                                int layerMask = -1);
    static RaycastHit2D CircleCast(Vector2 origin, float radius, Vector2 direction, float distance = Mathf::Infinity,
                                   int layerMask = -1);
    static std::vector<RaycastHit2D> CircleCastAll(Vector2 origin, float radius, Vector2 direction,
                                                   float distance = Mathf::Infinity, int layerMask = -1);

    static void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
    static bool GetIgnoreLayerCollision(int layerA, int layerB);

    /// Pushes moved objects into the physics world (queries and steps do it themselves).
    static void SyncTransforms();
    /// One fixed step: move bodies, write them back to their objects, deliver stay callbacks.
    static void Simulate(float dt);
    /// Bodies in the world (all kinds).
    static int BodyCount();
    /// What the world holds, for benches: bodies by kind (and how many of them are awake), and
    /// contacts (all, and those touching).
    struct WorldCounts {
        int staticBodies = 0, kinematicBodies = 0, dynamicBodies = 0;
        int awakeKinematic = 0, awakeDynamic = 0, bullets = 0;
        int contacts = 0, touching = 0;
        int resting = 0;  // dynamic bodies out of Box2D's world while they sleep
    };
    static WorldCounts Counts();
    /// Box2D's own time in its steps, summed over the steps since the world was made, in ms: the
    /// whole step, and the parts of it that find contacts, solve islands and solve impacts.
    struct StepTimes {
        long steps = 0;
        double step = 0.0, collide = 0.0, solve = 0.0, solveTOI = 0.0;
    };
    static StepTimes StepTotals();
    /// Drops the world and everything in it (reset).
    static void Reset();
};

}  // namespace engine
