/*
 * Holds the material costs and the gains of tool upgrades in two maps, filled from the constants
 * below when the table is first asked for. The static queries go through instance(), whose
 * constructor runs SetUp, so callers need no set-up call. The catalogue's findItem has to be in
 * place before that first query, because the item pointers are looked up once, while the table is
 * filled.
 */
#include "game/data/UpgradeInfoTable.h"

#include <algorithm>

#include "engine/core/StaticReset.h"

std::unique_ptr<UpgradeInfoTable> UpgradeInfoTable::_instance;
bool UpgradeInfoTable::instantiateDisabled = false;

namespace {
// The items are resolved when the table is built; a test process that swaps catalogues rebuilds.
const engine::StaticReset resetTable([] {
    // Both go back together: instance() builds only while the flag is clear, so dropping the table
    // alone would leave it nothing to return.
    UpgradeInfoTable::_instance.reset();
    UpgradeInfoTable::instantiateDisabled = false;
});

struct CostRow {
    int32_t coal;
    int32_t flint;
    const char* own[4];  // DiggingForce, Attack, Speed, Luck
    int32_t ownNum[4];
};

// Levels 0-2, 3-5, 6-7 and 8-9. Coal and flint are the same for every upgrade; the third
// material follows the coal count only for the digging force.
constexpr CostRow kRows[] = {
    {50, 20, {"현무암조각", "두개골", "도마뱀각막", "골렘코어"}, {50, 20, 20, 20}},
    {75, 30, {"질긴해초끈", "예티가죽", "박쥐날개", "폐어비늘"}, {75, 30, 30, 30}},
    {100, 40, {"전선피복", "납조각", "끈적이는액체", "코냥끼리상아"}, {100, 40, 40, 40}},
    {125, 50, {"깨진벽돌", "페트병뚜껑", "천쪼가리", "땅벌침"}, {125, 100, 100, 100}},
};

// Levels are 0-based, the level being left: going from 5 to 6 uses row 1, going from 6 to 7 uses
// row 2.
constexpr int RowOfLevel(int level) { return level < 3 ? 0 : level < 6 ? 1
                                                         : level < 8   ? 2
                                                                       : 3; }

// The order must match the columns of CostRow::own and ownNum, since SetUp uses one index for
// both.
constexpr UpgradeType kTypes[] = {UpgradeType::DiggingForce, UpgradeType::Attack, UpgradeType::Speed, UpgradeType::Luck};
}  // namespace

UpgradeInfoTable& UpgradeInfoTable::instance() {
    if (!_instance && !instantiateDisabled) {
        _instance = std::make_unique<UpgradeInfoTable>();
        instantiateDisabled = true;
    }
    return *_instance;
}

UpgradeInfoTable::UpgradeInfoTable() { SetUp(); }

bool UpgradeInfoTable::SetUp() {
    if (isReady) return true;
    auto line = [](const char* name, int32_t num) {
        UpgradeResourceInfo info;
        info.itemName = name;
        info.num = num;
        if (findItem) info.item = findItem(info.itemName);
        return info;
    };
    for (int t = 0; t < 4; ++t) {
        std::array<ResourceList, kLevelCount> levels;
        for (int level = 0; level < kLevelCount; ++level) {
            const CostRow& row = kRows[RowOfLevel(level)];
            // For Attack (t = 1) at level 4 this takes row 1: 75 coal, 30 flint and 30 of that
            // row's second material.
            levels[level] = {line("석탄", row.coal), line("부싯돌", row.flint), line(row.own[t], row.ownNum[t])};
        }
        resourceDictionary[kTypes[t]] = std::move(levels);
    }
    upgradeValueDictionaray = {
        {UpgradeType::DiggingForce, 1.5f},  // added to the dig strength, which starts at 1
        {UpgradeType::Attack, 11.0f},       // added to the attack damage
        {UpgradeType::Speed, 0.05f},        // shown only
        {UpgradeType::Luck, 2.5f},          // shown only
    };
    isReady = true;
    return true;
}

const UpgradeInfoTable::ResourceList* UpgradeInfoTable::GetUpgradeResourcesInfo(UpgradeType type, int32_t level) {
    // Turned away before instance() is touched, so such a query does not build the table.
    if (static_cast<int32_t>(type) < 1) return nullptr;
    const auto& costs = instance().resourceDictionary;
    const auto it = costs.find(type);
    if (it == costs.end() || level < 0 || level >= static_cast<int32_t>(it->second.size())) return nullptr;
    return &it->second[static_cast<size_t>(level)];
}

float UpgradeInfoTable::GetUpgradeValue(UpgradeType type) {
    const auto& values = instance().upgradeValueDictionaray;
    const auto it = values.find(type);
    return it == values.end() ? 0.0f : it->second;
}

float UpgradeInfoTable::GetTotalAdditionalValue(UpgradeType type, int32_t level) {
    // Attack at level 3 gives 33; at level 12 it gives 110, the same as at level 10.
    return GetUpgradeValue(type) * static_cast<float>(std::min(level, kLevelCount));
}
