#pragma once
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

#include "engine/core/JsonFwd.h"

namespace engine {

/// The deepest nesting of arrays and objects any document of the game may have. The authored
/// scenes go about fifteen levels deep; the saves, five.
constexpr size_t kMaxJsonDepth = 64;

/// Parses text; a syntax error, or nesting past kMaxJsonDepth, becomes a JsonError naming the
/// source and the byte position.
Json ParseJson(const std::string& text, const std::string& sourceName);

/// Compact JSON (no spaces or line breaks), members in their stored order. A value nested past
/// kMaxJsonDepth is a JsonError naming targetName, and nothing is written.
std::string WriteCompactJson(const Json& value, const std::string& targetName = "JSON value");

/// A malformed document, with where it came from and where it broke.
struct JsonError : std::runtime_error {
    JsonError(const std::string& source, size_t position, const std::string& what);
    std::string source;
    size_t position;
};

}  // namespace engine
