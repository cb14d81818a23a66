#pragma once
// The account's record: collected ending cards and story pieces, and per character its
// availability, progress, tool levels and story choices. Field names are the file's member names.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/JsonFwd.h"
#include "game/GameTypes.h"

class RecordReader;

/// A character's base values: shown on the lobby's stats panel; cold resistance and mentality set how
/// fast the chapter's gauges fall. The game authors them (the default record); a load takes them from it.
struct Stats {
    float hp = 0.0f;
    float moveSpeed = 0.0f;
    float coldResistance = 0.0f;
    float mentality = 0.0f;
};

/// Tool upgrade levels, one per UpgradeType.
struct ToolsLevel {
    int32_t diggingForceLevel = 0;
    int32_t AttackLevel = 0;
    int32_t speedLevel = 0;
    int32_t luckLevel = 0;
};

/// The story choices made in one chapter.
struct SelectionHistroy {
    int32_t chapter = 0;
    bool selected1 = false;
    bool selected2 = false;
};

class PlayerData;

class CharacterData {
public:
    /// Story choices are kept for this many chapters.
    static constexpr size_t kSelectionHistoryCount = 8;
    /// The last stage of the game; clearing it unlocks "stage 17", which means every stage is open.
    static constexpr int32_t kLastStage = kStageCount;

    CharacterType type = CharacterType::None;
    bool isAvailable = false;
    /// Highest stage unlocked (stages 1..stageSaved can be chosen); 0 until the prologue is watched.
    int32_t stageSaved = 0;
    /// The stage most recently started (0: none).
    int32_t stageLastPlayed = 0;
    Stats stats;
    ToolsLevel toolsLevel;
    std::vector<SelectionHistroy> selectionHistories = std::vector<SelectionHistroy>(kSelectionHistoryCount);

    engine::Json ToJson() const;
    /// Members the entry lacks take the values of the same character in defaults (a new
    /// record's when there is none); short histories are padded to 8. An unknown character type,
    /// a stage or a tool level out of its range, or a stat that is no finite float is a
    /// DataFileError naming the member.
    static std::shared_ptr<CharacterData> FromJson(const RecordReader& entry, const PlayerData* defaults = nullptr);
};

class PlayerData {
public:
    /// Entries in each collection (ending cards, story pieces).
    static constexpr size_t kCollectionSize = 100;

    std::string nickName;
    std::vector<bool> endingCards = std::vector<bool>(kCollectionSize, false);
    std::vector<bool> piecesOfStory = std::vector<bool>(kCollectionSize, false);
    std::vector<std::shared_ptr<CharacterData>> charactersData;

    /// The first record of that character, or null.
    std::shared_ptr<CharacterData> GetCharacterData(CharacterType type) const;
    /// Removes the last record of the same character (if any) and appends this one, so the
    /// character's record moves to the end of the list.
    void SetCharacterData(std::shared_ptr<CharacterData> characterData);
    /// Fields of the first record of that character; 0 when there is none.
    int32_t GetStageSaved(CharacterType type) const;
    int32_t GetStageLastPlayed(CharacterType type) const;
    /// Set the field on every record of that character; nothing when there is none.
    void SetStageSaved(CharacterType type, int32_t newStage);
    void SetStageLastPlayed(CharacterType type, int32_t newStage);

    /// The file form: members in declared order, enumerations as numbers, every entry written.
    engine::Json ToJson() const;
    /// Reads a record; members a file lacks take the values of defaults (a new account's record,
    /// when given; a new record's otherwise) and short collections are padded to 100 entries.
    /// Given defaults, each character's stats are always theirs (the game's own numbers, which a
    /// saved file may hold from an older release); what the player earned comes from the file. A
    /// character list that is present must hold every character defaults holds. file names the
    /// source in errors (DataFileError).
    static std::shared_ptr<PlayerData> FromJson(const engine::Json& json, const std::string& file,
                                                const PlayerData* defaults = nullptr);
    /// A deep copy (the records of charactersData are copied too).
    std::shared_ptr<PlayerData> Clone() const;
};
