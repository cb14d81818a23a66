#include "engine/core/Json.h"

#include <algorithm>

namespace engine {
namespace {
// The deepest nesting found before any parsing, counting brackets outside strings. A document
// that is malformed in other ways is left for the parser to report.
size_t DeepestNesting(const std::string& text, size_t limit, size_t& where) {
    size_t depth = 0, deepest = 0;
    bool inString = false, escaped = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > deepest) deepest = depth;
            if (depth > limit) {
                where = i;
                return depth;
            }
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return deepest;
}

// Stops at limit + 1, so a value built in memory is measured without deep recursion.
size_t Depth(const Json& value, size_t limit) {
    if (!value.is_structured()) return 0;
    if (limit == 0) return 1;  // one level past what the caller allows: enough to refuse it
    size_t deepest = 0;
    for (const Json& child : value) deepest = std::max(deepest, Depth(child, limit - 1));
    return deepest + 1;
}

// The library's own reader, except that every error it meets (a syntax error, a number too
// large for a double such as 1e400) becomes a JsonError with the byte where it stands: left to
// itself the library throws a number overflow with no position at all.
class OwnErrors : public nlohmann::detail::json_sax_dom_parser<Json> {
public:
    explicit OwnErrors(Json& root) : json_sax_dom_parser(root, true) {}
    [[noreturn]] bool parse_error(std::size_t position, const std::string& token, const nlohmann::detail::exception& e) {
        std::string what = e.what();
        // The library's text starts with its own "[json.exception.parse_error.101] " prefix.
        if (const size_t cut = what.find("] "); cut != std::string::npos) what = what.substr(cut + 2);
        // A number too large is reported once read whole; its first byte is where to look.
        const bool number = dynamic_cast<const nlohmann::detail::out_of_range*>(&e) != nullptr;
        throw JsonError(source, number && position >= token.size() ? position - token.size() + 1 : position, what);
    }
    std::string source;
};

std::string TooDeep() {
    return "nested deeper than " + std::to_string(kMaxJsonDepth) + " levels of arrays and objects";
}
}  // namespace

JsonError::JsonError(const std::string& src, size_t pos, const std::string& what)
    : std::runtime_error(src + ": malformed JSON at byte " + std::to_string(pos) + ": " + what),
      source(src),
      position(pos) {}

Json ParseJson(const std::string& text, const std::string& sourceName) {
    // Copying, writing and comparing a parsed document recurse once per level; a hand-edited
    // file with thousands of brackets would overflow the stack long after it was read.
    size_t where = 0;
    if (DeepestNesting(text, kMaxJsonDepth, where) > kMaxJsonDepth) throw JsonError(sourceName, where, TooDeep());
    Json result;
    OwnErrors reader(result);
    reader.source = sourceName;
    Json::sax_parse(text, &reader);
    return result;
}

std::string WriteCompactJson(const Json& value, const std::string& targetName) {
    if (Depth(value, kMaxJsonDepth) > kMaxJsonDepth) throw JsonError(targetName, 0, "cannot be written: " + TooDeep());
    // Invalid UTF-8 in a string (a hand-edited file, say) is replaced rather than thrown on,
    // so a save never fails halfway because of one odd character.
    return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace engine
