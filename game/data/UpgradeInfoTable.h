#pragma once
// The tool upgrade rule: what each level costs and what each level is worth. Each character owns
// ten levels of four upgrades; the levels live in the character's saved record. The table is
// fixed: built from constants on first use and kept for the rest of the run.
//
// A level is paid with three materials, always in the order coal, flint, then one material of
// the upgrade's own; the upgrade screen's cost panels have three slots and rely on that.
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/GameTypes.h"

struct Item;

class UpgradeInfoTable {
public:
    /// Levels that can be bought per upgrade.
    static constexpr int32_t kLevelCount = 10;

    /// One cost line: so many of one material.
    struct UpgradeResourceInfo {
        /// The catalogue item, resolved when the table is built (null when the catalogue has no
        /// item of that name).
        const Item* item = nullptr;
        /// The material's name, the key of inventory lines.
        std::string itemName;
        int32_t num = 0;
    };
    using ResourceList = std::vector<UpgradeResourceInfo>;

    /// The table, built on first use.
    static UpgradeInfoTable& instance();
    /// The single table once made.
    static std::unique_ptr<UpgradeInfoTable> _instance;
    /// Set once the table has been made: it is never made a second time.
    static bool instantiateDisabled;
    /// How the table finds a material in the item catalogue. The catalogue sits above the saved
    /// data, so it fills this in; until then every `item` stays null.
    static inline const Item* (*findItem)(const std::string& itemName) = nullptr;

    /// The table has been built.
    bool isReady = false;
    /// Costs: element L of a type's array is the cost of going from level L to L + 1.
    std::map<UpgradeType, std::array<ResourceList, kLevelCount>> resourceDictionary;
    /// What one level of each upgrade adds.
    std::map<UpgradeType, float> upgradeValueDictionaray;

    /// Builds the table the first time; later calls change nothing. Always true.
    bool SetUp();

    /// The cost of buying level + 1, or null for None, a type without a row or a level outside
    /// 0..9 (callers read null as "the highest level is reached").
    static const ResourceList* GetUpgradeResourcesInfo(UpgradeType type, int32_t level);
    /// The value of one level; 0 for a type without a row (None).
    static float GetUpgradeValue(UpgradeType type);
    /// The value of `level` levels; a level above the level count counts as the level count.
    static float GetTotalAdditionalValue(UpgradeType type, int32_t level);

    UpgradeInfoTable();
};
