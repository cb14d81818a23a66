#pragma once
// The JSON type by name only, for headers that pass documents around without reading them.
// Reading or writing one needs engine/core/Json.h, which brings in the whole JSON library.
#include <nlohmann/json_fwd.hpp>

namespace engine {

/// JSON with members kept in the order they were written: the saved files list their members in
/// declared order, and the authored data reads the same way it was written.
using Json = nlohmann::ordered_json;

}  // namespace engine
