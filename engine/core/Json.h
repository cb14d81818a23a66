#pragma once
#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/JsonFwd.h"

namespace engine {

/// Parses text; a syntax error becomes a JsonError naming the source and the byte position.
Json ParseJson(const std::string& text, const std::string& sourceName);

/// Compact JSON (no spaces or line breaks), members in their stored order.
std::string WriteCompactJson(const Json& value);

/// A malformed document, with where it came from and where it broke.
struct JsonError : std::runtime_error {
    JsonError(const std::string& source, size_t position, const std::string& what);
    std::string source;
    size_t position;
};

}  // namespace engine
