#pragma once
// Keeps the account's record in memory and writes it through to
// <data folder>/PlayerDatas/Player_<nickname>.json at every change, whole and atomically.
#include <memory>
#include <string>

#include "game/data/PlayerData.h"

class PlayerDataManager {
public:
    /// The manager, created on first use.
    static PlayerDataManager& instance();
    /// True once instance() has been called (the start-up wait polls this).
    static bool exists();

    /// The record; when none is held, loads the file of the sign-in nickname (throws
    /// "faied to load player data" when it does not exist).
    static std::shared_ptr<PlayerData> data();
    /// Stores the record, then SaveData().
    static void SetData(std::shared_ptr<PlayerData> record);
    /// The record held now, without loading.
    static std::shared_ptr<PlayerData> current();
    /// Holds a record without writing it (a replay's stand-in for the account, and putting the
    /// account's own back afterwards).
    static void Hold(std::shared_ptr<PlayerData> record);

    /// Completed TryLoadData calls in this process.
    static int32_t tryCount;

    /// Reads the file of the sign-in nickname (GameSession::nickName) without storing it.
    static std::shared_ptr<PlayerData> LoadData();
    /// The built-in default record ("PlayerDataDefault/Player_Default"), or null after logging
    /// "Failed to load Player_Default" when it is missing.
    static std::shared_ptr<PlayerData> LoadDefaultData();
    /// Writes the record to the sign-in nickname's file (creating PlayerDatas when missing).
    static void SaveData();
    /// Writes the record held (if any) to this nickname's file.
    static void SaveData(const std::string& nickName);
    /// A new account from the default record, saved, remembered as the latest guest; the
    /// developer account gets every stage of Mice.
    static void CreateData(const std::string& nickName);
    /// Loads this nickname's file into data (writing it back at once); the first two calls in
    /// a process create a missing account, later ones return false for it. A malformed file
    /// throws DataFileError and is left untouched.
    static bool TryLoadData(const std::string& nickName, std::shared_ptr<PlayerData>& playerData);
    /// Developer tools: writes the record as <data folder>/PlayerDataDefault/Player_Default.json.
    static void CreateDefaultData(const PlayerData& playerData);

    /// <data folder>/PlayerDatas/Player_<nickname>.json; NickNameError for a nickname that
    /// could change the path.
    static std::string FilePathOf(const std::string& nickName);
    /// Reads a player file, filling what it lacks; DataFileError when it is malformed.
    static std::shared_ptr<PlayerData> ReadFile(const std::string& path);
};

/// An empty manager that the start-up wait waits for.
class StoryPlayDataManager {
public:
    static StoryPlayDataManager& instance();
    static bool exists();
};
