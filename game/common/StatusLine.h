#pragma once
// The status line: short progress texts from the game flow and the saved-data loader, and the
// errors that hold the flow up (a malformed save, say). The loading screen shows it; without a
// screen that shows it the texts are simply kept until replaced.
#include <string>

namespace StatusLine {
void Show(const std::string& text);
void Clear();
const std::string& text();
/// Grows by one at every Show and Clear, so a view can tell a new text from an old one.
int version();
}  // namespace StatusLine
