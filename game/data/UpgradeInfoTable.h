#pragma once
// What each tool upgrade level is worth. Each character owns ten levels of four upgrades; the
// levels live in the character's saved record and are turned into bonuses here. The table is
// fixed: built from constants on first use and kept for the rest of the run.
//
// The cost lines of each level (three materials from the item catalogue) join this table with
// the upgrade screen.
#include <cstdint>
#include <map>

#include "game/GameTypes.h"

class UpgradeInfoTable {
public:
    /// Levels that can be bought per upgrade.
    static constexpr int32_t kLevelCount = 10;

    /// The table, built on first use.
    static UpgradeInfoTable& instance();

    /// The table has been built.
    bool isReady = false;
    /// What one level of each upgrade adds.
    std::map<UpgradeType, float> upgradeValueDictionaray;

    /// Builds the table the first time; later calls change nothing. Always true.
    bool SetUp();

    /// The value of one level; 0 for a type without a row (None).
    static float GetUpgradeValue(UpgradeType type);
    /// The value of `level` levels; a level above the level count counts as the level count.
    static float GetTotalAdditionalValue(UpgradeType type, int32_t level);

private:
    UpgradeInfoTable();
};
