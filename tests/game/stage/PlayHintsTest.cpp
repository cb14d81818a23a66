// The one-line hints in play: the first lava near the character and the first few pushes into a
// wall, each shown as often as the account's preferences say, and a preference file from before
// the hints read as "not yet shown".
#include "engine/ui/Text.h"
#include "game/common/GameSession.h"
#include "game/common/Settings.h"
#include "game/stage/PlayCues.h"
#include "game/tiles/Fluid.h"
#include "tests/game/stage/StageFixture.h"

using namespace engine;

namespace {
class PlayHintsTest : public StageTest {
protected:
    void StartFirstFloor() {
        Enter(1);
        Load();
        PlayIn();
        Frames(2);
        ASSERT_NE(PlayHints::instance, nullptr);
    }
    PlayHints& H() { return *PlayHints::instance; }
    void WaitItOut() { Frames(static_cast<int>(H().showSeconds * 60.0f) + 5); }
    std::string Line() { return H().text ? H().text->text : ""; }
};
}  // namespace

TEST_F(PlayHintsTest, TheFirstFewWallBumpsOfAnAccountGetTheWallHintAndNoMore) {
    StartFirstFloor();
    Settings& prefs = Settings::Current();
    EXPECT_EQ(prefs.HintShownCount("FirstWall"), 0);
    for (int time = 1; time <= H().wallHintTimes; ++time) {
        PlayerSignals::wallBumped({0.0f, 0.0f});
        EXPECT_EQ(H().showing(), "FirstWall") << time;
        EXPECT_TRUE(H().banner->activeSelf());
        EXPECT_EQ(Line(), H().wallText);
        // Still held into the wall while the hint is up: the same time.
        Frames(30);
        PlayerSignals::wallBumped({0.0f, 0.0f});
        EXPECT_EQ(prefs.HintShownCount("FirstWall"), time);
        WaitItOut();
        EXPECT_EQ(H().showing(), "");
        EXPECT_FALSE(H().banner->activeSelf());
    }
    PlayerSignals::wallBumped({0.0f, 0.0f});
    EXPECT_EQ(H().showing(), "") << "the hint has been shown enough";

    // The count is the account's: another nickname has not seen it.
    const std::string mine = GameSession::nickName;
    GameSession::nickName = "다른사람";
    EXPECT_EQ(prefs.HintShownCount("FirstWall"), 0);
    GameSession::nickName = mine;
}

TEST_F(PlayHintsTest, LavaNearTheCharacterGetsItsHintOncePerAccount) {
    StartFirstFloor();
    auto lavaAt = [](Vector3 at) {
        GameObject* go = CreateGameObject("Lava");
        go->layer = Layers::NameToLayer("Fluid");
        go->AddComponent<CircleCollider2D>()->radius = 0.22f;
        go->AddComponent<Fluid_Lava>();
        go->transform().SetPosition(at);
    };
    lavaAt(Player::instance->transform().position() + Vector3{0.0f, 2.0f, 0.0f});
    Frames(2);
    EXPECT_EQ(H().showing(), "FirstLava");
    EXPECT_EQ(Line(), H().lavaText);
    WaitItOut();
    lavaAt(Player::instance->transform().position() + Vector3{1.0f, 0.0f, 0.0f});
    Frames(2);
    EXPECT_EQ(H().showing(), "") << "once per account";
    EXPECT_EQ(Settings::Current().HintShownCount("FirstLava"), 1);
}

TEST_F(PlayHintsTest, APreferenceFileFromBeforeTheHintsReadsAsNotYetShownAndKeepsItsKeys) {
    WriteData("prefs.json", R"({"PrefsDataExist":1,"Sound_BGMVolume":0.3,"Tutorial_FirstStage":1})");
    Prefs::Load();
    for (const char* hint : {"FirstLava", "FirstWall", "FirstChaser"}) EXPECT_EQ(Settings::Current().HintShownCount(hint), 0) << hint;
    StartFirstFloor();
    PlayerSignals::wallBumped({0.0f, 0.0f});
    Prefs::Save();
    const Json stored = ParseJson(ReadData("prefs.json"), "prefs.json");
    EXPECT_EQ(stored["Tutorial_FirstStage"], 1);
    EXPECT_EQ(stored["Sound_BGMVolume"], 0.3);
    EXPECT_EQ(stored[Settings::HintKey("FirstWall")], 1);
}
