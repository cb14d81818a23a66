#include "engine/scene/Object.h"

namespace engine {
namespace {
uint64_t nextInstanceId = 1;
}

Object::Object() : instanceId_(nextInstanceId++), alive_(std::make_shared<const bool>(true)) {}
Object::~Object() = default;

}  // namespace engine
