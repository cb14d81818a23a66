#include "engine/scene/Routine.h"

#include <memory>
#include <unordered_set>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/StaticReset.h"
#include "engine/core/Time.h"
#include "engine/scene/Component.h"

namespace engine {

Routine& Routine::operator=(Routine&& o) noexcept {
    if (this != &o) {
        if (handle_) handle_.destroy();
        handle_ = o.handle_;
        o.handle_ = nullptr;
    }
    return *this;
}

Routine::~Routine() {
    if (handle_) handle_.destroy();
}

namespace {
struct Entry {
    uint64_t id = 0;
    Routine::Handle handle;
    const Component* owner = nullptr;
    RoutineErrorHandler onError;
    uint64_t parent = 0;   // the routine that awaits this one, if any
    bool running = false;  // inside resume right now
    bool stopped = false;  // asked to stop; destroyed once it is not running
    bool finished = false;
};

struct Scheduler {
    std::vector<std::unique_ptr<Entry>> entries;
    uint64_t nextId = 1;
    int depth = 0;  // Step/Start nesting; entries are compacted only at depth 0
    // Components that started a routine since they were last stopped: the build destroys
    // thousands of tiles that never ran one, and each destruction asks to stop them.
    std::unordered_set<const Component*> owners;
};
Scheduler& S() {
    static Scheduler s;
    return s;
}
const StaticReset resetRoutines([] { Routines::Clear(); });

Entry* FindEntry(uint64_t id) {
    for (auto& e : S().entries)
        if (e->id == id) return e.get();
    return nullptr;
}

bool EntryDone(uint64_t id) {
    const Entry* e = FindEntry(id);
    return e == nullptr || e->finished || e->stopped;
}

void Resume(Entry& e) {
    e.running = true;
    e.handle.promise().wait = Routine::Wait::None;
    e.handle.resume();
    e.running = false;
    if (e.handle.done()) {
        e.finished = true;
        if (auto error = e.handle.promise().error) {
            // An awaited child's error is its parent's: it is thrown there and reported once,
            // by whichever routine does not catch it.
            if (Entry* parent = e.parent ? FindEntry(e.parent) : nullptr; parent && !parent->stopped && !parent->finished) {
                parent->handle.promise().childError = error;
                return;
            }
            std::string message;
            try {
                std::rethrow_exception(error);
            } catch (const std::exception& ex) {
                message = ex.what();
            } catch (...) {
                message = "unknown error";
            }
            // The owner is alive here: a component's routines end before it goes.
            const std::string who = e.owner ? "routine of " + e.owner->Describe() : std::string("task");
            Log::Error(who + " ended by an error: " + message);
            if (e.onError) {
                // The handler may start routines, which can move the entries: keep our own copy.
                const RoutineErrorHandler handler = e.onError;
                handler(message);
            }
        }
    }
}

bool Ready(Entry& e) {
    auto& p = e.handle.promise();
    if (Time::frameCount <= p.suspendFrame) return false;
    switch (p.wait) {
        case Routine::Wait::None:
        case Routine::Wait::NextFrame: return true;
        case Routine::Wait::Seconds: return Time::time >= p.until;
        case Routine::Wait::Realtime: return Time::unscaledTime >= p.until;
        case Routine::Wait::Until: return !p.predicate || p.predicate();
        case Routine::Wait::While: return !p.predicate || !p.predicate();
        case Routine::Wait::Child: return EntryDone(p.child);
    }
    return true;
}

void Compact() {
    auto& v = S().entries;
    std::erase_if(v, [](const std::unique_ptr<Entry>& e) {
        if ((e->finished || e->stopped) && !e->running) {
            e->handle.destroy();
            return true;
        }
        return false;
    });
}
}  // namespace

std::suspend_always Routine::promise_type::await_transform(NextFrame) {
    wait = Wait::NextFrame;
    suspendFrame = Time::frameCount;
    return {};
}
std::suspend_always Routine::promise_type::await_transform(WaitForSeconds w) {
    wait = Wait::Seconds;
    until = Time::time + w.seconds;
    suspendFrame = Time::frameCount;
    return {};
}
std::suspend_always Routine::promise_type::await_transform(WaitForSecondsRealtime w) {
    wait = Wait::Realtime;
    until = Time::unscaledTime + w.seconds;
    suspendFrame = Time::frameCount;
    return {};
}
std::suspend_always Routine::promise_type::await_transform(WaitUntil w) {
    wait = Wait::Until;
    predicate = std::move(w.predicate);
    suspendFrame = Time::frameCount;
    return {};
}
std::suspend_always Routine::promise_type::await_transform(WaitWhile w) {
    wait = Wait::While;
    predicate = std::move(w.predicate);
    suspendFrame = Time::frameCount;
    return {};
}
namespace {
RoutineHandle StartEntry(const Component* owner, Routine routine, RoutineErrorHandler onError, uint64_t parent) {
    if (!routine.valid()) return {};
    auto entry = std::make_unique<Entry>();
    entry->id = S().nextId++;
    entry->handle = routine.Release();
    entry->owner = owner;
    if (owner) S().owners.insert(owner);
    entry->onError = std::move(onError);
    entry->parent = parent;
    entry->handle.promise().owner = owner;
    Entry* raw = entry.get();
    S().entries.push_back(std::move(entry));
    ++S().depth;
    Resume(*raw);
    --S().depth;
    const RoutineHandle handle{raw->id};
    if (S().depth == 0 && raw->finished) Compact();
    return handle;
}

// The entry of the routine that is being resumed right now (the one calling co_await).
uint64_t RunningId(const Routine::promise_type* promise) {
    for (auto& e : S().entries)
        if (e->running && &e->handle.promise() == promise) return e->id;
    return 0;
}
}  // namespace

Routine::promise_type::ChildAwaiter Routine::promise_type::await_transform(Routine childRoutine) {
    const RoutineHandle h = StartEntry(owner, std::move(childRoutine), {}, RunningId(this));
    if (!h || EntryDone(h.id)) return ChildAwaiter{true, this};
    wait = Wait::Child;
    child = h.id;
    // A child that waits for a frame lets its parent go on in the same frame it ends.
    suspendFrame = Time::frameCount - 1;
    return ChildAwaiter{false, this};
}

namespace Routines {
RoutineHandle Start(const Component* owner, Routine routine, RoutineErrorHandler onError) {
    return StartEntry(owner, std::move(routine), std::move(onError), 0);
}

void Step() {
    ++S().depth;
    // Routines started while stepping wait for the next frame.
    const size_t count = S().entries.size();
    for (size_t i = 0; i < count && i < S().entries.size(); ++i) {
        Entry& e = *S().entries[i];
        if (e.finished || e.stopped || e.running) continue;
        if (Ready(e)) Resume(e);
    }
    --S().depth;
    if (S().depth == 0) Compact();
}

void Stop(RoutineHandle handle) {
    if (Entry* e = FindEntry(handle.id)) e->stopped = true;
    if (S().depth == 0) Compact();
}

void StopAll(const Component* owner) {
    if (owner == nullptr || S().owners.erase(owner) == 0) return;
    bool any = false;
    for (auto& e : S().entries) {
        if (e->owner == owner && !e->stopped) {
            e->stopped = true;
            any = true;
        }
    }
    if (any && S().depth == 0) Compact();
}

bool IsRunning(RoutineHandle handle) { return handle && !EntryDone(handle.id); }

size_t Count() {
    size_t n = 0;
    for (auto& e : S().entries)
        if (!e->finished && !e->stopped) ++n;
    return n;
}

void Clear() {
    for (auto& e : S().entries) e->stopped = true;
    S().owners.clear();
    if (S().depth == 0) Compact();
    S().nextId = 1;
}
}  // namespace Routines

namespace Tasks {
RoutineHandle Run(Routine task) { return Routines::Start(nullptr, std::move(task)); }
}  // namespace Tasks

}  // namespace engine
