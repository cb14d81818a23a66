#pragma once
// Each character's materials: item names with counts, one file per character and nickname at
// <data folder>/InventoryDatas/Inventory_<CharacterType>_<nickname>.json, written at every change.
#include <climits>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/JsonFwd.h"
#include "game/GameTypes.h"

/// One inventory line (and one line of a stage's earnings).
struct ItemData {
    std::string itemName;
    int32_t num = 0;
    bool operator==(const ItemData&) const = default;
};

/// The largest count a line can hold; sums and doublings stop there instead of wrapping round.
constexpr int32_t kMaxItemCount = INT32_MAX;
/// A worked-out count brought into 0..kMaxItemCount.
int32_t ClampCount(int64_t count);
/// a + b for counts, saturated to 0..kMaxItemCount.
inline int32_t AddCounts(int32_t a, int32_t b) { return ClampCount(static_cast<int64_t>(a) + b); }

class InventoryData {
public:
    std::vector<ItemData> itemsData;

    // Each operation ends by writing the selected character's file.
    /// Adds to the line of that name (moving it to the end) or appends a new line.
    void AddData(const ItemData& item);
    /// Adds every line as AddData does, then writes once: a save that fails leaves all of them
    /// added in memory (written with the next save), never some.
    void AddData(const std::vector<ItemData>& items);
    /// Takes from the line of that name (moving what is left to the end; dropping the line when
    /// nothing is left). Nothing, and no write, when there is no such line.
    void RemoveData(const ItemData& item);
    /// Empties the inventory (the game-over penalty).
    void ClearData();
    /// Halves every count, rounding toward zero, in place (the penalty after the ad).
    void HalfClearData();
    /// The count a line keeps after the game-over penalty: nothing, or half rounded toward zero.
    static int32_t CountAfterLoss(int32_t count, bool half) { return half ? count / 2 : 0; }
    /// The game-over penalty on every line but the kept ones: emptied (lines dropped), or halved
    /// in place; kept lines stay whole and in their place.
    void LoseAllBut(bool half, const std::function<bool(const ItemData&)>& kept);

    engine::Json ToJson() const;
    /// Reads a record; file names the source in errors (DataFileError), a negative count too.
    static std::shared_ptr<InventoryData> FromJson(const engine::Json& json, const std::string& file);

private:
    // The merge rule of AddData without the write (the developer account's set-up uses it too).
    void Merge(const ItemData& item);
    friend class InventoryDataManager;
};

class InventoryDataManager {
public:
    static InventoryDataManager& instance();

    /// Inventories by character; filled at sign-in, never emptied.
    static std::map<CharacterType, std::shared_ptr<InventoryData>> dataDictionary;

    /// The selected character's inventory (loaded or created on first use).
    static std::shared_ptr<InventoryData> data();
    /// Reads the character's file (creating it from the default when missing) into the table.
    static std::shared_ptr<InventoryData> LoadData(CharacterType characterType);
    /// A new inventory from the default (the developer account also gets 9999 of every item),
    /// stored in the table and written.
    static void CreateData(CharacterType characterType);
    /// The built-in default ("InventoryDataDefault/Inventory_Default"), or null after logging
    /// "Failed to load InventoryData_Default".
    static std::shared_ptr<InventoryData> LoadDefaultData();
    /// Writes the record to the selected character's file.
    static void SaveData(const InventoryData& record);
    /// Loads or creates the inventory of every character in the player record. A malformed file
    /// throws DataFileError and is left untouched.
    static void LoadAll();

    /// The file of (character, sign-in nickname); NickNameError for an unsafe nickname.
    static std::string FilePathOf(CharacterType characterType);
    static std::string FilePathOf(CharacterType characterType, const std::string& nickName);

    /// The names of every catalogue item, in catalogue order, for the developer account. The
    /// item catalogue (a floor above) puts its own lister here; tests may put theirs.
    static inline std::vector<std::string> (*catalogueItemNames)() = nullptr;
};
