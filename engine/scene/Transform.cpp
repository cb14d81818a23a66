/*
 * Keeps the links between parents and children and turns local position, angles and scale into
 * world values. Setters store a local value and call Changed, which marks the cached matrices of
 * the whole subtree stale; localToWorld rebuilds them on demand, parents first. World angles and
 * scales are folded from local values along the parent chain rather than read back from the
 * matrix. Structural edits also mark the parents involved, so caches of a subtree notice them.
 */
#include "engine/scene/Transform.h"

#include <algorithm>

#include "engine/scene/GameObject.h"

namespace engine {

// The right-hand map acts first, so parent * local carries a local point to the world. Depth just
// adds up. With a mirrored parent (a = -1, tx = 10) a child at x = 3 lands at -3 + 10 = 7.
Matrix2D Matrix2D::operator*(const Matrix2D& o) const {
    Matrix2D r;
    r.a = a * o.a + c * o.b;
    r.b = b * o.a + d * o.b;
    r.c = a * o.c + c * o.d;
    r.d = b * o.c + d * o.d;
    r.tx = a * o.tx + c * o.ty + tx;
    r.ty = b * o.tx + d * o.ty + ty;
    r.z = z + o.z;
    return r;
}

Matrix2D Matrix2D::Inverse() const {
    const float det = Determinant();
    Matrix2D r;
    // A zero scale on either axis leaves no inverse. Undoing only the shift keeps the division
    // below from producing infinities.
    if (std::fabs(det) < 1e-12f) {
        r.tx = -tx;
        r.ty = -ty;
        return r;
    }
    const float inv = 1.0f / det;
    r.a = d * inv;
    r.b = -b * inv;
    r.c = -c * inv;
    r.d = a * inv;
    r.tx = -(r.a * tx + r.c * ty);
    r.ty = -(r.b * tx + r.d * ty);
    r.z = -z;
    return r;
}

Matrix2D Transform::LocalMatrix() const {
    // Seen from the front: scale, plane turn (z), then the x and y turns flatten to a squash or
    // a mirror of the axes they tilt.
    const float rz = localEuler_.z * Mathf::Deg2Rad;
    const float cz = std::cos(rz), sz = std::sin(rz);
    const float fy = std::cos(localEuler_.y * Mathf::Deg2Rad);
    const float fx = std::cos(localEuler_.x * Mathf::Deg2Rad);
    Matrix2D m;
    // fy multiplies the x results and fx the y results, so the flattening comes after the plane
    // turn. A y turn of 180 with unit scale and no z turn gives a = -1, d = 1: a mirror with a
    // negative determinant.
    m.a = fy * cz * localScale_.x;
    m.b = fx * sz * localScale_.x;
    m.c = -fy * sz * localScale_.y;
    m.d = fx * cz * localScale_.y;
    m.tx = localPosition_.x;
    m.ty = localPosition_.y;
    m.z = localPosition_.z;
    return m;
}

const Matrix2D& Transform::localToWorld() const {
    // Refreshing this matrix refreshes stale ancestors too. The returned reference points at the
    // cache, so copy it before changing anything in the chain.
    if (worldDirty_) {
        world_ = parent_ ? parent_->localToWorld() * LocalMatrix() : LocalMatrix();
        worldDirty_ = false;
    }
    return world_;
}

void (*Transform::moveListener)(Transform*) = nullptr;

void Transform::MarkChanged() {
    changed_ = true;
    // The climb ends at the first ancestor already marked, so repeated changes between two looks
    // do not walk to the root each time.
    for (Transform* t = parent_; t && !t->changedBelow_; t = t->parent_) t->changedBelow_ = true;
}

// Recurses even where the matrix is already stale, because versions and the listener must register
// every change. The stale mark comes before the listener call, so a listener reading position()
// gets the new place.
void Transform::Changed() {
    worldDirty_ = true;
    ++version_;
    MarkChanged();
    if (moveRecord && moveListener) moveListener(this);
    for (Transform* child : children_) child->Changed();
}

void Transform::SetLocalPosition(Vector3 p) {
    localPosition_ = p;
    Changed();
}

Vector3 Transform::position() const {
    const Matrix2D& m = localToWorld();
    return {m.tx, m.ty, m.z};
}

void Transform::SetPosition(Vector3 p) {
    if (!parent_) {
        SetLocalPosition(p);
        return;
    }
    // For a parent at x = 10 with scale 2, world x = 14 becomes local x = 2. Depth needs only a
    // subtraction, since matrices add it.
    const Matrix2D& pm = parent_->localToWorld();
    const Vector2 local = pm.Inverse().Apply({p.x, p.y});
    SetLocalPosition({local.x, local.y, p.z - pm.z});
}

void Transform::SetLocalEulerAngles(Vector3 degrees) {
    localEuler_ = degrees;
    Changed();
}

Vector3 Transform::eulerAngles() const {
    Vector3 sum = localEuler_;
    for (const Transform* p = parent_; p; p = p->parent_) sum += p->localEuler_;
    auto wrap = [](float a) {
        // fmod keeps the sign, so a sum of -90 is lifted to 270, while 450 becomes 90.
        a = std::fmod(a, 360.0f);
        return a < 0 ? a + 360.0f : a;
    };
    return {wrap(sum.x), wrap(sum.y), wrap(sum.z)};
}

void Transform::SetEulerAngles(Vector3 degrees) {
    Vector3 parentSum{};
    for (const Transform* p = parent_; p; p = p->parent_) parentSum += p->localEuler_;
    SetLocalEulerAngles(degrees - parentSum);
}

void Transform::SetLocalScale(Vector3 s) {
    localScale_ = s;
    Changed();
}

Vector3 Transform::lossyScale() const {
    Vector3 s{std::fabs(localScale_.x), std::fabs(localScale_.y), std::fabs(localScale_.z)};
    for (const Transform* p = parent_; p; p = p->parent_) {
        s.x *= std::fabs(p->localScale_.x);
        s.y *= std::fabs(p->localScale_.y);
        s.z *= std::fabs(p->localScale_.z);
    }
    return s;
}

Transform* Transform::GetChild(int index) const {
    return index >= 0 && index < childCount() ? children_[static_cast<size_t>(index)] : nullptr;
}

// An empty path returns this transform. Each step takes the first matching child and never
// backtracks to a later sibling of the same name. Children marked destroyed stay linked until they
// are processed, hence the check.
Transform* Transform::Find(std::string_view path) const {
    const Transform* at = this;
    while (!path.empty()) {
        const size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        const Transform* next = nullptr;
        for (const Transform* child : at->children_) {
            if (!child->gameObject_->isDestroyed() && child->gameObject_->name == part) {
                next = child;
                break;
            }
        }
        if (!next) return nullptr;
        at = next;
    }
    return const_cast<Transform*>(at);
}

int Transform::GetSiblingIndex() const {
    if (!parent_) return 0;
    const auto& s = parent_->children_;
    return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
}

// The index is the final place: in A B C D, moving D to 1 gives A D B C, and moving A to 2 gives B
// C A D.
void Transform::SetSiblingIndex(int index) {
    if (!parent_) return;
    auto& s = parent_->children_;
    // Searched from the end: the child placed is most often the one just added (the pool files
    // every object it makes this way, among thousands of children).
    const auto from = std::find(s.rbegin(), s.rend(), this).base() - 1;
    const int count = static_cast<int>(s.size());
    const int to = std::clamp(index, 0, count - 1);
    const int at = static_cast<int>(from - s.begin());
    if (to == at) return;
    parent_->MarkChanged();
    // Rotate the span between the two places by one, so the others keep their order.
    if (to < at)
        std::rotate(s.begin() + to, from, from + 1);
    else
        std::rotate(from, from + 1, s.begin() + to + 1);
}

void Transform::SetAsLastSibling() {
    if (!parent_) return;
    parent_->MarkChanged();
    auto& s = parent_->children_;
    s.erase(std::find(s.begin(), s.end(), this));
    s.push_back(this);
}

void Transform::SetAsFirstSibling() {
    if (!parent_) return;
    parent_->MarkChanged();
    auto& s = parent_->children_;
    s.erase(std::find(s.begin(), s.end(), this));
    s.insert(s.begin(), this);
}

Transform* Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return t;
}

// A transform counts as its own child here, and SetParent relies on the walk to refuse loops.
bool Transform::IsChildOf(const Transform* other) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == other) return true;
    return false;
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == parent_ || newParent == this) return;
    if (newParent && newParent->IsChildOf(this)) return;  // would make a loop
    const bool wasActive = gameObject_->activeInHierarchy();
    // Copied by value, along with the angles and scale, because relinking below changes what the
    // chain yields.
    const Matrix2D world = localToWorld();
    const Vector3 worldEuler = eulerAngles();
    const Vector3 worldScale = lossyScale();
    if (parent_) {
        auto& s = parent_->children_;
        s.erase(std::find(s.begin(), s.end(), this));
        parent_->MarkChanged();
    }
    parent_ = newParent;
    ++reparentings;
    if (parent_) {
        parent_->children_.push_back(this);
        parent_->MarkChanged();
    }
    if (worldPositionStays) {
        const Matrix2D pm = parent_ ? parent_->localToWorld() : Matrix2D{};
        const Vector2 local = pm.Inverse().Apply({world.tx, world.ty});
        localPosition_ = {local.x, local.y, world.z - pm.z};
        Vector3 parentEuler{};
        Vector3 parentScale{1, 1, 1};
        if (parent_) {
            parentEuler = parent_->eulerAngles();
            parentScale = parent_->lossyScale();
        }
        localEuler_ = worldEuler - parentEuler;
        // A parent scale near zero cannot be divided out, so the world scale is kept as it is.
        auto div = [](float a, float b) { return std::fabs(b) > 1e-6f ? a / b : a; };
        // lossyScale drops signs, so the mirror comes from the old local scale: local x = -1 under
        // a parent of 2 becomes -2 when detached.
        localScale_ = {std::copysign(div(worldScale.x, parentScale.x), localScale_.x),
                       std::copysign(div(worldScale.y, parentScale.y), localScale_.y),
                       std::copysign(div(worldScale.z, parentScale.z), localScale_.z)};
    }
    // Needed even when the local values are kept, since a new parent moves the object in the
    // world.
    Changed();
    const bool nowActive = gameObject_->activeInHierarchy();
    // Comes last, so hooks that run on the switch see the final parent and placement.
    if (wasActive != nowActive) World::OnActiveChanged(gameObject_, nowActive);
}

}  // namespace engine
