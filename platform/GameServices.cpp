/*
 * Holds one process-wide account state behind free functions and settles each request inside the
 * call itself. SetSimulatedUser only stores a name; the signed-in user changes when Authenticate
 * next reads that name or when SignOut clears it. The cloud calls ignore their file names and data
 * and leave the state alone.
 */
#include "platform/GameServices.h"

#include "engine/core/Log.h"
#include "engine/core/StaticReset.h"

namespace platform {
namespace {
struct State {
    GameServices::ClientConfiguration configuration;
    bool initialized = false;
    bool debugLog = false;
    bool activated = false;
    std::string simulatedUser;
    LocalUser user;
};
State& S() {
    static State s;
    return s;
}
// Replaces the whole State, so a field added there is cleared too.
const engine::StaticReset resetServices([] { S() = State{}; });
}  // namespace

namespace GameServices {
void Configure(const ClientConfiguration& configuration) { S().configuration = configuration; }
void Initialize() { S().initialized = true; }
void SetDebugLogEnabled(bool enabled) { S().debugLog = enabled; }
void Activate() { S().activated = true; }
bool activated() { return S().activated; }

void Authenticate(bool showPrompt, std::function<void(bool, const LocalUser&)> onDone) {
    State& s = S();
    if (!s.simulatedUser.empty()) {
        s.user.userName = s.simulatedUser;
        s.user.id = "desktop:" + s.simulatedUser;
        s.user.state = "Online";
    } else {
        // A failed sign-in also drops the user left by an earlier success.
        s.user = LocalUser{};
    }
    const bool success = !s.simulatedUser.empty();
    if (s.debugLog) engine::Log::Info(success ? "game services: signed in as " + s.user.userName
                                              : "game services: no platform account on this device");
    // onDone gets a reference to the stored user, not a copy: a SignOut inside the callback
    // empties its argument.
    if (onDone) onDone(success, s.user);
}

void SignOut() { S().user = LocalUser{}; }
const LocalUser& localUser() { return S().user; }
void SetSimulatedUser(const std::string& userName) { S().simulatedUser = userName; }

void SaveCloud(const std::string&, const std::string&, std::function<void(bool)> onSaved) {
    if (onSaved) onSaved(false);
}
void LoadCloud(const std::string&, std::function<void(bool, const std::string&)> onLoaded) {
    if (onLoaded) onLoaded(false, "");
}
void DeleteCloud(const std::string&, std::function<void(bool)> onDeleted) {
    if (onDeleted) onDeleted(false);
}
}  // namespace GameServices

}  // namespace platform
