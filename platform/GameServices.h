#pragma once
// The phone platform's game-services account, desktop edition. A desktop has no platform
// account, so sign-in answers failure at once, unless a simulated user is set (tests, demos),
// in which case it answers success with that user. Answers arrive on the caller's thread.
#include <functional>
#include <string>

namespace platform {

/// The signed-in player as the platform reports it.
struct LocalUser {
    std::string userName;
    std::string id;
    /// "Online" when signed in, "Offline" otherwise.
    std::string state = "Offline";
    bool underage = false;
};

namespace GameServices {
struct ClientConfiguration {
    bool enableSavedGames = false;
};

void Configure(const ClientConfiguration& configuration);
void Initialize();
void SetDebugLogEnabled(bool enabled);
/// Makes the service the platform's social provider.
void Activate();
bool activated();

/// Authenticates; onDone(success, user). With showPrompt the platform may show its sign-in
/// screen (the desktop has none).
void Authenticate(bool showPrompt, std::function<void(bool success, const LocalUser& user)> onDone);
void SignOut();
const LocalUser& localUser();

/// The user the desktop pretends is signed in; empty for none.
void SetSimulatedUser(const std::string& userName);

/// Cloud saves and achievements are not available on the desktop: each answers failure.
void SaveCloud(const std::string& fileName, const std::string& data, std::function<void(bool)> onSaved);
void LoadCloud(const std::string& fileName, std::function<void(bool, const std::string&)> onLoaded);
void DeleteCloud(const std::string& fileName, std::function<void(bool)> onDeleted);
}  // namespace GameServices

}  // namespace platform
