// Saves and preferences that are not what they should be: something other than a plain file at
// the path, a file far too large, a top level of the wrong shape, numbers no field can hold. Each
// is refused with a message naming the file, and the file is left exactly as it was: never taken
// for a missing save and never written over.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "game/data/BestTimes.h"
#include "game/data/DataFile.h"
#include "game/data/InventoryData.h"
#include "game/data/PlayerDataManager.h"
#include "game/flow/GameManager.h"
#include "game/flow/LoginManager.h"
#include "game/support/GameFixture.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {
// Puts unusable things at the paths of an account's files and of the preferences, then checks how
// reading them fails and what is left on disk. Oddities makes the thing, Loaders pairs a relative
// path with the call that reads it, and the first test runs each pairing between two ShapeOf
// snapshots. The second test writes bad JSON and finds the loader by its relative path. The third
// goes through Prefs, which gives fallback values where the loaders throw. The nickname and
// character set in SetUp must agree with the file names in Loaders.
class OddSaveFilesTest : public GameDataTest {
protected:
    void SetUp() override {
        GameDataTest::SetUp();
        LoginManager::nickName = "tester";
        GameManager::characterSelected = CharacterType::Mice;
    }
};

// What stands at the path, enough to tell that nothing replaced it.
struct Shape {
    bool present = false;
    fs::file_type type = fs::file_type::none;
    std::string target;   // a link's target
    std::string content;  // a regular file's bytes
    // Compares the four fields together, so a changed type, link target or content shows. For a
    // FIFO or a folder the type is the whole evidence.
    bool operator==(const Shape&) const = default;
};
Shape ShapeOf(const std::string& path) {
    Shape s;
    std::error_code ec;
    // The status of the link itself is taken, not of what it points to. A link to /dev/zero is
    // therefore recorded as a link with its target, and a dangling link still counts as present.
    const fs::file_status st = fs::symlink_status(path, ec);
    if (ec || !fs::exists(st)) return s;
    s.present = true;
    s.type = st.type();
    if (st.type() == fs::file_type::symlink) s.target = fs::read_symlink(path).string();
    // Other kinds are not opened: reading a FIFO with no writer would block the test.
    if (st.type() == fs::file_type::regular) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        s.content = ss.str();
    }
    return s;
}

// The odd things a save's path may hold.
struct Oddity {
    const char* what;
    // Needs a free path in an existing folder, since mkfifo and create_symlink fail when something
    // is already there.
    std::function<void(const std::string& path)> make;
    const char* reason;  // a piece of the message
};
const std::vector<Oddity>& Oddities() {
    static const std::vector<Oddity> odd = {
        {"a FIFO", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); }, "a FIFO"},
        {"a link to /dev/zero", [](const std::string& p) { fs::create_symlink("/dev/zero", p); }, "a device"},
        {"a link to nothing", [](const std::string& p) { fs::create_symlink(p + ".gone", p); }, "a link to nothing"},
        {"a folder", [](const std::string& p) { fs::create_directory(p); }, "a folder"},
        {"a huge file",
         [](const std::string& p) {
             std::ofstream out(p, std::ios::binary);
             // The text is valid JSON of kMaxSaveSize + 16 bytes: 14 before the spaces and 2 after
             // them. Its size is thus the one reason to refuse it as an inventory.
             out << "{\"itemsData\":[" << std::string(DataFile::kMaxSaveSize, ' ') << "]}";
         },
         "bytes, more than"},
    };
    return odd;
}

// The loaders, each reading one file of the account.
struct Loader {
    const char* what;
    std::string relative;
    std::function<void()> load;  // throws when the file is refused
};
std::vector<Loader> Loaders() {
    return {
        {"the player file", "PlayerDatas/Player_tester.json",
         [] {
             std::shared_ptr<PlayerData> record;
             PlayerDataManager::TryLoadData("tester", record);
         }},
        {"an inventory", "InventoryDatas/Inventory_Mice_tester.json", [] { InventoryDataManager::LoadData(CharacterType::Mice); }},
        {"the best times", "BestTimes_tester.json",
         [] {
             // Record reports a refusal in its result instead of throwing, so it is turned into an
             // exception here and ErrorOf can treat the three loaders alike.
             const BestTimeResult r = BestTimes::Record("tester", 1, 1, 30.0f);
             if (!r.problem.empty()) throw std::runtime_error(r.problem);
         }},
    };
}
}  // namespace

TEST_F(OddSaveFilesTest, AnythingButAPlainFileOfASaneSizeIsRefusedNamedAndLeftAsItIs) {
    for (const Loader& loader : Loaders()) {
        for (const Oddity& odd : Oddities()) {
            SCOPED_TRACE(std::string(loader.what) + " as " + odd.what);
            const std::string path = DataPath(loader.relative);
            fs::create_directories(fs::path(path).parent_path());
            odd.make(path);
            const Shape before = ShapeOf(path);
            const std::string error = ErrorOf(loader.load);
            EXPECT_NE(error.find(path), std::string::npos) << error;
            EXPECT_NE(error.find(odd.reason), std::string::npos) << error;
            EXPECT_TRUE(ShapeOf(path) == before) << "the file was changed";
            EXPECT_EQ(PlayerDataManager::current(), nullptr) << "no account was made over it";
            // Clears the path for the next oddity. A link is removed itself, without touching its
            // target.
            fs::remove_all(path);
            // Nothing a loader remembered may carry over to the next round, so the statics are
            // reset and the folders, nickname and character are set again before the next load.
            StaticReset::ResetAll();
            Files::SetDataFolder(DataPath(""));
            Resources::SetRoot(JISANG_ASSETS_DIR);
            LoginManager::nickName = "tester";
            GameManager::characterSelected = CharacterType::Mice;
        }
    }
}

TEST_F(OddSaveFilesTest, AWrongShapeOrANumberNoFieldCanHoldIsRefusedWithTheFileAndThePlace) {
    struct Case {
        const char* relative;
        std::string text;
        const char* place;  // the position or the member named
    };
    // Ends right after the colon, so a case adds the number and the closing brace. The opening
    // text has 19 characters and this piece 23, which puts the number at column 43.
    const std::string mice = R"({"type":1,"stageSaved":)";
    const std::string others = R"(,{"type":2},{"type":3},{"type":4}]})";
    // Two stages refuse numbers. 1e400 is too big for a double, so parsing fails and a line and
    // column are named. 18446744073709551615 still fits 64 unsigned bits, so it parses and the
    // field's own check names the member. -9223372036854775809 is one below the smallest signed
    // 64-bit value and is no longer taken as a whole number.
    const Case cases[] = {
        {"BestTimes_tester.json", "[]", "top level"},
        {"BestTimes_tester.json", "\"x\"", "top level"},
        {"BestTimes_tester.json", "42", "top level"},
        {"BestTimes_tester.json", "null", "top level"},
        {"BestTimes_tester.json", R"({"bestTimes":[{"stage":1,"character":1,"seconds":1e400}]})", "line 1, column"},
        {"BestTimes_tester.json", R"({"bestTimes":[{"stage":18446744073709551615,"character":1,"seconds":3}]})",
         "member bestTimes[0].stage: 18446744073709551615 is out of range"},
        {"PlayerDatas/Player_tester.json", "[]", "top level"},
        {"PlayerDatas/Player_tester.json", "null", "top level"},
        {"PlayerDatas/Player_tester.json", R"({"charactersData":[)" + mice + "1e400}" + others, "line 1, column 43"},
        {"PlayerDatas/Player_tester.json", R"({"charactersData":[)" + mice + "18446744073709551615}" + others,
         "member charactersData[0].stageSaved: 18446744073709551615 is out of range"},
        {"PlayerDatas/Player_tester.json", R"({"charactersData":[)" + mice + "-9223372036854775809}" + others,
         "member charactersData[0].stageSaved: expected a whole number"},
        {"InventoryDatas/Inventory_Mice_tester.json", "42", "top level"},
        {"InventoryDatas/Inventory_Mice_tester.json", R"({"itemsData":[{"itemName":"a","num":4294967296}]})",
         "member itemsData[0].num: 4294967296 is out of range"},
        {"InventoryDatas/Inventory_Mice_tester.json", R"({"itemsData":[{"itemName":"a","num":-1e400}]})", "line 1, column"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const Loader* loader = nullptr;
        // Held in a local because loader points into it and is used until the end of the round.
        const std::vector<Loader> loaders = Loaders();
        for (const Loader& l : loaders)
            if (l.relative == c.relative) loader = &l;
        ASSERT_NE(loader, nullptr);
        WriteData(c.relative, c.text);
        const std::string error = ErrorOf(loader->load);
        EXPECT_NE(error.find(DataPath(c.relative) + ": " + c.place), std::string::npos) << error;
        EXPECT_EQ(error.find("json.exception"), std::string::npos) << "the library's words, not ours: " << error;
        EXPECT_EQ(ReadData(c.relative), c.text);
        EXPECT_EQ(PlayerDataManager::current(), nullptr);
    }
}

TEST_F(OddSaveFilesTest, PreferencesThatCannotBeUsedAreSetAsideOrLeftAloneNeverLost) {
    const std::string path = Prefs::FilePath();
    struct Case {
        const char* what;
        std::string text;
        bool usable;     // read as it stands
        bool keptAside;  // copied to prefs.json.bad and replaced
    };
    // A number that cannot be parsed, or a top level that is no object, costs the whole file: even
    // the good Tutorial_FirstStage of 1 reads as 0. A number that parses but does not fit its
    // type, such as 1e39 for a float, costs just that key, and Tutorial_Diary still reads 1.
    const Case cases[] = {
        {"a number past a double", R"({"Tutorial_FirstStage":1,"Sound_BGMVolume":1e400})", false, true},
        {"a number past an int", R"({"Tutorial_FirstStage":1e300,"Tutorial_Diary":1})", true, false},
        {"a number past 64 bits", R"({"Tutorial_FirstStage":18446744073709551615,"Tutorial_Diary":1})", true, false},
        {"a float past a float", R"({"Sound_BGMVolume":1e39,"Tutorial_Diary":1})", true, false},
        {"a list", "[1,2]", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A copy left by the previous case would otherwise satisfy the check for a set-aside file.
        fs::remove(path + ".bad");
        Files::WriteAllTextAtomic(path, c.text);
        Prefs::Load();
        // Whatever cannot be held is the fallback, never an undefined conversion.
        EXPECT_EQ(Prefs::GetInt("Tutorial_FirstStage", 0), 0);
        EXPECT_FLOAT_EQ(Prefs::GetFloat("Sound_BGMVolume", 0.5f), 0.5f);
        if (c.usable) {
            EXPECT_EQ(Prefs::GetInt("Tutorial_Diary", 0), 1);
        }
        EXPECT_EQ(fs::exists(path + ".bad"), c.keptAside);
        if (c.keptAside) {
            EXPECT_EQ(*Files::ReadAllText(path + ".bad"), c.text);
        }
        if (c.usable) {
            EXPECT_EQ(*Files::ReadAllText(path), c.text);
        }
    }
    // Something odd at the path is left as it is, and nothing is written over it.
    for (const Oddity& odd : Oddities()) {
        SCOPED_TRACE(odd.what);
        fs::remove(path + ".bad");
        fs::remove_all(path);
        odd.make(path);
        const Shape before = ShapeOf(path);
        Prefs::Load();
        // Setting a value is what could write over the path, so the snapshot is compared after
        // this and not straight after the load.
        Prefs::SetInt("Tutorial_Diary", 1);
        EXPECT_EQ(Prefs::GetInt("Tutorial_Diary", 0), 1) << "kept in memory for this run";
        if (std::string(odd.what) == "a huge file") {
            EXPECT_FALSE(ShapeOf(path + ".bad").content.empty()) << "a plain file too large is moved aside whole";
        } else {
            EXPECT_TRUE(ShapeOf(path) == before) << "the file was changed";
        }
        fs::remove_all(path);
    }
}
