#pragma once
// The process-wide play state. Changing it tells every listener and sets the game clock's time
// scale (0 while paused), so moving things switch themselves on and off when told rather than
// testing the state every frame.
#include <array>
#include <cstring>
#include <functional>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/Core.h"
#include "game/GameTypes.h"

/// One listener of play-state changes: a target object and one of its methods. Two handlers
/// are equal when they name the same target and method, so a listener can remove itself.
class PlayStateChangeHandler {
public:
    PlayStateChangeHandler() = default;

    /// obj->method(newState) on every change. A component target that is destroyed without
    /// removing itself is skipped (and dropped) rather than called.
    template <class T>
    static PlayStateChangeHandler Bind(T* obj, void (T::*method)(PlayState)) {
        PlayStateChangeHandler h;
        h.target_ = obj;
        h.type_ = &typeid(T);
        static_assert(sizeof(method) <= sizeof(h.method_), "member pointer too large");
        std::memcpy(h.method_.data(), &method, sizeof(method));
        h.call_ = [obj, method](PlayState s) { (obj->*method)(s); };
        if constexpr (std::is_base_of_v<engine::Component, T>) {
            h.owner_.Reset(obj);
            h.hasOwner_ = true;
        }
        return h;
    }
    /// A free-standing handler; equal only to itself (by key).
    static PlayStateChangeHandler Of(const void* key, std::function<void(PlayState)> call) {
        PlayStateChangeHandler h;
        h.target_ = key;
        h.call_ = std::move(call);
        return h;
    }

    bool operator==(const PlayStateChangeHandler& o) const {
        return target_ == o.target_ && type_ == o.type_ && method_ == o.method_;
    }
    /// False once a component target has been destroyed.
    bool alive() const { return !hasOwner_ || owner_.get() != nullptr; }
    void operator()(PlayState s) const { call_(s); }

private:
    const void* target_ = nullptr;
    const std::type_info* type_ = nullptr;
    std::array<unsigned char, 2 * sizeof(void*)> method_{};
    std::function<void(PlayState)> call_;
    engine::WeakRef<engine::Component> owner_;
    bool hasOwner_ = false;
};

/// The ordered listener list of PlayStateManager.
class PlayStateEvent {
public:
    /// Appends a handler; it is first called by the next SetState.
    void Add(PlayStateChangeHandler handler) { handlers_.push_back(std::move(handler)); }
    /// Removes an equal handler; nothing when there is none.
    void Remove(const PlayStateChangeHandler& handler);
    size_t size() const { return handlers_.size(); }
    bool empty() const { return handlers_.empty(); }
    const std::vector<PlayStateChangeHandler>& handlers() const { return handlers_; }
    /// Drops handlers whose component target is gone.
    void DropDead();

private:
    std::vector<PlayStateChangeHandler> handlers_;
};

class PlayStateManager {
public:
    /// The manager, created on first use and kept for the process.
    static PlayStateManager& instance();

    PlayState currentPlayState() const { return currentPlayState_; }
    PlayStateEvent OnPlayStateChanged;

    /// Stores the state, tells every listener (also when the state did not change: the pause
    /// guards rely on re-sending), then sets the time scale from the state current at the end.
    void SetState(PlayState newPlayState);

private:
    PlayState currentPlayState_ = PlayState::Idle;
};

/// Maps the back key (Escape; the phone's back button) to pause and resume.
class PauseController : public engine::Component {
public:
    void Update() override;
    /// For on-screen buttons.
    void Pause();
    void Play();
    void SetState(PlayState playState);
};

/// Holds the game paused while its object is shown (pop-ups).
class PausedDoubleChecker : public engine::Component {
public:
    void Update() override;
};

/// Puts the time scale back to 0 when something else raised it during a pause.
class TimeScaleDoubleChecker : public engine::Component {
public:
    void Update() override;
};
