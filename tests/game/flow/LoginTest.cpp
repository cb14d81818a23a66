// Signing in: the game-services attempt, the remembered guest and the login screen.
#include "game/flow/LoginManager.h"
#include "game/common/Settings.h"
#include "game/support/FlowFixture.h"

using namespace engine;

namespace {
// The tests come in two kinds: some type into the login screen, others set a remembered guest or a
// signed-in user and let LoginManager sign in by itself. The second kind sets the names before the
// first LoginManager::instance() call and then runs frames for the attempt to finish.
class LoginTest : public FlowTest {
protected:
    /// The login screen with the flow waiting for a nickname.
    void OnLoginScreen() {
        // The manager exists and already waits for a login when the scene starts; the two frames
        // afterwards let the screen settle before a test touches it.
        GameObject* go = CreateGameObject("GameManager");
        go->AddComponent<GameManager>();
        GameManager::SetGameState(GameState::WaitForLogin);
        StartIn("Login");
        Frames(2);
    }
};
}  // namespace

TEST_F(LoginTest, TheLoginButtonTakesATypedNickname) {
    OnLoginScreen();
    TapWidget("LoginButton");  // empty field: no login, and a word on why
    Frames(2);
    EXPECT_FALSE(LoginManager::instance().loggedIn);
    EXPECT_EQ(GameManager::gameState(), GameState::WaitForLogin);
    EXPECT_EQ(TextOf("StatusText"), "닉네임을 입력해 주세요.");

    TypeInto("NickNameField", "지상 탐험가");
    TapWidget("LoginButton");
    EXPECT_TRUE(LoginManager::instance().loggedIn);
    EXPECT_EQ(LoginManager::nickName, "지상 탐험가");  // as typed
    // This relies on the order of the GameState values: the states after the login compare greater
    // than WaitForLogin.
    EXPECT_GT(GameManager::gameState(), GameState::WaitForLogin);
    EXPECT_EQ(Prefs::GetString("NickName_LatestGuest"), "지상 탐험가");
}

TEST_F(LoginTest, TheFieldTakesKeysAtOnceAndTypingClearsTheMessage) {
    OnLoginScreen();
    // No tap on the field: the keys go in, and Enter is the login button.
    Input::InjectKey(KeyCode::Return);
    Frames(2);
    EXPECT_EQ(TextOf("StatusText"), "닉네임을 입력해 주세요.");
    Input::InjectText("두");
    Frames(2);
    EXPECT_EQ(TextOf("StatusText"), "");
    EXPECT_EQ(Named("NickNameField")->GetComponent<InputField>()->text(), "두");
    // The name arrives in two parts, "두" and then "더지", so "두더지" at the end shows that the field
    // kept its text and the keys between them.
    Input::InjectText("더지");
    Frames(1);
    Input::InjectKey(KeyCode::Return);
    Frames(2);
    EXPECT_TRUE(LoginManager::instance().loggedIn);
    EXPECT_EQ(LoginManager::nickName, "두더지");
}

TEST_F(LoginTest, NicknamesThatCouldChangeAPathAreRefusedInKorean) {
    OnLoginScreen();
    // Each nickname is paired with a piece of the message it must cause. A backslash is reported
    // with the same "/" text as a slash, and the last name has 33 syllables, one more than the 32
    // in its message.
    const std::pair<std::string, const char*> cases[] = {
        {"../../etc", "\"/\""}, {"..", "\"..\""}, {"a\\b", "\"/\""}, {"가나다라마바사아자차카타파하가나다라마바사아자차카타파하가나다라마", "32자"}};
    for (const auto& [nick, message] : cases) {
        Named("NickNameField")->GetComponent<InputField>()->SetText(nick);
        TapWidget("LoginButton");
        EXPECT_FALSE(LoginManager::instance().loggedIn) << nick;
        EXPECT_NE(TextOf("StatusText").find(message), std::string::npos) << nick << ": " << TextOf("StatusText");
    }
    // SetText puts the tab straight into the field, without going through key input.
    Named("NickNameField")->GetComponent<InputField>()->SetText(std::string("tab\there"));
    TapWidget("LoginButton");
    EXPECT_NE(TextOf("StatusText").find("제어 문자"), std::string::npos);
    // The extra frames would show a login that was merely late, and the absent folder shows that
    // no refused name got as far as creating player data.
    Frames(5);
    EXPECT_EQ(GameManager::gameState(), GameState::WaitForLogin);
    EXPECT_FALSE(std::filesystem::exists(DataPath("PlayerDatas")));
}

TEST_F(LoginTest, TheRememberedGuestLogsInWhenTheGameServicesFail) {
    Settings::Current().SetNickName_LatestGuest("두더지");
    LoginManager& m = LoginManager::instance();
    EXPECT_TRUE(m.triedGPGS);  // the desktop answers at once
    // The failed attempt is known as soon as the manager exists, but the guest login takes one
    // more frame.
    EXPECT_FALSE(m.loggedIn);
    Frames(1);
    EXPECT_TRUE(m.loggedIn);
    EXPECT_EQ(LoginManager::nickName, "두더지");
}

TEST_F(LoginTest, NoRememberedGuestLeavesItToTheLoginScreen) {
    Settings::Current().SetNickName_LatestGuest("");
    Frames(1);
    LoginManager& m = LoginManager::instance();
    Frames(3);
    EXPECT_TRUE(m.triedGPGS);
    EXPECT_FALSE(m.loggedIn);

    // A remembered nickname edited by hand into a path is not used either.
    Engine::ResetAll();
    // Written after the reset and before the new manager is first asked for, so that it starts
    // with this name. It goes straight into Prefs, not through Settings as in the other tests.
    Prefs::SetString("NickName_LatestGuest", "../x");
    LoginManager& again = LoginManager::instance();
    Frames(3);
    EXPECT_FALSE(again.loggedIn);
}

TEST_F(LoginTest, ASimulatedGameServicesUserSignsIn) {
    Configuration::signedInUser = "GPGS유저";
    // Both names are set, so the result shows which one wins: the signed-in user comes before the
    // remembered guest.
    Settings::Current().SetNickName_LatestGuest("두더지");
    LoginManager& m = LoginManager::instance();
    Frames(2);
    EXPECT_TRUE(m.loggedIn);
    EXPECT_EQ(LoginManager::nickName, "GPGS유저");
}

TEST_F(LoginTest, ASignedInNameThatCannotNameFilesFallsBackToTheGuest) {
    // The slash makes this name unusable, as on the login screen, but here the sign-in goes on
    // with the guest instead of stopping with a message.
    Configuration::signedInUser = "../계정";
    Settings::Current().SetNickName_LatestGuest("두더지");
    LoginManager& m = LoginManager::instance();
    Frames(2);
    EXPECT_TRUE(m.loggedIn);
    EXPECT_EQ(LoginManager::nickName, "두더지");
}
