/*
 * Keeps item counts as lists of name and number, one JSON file per character and nickname, with
 * loaded records shared through dataDictionary. data() hands out the selected character's record,
 * loading or creating it on first use, and LoadAll fills the table for the player's characters.
 * Adding, removing and clearing change the record in memory and then save it whole; Merge alone
 * does not save. SaveData takes the path from GameSession's selected character and not from the
 * record, so the saving methods belong on that character's record only.
 */
#include "game/data/InventoryData.h"

#include <algorithm>

#include "engine/core/Json.h"
#include "engine/Core.h"
#include "game/common/Configuration.h"
#include "game/common/GameSession.h"
#include "game/data/DataFile.h"
#include "game/data/NickName.h"
#include "game/data/PlayerDataManager.h"

using namespace engine;

std::map<CharacterType, std::shared_ptr<InventoryData>> InventoryDataManager::dataDictionary;

namespace {
constexpr const char* kFolder = "InventoryDatas";
constexpr const char* kDefaultResource = "InventoryDataDefault/Inventory_Default";
constexpr int32_t kDeveloperItemCount = 9999;

const StaticReset resetInventory([] { InventoryDataManager::dataDictionary.clear(); });

// Parsing and FromJson both run inside ReadRecord, so a wrong member is remembered just like a
// syntax error, and the file is not read again until it changes.
std::shared_ptr<InventoryData> ReadFile(const std::string& path) {
    return DataFile::ReadRecord(path, [&](const std::string& text) { return InventoryData::FromJson(DataFile::Parse(text, path), path); });
}
}  // namespace

// Takes 64 bits so that a sum or difference of two counts can be worked out without overflow
// before it is limited; -5 becomes 0.
int32_t ClampCount(int64_t count) { return static_cast<int32_t>(std::clamp<int64_t>(count, 0, kMaxItemCount)); }

// A known item moves to the end of the list with its new total, so the latest addition stands
// last: merging A into [A, B] leaves [B, A]. Pass an ItemData of its own and not a line of
// itemsData, as the erase shifts the lines before the name is read again.
void InventoryData::Merge(const ItemData& item) {
    for (auto it = itemsData.begin(); it != itemsData.end(); ++it) {
        if (it->itemName == item.itemName) {
            const int32_t total = AddCounts(it->num, item.num);
            itemsData.erase(it);
            itemsData.push_back({item.itemName, total});
            return;
        }
    }
    itemsData.push_back(item);
}

void InventoryData::AddData(const ItemData& item) {
    Merge(item);
    InventoryDataManager::SaveData(*this);
}

void InventoryData::AddData(const std::vector<ItemData>& items) {
    // Merges everything first so that the file is written once, however many items come in. A name
    // listed twice is added twice.
    for (const ItemData& item : items) Merge(item);
    InventoryDataManager::SaveData(*this);
}

// Taking 3 from 5 leaves 2, moved to the end of the list; taking 5 or more removes the line. An
// item that is not held changes nothing and saves nothing.
void InventoryData::RemoveData(const ItemData& item) {
    for (auto it = itemsData.begin(); it != itemsData.end(); ++it) {
        if (it->itemName != item.itemName) continue;
        const int32_t held = it->num;
        itemsData.erase(it);
        if (item.num < held) itemsData.push_back({item.itemName, ClampCount(static_cast<int64_t>(held) - item.num)});
        InventoryDataManager::SaveData(*this);
        return;
    }
}

void InventoryData::ClearData() {
    itemsData.clear();
    InventoryDataManager::SaveData(*this);
}

// Halves round down, so 5 becomes 2 and 1 becomes 0. A line that reaches 0 stays in the list.
void InventoryData::HalfClearData() {
    for (ItemData& line : itemsData) line.num /= 2;
    InventoryDataManager::SaveData(*this);
}

// Kept lines stay whole and in order; the others are cut by CountAfterLoss when half is set and
// dropped when it is not. The new list is built aside, so itemsData is unchanged if kept throws.
void InventoryData::LoseAllBut(bool half, const std::function<bool(const ItemData&)>& kept) {
    std::vector<ItemData> left;
    for (const ItemData& line : itemsData) {
        if (kept(line))
            left.push_back(line);
        else if (half)
            left.push_back({line.itemName, CountAfterLoss(line.num, true)});
    }
    itemsData = std::move(left);
    InventoryDataManager::SaveData(*this);
}

Json InventoryData::ToJson() const {
    Json lines = Json::array();
    for (const ItemData& line : itemsData) {
        Json l = Json::object();
        l["itemName"] = line.itemName;
        l["num"] = line.num;
        lines.push_back(std::move(l));
    }
    Json j = Json::object();
    j["itemsData"] = std::move(lines);
    return j;
}

// A file without itemsData gives an empty record. Errors name the file passed in, which is used
// for messages only.
std::shared_ptr<InventoryData> InventoryData::FromJson(const Json& json, const std::string& file) {
    if (!json.is_object()) throw DataFileError(file, "top level", "expected a JSON object");
    const RecordReader root(json, file);
    auto record = std::make_shared<InventoryData>();
    for (const RecordReader& line : root.Array("itemsData")) {
        // RecordReader treats a non-object as having no members, so without this check a stray
        // number in the array would become an item with default values.
        if (!line.node().is_object()) line.Fail("", "expected an object");
        ItemData item;
        line.Get("itemName", item.itemName);
        line.Get("num", item.num);
        if (item.num < 0) line.Fail("num", std::to_string(item.num) + " is out of range (a count cannot be negative)");
        record->itemsData.push_back(std::move(item));
    }
    return record;
}

InventoryDataManager& InventoryDataManager::instance() {
    static InventoryDataManager manager;
    return manager;
}

std::string InventoryDataManager::FilePathOf(CharacterType characterType, const std::string& nickName) {
    if (!NickName::IsSafe(nickName)) throw NickNameError(nickName);
    return Format("{0}/InventoryDatas/Inventory_{1}_{2}.json", {Files::DataFolder(), ToString(characterType), nickName});
}

std::string InventoryDataManager::FilePathOf(CharacterType characterType) {
    return FilePathOf(characterType, GameSession::nickName);
}

std::shared_ptr<InventoryData> InventoryDataManager::data() {
    const auto it = dataDictionary.find(GameSession::characterSelected);
    // A null entry counts as not loaded. The result can still be nullptr when there is neither a
    // file nor a default to create one from.
    if (it != dataDictionary.end() && it->second) return it->second;
    return LoadData(GameSession::characterSelected);
}

std::shared_ptr<InventoryData> InventoryDataManager::LoadData(CharacterType characterType) {
    const std::string path = FilePathOf(characterType);
    // The default is used only when nothing is at the path. A file that is there but cannot be
    // read throws from ReadFile, before the table is touched, and is not replaced.
    if (!Files::Present(path)) {
        CreateData(characterType);
        // CreateData returns nothing and may give up without a default, so the table is asked for
        // the outcome.
        const auto it = dataDictionary.find(characterType);
        return it != dataDictionary.end() ? it->second : nullptr;
    }
    std::shared_ptr<InventoryData> record = ReadFile(path);
    dataDictionary[characterType] = record;
    return record;
}

void InventoryDataManager::CreateData(CharacterType characterType) {
    const std::string path = FilePathOf(characterType);
    Files::CreateDirectory(Files::Join(Files::DataFolder(), kFolder));
    std::shared_ptr<InventoryData> record = LoadDefaultData();
    if (!record) return;
    // The developer's account gets every catalogue item on top of the default. Merge is used
    // because AddData would save after each item, and to the selected character's file instead of
    // characterType's.
    if (GameSession::nickName == Configuration::developerNickName && catalogueItemNames)
        for (const std::string& name : catalogueItemNames()) record->Merge({name, kDeveloperItemCount});
    Log::Info(Format("Inventory data of {0} {1} Created", {ToString(characterType), GameSession::nickName}));
    dataDictionary[characterType] = record;
    // Written to the path worked out above and not through SaveData, since characterType need not
    // be the selected character.
    DataFile::Write(path, record->ToJson());
}

// Parses the resource anew on each call, so every character gets a record of its own and their
// counts stay apart.
std::shared_ptr<InventoryData> InventoryDataManager::LoadDefaultData() {
    if (!Resources::Exists(kDefaultResource)) {
        Log::Error("Failed to load InventoryData_Default");
        return nullptr;
    }
    return InventoryData::FromJson(Resources::LoadJson(kDefaultResource),
                                   Resources::PathOf(std::string(kDefaultResource) + ".json"));
}

void InventoryDataManager::SaveData(const InventoryData& record) {
    DataFile::Write(FilePathOf(GameSession::characterSelected), record.ToJson());
}

void InventoryDataManager::LoadAll() {
    // Every file is read before any is stored, so a malformed one holds up the whole sign-in
    // (and is retried) rather than leaving the table half replaced.
    const std::shared_ptr<PlayerData> player = PlayerDataManager::data();
    std::vector<std::pair<CharacterType, std::shared_ptr<InventoryData>>> read;
    for (const auto& c : player->charactersData) {
        if (!c) continue;
        const std::string path = FilePathOf(c->type);
        if (Files::Present(path)) read.emplace_back(c->type, ReadFile(path));
    }
    for (const auto& c : player->charactersData) {
        if (!c) continue;
        const std::string path = FilePathOf(c->type);
        // Runs only once every existing file has been read, so a malformed one stops the sign-in
        // before any new file is made. CreateData enters its record in the table itself.
        if (!Files::Present(path)) CreateData(c->type);
    }
    for (auto& [type, record] : read) dataDictionary[type] = record;
}
