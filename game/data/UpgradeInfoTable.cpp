#include "game/data/UpgradeInfoTable.h"

#include <algorithm>

UpgradeInfoTable& UpgradeInfoTable::instance() {
    // Constants only, so one table serves the whole process and no reset is needed.
    static UpgradeInfoTable table;
    return table;
}

UpgradeInfoTable::UpgradeInfoTable() { SetUp(); }

bool UpgradeInfoTable::SetUp() {
    if (!isReady) {
        upgradeValueDictionaray = {
            {UpgradeType::DiggingForce, 1.5f},  // added to the dig strength, which starts at 1
            {UpgradeType::Attack, 11.0f},       // added to the attack damage
            {UpgradeType::Speed, 0.05f},        // shown only
            {UpgradeType::Luck, 2.5f},          // shown only
        };
        isReady = true;
    }
    return true;
}

float UpgradeInfoTable::GetUpgradeValue(UpgradeType type) {
    const auto& values = instance().upgradeValueDictionaray;
    const auto it = values.find(type);
    return it == values.end() ? 0.0f : it->second;
}

float UpgradeInfoTable::GetTotalAdditionalValue(UpgradeType type, int32_t level) {
    return GetUpgradeValue(type) * static_cast<float>(std::min(level, kLevelCount));
}
