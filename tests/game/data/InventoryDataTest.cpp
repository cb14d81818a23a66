// Character inventories: the line operations, the files per character and nickname, and loading
// them at sign-in.
#include "game/data/DataFile.h"
#include "game/data/InventoryData.h"
#include "game/data/MapData.h"
#include "game/data/NickName.h"
#include "game/data/PlayerDataManager.h"
#include "game/flow/GameManager.h"
#include "game/flow/LoginManager.h"
#include "game/support/GameFixture.h"

using namespace engine;

namespace {
using Lines = std::vector<ItemData>;

// Inventory files are named after the selected character and the nickname, both global state, so
// each test starts from the same pair and changes them only where the change is what it tests.
class InventoryTest : public GameDataTest {
protected:
    void SetUp() override {
        GameDataTest::SetUp();
        LoginManager::nickName = "tester";
        GameManager::characterSelected = CharacterType::Mice;
    }
    // The default nickname is the literal one from SetUp, not the current LoginManager::nickName.
    // A test that signs in as someone else has to pass the name: FileOf("Ailey", "other") gives
    // InventoryDatas/Inventory_Ailey_other.json.
    std::string FileOf(const char* character, const std::string& nick = "tester") {
        return std::string("InventoryDatas/Inventory_") + character + "_" + nick + ".json";
    }
};
}  // namespace

TEST_F(InventoryTest, LineOperationsKeepOneLinePerNameAndWriteTheSelectedFile) {
    struct Case {
        const char* what;
        Lines start;
        std::function<void(InventoryData&)> op;
        Lines expected;
    };
    // A changed line is taken out and put back at the end: adding 2 to A 1 gives A 3 behind B, and
    // removing 1 of A 3 leaves A 2 behind B. Removing 7 of 3 drops the line instead of going
    // negative. Halving turns 5 into 2 and 1 into 0, and the line at 0 stays.
    const Case cases[] = {
        {"add to a line moves it last", {{"A", 1}, {"B", 5}}, [](InventoryData& d) { d.AddData({"A", 2}); }, {{"B", 5}, {"A", 3}}},
        {"add a new line", {{"A", 1}}, [](InventoryData& d) { d.AddData({"C", 4}); }, {{"A", 1}, {"C", 4}}},
        {"remove all of a line", {{"A", 3}, {"B", 5}}, [](InventoryData& d) { d.RemoveData({"A", 3}); }, {{"B", 5}}},
        {"remove more than held", {{"A", 3}, {"B", 5}}, [](InventoryData& d) { d.RemoveData({"A", 7}); }, {{"B", 5}}},
        {"remove part of a line", {{"A", 3}, {"B", 5}}, [](InventoryData& d) { d.RemoveData({"A", 1}); }, {{"B", 5}, {"A", 2}}},
        {"names are case-sensitive", {{"A", 3}}, [](InventoryData& d) { d.AddData({"a", 1}); }, {{"A", 3}, {"a", 1}}},
        {"halve rounds toward zero", {{"A", 1}, {"B", 5}}, [](InventoryData& d) { d.HalfClearData(); }, {{"A", 0}, {"B", 2}}},
        {"clear", {{"A", 1}, {"B", 5}}, [](InventoryData& d) { d.ClearData(); }, {}},
    };
    for (const Case& c : cases) {
        InventoryData d;
        // Filling the list directly writes no file, so what is read back below has to come from
        // the operation itself.
        d.itemsData = c.start;
        c.op(d);
        EXPECT_EQ(d.itemsData, c.expected) << c.what;
        const auto onDisk = InventoryData::FromJson(DataFile::ReadJson(DataPath(FileOf("Mice"))), "f");
        EXPECT_EQ(onDisk->itemsData, c.expected) << c.what;
    }
    // Relies on "clear" being the last case: an emptied inventory is still written, as an empty
    // list, and its file is not deleted.
    EXPECT_EQ(ReadData(FileOf("Mice")), R"({"itemsData":[]})");

    // Removing a name that is not there changes nothing and writes nothing.
    std::filesystem::remove(DataPath(FileOf("Mice")));
    InventoryData d;
    d.itemsData = {{"A", 3}, {"B", 5}};
    d.RemoveData({"C", 1});
    EXPECT_EQ(d.itemsData, (Lines{{"A", 3}, {"B", 5}}));
    // The file was deleted above, so even a rewrite of the unchanged lines would have brought it
    // back and failed here.
    EXPECT_FALSE(DataExists(FileOf("Mice")));
}

TEST_F(InventoryTest, TheFileIsCompactWithMembersInOrder) {
    GameManager::characterSelected = CharacterType::DrillGgabijo;
    InventoryData d;
    d.AddData({"석탄", 3});
    d.AddData({"철", 1});
    EXPECT_EQ(ReadData(FileOf("DrillGgabijo")), R"({"itemsData":[{"itemName":"석탄","num":3},{"itemName":"철","num":1}]})");
    // Absent members take defaults, a count of 0 or an empty name, while a member of the wrong
    // kind, as below, throws with the caller's label and the member's indexed path.
    const auto back = InventoryData::FromJson(ParseJson(R"({"itemsData":[{"itemName":"x"},{"num":2}]})", "f"), "f");
    EXPECT_EQ(back->itemsData, (Lines{{"x", 0}, {"", 2}}));
    EXPECT_NE(ErrorOf([] { InventoryData::FromJson(ParseJson(R"({"itemsData":[{"num":"2"}]})", "f"), "Inv.json"); })
                  .find("Inv.json: member itemsData[0].num"),
              std::string::npos);
}

TEST_F(InventoryTest, NoSelectionUsesTheFileNamedNone) {
    GameManager::characterSelected = CharacterType::None;
    const auto d = InventoryDataManager::data();
    ASSERT_TRUE(d);
    EXPECT_TRUE(DataExists(FileOf("None")));
    EXPECT_EQ(InventoryDataManager::data(), d);  // from the table the second time
}

TEST_F(InventoryTest, LoadAllCreatesOneFilePerCharacterAndASecondSignInReplacesTheTable) {
    std::shared_ptr<PlayerData> record;
    ASSERT_TRUE(PlayerDataManager::TryLoadData("tester", record));
    // One character has a file before loading and the others have none, so a single LoadAll has to
    // both read existing lines and create empty files.
    WriteData(FileOf("Laila"), R"({"itemsData":[{"itemName":"석탄","num":7}]})");
    InventoryDataManager::LoadAll();
    for (const char* c : {"Mice", "Laila", "DrillGgabijo", "Ailey"}) EXPECT_TRUE(DataExists(FileOf(c))) << c;
    EXPECT_EQ(ReadData(FileOf("Mice")), R"({"itemsData":[]})");
    EXPECT_EQ(InventoryDataManager::dataDictionary.at(CharacterType::Laila)->itemsData, (Lines{{"석탄", 7}}));
    // Holding this pointer keeps the first object alive. Were it freed, the second sign-in could
    // allocate at the same address and the comparison below would fail by chance.
    const auto firstLaila = InventoryDataManager::dataDictionary.at(CharacterType::Laila);

    LoginManager::nickName = "other";
    ASSERT_TRUE(PlayerDataManager::TryLoadData("other", record));
    InventoryDataManager::LoadAll();
    EXPECT_NE(InventoryDataManager::dataDictionary.at(CharacterType::Laila), firstLaila);
    EXPECT_TRUE(InventoryDataManager::dataDictionary.at(CharacterType::Laila)->itemsData.empty());
    EXPECT_TRUE(DataExists(FileOf("Ailey", "other")));
}

TEST_F(InventoryTest, AMalformedInventoryHoldsUpLoadAllAndIsLeftAsItIs) {
    std::shared_ptr<PlayerData> record;
    ASSERT_TRUE(PlayerDataManager::TryLoadData("tester", record));
    // Cut off before the closing "]}", so parsing fails on the only line.
    const std::string broken = R"({"itemsData":[{"itemName":"석탄","num":7})";
    WriteData(FileOf("DrillGgabijo"), broken);
    const std::string error = ErrorOf([] { InventoryDataManager::LoadAll(); });
    EXPECT_NE(error.find(DataPath(FileOf("DrillGgabijo"))), std::string::npos) << error;
    EXPECT_NE(error.find("line 1"), std::string::npos) << error;
    EXPECT_EQ(ReadData(FileOf("DrillGgabijo")), broken);
    // One unreadable file leaves the whole table empty; no character is loaded on its own.
    EXPECT_TRUE(InventoryDataManager::dataDictionary.empty());

    // A count below zero is as unusable as a syntax error.
    const std::string negative = R"({"itemsData":[{"itemName":"석탄","num":-5}]})";
    WriteData(FileOf("DrillGgabijo"), negative);
    EXPECT_NE(ErrorOf([] { InventoryDataManager::LoadAll(); })
                  .find(DataPath(FileOf("DrillGgabijo")) + ": member itemsData[0].num: -5 is out of range"),
              std::string::npos);
    EXPECT_EQ(ReadData(FileOf("DrillGgabijo")), negative);
}

TEST_F(InventoryTest, CountsSaturateAtTheLargestCount) {
    InventoryData d;
    // One below the limit, so adding 18 would pass it and has to stop at kMaxItemCount. Both lines
    // are re-appended in the order added, which keeps A before B.
    d.itemsData = {{"A", kMaxItemCount - 1}, {"B", 5}};
    d.AddData(std::vector<ItemData>{{"A", 18}, {"B", 2}});
    EXPECT_EQ(d.itemsData, (Lines{{"A", kMaxItemCount}, {"B", 7}}));
    // Removing a negative count adds: 7 - (-kMaxItemCount) lies above the limit, so this path has
    // to saturate too.
    d.RemoveData({"B", -kMaxItemCount});
    EXPECT_EQ(d.itemsData.back(), (ItemData{"B", kMaxItemCount}));
}

TEST_F(InventoryTest, TheDeveloperGetsEveryCatalogueItem) {
    // The repeated name is added twice: 9999 + 9999 = 19998, and the second add moves its line
    // behind the other one.
    InventoryDataManager::catalogueItemNames = [] { return std::vector<std::string>{"석탄", "철", "석탄"}; };
    LoginManager::nickName = "rovazu";
    InventoryDataManager::CreateData(CharacterType::Laila);
    EXPECT_EQ(InventoryDataManager::dataDictionary.at(CharacterType::Laila)->itemsData,
              (Lines{{"철", 9999}, {"석탄", 19998}}));
    LoginManager::nickName = "tester";
    // Same character under an ordinary nickname: the new entry replaces the stocked one and starts
    // empty, so the stock depends on the nickname alone.
    InventoryDataManager::CreateData(CharacterType::Laila);
    EXPECT_TRUE(InventoryDataManager::dataDictionary.at(CharacterType::Laila)->itemsData.empty());
}

TEST_F(InventoryTest, UnsafeNicknamesNeverReachAnInventoryPath) {
    LoginManager::nickName = "../../x";
    EXPECT_THROW(InventoryDataManager::CreateData(CharacterType::Mice), NickNameError);
    // Not even the folder exists, so the nickname is refused before anything is created on disk.
    EXPECT_FALSE(std::filesystem::exists(DataPath("InventoryDatas")));
}

TEST_F(GameDataTest, DefaultMapDataIsRewrittenPerStage) {
    MapData first;
    first.MapElements_Basic.push_back({"Ground", {1, 2}});
    first.MapElement_Start = {"Start", {0, 0}};
    MapDataManager::CreateDefaultData(7, first);
    // Shares no element with the first map, so anything merged from the earlier write would show
    // up in the exact text below.
    MapData second;
    second.MapElements_Boundary.push_back({"Wall", {-0.5f, 3}});
    MapDataManager::CreateDefaultData(7, second);
    EXPECT_EQ(Files::ListFiles(DataPath("MapDatasDefault")), std::vector<std::string>{"Map_7.json"});
    // Members left unset are still written, as empty lists or an empty tag at 0.0, and whole
    // coordinates keep their decimal: 3 becomes 3.0.
    EXPECT_EQ(ReadData("MapDatasDefault/Map_7.json"),
              R"({"MapElements_Boundary":[{"tag":"Wall","coord":{"x":-0.5,"y":3.0}}],"MapElements_Basic":[],)"
              R"("MapElements_FluidBundle":[],"MapElements_Event":[],"MapElement_Start":{"tag":"","coord":{"x":0.0,"y":0.0}},)"
              R"("MapElement_End":{"tag":"","coord":{"x":0.0,"y":0.0}}})");
}
