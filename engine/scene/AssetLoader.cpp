/*
 * Runs a coroutine that instantiates templates a few per frame and hands the objects still alive
 * at the end to the completion.
 */
#include "engine/scene/AssetLoader.h"

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"

namespace engine {
namespace AssetLoader {
namespace {
// The names and the completion are taken by value because the coroutine outlives the caller's
// arguments.
Routine Load(std::vector<std::string> names, Completion done, int perFrame) {
    std::vector<WeakRef<GameObject>> made;
    int thisFrame = 0;
    for (const std::string& name : names) {
        // With perFrame 3 the counter runs 0, 1, 2, 0, so the wait comes before names 0, 3 and 6.
        if (thisFrame == 0) co_await NextFrame{};
        try {
            made.emplace_back(Instantiate(name));
        } catch (const std::exception& e) {
            Log::Error("asset loader: " + std::string(e.what()));
        }
        // A failed template uses up its turn too; max keeps a perFrame of 0 from dividing by zero.
        thisFrame = (thisFrame + 1) % std::max(perFrame, 1);
    }
    std::vector<GameObject*> alive;
    for (const auto& ref : made)
        if (GameObject* go = ref.get()) alive.push_back(go);
    if (done) done(alive);
}
}  // namespace

RoutineHandle InstantiateAsync(std::vector<std::string> templateNames, Completion done, int perFrame) {
    return Tasks::Run(Load(std::move(templateNames), std::move(done), perFrame));
}
}  // namespace AssetLoader
}  // namespace engine
