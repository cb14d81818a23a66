#pragma once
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
    std::shared_ptr<const bool> alive_;
};

/// A pointer that turns null once its target is destroyed (marked or gone).
template <class T>
class WeakRef {
public:
    WeakRef() = default;
    WeakRef(T* target) { Reset(target); }  // NOLINT: as easy to use as the raw pointer
    void Reset(T* target) {
        ptr_ = target;
        token_ = target ? std::weak_ptr<const bool>(static_cast<const Object*>(target)->alive_)
                        : std::weak_ptr<const bool>();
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
