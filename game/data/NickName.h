#pragma once
// Nicknames name the saved files ("Player_<nickname>.json"), so one that could change the path
// is refused before it gets there. Ordinary nicknames, Korean ones included, pass unchanged.
#include <stdexcept>
#include <string>

namespace NickName {
/// The longest nickname accepted, in characters (not bytes: a Korean syllable is one).
constexpr size_t kMaxLength = 32;

/// Empty when the nickname may name files; otherwise a message for the player, in Korean,
/// saying what is wrong: a path separator, "." or "..", a control character, more than
/// kMaxLength characters, or text that is not valid UTF-8.
std::string Problem(const std::string& nickName);
inline bool IsSafe(const std::string& nickName) { return Problem(nickName).empty(); }

/// The nickname with control bytes and bytes of invalid UTF-8 written as \xNN, for messages.
std::string Printable(const std::string& nickName);
}  // namespace NickName

/// A nickname the data layer will not turn into a file name.
struct NickNameError : std::runtime_error {
    explicit NickNameError(const std::string& nickName);
};
