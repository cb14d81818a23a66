#pragma once
#include <string>

namespace engine {

/// Keys the game can ask about. Escape doubles as the phone's back key: on Android SDL reports
/// the back button as AC_BACK, which the input module turns into Escape.
enum class KeyCode {
    None = 0,
    Escape,
    Return,
    Backspace,
    Tab,
    Space,
    Delete,
    Insert,
    Home,
    End,
    PageUp,
    PageDown,
    LeftArrow,
    RightArrow,
    UpArrow,
    DownArrow,
    LeftShift,
    RightShift,
    LeftControl,
    RightControl,
    LeftAlt,
    RightAlt,
    A,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    Alpha0,
    Alpha1,
    Alpha2,
    Alpha3,
    Alpha4,
    Alpha5,
    Alpha6,
    Alpha7,
    Alpha8,
    Alpha9,
    F1,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
    Count
};

/// The key's name as scripts and logs write it ("Escape", "A", "Alpha1", "F11").
std::string KeyCodeName(KeyCode key);
/// The key for a name (case-insensitive; also "Esc", "Back", "Enter", "Left", "1"), or None.
KeyCode KeyCodeFromName(const std::string& name);

}  // namespace engine
