#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>

namespace engine {

/// Base of everything the engine owns and game code points at (objects and components).
/// Pointers stay valid until the end of the frame in which the thing was destroyed; code that
/// keeps a pointer across frames without owning the target holds a WeakRef instead.
class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    // Objects and components come from blocks of their own, kept by size and aligned to cache
    // lines: the components of one kind made together (a map's drops, their animators) stand
    // side by side, and a frame that visits each of them reads the fewest lines.
    static void* operator new(std::size_t size);
    static void operator delete(void* memory, std::size_t size);

    /// Unique for the life of the process; also the creation order.
    uint64_t instanceId() const { return instanceId_; }
    /// True from Destroy until the end of the frame, when the object really goes.
    bool isDestroyed() const { return destroyed_; }

private:
    template <class T>
    friend class WeakRef;
    friend class World;
    friend struct Lifecycle;
    friend struct HookCaller;
    uint64_t instanceId_;
    bool destroyed_ = false;
    // Made for the first WeakRef to this object: most objects (the tiles of a map) never get one.
    mutable std::shared_ptr<const bool> alive_;
};

/// A pointer that turns null once its target is destroyed (marked or gone).
template <class T>
class WeakRef {
public:
    WeakRef() = default;
    WeakRef(T* target) { Reset(target); }  // NOLINT: as easy to use as the raw pointer
    void Reset(T* target) {
        ptr_ = target;
        if (!target) {
            token_.reset();
            return;
        }
        const Object* object = static_cast<const Object*>(target);
        if (!object->alive_) object->alive_ = std::make_shared<const bool>(true);
        token_ = object->alive_;
    }
    T* get() const {
        if (!ptr_ || token_.expired()) return nullptr;
        return static_cast<const Object*>(ptr_)->destroyed_ ? nullptr : ptr_;
    }
    T* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const WeakRef& o) const { return get() == o.get(); }

private:
    T* ptr_ = nullptr;
    std::weak_ptr<const bool> token_;
};

}  // namespace engine
