#pragma once
#include <functional>
#include <string>
#include <unordered_map>

#include "engine/scene/Object.h"
#include "engine/scene/Routine.h"

namespace engine {

class GameObject;
class Transform;
class Collider2D;
struct Collision2D;
class Fields;

/// Behaviour attached to an object. The engine calls the hooks by these rules:
/// - Awake once, when the object is first active in the hierarchy (even if the component is
///   disabled); OnEnable at every activation while enabled; Start once, before the first Update.
/// - Update, FixedUpdate, LateUpdate and the contact callbacks only while enabled and active.
/// - OnDisable when it stops being enabled-and-active; OnDestroy when it goes (if it woke).
/// - Routines end when the object is deactivated or destroyed.
/// A component type as the engine knows it: the name templates use for it, and the per-frame
/// hooks and contact callbacks it leaves as the base does (nothing), learned from the first of
/// its components to be called with one: the others never join those hooks' lists.
struct ComponentType {
    std::string name;
    uint8_t unusedHooks = 0;
    bool learns = true;  // false for the one stand-in of every type never registered
};

class Component : public Object {
public:
    Component() = default;
    ~Component() override;

    GameObject* gameObject() const { return gameObject_; }
    Transform& transform() const;
    const std::string& name() const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool isActiveAndEnabled() const;

    /// What the interface's layout needs to know of a component, set once by the interface's
    /// own types when they are made, so that laying out a screen asks no component its type.
    enum UiRole : uint8_t { kUiNone = 0,
                            kUiRect,
                            kUiGraphic,
                            kUiCanvas,
                            kUiCanvasGroup,
                            kUiRectMask };
    UiRole uiRole() const { return uiRole_; }

    /// The name templates use for this type (set by the registry).
    const std::string& typeName() const { return type_->name; }
    /// How log lines name this component: "Type on 'Object'".
    std::string Describe() const;

    /// Reads the authored fields of this component from a template or scene. Each type reads its
    /// own fields here and nowhere else.
    virtual void Read(Fields& fields);

    // Lifecycle hooks.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update();
    virtual void FixedUpdate();
    virtual void LateUpdate();
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    /// Every fixed step while this object overlaps a trigger (or is a trigger overlapping).
    virtual void OnTriggerStay2D(Collider2D* other);
    /// Every fixed step while a solid contact persists.
    virtual void OnCollisionStay2D(const Collision2D& collision);
    /// Whether the type may want a hook (false once the base version ran: it does nothing).
    bool mayWant(uint8_t hook) const { return ((unusedHooks_ | type_->unusedHooks) & hook) == 0; }
    /// Stops calling the given per-frame hooks (kUpdate, kFixedUpdate, kLateUpdate) until
    /// WakeHooks, without switching the component off: for one that knows its hook would change
    /// nothing for a while (a drop resting in a pool) and has something to wake it. Woken, it is
    /// called again in the place it had among the others, from the same pass if that pass has
    /// not reached its place yet. Switching the component off wakes its hooks too.
    void SleepHooks(uint8_t hooks);
    void WakeHooks();
    uint8_t asleepHooks() const { return asleepHooks_; }
    /// The layers (a mask) whose stays, solid or trigger, this component wants; the physics
    /// world does not deliver, or even gather, stays with colliders on other layers for it.
    /// The answer must not change once the component is awake.
    virtual uint32_t StayLayers() const { return ~0u; }
    virtual void OnApplicationPause(bool paused) {}

    // Timed routines. onError hears the message of an error that ends the routine (after the
    // error is logged), so whoever waits for the routine's result can stop waiting.
    RoutineHandle StartCoroutine(Routine routine, RoutineErrorHandler onError = {});
    void StopCoroutine(RoutineHandle& handle);
    void StopAllCoroutines();

    // Delayed calls, in scaled game time.
    void Invoke(const std::string& method, float delay);
    void Invoke(std::function<void()> call, float delay);
    void InvokeRepeating(const std::string& method, float delay, float interval);
    void CancelInvoke();
    void CancelInvoke(const std::string& method);
    bool IsInvoking(const std::string& method) const;

protected:
    explicit Component(UiRole role) : uiRole_(role) {}
    /// Makes a method callable by name through Invoke.
    void RegisterMethod(const std::string& name, std::function<void()> call);

private:
    friend class GameObject;
    friend class World;
    friend struct Lifecycle;
    friend struct HookCaller;
    friend class ComponentRegistry;
    friend void CallInvokeByName(Component*, const std::string&);

    GameObject* gameObject_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enabledInWorld_ = false;  // OnEnable delivered and OnDisable not yet
    // Which of the per-frame hooks the type leaves as the base does nothing: found on the
    // first call, after which the frame loop stops calling it.
    uint8_t unusedHooks_ = 0;
    uint8_t listed_ = 0;         // the per-frame hooks whose lists hold it
    bool pendingStart_ = false;  // in the world's list of components waiting for their Start
    uint8_t asleepHooks_ = 0;
    UiRole uiRole_ = kUiNone;
    // The registry's record of the type (one for each type, not one for each component).
    ComponentType* type_ = &kUnregistered;
    // Made for the first method registered for Invoke by name: most components have none.
    std::unique_ptr<std::unordered_map<std::string, std::function<void()>>> methods_;
    uint64_t listedAt_ = 0;  // its place in the hooks' lists (they are kept in this order)
    static ComponentType kUnregistered;
    void Unused(uint8_t hook);

public:
    enum Hook : uint8_t { kUpdate = 1,
                          kFixedUpdate = 2,
                          kLateUpdate = 4,
                          kTriggerStay = 8,
                          kCollisionStay = 16 };
};

}  // namespace engine
