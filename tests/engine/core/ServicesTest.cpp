// Saved files and the services beside them: compact ordered JSON, atomic writes, preferences,
// the random generator and the log file.
#include "support/EngineFixture.h"

#include <filesystem>

using namespace engine;

// These tests write real files into the fixture's data folder and check what comes back, both
// after success and after bad input. A restart is imitated by StaticReset::ResetAll, which forgets
// what is in memory, followed by Files::SetDataFolder, which points the services at the same
// folder again. That order matters, because the reset also clears the folder setting. Error tests
// check that the exception names the file or source at fault.
class ServicesTest : public EngineTest {};

TEST_F(ServicesTest, CompactJsonKeepsMembersInTheOrderWritten) {
    Json j;
    // The keys are deliberately out of alphabetical order, at the top level and inside "mid", so a
    // sorting container would fail the comparison. Korean text is expected as it is, not as
    // escapes.
    j["zeta"] = 1;
    j["alpha"] = Json::array({true, 2.5, "가나다"});
    j["mid"] = Json::object({{"b", 1}, {"a", 2}});
    EXPECT_EQ(WriteCompactJson(j), R"({"zeta":1,"alpha":[true,2.5,"가나다"],"mid":{"b":1,"a":2}})");
    EXPECT_EQ(WriteCompactJson(ParseJson(WriteCompactJson(j), "round trip")), WriteCompactJson(j));
}

TEST_F(ServicesTest, MalformedJsonNamesTheSourceAndPosition) {
    try {
        ParseJson("{\"a\": 1,,}", "Player_x.json");
        // Reached only if parsing did not throw.
        FAIL();
    } catch (const JsonError& e) {
        EXPECT_EQ(e.source, "Player_x.json");
        // Positions count from 1: in {"a": 1,,} the second comma is the ninth character.
        EXPECT_EQ(e.position, 9u);
        EXPECT_NE(std::string(e.what()).find("Player_x.json"), std::string::npos);
    }
}

TEST_F(ServicesTest, AtomicWriteReplacesWholeAndAFailedWriteLeavesTheOldFile) {
    const std::string path = DataPath("save.json");
    Files::WriteAllTextAtomic(path, "old contents");
    Files::WriteAllTextAtomic(path, "new contents");
    EXPECT_EQ(*Files::ReadAllText(path), "new contents");
    EXPECT_FALSE(Files::Exists(path + ".tmp"));
    // Block the temporary file so the write cannot happen.
    std::filesystem::create_directory(path + ".tmp");
    EXPECT_THROW(Files::WriteAllTextAtomic(path, "half"), FileError);
    EXPECT_EQ(ReadData("save.json"), "new contents");
    // The text that could not be written waits in memory (and is what the game reads) until a
    // later try gets it to the disk.
    EXPECT_EQ(*Files::ReadAllText(path), "half");
    EXPECT_TRUE(Files::HasWaiting());
    EXPECT_FALSE(Files::RetryWaiting());
    std::filesystem::remove(path + ".tmp");
    EXPECT_TRUE(Files::RetryWaiting());
    EXPECT_EQ(ReadData("save.json"), "half");
    // Missing folders are made; a missing file reads as nothing.
    Files::WriteAllTextAtomic(DataPath("deep/er/file.json"), "x");
    EXPECT_EQ(*Files::ReadAllText(DataPath("deep/er/file.json")), "x");
    EXPECT_FALSE(Files::ReadAllText(DataPath("absent.json")).has_value());
}

TEST_F(ServicesTest, PreferencesPersistAndABrokenFileIsKeptAside) {
    Prefs::SetFloat("BGMVolume", 0.25f);
    Prefs::SetString("NickName_LatestGuest", "두더지");
    Prefs::SetInt("Tutorial", 1);
    // No save call comes before this, so setting a value has to be enough to get it onto disk.
    StaticReset::ResetAll();  // forget memory; read the file again
    Files::SetDataFolder(DataPath(""));
    EXPECT_FLOAT_EQ(Prefs::GetFloat("BGMVolume"), 0.25f);
    EXPECT_EQ(Prefs::GetString("NickName_LatestGuest"), "두더지");
    EXPECT_EQ(Prefs::GetInt("Tutorial"), 1);
    EXPECT_EQ(Prefs::GetInt("Missing", 7), 7);
    EXPECT_EQ(Prefs::GetInt("NickName_LatestGuest", 5), 5);  // wrong kind reads as the fallback

    // The file is replaced behind the store's back, then read as if on a new start. The broken
    // text must survive under .bad, while the old values are gone.
    Files::WriteAllTextAtomic(Prefs::FilePath(), "{not json");
    StaticReset::ResetAll();
    Files::SetDataFolder(DataPath(""));
    EXPECT_FALSE(Prefs::HasKey("BGMVolume"));
    EXPECT_EQ(*Files::ReadAllText(Prefs::FilePath() + ".bad"), "{not json");
}

namespace {
// A member nested far past anything the game writes: a hand-edited file or a broken tool.
std::string Nested(size_t depth) { return "{\"deep\":" + std::string(depth, '[') + std::string(depth, ']') + "}"; }
}  // namespace

TEST_F(ServicesTest, NestingPastTheLimitIsRefusedOnReadAndWrite) {
    // Nested wraps its brackets in one object, so kMaxJsonDepth - 1 arrays make exactly the
    // deepest text allowed.
    EXPECT_NO_THROW(ParseJson(Nested(kMaxJsonDepth - 1), "ok.json"));
    // Brackets inside strings are text, not nesting.
    EXPECT_NO_THROW(ParseJson("[\"" + std::string(1000, '[') + "\"]", "text.json"));
    try {
        // Input this deep must end in an ordinary JsonError, not in exhausted stack space.
        ParseJson(Nested(100000), "deep.json");
        FAIL();
    } catch (const JsonError& e) {
        EXPECT_EQ(e.source, "deep.json");
        EXPECT_NE(std::string(e.what()).find("nested deeper than"), std::string::npos) << e.what();
    }
    Json deep = Json::array();
    // Starting from one array, each pass adds a level, which ends one past the limit. The value is
    // built in memory, so only the writer's own check can refuse it.
    for (size_t i = 0; i < kMaxJsonDepth; ++i) deep = Json::array({std::move(deep)});
    EXPECT_THROW(WriteCompactJson(deep, "out.json"), JsonError);
}

TEST_F(ServicesTest, APreferenceFileNestedTooDeepIsSetAsideAndReplaced) {
    const std::string text = Nested(100000);
    Files::WriteAllTextAtomic(Prefs::FilePath(), text);
    // Loading directly rereads the file without a restart.
    Prefs::Load();
    EXPECT_FALSE(Prefs::HasKey("deep"));
    EXPECT_EQ(*Files::ReadAllText(Prefs::FilePath() + ".bad"), text);
    // The store's own file is usable again at once, before anything is set.
    EXPECT_TRUE(ParseJson(*Files::ReadAllText(Prefs::FilePath()), "prefs").is_object());
    Prefs::SetInt("PrefsDataExist", 1);
    StaticReset::ResetAll();
    Files::SetDataFolder(DataPath(""));
    EXPECT_EQ(Prefs::GetInt("PrefsDataExist"), 1);
}

TEST_F(ServicesTest, RandomRangesAndSeeds) {
    Random::InitState(42);
    bool sawLow = false, sawHigh = false;
    // With this many draws from three values, missing 0 or 2 would be practically impossible in a
    // working generator. The float range, unlike the integer one, may return its upper end.
    for (int i = 0; i < 20000; ++i) {
        const int v = Random::Range(0, 3);
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 3);  // the upper end is never drawn
        sawLow |= v == 0;
        sawHigh |= v == 2;
        const float f = Random::Range(-1.0f, 1.0f);
        ASSERT_GE(f, -1.0f);
        ASSERT_LE(f, 1.0f);
    }
    EXPECT_TRUE(sawLow && sawHigh);
    // An empty or reversed range gives back its first argument.
    EXPECT_EQ(Random::Range(5, 5), 5);
    EXPECT_EQ(Random::Range(5, 2), 5);
    Random::InitState(7);
    const float a = Random::Value();
    const int b = Random::Range(0, 1000);
    // Both kinds of draw advance the same generator, so the replay has to make them in the same
    // order to match.
    Random::InitState(7);
    EXPECT_EQ(Random::Value(), a);
    EXPECT_EQ(Random::Range(0, 1000), b);
}

TEST_F(ServicesTest, LogLinesReachTheLogFile) {
    Log::OpenFile(DataPath("jisang.log"));
    Log::Warning("빈 닉네임");
    // Closing first makes sure buffered lines are on disk before the file is read.
    Log::CloseFile();
    const auto text = Files::ReadAllText(DataPath("jisang.log"));
    // The next check dereferences the optional, so the test has to stop here if the file is
    // missing.
    ASSERT_TRUE(text);
    EXPECT_NE(text->find("[warning] 빈 닉네임"), std::string::npos);
}

TEST_F(ServicesTest, TheLogFileIsRotatedAtItsLimitKeepingOneOldFile) {
    const std::string path = DataPath("jisang.log");
    const auto size = [](const std::string& p) { return std::filesystem::exists(p) ? std::filesystem::file_size(p) : 0u; };
    Log::SetFileLimit(2000);
    Log::OpenFile(path);
    for (int i = 0; i < 200; ++i) Log::Info("line " + std::to_string(i) + " of a long session");
    Log::CloseFile();
    // The current file and the one old file stay within the limit; nothing older is kept.
    EXPECT_LE(size(path), 2000u);
    EXPECT_GT(size(path), 0u);
    EXPECT_LE(size(path + ".1"), 2000u);
    EXPECT_GT(size(path + ".1"), 1500u);
    EXPECT_FALSE(std::filesystem::exists(path + ".2"));
    EXPECT_NE(Files::ReadAllText(path)->find("line 199 of"), std::string::npos);
    const std::string old = *Files::ReadAllText(path + ".1");
    EXPECT_EQ(old.find("line 0 of"), std::string::npos);
    EXPECT_EQ(old.back(), '\n');  // lines are whole: the cut falls between them

    // A file already at its limit (a session that ended right there) is rotated on opening.
    Files::WriteAllTextAtomic(path, std::string(2000, 'x') + "\n");
    Log::OpenFile(path);
    Log::Info("a new session");
    Log::CloseFile();
    EXPECT_EQ(Files::ReadAllText(path + ".1")->substr(0, 4), "xxxx");
    EXPECT_NE(Files::ReadAllText(path)->find("a new session"), std::string::npos);
    EXPECT_LT(size(path), 100u);
    Log::SetFileLimit(Log::kDefaultFileLimit);
}

TEST_F(ServicesTest, ResourcesByPathAndGarbageHooks) {
    WriteAsset("Assets/Things.json", R"({"count": 3})");
    // The path is given without its extension; the loader adds .json, which is why the error below
    // names Nothing.json.
    EXPECT_EQ(Resources::LoadJson("Assets/Things")["count"], 3);
    try {
        Resources::LoadJson("Assets/Nothing");
        FAIL();
    } catch (const AssetError& e) {
        EXPECT_NE(std::string(e.what()).find("Nothing.json"), std::string::npos);
    }
    int freed = 0;
    Engine::AddGarbageHook([&] { ++freed; });
    Engine::CollectGarbage();
    // The count is read straight after the call, so hooks must run inside CollectGarbage and not
    // on a later frame.
    EXPECT_EQ(freed, 1);
}
