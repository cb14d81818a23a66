#pragma once
// Sign-in: the game-services account when the platform has one, else the guest nickname
// remembered from the last guest login, else the one the player types on the login screen.
#include <functional>
#include <string>

#include "engine/scene/Routine.h"
#include "platform/GameServices.h"
#include "game/common/GameSession.h"

/// A thin wrapper over the game-services plugin.
class GPGSBinder {
public:
    static GPGSBinder& Inst();

    /// Init(), then authenticates (the prompt allowed every time); onLoginSuccess(success, user).
    void Login(std::function<void(bool success, const platform::LocalUser& user)> onLoginSuccess);
    /// Configures the plugin with saved games, initialises it, turns its debug log on, activates it.
    void Init();
    // Developer test panel only; the game's own flow never signs out or uses the cloud.
    void Logout();
    void SaveCloud(const std::string& fileName, const std::string& saveData, std::function<void(bool)> onCloudSaved);
    void LoadCloud(const std::string& fileName, std::function<void(bool, const std::string&)> onCloudLoaded);
    void DeleteCloud(const std::string& fileName, std::function<void(bool)> onCloudDeleted);
    void ShowAchievementUI();
    void LoadAllEvent(std::function<void(bool)> onEventsLoaded);
};

class LoginManager {
public:
    /// The manager; the first access creates it and starts sign-in.
    static LoginManager& instance();
    /// The manager if it exists (no sign-in is started).
    static LoginManager* existing();

    /// The account's nickname once known; it names the saved files.
    static inline std::string& nickName = GameSession::nickName;
    /// A nickname is known: the game flow may go on.
    bool loggedIn = false;
    /// The game-services attempt has reported back.
    bool triedGPGS = false;

    /// Activates the plugin, tries the game-services sign-in and starts the guest fallback.
    void Login();
    void Try();

private:
    engine::Routine E_GuestFallback();
};
