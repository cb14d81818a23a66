#pragma once
// A save the disk refused (full, read-only): the game goes on with what it holds in memory, the
// file layer tries the write again every few seconds and on exit, and the player is told once
// with the notice every screen shows. No action is repeated because its save failed.
#include <string>
#include <utility>

#include "engine/core/Files.h"
#include "game/common/Signals.h"

struct SaveSignals {
    /// A save failed; the notice shows (the text is the log's, for whoever looks into it).
    static constinit inline Signal<const std::string&> failed{};
};

namespace SaveFailures {
/// Logs the failure (a repeated one not again within a minute) and raises the notice.
void Report(const std::string& what, const std::string& error);

/// Runs a step's save; a write the disk refuses is reported instead of thrown. True when it went through.
template <class Save>
bool Guard(const std::string& what, Save&& save) {
    try {
        std::forward<Save>(save)();
        return true;
    } catch (const engine::FileError& e) {
        Report(what, e.what());
        return false;
    }
}
}  // namespace SaveFailures
