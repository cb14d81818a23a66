#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class GameObject;

/// A 2D affine map with a depth: world = M * local. Reflections appear as a negative determinant.
struct Matrix2D {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    float z = 0;

    Vector2 Apply(Vector2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    Vector2 ApplyVector(Vector2 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
    Matrix2D operator*(const Matrix2D& o) const;
    Matrix2D Inverse() const;
    float Determinant() const { return a * d - b * c; }
};

/// Position, rotation and scale of an object, relative to its parent.
/// Rotations are Euler angles in degrees: z turns in the plane; a turn of 180 about y mirrors the
/// object left to right (how characters face the other way).
class Transform {
public:
    explicit Transform(GameObject* owner) : gameObject_(owner) {}

    GameObject* gameObject() const { return gameObject_; }

    Transform* parent() const { return parent_; }
    /// Re-parents; with worldPositionStays the object keeps its place in the world.
    void SetParent(Transform* newParent, bool worldPositionStays = true);
    const std::vector<Transform*>& children() const { return children_; }
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int index) const;
    /// A descendant by a slash-separated path of names ("Canvas/HpBar"), or null.
    Transform* Find(std::string_view path) const;
    int GetSiblingIndex() const;
    /// Moves this object to position index among its parent's children (clamped to the range).
    void SetSiblingIndex(int index);
    void SetAsLastSibling();
    void SetAsFirstSibling();
    Transform* root();
    bool IsChildOf(const Transform* other) const;

    Vector3 localPosition() const { return localPosition_; }
    void SetLocalPosition(Vector3 p);
    Vector3 position() const;
    void SetPosition(Vector3 p);
    void Translate(Vector3 delta) { SetPosition(position() + delta); }

    Vector3 localEulerAngles() const { return localEuler_; }
    void SetLocalEulerAngles(Vector3 degrees);
    /// World Euler angles: the sum of the chain's angles (exact for plane turns and mirrors).
    Vector3 eulerAngles() const;
    void SetEulerAngles(Vector3 degrees);

    Vector3 localScale() const { return localScale_; }
    void SetLocalScale(Vector3 s);
    /// World scale magnitudes per axis (always positive).
    Vector3 lossyScale() const;

    /// The composed world matrix (cached).
    const Matrix2D& localToWorld() const;
    Vector2 TransformPoint(Vector2 local) const { return localToWorld().Apply(local); }
    Vector2 InverseTransformPoint(Vector2 world) const { return localToWorld().Inverse().Apply(world); }
    /// World direction of the local right axis (flipped when mirrored).
    Vector2 right() const { return localToWorld().ApplyVector({1, 0}).normalized(); }
    Vector2 up() const { return localToWorld().ApplyVector({0, 1}).normalized(); }

    /// Bumped whenever this transform or an ancestor changes; lets caches notice moves.
    uint32_t version() const { return version_; }

    /// Set by physics on objects that carry colliders, to its record of the object: their moves
    /// are reported to moveListener (also when an ancestor moves), so the physics world follows
    /// placements at once, and finds its record here instead of looking it up.
    void* moveRecord = nullptr;
    static void (*moveListener)(Transform* moved);
    /// Bumped by every change of any transform's parent: lets caches of "the first ancestor
    /// with ..." notice that the answer may have changed.
    static inline uint64_t reparentings = 0;

    /// Whether this object changed since a cache last looked at it (its transform, an ancestor's,
    /// its components or their being enabled, its children or their activity), and whether any
    /// object below it did. A cache of a whole subtree (the interface's layout) takes it again
    /// only when either is set, and calls LookedAt once it has. Every new object starts changed;
    /// an ancestor of a changed object is marked as having one below, except above an object
    /// whose subtree was left unlooked-at (inactive): looking at it again comes with a change.
    bool changedSinceLook() const { return changed_; }
    bool changedBelowSinceLook() const { return changedBelow_; }
    /// Marks this object changed (and its ancestors as having a change below): for state a cache
    /// reads that the object's own setters do not cover.
    void MarkChanged();
    void LookedAt() { changed_ = changedBelow_ = false; }

private:
    friend class GameObject;
    friend class World;
    friend struct Lifecycle;
    void Changed();
    Matrix2D LocalMatrix() const;

    GameObject* gameObject_;
    // The world matrix first: position() is what most per-frame code reads.
    mutable Matrix2D world_{};
    mutable bool worldDirty_ = true;
    uint32_t version_ = 0;
    bool changed_ = true;
    bool changedBelow_ = true;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    Vector3 localPosition_{};
    Vector3 localEuler_{};
    Vector3 localScale_{1, 1, 1};
};

}  // namespace engine
