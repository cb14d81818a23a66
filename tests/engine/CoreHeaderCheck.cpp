// A build check, not a test: the header every file includes names the JSON type but leaves the
// JSON library out, so that a small file compiles quickly. A file that reads or writes
// documents includes engine/core/Json.h itself.
#include "engine/Core.h"

#ifdef INCLUDE_NLOHMANN_JSON_HPP_
#error "engine/Core.h brings in nlohmann/json.hpp; include engine/core/Json.h only in the files that read documents"
#endif
