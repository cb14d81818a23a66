#pragma once
#include <functional>

namespace engine {

/// Registers a function that puts one piece of process-wide state back to its start.
/// Declare one at namespace scope next to the state it resets:
///   static const engine::StaticReset resetMine([] { mine = {}; });
class StaticReset {
public:
    explicit StaticReset(std::function<void()> reset);
    /// Runs every registered reset, in registration order.
    static void ResetAll();
};

}  // namespace engine
