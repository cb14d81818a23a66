// The account record: its operations, its file form, lenient reading, and the load/create rules.
#include <chrono>
#include <filesystem>
#include <functional>

#include "game/data/DataFile.h"
#include "game/data/NickName.h"
#include "game/data/PlayerDataManager.h"
#include "game/flow/LoginManager.h"
#include "game/common/Settings.h"
#include "game/support/GameFixture.h"

using namespace engine;

namespace {
// Checks the account record in memory and on disk. The PlayerDataRecord tests build or parse a
// PlayerData directly and touch no save file. The PlayerDataTest ones go through
// PlayerDataManager, where a load reads the file or creates it from the default record, fills in
// what is missing, checks the values and writes the result back. That is why many of them compare
// the file with WriteCompactJson of the loaded record. For loads and creations
// LoginManager::nickName is kept equal to the nickname passed in.
std::shared_ptr<CharacterData> Character(CharacterType type, int32_t stageSaved) {
    auto c = std::make_shared<CharacterData>();
    c->type = type;
    c->stageSaved = stageSaved;
    return c;
}

class PlayerDataTest : public GameDataTest {
protected:
    void SetUp() override {
        GameDataTest::SetUp();
        LoginManager::nickName = "tester";
    }
    // Relative to the data folder, as ReadData, WriteData and DataPath take it. The default
    // matches the nickname from SetUp.
    std::string PlayerFile(const std::string& nick = "tester") { return "PlayerDatas/Player_" + nick + ".json"; }
};
}  // namespace

TEST(PlayerDataRecord, CharacterRecordsByType) {
    PlayerData d;
    // Appending when the type is not there yet.
    d.SetCharacterData(Character(CharacterType::Laila, 3));
    ASSERT_EQ(d.charactersData.size(), 1u);
    EXPECT_EQ(d.GetStageSaved(CharacterType::Laila), 3);
    // A type without a record gives 0, the same as a character who has not cleared anything.
    // GetCharacterData is the call that tells the two apart, by returning null.
    EXPECT_EQ(d.GetStageSaved(CharacterType::None), 0);
    EXPECT_EQ(d.GetStageLastPlayed(CharacterType::Mice), 0);
    EXPECT_EQ(d.GetCharacterData(CharacterType::Mice), nullptr);

    // Two records of one type: reads take the first, SetStage* changes both, SetCharacterData
    // replaces the later one and puts the new record last.
    auto first = Character(CharacterType::Mice, 1);
    auto second = Character(CharacterType::Mice, 2);
    d.charactersData = {first, Character(CharacterType::Laila, 0), second};
    EXPECT_EQ(d.GetStageSaved(CharacterType::Mice), 1);
    d.SetStageSaved(CharacterType::Mice, 5);
    d.SetStageLastPlayed(CharacterType::Mice, 4);
    EXPECT_EQ(first->stageSaved, 5);
    EXPECT_EQ(second->stageSaved, 5);
    EXPECT_EQ(second->stageLastPlayed, 4);
    auto replacement = Character(CharacterType::Mice, 9);
    // The list goes from Mice, Laila, Mice to Mice, Laila, replacement, so its size stays 3. As
    // reads take the first match, Mice would still read as stage 5 here, not as the replacement's
    // 9.
    d.SetCharacterData(replacement);
    ASSERT_EQ(d.charactersData.size(), 3u);
    EXPECT_EQ(d.charactersData[0], first);
    EXPECT_EQ(d.charactersData[1]->type, CharacterType::Laila);
    EXPECT_EQ(d.charactersData[2], replacement);
    d.SetStageSaved(CharacterType::Ailey, 7);  // no such record: nothing
    EXPECT_EQ(d.charactersData.size(), 3u);
}

TEST(PlayerDataRecord, FileFormIsCompactInDeclaredOrder) {
    PlayerData d;
    d.nickName = "지상";
    d.piecesOfStory[3] = true;
    auto mice = Character(CharacterType::Mice, 2);
    // 0.3 has no exact float form, and widened to a double it would print as 0.30000001192092896.
    // The expected text below asks for the short 0.3.
    mice->stats.hp = 0.3f;
    mice->toolsLevel.AttackLevel = 4;
    // A new record already holds its history slots, so one is overwritten by index rather than
    // appended.
    mice->selectionHistories[1] = {2, true, false};
    d.charactersData.push_back(mice);
    const std::string text = WriteCompactJson(d.ToJson());

    EXPECT_EQ(text.find(' '), std::string::npos);
    EXPECT_EQ(text.find('\n'), std::string::npos);
    const Json j = ParseJson(text, "written");
    std::vector<std::string> top;
    // Collects the keys in the order the parsed object gives them. An object that sorted its keys
    // would put charactersData first and fail here.
    for (auto it = j.begin(); it != j.end(); ++it) top.push_back(it.key());
    EXPECT_EQ(top, (std::vector<std::string>{"nickName", "endingCards", "piecesOfStory", "charactersData"}));
    EXPECT_EQ(j["endingCards"].size(), 100u);
    EXPECT_EQ(j["piecesOfStory"].size(), 100u);
    EXPECT_TRUE(j["piecesOfStory"][3].get<bool>());
    // With 0 as the last argument rfind can match at the very start alone, so this tests how the
    // text begins.
    EXPECT_EQ(text.rfind(R"({"nickName":"지상","endingCards":[false,)", 0), 0u);
    // Stops after the second of the eight histories. The first shows an untouched slot with
    // chapter 0, the second the one set above, and the trailing comma shows that more follow.
    const std::string character =
        R"({"type":1,"isAvailable":false,"stageSaved":2,"stageLastPlayed":0,)"
        R"("stats":{"hp":0.3,"moveSpeed":0.0,"coldResistance":0.0,"mentality":0.0},)"
        R"("toolsLevel":{"diggingForceLevel":0,"AttackLevel":4,"speedLevel":0,"luckLevel":0},)"
        R"("selectionHistories":[{"chapter":0,"selected1":false,"selected2":false},{"chapter":2,"selected1":true,"selected2":false},)";
    EXPECT_NE(text.find(character), std::string::npos) << text;
    EXPECT_EQ(j["charactersData"][0]["selectionHistories"].size(), 8u);
}

TEST(PlayerDataRecord, MissingMembersAndShortArraysTakeNewRecordValues) {
    // No default record is passed, so gaps are filled with the values of a new record. Three
    // endingCards are given and the other 97 become false.
    const auto d = PlayerData::FromJson(ParseJson(R"({"nickName":"a","endingCards":[true,false,true],
        "charactersData":[{"type":1,"stageSaved":3,"selectionHistories":[{"chapter":2}]},{"type":2,"stats":{"hp":5}}]})",
                                                  "f"),
                                        "Player_a.json");
    EXPECT_EQ(d->nickName, "a");
    ASSERT_EQ(d->endingCards.size(), 100u);
    EXPECT_TRUE(d->endingCards[0]);
    EXPECT_TRUE(d->endingCards[2]);
    EXPECT_FALSE(d->endingCards[99]);
    EXPECT_EQ(d->piecesOfStory, std::vector<bool>(100, false));
    ASSERT_EQ(d->charactersData.size(), 2u);
    const auto& mice = *d->charactersData[0];
    EXPECT_EQ(mice.stageSaved, 3);
    EXPECT_EQ(mice.stageLastPlayed, 0);
    ASSERT_EQ(mice.selectionHistories.size(), 8u);
    // History entries are matched by position, not by chapter: the single entry with chapter 2
    // lands in slot 0, and the remaining seven slots are added behind it.
    EXPECT_EQ(mice.selectionHistories[0].chapter, 2);
    EXPECT_FALSE(mice.selectionHistories[0].selected1);
    // The JSON has a plain 5, so a whole number is accepted where a float is stored.
    EXPECT_EQ(d->charactersData[1]->stats.hp, 5.0f);
    EXPECT_EQ(d->charactersData[1]->selectionHistories.size(), 8u);

    // Without a default record to fill from, an empty object is a bare new record.
    const auto empty = PlayerData::FromJson(Json::object(), "Player_b.json");
    EXPECT_EQ(empty->endingCards.size(), 100u);
    EXPECT_TRUE(empty->charactersData.empty());
}

TEST(PlayerDataRecord, WrongKindsNameTheFileAndTheMember) {
    struct Case {
        const char* json;
        const char* member;
    };
    // Kinds are not converted into each other: the text "3" is no number, 1 is no true, and 1.5 is
    // not rounded for a level. The index in the expected member is the position in the array,
    // counted from 0.
    const Case cases[] = {
        {R"({"nickName":5})", "member nickName"},
        {R"({"endingCards":[true,"yes"]})", "member endingCards[1]"},
        {R"({"charactersData":[{"type":1},{"stageSaved":"3"}]})", "member charactersData[1].stageSaved"},
        {R"({"charactersData":[{"toolsLevel":{"luckLevel":1.5}}]})", "member charactersData[0].toolsLevel.luckLevel"},
        {R"({"charactersData":[{"selectionHistories":[{},{"selected2":1}]}]})",
         "member charactersData[0].selectionHistories[1].selected2"},
        {R"({"charactersData":[7]})", "member charactersData[0]"},
        {R"([1,2])", "top level"},
    };
    for (const Case& c : cases) {
        // The parser gets the label t and FromJson the path. Finding the path in the message shows
        // that errors about members use FromJson's own argument.
        const std::string error = ErrorOf([&] { PlayerData::FromJson(ParseJson(c.json, "t"), "/data/Player_x.json"); });
        EXPECT_NE(error.find("/data/Player_x.json: "), std::string::npos) << c.json;
        EXPECT_NE(error.find(c.member), std::string::npos) << c.json << " -> " << error;
    }
}

TEST_F(PlayerDataTest, FreshAccountIsCreatedFromTheDefaultThenLoaded) {
    std::shared_ptr<PlayerData> record;
    ASSERT_TRUE(PlayerDataManager::TryLoadData("tester", record));
    EXPECT_EQ(PlayerDataManager::tryCount, 1);
    ASSERT_TRUE(record);
    // The caller and the manager share one object, so a change made through record is what the
    // next SaveData writes.
    EXPECT_EQ(record, PlayerDataManager::data());
    EXPECT_EQ(record->nickName, "tester");
    // The shipped default: one record per character, Mice available and before the prologue.
    ASSERT_EQ(record->charactersData.size(), 4u);
    for (CharacterType t : {CharacterType::Mice, CharacterType::Laila, CharacterType::DrillGgabijo, CharacterType::Ailey})
        EXPECT_NE(record->GetCharacterData(t), nullptr) << ToString(t);
    EXPECT_TRUE(record->GetCharacterData(CharacterType::Mice)->isAvailable);
    EXPECT_EQ(record->GetStageSaved(CharacterType::Mice), 0);
    EXPECT_EQ(Settings::Current().NickName_LatestGuest(), "tester");
    // On disk: exactly the writer's output for the record.
    EXPECT_EQ(ReadData(PlayerFile()), WriteCompactJson(record->ToJson()));
}

// The first two calls may create an account. The third finds no file and fails, and it still
// raises tryCount to 3.
TEST_F(PlayerDataTest, FromTheThirdCallAMissingAccountIsNotCreated) {
    std::shared_ptr<PlayerData> record;
    LoginManager::nickName = "one";
    EXPECT_TRUE(PlayerDataManager::TryLoadData("one", record));
    LoginManager::nickName = "two";
    EXPECT_TRUE(PlayerDataManager::TryLoadData("two", record));
    LoginManager::nickName = "three";
    EXPECT_FALSE(PlayerDataManager::TryLoadData("three", record));
    // The pointer still held the record of the second account before the call, so a failed load
    // has to clear it.
    EXPECT_EQ(record, nullptr);
    EXPECT_FALSE(DataExists(PlayerFile("three")));
    EXPECT_EQ(PlayerDataManager::tryCount, 3);
    // An existing file still loads.
    LoginManager::nickName = "one";
    // The limit concerns creation: this fourth call finds a file and loads it.
    EXPECT_TRUE(PlayerDataManager::TryLoadData("one", record));
    EXPECT_EQ(record->nickName, "one");
}

TEST_F(PlayerDataTest, ALoadRewritesAHandWrittenFileInTheWritersForm) {
    // Hand-made spacing, and several members left out, so the rewritten file must differ from this
    // one in both layout and content.
    WriteData(PlayerFile(),
              "{\n  \"nickName\": \"tester\",\n  \"charactersData\": [ {\"type\": 1, \"stageSaved\": 4},\n"
              "  {\"type\": 2}, {\"type\": 3}, {\"type\": 4} ]\n}\n");
    std::shared_ptr<PlayerData> record;
    ASSERT_TRUE(PlayerDataManager::TryLoadData("tester", record));
    EXPECT_EQ(record->GetStageSaved(CharacterType::Mice), 4);
    const std::string onDisk = ReadData(PlayerFile());
    // No save is called in between: the load itself wrote the file back.
    EXPECT_EQ(onDisk, WriteCompactJson(record->ToJson()));
    EXPECT_EQ(ParseJson(onDisk, "f")["endingCards"].size(), 100u);
}

TEST_F(PlayerDataTest, AMalformedFileIsReportedAndLeftByteForByte) {
    const std::string broken = "{\"nickName\":\"tester\",\n\"charactersData\":[{\"type\":1,}]}";
    WriteData(PlayerFile(), broken);
    std::shared_ptr<PlayerData> record;
    const std::string error = ErrorOf([&] { PlayerDataManager::TryLoadData("tester", record); });
    EXPECT_NE(error.find(DataPath(PlayerFile())), std::string::npos) << error;
    EXPECT_NE(error.find("line 2, column 29"), std::string::npos) << error;
    EXPECT_EQ(ReadData(PlayerFile()), broken);
    EXPECT_EQ(PlayerDataManager::current(), nullptr);

    // A member of the wrong kind is refused the same way, before anything is written.
    const std::string wrongKind = R"({"nickName":"tester","charactersData":[{"type":1,"stageSaved":"two"}]})";
    WriteData(PlayerFile(), wrongKind);
    EXPECT_NE(ErrorOf([&] { PlayerDataManager::TryLoadData("tester", record); }).find("charactersData[0].stageSaved"),
              std::string::npos);
    EXPECT_EQ(ReadData(PlayerFile()), wrongKind);
}

TEST_F(PlayerDataTest, ASaveThatFailsBeforeItsRenameLeavesThePreviousFileWhole) {
    std::shared_ptr<PlayerData> record;
    ASSERT_TRUE(PlayerDataManager::TryLoadData("tester", record));
    const std::string before = ReadData(PlayerFile());

    // The temporary file cannot be made: the save fails and the file stays as it was.
    std::filesystem::create_directories(DataPath(PlayerFile() + ".tmp"));
    record->SetStageSaved(CharacterType::Mice, 9);
    EXPECT_THROW(PlayerDataManager::SaveData(), FileError);
    EXPECT_EQ(ReadData(PlayerFile()), before);
    std::filesystem::remove_all(DataPath(PlayerFile() + ".tmp"));

    // A crash halfway through an earlier write leaves only a stray temporary file behind: the
    // saved file still loads whole, and the next save replaces both.
    // (The text that could not be written waits in memory, and is what the game reads now; the
    // disk still holds the old one.)
    WriteData(PlayerFile() + ".tmp", "{\"nickName\":\"tes");
    // Parses the bytes on disk directly, because ReadFile would return the text still waiting in
    // memory, with stage 9. The disk has the 0 from the account's creation.
    EXPECT_EQ(PlayerData::FromJson(ParseJson(ReadData(PlayerFile()), "disk"), "disk", nullptr)->GetStageSaved(CharacterType::Mice), 0);
    // The folder is gone, so the temporary file can be written over the stray one and renamed.
    // Nothing is left under the temporary name afterwards.
    PlayerDataManager::SaveData();
    EXPECT_EQ(PlayerDataManager::ReadFile(DataPath(PlayerFile()))->GetStageSaved(CharacterType::Mice), 9);
    EXPECT_FALSE(DataExists(PlayerFile() + ".tmp"));
}

TEST_F(PlayerDataTest, TheDeveloperAccountStartsWithEveryStageOfMice) {
    LoginManager::nickName = "rovazu";
    PlayerDataManager::CreateData("rovazu");
    // Read back through the file path rather than taken from data(), so the check covers what was
    // saved.
    const auto record = PlayerDataManager::ReadFile(DataPath(PlayerFile("rovazu")));
    ASSERT_EQ(record->charactersData.size(), 4u);
    // Mice comes last although the list still has four records. This agrees with SetCharacterData,
    // which drops the old record of a type and appends the new one.
    const auto& last = *record->charactersData.back();
    EXPECT_EQ(last.type, CharacterType::Mice);
    EXPECT_EQ(last.stageSaved, 16);
    EXPECT_EQ(last.stageLastPlayed, 16);
    // The open stages come without tool upgrades.
    EXPECT_EQ(last.toolsLevel.diggingForceLevel + last.toolsLevel.AttackLevel + last.toolsLevel.speedLevel +
                  last.toolsLevel.luckLevel,
              0);

    // The developer nickname is a setting: anyone else is an ordinary account.
    Configuration::developerNickName = "dev";
    LoginManager::nickName = "rovazu2";
    PlayerDataManager::CreateData("rovazu2");
    EXPECT_EQ(PlayerDataManager::data()->GetStageSaved(CharacterType::Mice), 0);
    LoginManager::nickName = "dev";
    PlayerDataManager::CreateData("dev");
    EXPECT_EQ(PlayerDataManager::data()->GetStageSaved(CharacterType::Mice), 16);
}

TEST_F(PlayerDataTest, MissingFilesAndResourcesGiveTheirMessages) {
    LoginManager::nickName = "nobody";
    // Without a record data() throws, while current(), used in other tests, returns null.
    EXPECT_EQ(ErrorOf([] { PlayerDataManager::data(); }), "faied to load player data");

    std::vector<std::string> errors;
    // The listener receives the address of errors as a bare pointer and copies the line, since a
    // string_view need not outlive the call. It has to be taken off again before errors goes out
    // of scope.
    Log::SetListener([](LogLevel, std::string_view line, void* user) {
        static_cast<std::vector<std::string>*>(user)->emplace_back(line);
    },
                     &errors);
    Resources::SetRoot(root_ / "assets");  // no default record here
    // A default record loaded earlier could otherwise be served from the cache, and the empty
    // folder would go unnoticed.
    Resources::ClearCache();
    EXPECT_EQ(PlayerDataManager::LoadDefaultData(), nullptr);
    Log::SetListener(nullptr, nullptr);
    EXPECT_NE(std::find(errors.begin(), errors.end(), "Failed to load Player_Default"), errors.end());
}

TEST_F(PlayerDataTest, NicknamesReachTheFileNameUnchangedOrAreRefused) {
    // Ordinary nicknames, Korean, spaces and punctuation included, name the file as they are.
    for (const std::string& nick : std::vector<std::string>{"지상탐험가", "Mole 2", "a.b", "..x", "ñandú", std::string(32, 'k')}) {
        EXPECT_EQ(PlayerDataManager::FilePathOf(nick), Files::DataFolder() + "/PlayerDatas/Player_" + nick + ".json");
    }
    // Nicknames that could change the path are refused before anything is written.
    for (const std::string& nick : std::vector<std::string>{"../evil", "a/b", "a\\b", ".", "..", std::string("tab\there"), std::string("nul\0x", 5),
                                                            std::string(33, 'k'), std::string("\xff\xfe")}) {
        LoginManager::nickName = nick;
        EXPECT_THROW(PlayerDataManager::FilePathOf(nick), NickNameError) << NickName::Printable(nick);
        EXPECT_THROW(PlayerDataManager::CreateData(nick), NickNameError) << NickName::Printable(nick);
    }
    // Not even the folder for player files exists, so the nickname is checked before any directory
    // is made.
    EXPECT_FALSE(std::filesystem::exists(DataPath("PlayerDatas")));
    EXPECT_FALSE(std::filesystem::exists(DataPath("evil.json")));
}

TEST_F(PlayerDataTest, AFileWithoutMembersLoadsAsANewAccountsRecord) {
    // Here charactersData is absent and the default's four characters are used. An array that is
    // present but empty is refused instead, as the next test shows.
    for (const char* text : {"{}", R"({"nickName":"tester","endingCards":[true]})"}) {
        SCOPED_TRACE(text);
        WriteData(PlayerFile(), text);
        std::shared_ptr<PlayerData> record;
        ASSERT_TRUE(PlayerDataManager::TryLoadData("tester", record));
        // In the empty object no nickname is given, so it comes from the account being loaded.
        EXPECT_EQ(record->nickName, "tester");
        ASSERT_EQ(record->charactersData.size(), 4u);
        for (CharacterType t : {CharacterType::Mice, CharacterType::Laila, CharacterType::DrillGgabijo, CharacterType::Ailey})
            EXPECT_NE(record->GetCharacterData(t), nullptr) << ToString(t);
        EXPECT_TRUE(record->GetCharacterData(CharacterType::Mice)->isAvailable);
        EXPECT_EQ(ReadData(PlayerFile()), WriteCompactJson(record->ToJson()));
    }
    // A character entry that leaves members out takes them from the same character's default.
    WriteData(PlayerFile(), R"({"charactersData":[{"type":1,"stageSaved":3},{"type":2},{"type":3},{"type":4}]})");
    std::shared_ptr<PlayerData> record;
    ASSERT_TRUE(PlayerDataManager::TryLoadData("tester", record));
    // The entry for Mice does not mention isAvailable, so true comes from the default, while stage
    // 3 comes from the file.
    EXPECT_TRUE(record->GetCharacterData(CharacterType::Mice)->isAvailable);
    EXPECT_EQ(record->GetStageSaved(CharacterType::Mice), 3);
}

TEST_F(PlayerDataTest, ImpossibleValuesAreRefusedNamingTheMemberAndTheFileIsLeftAlone) {
    // Three valid entries shared by most cases, so that an error can be put down to the entry
    // placed before them or to the missing Mice.
    const std::string others = R"({"type":2},{"type":3},{"type":4})";
    struct Case {
        std::string characters;  // the charactersData array
        const char* member;
    };
    // The values sit just outside the limits: stageSaved runs from 0 to 17, stageLastPlayed stops
    // below 17, and tool levels run from 0 to 10. For hp, 1e39 is a valid double but above the
    // largest float, about 3.4e38.
    const Case cases[] = {
        {"[]", "member charactersData: has no record for Mice"},
        {"[" + others + "]", "member charactersData: has no record for Mice"},
        {R"([{"type":7},)" + others + "]", "member charactersData[0].type: 7 is no character"},
        {R"([{"stageSaved":1},)" + others + "]", "member charactersData[0].type: missing"},
        {R"([{"type":1,"stageSaved":18},)" + others + "]", "member charactersData[0].stageSaved: 18 is out of range (0 to 17)"},
        {R"([{"type":1,"stageSaved":-1},)" + others + "]", "member charactersData[0].stageSaved: -1 is out of range"},
        {R"([{"type":1,"stageLastPlayed":17},)" + others + "]", "member charactersData[0].stageLastPlayed: 17 is out of range"},
        {R"([{"type":1,"toolsLevel":{"diggingForceLevel":-1}},)" + others + "]",
         "member charactersData[0].toolsLevel.diggingForceLevel: -1 is out of range (0 to 10)"},
        {R"([{"type":1},{"type":2,"toolsLevel":{"luckLevel":11}},{"type":3},{"type":4}])",
         "member charactersData[1].toolsLevel.luckLevel: 11 is out of range"},
        {R"([{"type":1,"stats":{"hp":1e39}},)" + others + "]", "member charactersData[0].stats.hp: number out of range"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.characters);
        const std::string text = R"({"nickName":"tester","charactersData":)" + c.characters + "}";
        WriteData(PlayerFile(), text);
        std::shared_ptr<PlayerData> record;
        const std::string error = ErrorOf([&] { PlayerDataManager::TryLoadData("tester", record); });
        // The path, a colon and the member must follow each other directly, so a message naming
        // them in separate places does not pass.
        EXPECT_NE(error.find(DataPath(PlayerFile()) + ": " + c.member), std::string::npos) << error;
        EXPECT_EQ(ReadData(PlayerFile()), text);
        EXPECT_EQ(PlayerDataManager::current(), nullptr);
    }
    // After the last stage is cleared every stage is open: the clear itself writes 17.
    WriteData(PlayerFile(), R"({"charactersData":[{"type":1,"stageSaved":17,"stageLastPlayed":16},)" + others + "]}");
    std::shared_ptr<PlayerData> record;
    EXPECT_TRUE(PlayerDataManager::TryLoadData("tester", record));
}

TEST_F(PlayerDataTest, AFileThatFailedIsReadAgainOnlyOnceItChanged) {
    namespace fs = std::filesystem;
    const std::string broken = R"({"charactersData":[{"type":1,"stageSaved":"x"}]})";
    WriteData(PlayerFile(), broken);
    std::shared_ptr<PlayerData> record;
    const std::string first = ErrorOf([&] { PlayerDataManager::TryLoadData("tester", record); });
    ASSERT_NE(first.find("stageSaved"), std::string::npos) << first;
    // Same size and time, other bytes: the retry does not read it, so it reports the same error.
    const fs::path path = DataPath(PlayerFile());
    // Taken before the file is rewritten, since writing gives it a new time.
    const auto stamp = fs::last_write_time(path);
    std::string sameSize = "{}";
    // Spaces after the closing brace are still valid JSON. This text would load if it were read,
    // so getting the old error again proves that it was not.
    sameSize.resize(broken.size(), ' ');
    WriteData(PlayerFile(), sameSize);
    fs::last_write_time(path, stamp);
    EXPECT_EQ(ErrorOf([&] { PlayerDataManager::TryLoadData("tester", record); }), first);
    // Touched (as an edit would), it is read again and loads.
    fs::last_write_time(path, stamp + std::chrono::seconds(1));
    EXPECT_TRUE(PlayerDataManager::TryLoadData("tester", record));
    // The padded empty object has no characters, so the four come from the default record.
    EXPECT_EQ(record->charactersData.size(), 4u);
}

TEST_F(PlayerDataTest, AnOlderAccountPlaysWithTodaysCharacterStatsAndKeepsWhatItEarned) {
    // Stats as an earlier release shipped them (Laila 3.5 fast, the drill 2.5, Ailey's cold 3 and
    // mentality 4), in that writer's form.
    const std::string oldStats[] = {
        R"("stats":{"hp":3.0,"moveSpeed":3.0,"coldResistance":1.0,"mentality":3.0})",
        R"("stats":{"hp":2.0,"moveSpeed":3.5,"coldResistance":2.0,"mentality":3.0})",
        R"("stats":{"hp":4.0,"moveSpeed":2.5,"coldResistance":1.0,"mentality":2.0})",
        R"("stats":{"hp":3.0,"moveSpeed":3.0,"coldResistance":3.0,"mentality":4.0})",
    };
    struct Case {
        const char* what;
        std::function<std::string(int)> stats;  // the stats member of character 1 to 4, with its comma
    };
    // The comma belongs to the returned text, so the case without stats can return an empty string
    // and the entry around it stays valid JSON. The last case leaves out two of the four stats as
    // well as setting absurd ones.
    const Case cases[] = {
        {"saved before the characters were retuned", [&](int type) { return oldStats[type - 1] + ","; }},
        {"written before characters had stats", [](int) { return std::string(); }},
        {"with stats edited by hand", [](int) { return std::string(R"("stats":{"hp":99,"mentality":50},)"); }},
    };
    // The expected stats are read from the default record and not written out here, so retuning a
    // character does not break the comparison below.
    const auto authored = PlayerDataManager::LoadDefaultData();
    ASSERT_TRUE(authored);
    // The fixture only shows something while today's numbers differ from the old ones.
    EXPECT_NE(authored->GetCharacterData(CharacterType::Ailey)->stats.coldResistance, 3.0f);
    EXPECT_NE(authored->GetCharacterData(CharacterType::Laila)->stats.moveSpeed, 3.5f);

    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string characters;
        for (int type = 1; type <= 4; ++type) {
            // What the player earned: Mice far into the game with upgrades and choices, Laila
            // unlocked and started, the others untouched.
            const bool mice = type == 1, laila = type == 2;
            // One entry per character. For Mice that gives stage 11, last played 10, digging 4 and
            // attack 2, and for Laila stage 2 and luck 1. These are the numbers checked after the
            // load.
            characters += std::string(type > 1 ? "," : "") + R"({"type":)" + std::to_string(type) +
                          R"(,"isAvailable":)" + (mice || laila ? "true" : "false") + R"(,"stageSaved":)" +
                          (mice ? "11" : laila ? "2"
                                               : "0") +
                          R"(,"stageLastPlayed":)" + (mice ? "10" : "0") + "," +
                          c.stats(type) + R"("toolsLevel":{"diggingForceLevel":)" + (mice ? "4" : "0") +
                          R"(,"AttackLevel":)" + (mice ? "2" : "0") + R"(,"speedLevel":0,"luckLevel":)" +
                          (laila ? "1" : "0") + R"(},"selectionHistories":[{"chapter":1,"selected1":)" +
                          (mice ? "true" : "false") + R"(,"selected2":false}]})";
        }
        WriteData(PlayerFile(), R"({"nickName":"tester","endingCards":[false,true],"charactersData":[)" + characters + "]}");

        std::shared_ptr<PlayerData> record;
        ASSERT_TRUE(PlayerDataManager::TryLoadData("tester", record));
        for (CharacterType t : {CharacterType::Mice, CharacterType::Laila, CharacterType::DrillGgabijo, CharacterType::Ailey}) {
            const Stats& want = authored->GetCharacterData(t)->stats;
            const Stats& got = record->GetCharacterData(t)->stats;
            // The stats must equal the default's whatever the file said: a hand-edited hp of 99 is
            // dropped, and missing stats are filled. They belong to the character, not to the
            // player's progress.
            EXPECT_EQ(got.hp, want.hp) << ToString(t);
            EXPECT_EQ(got.moveSpeed, want.moveSpeed) << ToString(t);
            EXPECT_EQ(got.coldResistance, want.coldResistance) << ToString(t);
            EXPECT_EQ(got.mentality, want.mentality) << ToString(t);
        }
        const auto& mice = *record->GetCharacterData(CharacterType::Mice);
        const auto& laila = *record->GetCharacterData(CharacterType::Laila);
        // From here on the fields are the player's own, and the file's values must win over the
        // default's.
        EXPECT_EQ(mice.stageSaved, 11);
        EXPECT_EQ(mice.stageLastPlayed, 10);
        EXPECT_EQ(mice.toolsLevel.diggingForceLevel, 4);
        EXPECT_EQ(mice.toolsLevel.AttackLevel, 2);
        EXPECT_TRUE(mice.selectionHistories[0].selected1);
        EXPECT_TRUE(laila.isAvailable);
        EXPECT_EQ(laila.stageSaved, 2);
        EXPECT_EQ(laila.toolsLevel.luckLevel, 1);
        EXPECT_FALSE(record->GetCharacterData(CharacterType::Ailey)->isAvailable);
        EXPECT_TRUE(record->endingCards[1]);
        // Written back at once, in today's form and with today's stats.
        EXPECT_EQ(ReadData(PlayerFile()), WriteCompactJson(record->ToJson()));
    }
}
