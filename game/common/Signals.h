#pragma once
// The signals a lower floor of the game raises for a higher one (docs/layers.md). The lower one
// never includes the higher one to call it back: it raises the signal, and the higher floor
// connects its handler from its own source file. A signal nobody has connected does nothing, so
// each floor runs and tests on its own.
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

struct Item;

/// A list of handlers called in the order they were connected. Constant-initialised, so a
/// handler connected from another file's static initialiser is never lost to initialisation
/// order. (The list is made on the first Connect: a library whose vector cannot be built at
/// compile time, such as the web build's libc++, still constant-initialises an empty pointer.)
template <class... Args>
class Signal {
public:
    using Handler = std::function<void(Args...)>;
    constexpr Signal() = default;

    /// Adds a handler; the returned number disconnects it.
    int Connect(Handler handler) {
        if (!handlers_) handlers_ = std::make_unique<Handlers>();
        handlers_->emplace_back(++lastId_, std::move(handler));
        return lastId_;
    }
    void Disconnect(int id) {
        if (handlers_) std::erase_if(*handlers_, [id](const auto& h) { return h.first == id; });
    }
    bool connected() const { return handlers_ && !handlers_->empty(); }

    void operator()(Args... args) const {
        if (!handlers_) return;
        // A copy, so a handler may connect or disconnect while the signal runs.
        const Handlers handlers = *handlers_;
        for (const auto& h : handlers) h.second(args...);
    }

private:
    using Handlers = std::vector<std::pair<int, Handler>>;
    std::unique_ptr<Handlers> handlers_;
    int lastId_ = 0;
};

/// What happens in a stage that the stage controller counts.
struct StageSignals {
    /// The player touched the exit tile.
    static constinit inline Signal<> exitReached{};
    /// The player's death ended the attempt (a second after the death state began).
    static constinit inline Signal<> playerDied{};
    /// A world item was picked up: it counts towards this attempt's earnings.
    static constinit inline Signal<const Item&> itemEarned{};
    /// A time capsule gave a story piece (its index in the piece catalogue).
    static constinit inline Signal<int32_t> pieceOfStoryEarned{};
    /// A buried time capsule was opened (once per capsule; a second draw is not another one).
    static constinit inline Signal<> timeCapsuleOpened{};
    /// The player took a hit that cost hit points.
    static constinit inline Signal<float> playerHurt{};
};

/// What the interface shows, for the sounds that go with it.
struct UISignals {
    /// A pop-up came up in front of the screen.
    static constinit inline Signal<> popUpOpened{};
    /// A pop-up that was heard opening went away (not with its scene).
    static constinit inline Signal<> popUpClosed{};
};

/// Requests to the game flow from the screens below it.
struct FlowSignals {
    /// Start a stage (or go back to the lobby when the catalogue has no such stage).
    static constinit inline Signal<int32_t> startStage{};
    /// Leave for the lobby.
    static constinit inline Signal<> goBackToLobby{};
};
