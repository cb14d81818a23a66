#include "engine/core/Json.h"

namespace engine {

JsonError::JsonError(const std::string& src, size_t pos, const std::string& what)
    : std::runtime_error(src + ": malformed JSON at byte " + std::to_string(pos) + ": " + what),
      source(src),
      position(pos) {}

Json ParseJson(const std::string& text, const std::string& sourceName) {
    try {
        return Json::parse(text);
    } catch (const nlohmann::json::parse_error& e) {
        std::string what = e.what();
        // nlohmann's text starts with its own "[json.exception.parse_error.101] " prefix.
        if (const size_t cut = what.find("] "); cut != std::string::npos) what = what.substr(cut + 2);
        throw JsonError(sourceName, e.byte, what);
    }
}

std::string WriteCompactJson(const Json& value) {
    // Invalid UTF-8 in a string (a hand-edited file, say) is replaced rather than thrown on,
    // so a save never fails halfway because of one odd character.
    return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace engine
