#pragma once
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <string>

namespace engine {

class Component;

/// Awaitables for timed routines.
struct NextFrame {};
/// Seconds of scaled game time; does not advance while the time scale is 0.
struct WaitForSeconds {
    float seconds;
};
/// Real seconds, ignoring the time scale.
struct WaitForSecondsRealtime {
    float seconds;
};
/// Resumes in the first frame in which the predicate holds (tested once per frame).
struct WaitUntil {
    std::function<bool()> predicate;
};
struct WaitWhile {
    std::function<bool()> predicate;
};

/// A timed routine: a C++20 coroutine resumed by the frame loop.
///   Routine E_Blink() { for (int i = 0; i < 3; ++i) { ...; co_await WaitForSeconds{0.1f}; } }
/// A routine can await another routine, which then runs as its own routine until it ends; an
/// error that ends the child goes on in the parent, at the co_await.
class Routine {
public:
    enum class Wait { None,
                      NextFrame,
                      Seconds,
                      Realtime,
                      Until,
                      While,
                      Child };

    struct promise_type {
        Wait wait = Wait::None;
        double until = 0.0;
        int64_t suspendFrame = 0;
        std::function<bool()> predicate;
        uint64_t child = 0;
        std::exception_ptr error;
        /// The error that ended the awaited child; rethrown in this routine when it goes on.
        std::exception_ptr childError;
        const Component* owner = nullptr;

        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { error = std::current_exception(); }

        std::suspend_always await_transform(NextFrame);
        std::suspend_always await_transform(WaitForSeconds w);
        std::suspend_always await_transform(WaitForSecondsRealtime w);
        std::suspend_always await_transform(WaitUntil w);
        std::suspend_always await_transform(WaitWhile w);
        struct ChildAwaiter {
            bool finished;
            promise_type* parent;
            bool await_ready() const noexcept { return finished; }
            void await_suspend(std::coroutine_handle<>) const noexcept {}
            void await_resume() const {
                if (std::exception_ptr e = parent->childError) {
                    parent->childError = nullptr;
                    std::rethrow_exception(e);
                }
            }
        };
        ChildAwaiter await_transform(Routine child);
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(o.handle_) { o.handle_ = nullptr; }
    Routine& operator=(Routine&& o) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    /// Gives up ownership of the coroutine frame (the scheduler takes it).
    Handle Release() {
        Handle h = handle_;
        handle_ = nullptr;
        return h;
    }
    bool valid() const { return static_cast<bool>(handle_); }

private:
    Handle handle_ = nullptr;
};

/// Identifies a started routine so it can be stopped. A zero id is no routine.
struct RoutineHandle {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const RoutineHandle&) const = default;
};

/// Hears the message of an error that ended a routine.
using RoutineErrorHandler = std::function<void(const std::string& message)>;

/// The scheduler that runs every routine once per frame.
namespace Routines {
/// Starts a routine owned by a component (or by nobody, for tasks). It runs at once up to its
/// first wait, like a call. An error that ends it is logged with its owner's component and
/// object, then handed to onError (also when it ends so before Start returns).
RoutineHandle Start(const Component* owner, Routine routine, RoutineErrorHandler onError = {});
/// Resumes every routine whose wait is over. Called by the frame loop once per frame.
void Step();
void Stop(RoutineHandle handle);
/// Ends every routine of a component (deactivation and destruction do this).
void StopAll(const Component* owner);
/// True while the routine exists (started and not yet finished or stopped).
bool IsRunning(RoutineHandle handle);
/// How many routines are alive.
size_t Count();
void Clear();
}  // namespace Routines

/// The asynchronous task library: a task is a routine that no object owns, resumed by the same
/// frame loop; its waits are tested once per frame.
namespace Tasks {
RoutineHandle Run(Routine task);
inline WaitUntil Until(std::function<bool()> predicate) { return WaitUntil{std::move(predicate)}; }
inline WaitForSeconds Delay(float seconds) { return WaitForSeconds{seconds}; }
}  // namespace Tasks

}  // namespace engine
