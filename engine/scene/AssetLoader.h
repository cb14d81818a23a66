#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/scene/Routine.h"

namespace engine {

class GameObject;

/// Creates objects from templates over the following frames, so a large preload does not stall
/// one frame, and reports when all exist.
namespace AssetLoader {
using Completion = std::function<void(const std::vector<GameObject*>& created)>;
/// Starts loading; perFrame templates are built each frame, beginning with the next one. A
/// template that fails is logged and left out; the completion still runs. Returns the task.
RoutineHandle InstantiateAsync(std::vector<std::string> templateNames, Completion done, int perFrame = 1);
}  // namespace AssetLoader

}  // namespace engine
