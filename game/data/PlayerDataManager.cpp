/*
 * Holds a single account record in memory, shared by everything that asks for it, and keeps it in
 * step with a JSON file named after the nickname. Signing in goes through TryLoadData, which reads
 * the file with gaps filled from the default record, or creates the account and reads it back,
 * then stores the result with SetData. The session's nickname picks the file for data(), SetData
 * and the plain SaveData, so GameSession::nickName has to be set before they are used; the
 * overload taking a nickname writes elsewhere. All state sits in Held and tryCount, which one
 * reset clears together.
 */
#include "game/data/PlayerDataManager.h"

#include "engine/core/Json.h"
#include "engine/Core.h"
#include "game/common/Configuration.h"
#include "game/common/GameSession.h"
#include "game/common/Settings.h"
#include "game/common/StatusLine.h"
#include "game/data/DataFile.h"
#include "game/data/NickName.h"

using namespace engine;

int32_t PlayerDataManager::tryCount = 0;

namespace {
constexpr const char* kFolder = "PlayerDatas";
constexpr const char* kDefaultResource = "PlayerDataDefault/Player_Default";

// The two flags stand apart from the manager objects so that exists() can answer without
// constructing a manager.
struct Held {
    bool managerExists = false;
    bool storyManagerExists = false;
    std::shared_ptr<PlayerData> data;
};
// A function-local static is built on first use, so it is ready whichever static initialiser asks
// for it first.
Held& H() {
    static Held h;
    return h;
}
// The manager objects themselves survive a reset; their flags read false until instance() is
// called again.
const StaticReset resetPlayerData([] {
    H() = Held{};
    PlayerDataManager::tryCount = 0;
});

std::string FolderPath() { return Files::Join(Files::DataFolder(), kFolder); }
}  // namespace

PlayerDataManager& PlayerDataManager::instance() {
    static PlayerDataManager manager;
    // Set on each call and not just at construction, so that exists() turns true again after a
    // reset.
    H().managerExists = true;
    return manager;
}

bool PlayerDataManager::exists() { return H().managerExists; }

std::string PlayerDataManager::FilePathOf(const std::string& nickName) {
    if (!NickName::IsSafe(nickName)) throw NickNameError(nickName);
    return Files::DataFolder() + "/" + kFolder + "/Player_" + nickName + ".json";
}

namespace {
// A saved record with what it lacks taken from a new account's record, so a file that leaves
// members out (even "{}") still loads as a playable account.
std::shared_ptr<PlayerData> RecordFromText(const std::string& text, const std::string& path) {
    // This local keeps the defaults alive while FromJson works with the raw pointer. It may be
    // null, in which case a new record's values fill the gaps.
    const std::shared_ptr<PlayerData> defaults = PlayerDataManager::LoadDefaultData();
    return PlayerData::FromJson(DataFile::Parse(text, path), path, defaults.get());
}
}  // namespace

std::shared_ptr<PlayerData> PlayerDataManager::ReadFile(const std::string& path) {
    return DataFile::ReadRecord(path, [&](const std::string& text) { return RecordFromText(text, path); });
}

// Callers share the held object, so a change made through the pointer is seen by all of them at
// once but reaches the disk only with a save. When loading throws, nothing is held and the next
// call tries again.
std::shared_ptr<PlayerData> PlayerDataManager::data() {
    if (!H().data) H().data = LoadData();
    return H().data;
}

std::shared_ptr<PlayerData> PlayerDataManager::current() { return H().data; }

// Holding null drops the record, so the next data() loads from the file.
void PlayerDataManager::Hold(std::shared_ptr<PlayerData> record) { H().data = std::move(record); }

void PlayerDataManager::SetData(std::shared_ptr<PlayerData> record) {
    // The record has to be held before saving, because SaveData() writes whatever data() returns.
    H().data = std::move(record);
    SaveData();
}

std::shared_ptr<PlayerData> PlayerDataManager::LoadData() {
    const std::string path = FilePathOf(GameSession::nickName);
    if (!Files::Present(path)) throw std::runtime_error("faied to load player data");
    return ReadFile(path);
}

std::shared_ptr<PlayerData> PlayerDataManager::LoadDefaultData() {
    if (!Resources::Exists(kDefaultResource)) {
        Log::Error("Failed to load Player_Default");
        return nullptr;
    }
    // No defaults are passed here, since this record is itself what other loads fall back on. The
    // path serves to name the source in errors.
    return PlayerData::FromJson(Resources::LoadJson(kDefaultResource),
                                Resources::PathOf(std::string(kDefaultResource) + ".json"));
}

void PlayerDataManager::SaveData() {
    const std::shared_ptr<PlayerData> record = data();
    if (!record) return;
    const std::string path = FilePathOf(GameSession::nickName);
    Files::CreateDirectory(FolderPath());
    DataFile::Write(path, record->ToJson());
}

// Unlike the overload without arguments, this neither loads a record nor creates the folder, so
// CreateData creates the folder first.
void PlayerDataManager::SaveData(const std::string& nickName) {
    if (!H().data) return;
    DataFile::Write(FilePathOf(nickName), H().data->ToJson());
}

void PlayerDataManager::CreateData(const std::string& nickName) {
    FilePathOf(nickName);  // refuses a nickname that could change the path before anything is written
    // The default resource is parsed afresh each time, so every account starts from its own copy.
    SetData(LoadDefaultData());
    // Changes the held record in place; the save below carries the name into the new account's
    // file.
    data()->nickName = nickName;
    Files::CreateDirectory(FolderPath());
    SaveData(nickName);
    Settings::Current().SetNickName_LatestGuest(nickName);
    if (nickName == Configuration::developerNickName) {
        if (std::shared_ptr<CharacterData> mice = data()->GetCharacterData(CharacterType::Mice)) {
            mice->stageSaved = 16;
            mice->stageLastPlayed = 16;
            mice->toolsLevel = ToolsLevel{};
            data()->SetCharacterData(mice);
        }
        SetData(data());
        SaveData();
    }
}

// A missing account takes two passes: the first creates the file, the second finds and loads it,
// so a new account goes through the same parsing as an old one. playerData stays null when
// creation is no longer allowed.
bool PlayerDataManager::TryLoadData(const std::string& nickName, std::shared_ptr<PlayerData>& playerData) {
    while (true) {
        playerData = nullptr;
        const std::string path = FilePathOf(nickName);
        StatusLine::Show(path);
        // Anything at the path is read (and an odd file refused): only nothing at all is a new account.
        if (Files::Present(path)) {
            StatusLine::Show("Trinyg to load player data from " + path + "...");
            // Parsing and checking come before any write: a malformed file is reported and left
            // as it is (and not read again until it changes).
            std::shared_ptr<PlayerData> record = DataFile::ReadRecord(path, [&](const std::string& text) {
                StatusLine::Show("Read to load player data from " + path + "...");
                return RecordFromText(text, path);
            });
            // Done before SetData so that the name is part of what is written back.
            if (record->nickName.empty()) record->nickName = nickName;
            playerData = record;
            SetData(record);
            StatusLine::Show("Suceeded to load player data from " + path);
            break;
        }
        StatusLine::Show("Failed to load player data from " + path);
        if (tryCount > 1) break;
        CreateData(nickName);
    }
    // Reached by success and refusal alike; a call that throws is not counted.
    ++tryCount;
    return playerData != nullptr;
}

void PlayerDataManager::CreateDefaultData(const PlayerData& playerData) {
    const std::string folder = Files::Join(Files::DataFolder(), "PlayerDataDefault");
    Files::CreateDirectory(folder);
    DataFile::Write(folder + "/Player_Default.json", playerData.ToJson());
}

StoryPlayDataManager& StoryPlayDataManager::instance() {
    static StoryPlayDataManager manager;
    H().storyManagerExists = true;
    return manager;
}

bool StoryPlayDataManager::exists() { return H().storyManagerExists; }
