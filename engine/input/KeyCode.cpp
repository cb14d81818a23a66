/*
 * Converts between KeyCode values and their text names. One table, indexed by the enum's value,
 * serves both directions; reading a name also accepts short aliases and single digits.
 */
#include "engine/input/KeyCode.h"

#include <algorithm>
#include <cctype>
#include <utility>

namespace engine {
namespace {
// Must keep the order of the KeyCode enum, since a key's value is its index here.
const char* const kNames[] = {
    "None", "Escape", "Return", "Backspace", "Tab", "Space", "Delete", "Insert", "Home", "End", "PageUp", "PageDown",
    "LeftArrow", "RightArrow", "UpArrow", "DownArrow", "LeftShift", "RightShift", "LeftControl", "RightControl",
    "LeftAlt", "RightAlt", "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O", "P", "Q",
    "R", "S", "T", "U", "V", "W", "X", "Y", "Z", "Alpha0", "Alpha1", "Alpha2", "Alpha3", "Alpha4", "Alpha5",
    "Alpha6", "Alpha7", "Alpha8", "Alpha9", "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11",
    "F12"};
// Catches a key added in only one place, but not two names swapped.
static_assert(sizeof(kNames) / sizeof(kNames[0]) == static_cast<size_t>(KeyCode::Count));

std::string Lower(std::string s) {
    // The unsigned char parameter matters: std::tolower is undefined for negative values, which
    // plain char can hold for non-ASCII bytes.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}
}  // namespace

std::string KeyCodeName(KeyCode key) {
    const int i = static_cast<int>(key);
    // A value outside the enum reads as "None" instead of running past the table.
    return i >= 0 && i < static_cast<int>(KeyCode::Count) ? kNames[i] : "None";
}

KeyCode KeyCodeFromName(const std::string& name) {
    const std::string n = Lower(name);
    static const std::pair<const char*, KeyCode> kAliases[] = {
        {"esc", KeyCode::Escape}, {"back", KeyCode::Escape}, {"enter", KeyCode::Return}, {"left", KeyCode::LeftArrow}, {"right", KeyCode::RightArrow}, {"up", KeyCode::UpArrow}, {"down", KeyCode::DownArrow}, {"shift", KeyCode::LeftShift}, {"ctrl", KeyCode::LeftControl}, {"alt", KeyCode::LeftAlt}, {"del", KeyCode::Delete}};
    for (const auto& [alias, key] : kAliases)
        if (n == alias) return key;
    // "7" gives Alpha0 + 7, which is Alpha7; the full name "Alpha7" is found by the loop below.
    if (n.size() == 1 && n[0] >= '0' && n[0] <= '9')
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (n[0] - '0'));
    for (int i = 1; i < static_cast<int>(KeyCode::Count); ++i)
        if (n == Lower(kNames[i])) return static_cast<KeyCode>(i);
    return KeyCode::None;
}

}  // namespace engine
