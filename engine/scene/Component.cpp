/*
 * Gives components their shared behaviour and hands whatever needs scheduling to World and
 * Routines, so a component itself keeps little more than flags, its type record and its named
 * methods. Enabling, sleeping hooks and delayed calls go to World, timed routines to Routines. The
 * base hook bodies double as a probe: reaching one marks that hook as unused on the component and,
 * if its type learns, on the type record, which mayWant then reports.
 */
#include "engine/scene/Component.h"

#include "engine/core/Log.h"
#include "engine/scene/Fields.h"
#include "engine/scene/GameObject.h"

namespace engine {

// learns is false because unrelated types share this record: a hook that one of them lacks would
// otherwise be silenced for the others.
ComponentType Component::kUnregistered{"Component", 0, false};

Component::~Component() = default;

// Needs an attached object: unlike Describe, these two accessors do not check gameObject_ for
// null.
Transform& Component::transform() const { return gameObject_->transform(); }
const std::string& Component::name() const { return gameObject_->name; }

std::string Component::Describe() const {
    return type_->name + " on '" + (gameObject_ ? gameObject_->name : std::string("?")) + "'";
}

bool Component::isActiveAndEnabled() const { return enabledInWorld_; }

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    if (gameObject_) gameObject_->transform().MarkChanged();
    World::ComponentEnabledChanged(this);
}

void Component::Read(Fields& fields) {}

void Component::SleepHooks(uint8_t hooks) { World::SleepHooks(this, hooks); }
void Component::WakeHooks() {
    if (asleepHooks_) World::WakeHooks(this);
}

// The base versions only note that the type has no use for the hook, so the frame loop can
// stop calling it.
void Component::Unused(uint8_t hook) {
    // An override must not call its base version, since that would mark the hook as unused for the
    // whole type.
    unusedHooks_ |= hook;
    if (type_->learns) type_->unusedHooks |= hook;
}
void Component::Update() { Unused(kUpdate); }
void Component::FixedUpdate() { Unused(kFixedUpdate); }
void Component::LateUpdate() { Unused(kLateUpdate); }
void Component::OnTriggerStay2D(Collider2D*) { Unused(kTriggerStay); }
void Component::OnCollisionStay2D(const Collision2D&) { Unused(kCollisionStay); }

RoutineHandle Component::StartCoroutine(Routine routine, RoutineErrorHandler onError) {
    // Only the object's state counts here: a disabled component on an active object can still
    // start a routine.
    if (!gameObject_ || !gameObject_->activeInHierarchy() || gameObject_->isDestroyed()) {
        Log::Warning("Coroutine couldn't be started because the game object '" +
                     (gameObject_ ? gameObject_->name : std::string("?")) + "' is inactive");
        return {};
    }
    return Routines::Start(this, std::move(routine), std::move(onError));
}

void Component::StopCoroutine(RoutineHandle& handle) {
    Routines::Stop(handle);
    // Clearing the caller's handle keeps it from naming a routine that was stopped.
    handle = {};
}

void Component::StopAllCoroutines() { Routines::StopAll(this); }

void Component::RegisterMethod(const std::string& n, std::function<void()> call) {
    if (!methods_) methods_ = std::make_unique<std::unordered_map<std::string, std::function<void()>>>();
    (*methods_)[n] = std::move(call);
}

void CallInvokeByName(Component* c, const std::string& method) {
    if (const auto* methods = c->methods_.get()) {
        if (const auto it = methods->find(method); it != methods->end()) {
            it->second();
            return;
        }
    }
    Log::Error("Trying to Invoke method: " + c->typeName() + "." + method + " couldn't be called.");
}

// The -1 stands where InvokeRepeating passes its interval: this call does not repeat.
void Component::Invoke(const std::string& method, float delay) { World::AddInvoke(this, method, nullptr, delay, -1.0f); }

void Component::Invoke(std::function<void()> call, float delay) {
    World::AddInvoke(this, std::string(), std::move(call), delay, -1.0f);
}

void Component::InvokeRepeating(const std::string& method, float delay, float interval) {
    World::AddInvoke(this, method, nullptr, delay, interval);
}

void Component::CancelInvoke() { World::CancelInvokes(this, nullptr); }
void Component::CancelInvoke(const std::string& method) { World::CancelInvokes(this, &method); }
bool Component::IsInvoking(const std::string& method) const { return World::IsInvoking(this, method); }

}  // namespace engine
