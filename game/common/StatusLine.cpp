/*
 * Keeps one text and its change counter in a function-local static, built on first use; the static
 * reset returns both to their starting values.
 */
#include "game/common/StatusLine.h"

#include "engine/core/StaticReset.h"

namespace {
struct Line {
    std::string text;
    int version = 0;
};
Line& L() {
    static Line line;
    return line;
}
const engine::StaticReset resetLine([] { L() = Line{}; });
}  // namespace

namespace StatusLine {
void Show(const std::string& text) {
    L().text = text;
    ++L().version;
}
void Clear() { Show(""); }
const std::string& text() { return L().text; }
int version() { return L().version; }
}  // namespace StatusLine
