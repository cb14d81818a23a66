#include "game/common/SaveFailures.h"

#include <map>

#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "engine/core/StaticReset.h"
#include "engine/core/Time.h"

using namespace engine;

namespace {
std::map<std::string, double>& LastLogged() {
    static std::map<std::string, double> at;
    return at;
}
const StaticReset resetLastLogged([] { LastLogged().clear(); });
constexpr double kRelogAfter = 60.0;

// The settings are saved by the engine's store, below the game: it tells of a refused write
// through its hook, and the player sees the same notice as for any other save.
const bool prefsHooked = (Prefs::SetOnSaveFailed([](const std::string& error) { SaveFailures::Report("The settings", error); }), true);
}  // namespace

namespace SaveFailures {
void Report(const std::string& what, const std::string& error) {
    const std::string line = what + " could not be saved: " + error + " (kept in memory; tried again later and on exit)";
    const auto it = LastLogged().find(line);
    if (it == LastLogged().end() || Time::unscaledTime - it->second >= kRelogAfter) {
        Log::Error(line);
        LastLogged()[line] = Time::unscaledTime;
    }
    SaveSignals::failed(line);
}
}  // namespace SaveFailures
