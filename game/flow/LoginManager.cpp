/*
 * Settles which nickname the session plays under, trying the game-services account first and the
 * remembered guest name second. The first call to LoginManager::instance() starts both: Try passes
 * a callback to the plugin, while a coroutine waits for triedGPGS before it considers the guest
 * name. Whichever succeeds sets nickName and then loggedIn, which GameManager polls in
 * WaitForLogin. If neither does, loggedIn is left false here and that state keeps waiting.
 */
#include "game/flow/LoginManager.h"

#include <memory>

#include "engine/Core.h"
#include "game/common/Configuration.h"
#include "game/data/NickName.h"
#include "game/common/Settings.h"

using namespace engine;

namespace {
std::unique_ptr<LoginManager>& Instance() {
    static std::unique_ptr<LoginManager> manager;
    return manager;
}
// The nickname lives in GameSession, so destroying the manager alone would leave the old name
// behind.
const StaticReset resetLogin([] {
    Instance().reset();
    LoginManager::nickName.clear();
});
}  // namespace

GPGSBinder& GPGSBinder::Inst() {
    static GPGSBinder binder;
    return binder;
}

void GPGSBinder::Init() {
    platform::GameServices::SetSimulatedUser(Configuration::signedInUser);
    platform::GameServices::Configure({.enableSavedGames = true});
    platform::GameServices::Initialize();
    platform::GameServices::SetDebugLogEnabled(true);
    platform::GameServices::Activate();
}

void GPGSBinder::Login(std::function<void(bool, const platform::LocalUser&)> onLoginSuccess) {
    Init();
    platform::GameServices::Authenticate(true, std::move(onLoginSuccess));
}

void GPGSBinder::Logout() { platform::GameServices::SignOut(); }
void GPGSBinder::SaveCloud(const std::string& fileName, const std::string& saveData, std::function<void(bool)> done) {
    platform::GameServices::SaveCloud(fileName, saveData, std::move(done));
}
void GPGSBinder::LoadCloud(const std::string& fileName, std::function<void(bool, const std::string&)> done) {
    platform::GameServices::LoadCloud(fileName, std::move(done));
}
void GPGSBinder::DeleteCloud(const std::string& fileName, std::function<void(bool)> done) {
    platform::GameServices::DeleteCloud(fileName, std::move(done));
}
void GPGSBinder::ShowAchievementUI() { Log::Info("game services: achievements are not available on this device"); }
// Reports failure before returning, so the callback runs inside this call; an empty one is
// skipped.
void GPGSBinder::LoadAllEvent(std::function<void(bool)> done) {
    if (done) done(false);
}

LoginManager& LoginManager::instance() {
    // The pointer is stored before Login runs, so anything the sign-in reaches that asks for
    // instance() gets this manager and does not start a second sign-in.
    if (!Instance()) {
        Instance() = std::make_unique<LoginManager>();
        Instance()->Login();
    }
    return *Instance();
}

LoginManager* LoginManager::existing() { return Instance().get(); }

void LoginManager::Login() {
    platform::GameServices::Activate();
    Try();
    // If the callback already ran inside Try, triedGPGS is set and the wait's condition holds from
    // the start.
    Tasks::Run(E_GuestFallback());
}

void LoginManager::Try() {
    GPGSBinder::Inst().Login([this](bool success, const platform::LocalUser& user) {
        Log::Info(Format("{0}, {1}, {2}, {3}, {4}", {success ? "True" : "False", user.userName, user.id, user.state,
                                                     user.underage ? "True" : "False"}));
        if (success && !NickName::IsSafe(user.userName)) {
            // The account's name cannot name the saved files: play as the guest instead of
            // retrying the sign-in's name for ever.
            Log::Warning("the signed-in name \"" + NickName::Printable(user.userName) +
                         "\" is not used for the saves, so the guest login is used: " + NickName::Problem(user.userName));
        } else if (success) {
            nickName = user.userName;
            loggedIn = true;
        }
        // Set last and on every outcome, failure and unusable name included: the guest fallback
        // waits for it and then relies on loggedIn being final.
        triedGPGS = true;
    });
}

Routine LoginManager::E_GuestFallback() {
    co_await WaitUntil{[this] { return triedGPGS; }};
    // GameManager stores the nickname after either kind of login, so this can also be the name of
    // an earlier game-services account.
    const std::string latest = Settings::Current().NickName_LatestGuest();
    // A remembered nickname passed the login screen's check; one edited by hand into something
    // that could change a file path is left for the login screen to replace.
    if (!loggedIn && !latest.empty() && !NickName::IsSafe(latest)) {
        Log::Warning("the remembered guest nickname \"" + NickName::Printable(latest) + "\" is not used: " +
                     NickName::Problem(latest));
        co_return;
    }
    // An account sign-in wins, because loggedIn then blocks this branch and nickName stays
    // untouched.
    if (!loggedIn && !latest.empty()) {
        nickName = latest;
        loggedIn = true;
    }
}
