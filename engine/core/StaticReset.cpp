/*
 * Collects reset functions in a function-local static list, so constructors in other files can
 * register during static initialization, whatever their order.
 */
#include "engine/core/StaticReset.h"

#include <vector>

namespace engine {
namespace {
std::vector<std::function<void()>>& Resets() {
    static std::vector<std::function<void()>> resets;
    return resets;
}
}  // namespace

StaticReset::StaticReset(std::function<void()> reset) { Resets().push_back(std::move(reset)); }

void StaticReset::ResetAll() {
    for (auto& reset : Resets()) reset();
}

}  // namespace engine
