// What the tool upgrade levels cost and are worth.
#include <gtest/gtest.h>

#include "game/data/UpgradeInfoTable.h"
#include "game/items/Item.h"
#include "game/support/GameFixture.h"

// Tests UpgradeInfoTable from two sides: what upgrade levels are worth, which needs no fixture,
// and what they cost, which runs under GameDataTest so that material names resolve to items. A
// cost is looked up by upgrade type and the level being left, so level 0 pays for the first
// upgrade and level 9 for the last. Callers receive pointers to cost lists, and the last test
// reads the singleton's own dictionaries to show that a repeated SetUp leaves those lists in
// place.
TEST(UpgradeInfoTable, LevelsAddAFixedValueEachUpToTheLevelCount) {
    struct Case {
        UpgradeType type;
        int level;
        float total;
    };
    // Attack adds 11 a level, so three levels give 33. DiggingForce adds 1.5, so ten levels give
    // 15, and twelve still give 15 because the total stops growing at the level count.
    const Case cases[] = {
        {UpgradeType::Attack, 3, 33.0f},
        {UpgradeType::DiggingForce, 10, 15.0f},
        {UpgradeType::DiggingForce, 12, 15.0f},
        {UpgradeType::Speed, 0, 0.0f},
        {UpgradeType::Luck, 4, 10.0f},
        {UpgradeType::None, 5, 0.0f},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(UpgradeInfoTable::GetTotalAdditionalValue(c.type, c.level), c.total)
            << ToString(c.type) << " " << c.level;
    EXPECT_FLOAT_EQ(UpgradeInfoTable::GetUpgradeValue(UpgradeType::Speed), 0.05f);
}

// The real item catalogue, so the materials resolve.
using UpgradeCostTable = GameDataTest;

TEST_F(UpgradeCostTable, EveryLevelCostsCoalFlintAndTheUpgradesOwnMaterial) {
    // A price band whose levels share the same amounts. own and ownNum follow the order of the
    // types array below, so reordering one without the other pairs materials with the wrong
    // upgrade.
    struct Row {
        int from, to;  // levels, inclusive
        int coal, flint;
        const char* own[4];
        int ownNum[4];
    };
    const Row rows[] = {
        {0, 2, 50, 20, {"현무암조각", "두개골", "도마뱀각막", "골렘코어"}, {50, 20, 20, 20}},
        {3, 5, 75, 30, {"질긴해초끈", "예티가죽", "박쥐날개", "폐어비늘"}, {75, 30, 30, 30}},
        {6, 7, 100, 40, {"전선피복", "납조각", "끈적이는액체", "코냥끼리상아"}, {100, 40, 40, 40}},
        {8, 9, 125, 50, {"깨진벽돌", "페트병뚜껑", "천쪼가리", "땅벌침"}, {125, 100, 100, 100}},
    };
    const UpgradeType types[] = {UpgradeType::DiggingForce, UpgradeType::Attack, UpgradeType::Speed, UpgradeType::Luck};
    for (const Row& row : rows)
        for (int level = row.from; level <= row.to; ++level)
            for (int t = 0; t < 4; ++t) {
                SCOPED_TRACE(std::string(ToString(types[t])) + " from level " + std::to_string(level));
                const auto* cost = UpgradeInfoTable::GetUpgradeResourcesInfo(types[t], level);
                ASSERT_NE(cost, nullptr);
                ASSERT_EQ(cost->size(), 3u);
                // The order of the list is checked too: coal, flint, then the own material. Speed
                // from level 7 has t = 2 in the third row, so it expects 100, 40 and 40 of 끈적이는액체.
                const std::pair<std::string, int> expected[3] = {{"석탄", row.coal}, {"부싯돌", row.flint}, {row.own[t], row.ownNum[t]}};
                for (int i = 0; i < 3; ++i) {
                    EXPECT_EQ((*cost)[i].itemName, expected[i].first);
                    EXPECT_EQ((*cost)[i].num, expected[i].second);
                    // Every material is a catalogue item.
                    ASSERT_NE((*cost)[i].item, nullptr);
                    EXPECT_EQ((*cost)[i].item->itemName, expected[i].first);
                }
            }
    // Equal costs are separate lists.
    EXPECT_NE(UpgradeInfoTable::GetUpgradeResourcesInfo(UpgradeType::Luck, 0), UpgradeInfoTable::GetUpgradeResourcesInfo(UpgradeType::Luck, 1));
}

TEST_F(UpgradeCostTable, NoCostPastTheLastLevelOrForNone) {
    // Levels 0 to 9 have a cost, so 10 and -1 lie just outside either end. A missing cost is a
    // nullptr, not an empty list.
    EXPECT_EQ(UpgradeInfoTable::GetUpgradeResourcesInfo(UpgradeType::Attack, 10), nullptr);
    EXPECT_EQ(UpgradeInfoTable::GetUpgradeResourcesInfo(UpgradeType::Attack, -1), nullptr);
    EXPECT_EQ(UpgradeInfoTable::GetUpgradeResourcesInfo(UpgradeType::None, 0), nullptr);
    EXPECT_EQ(UpgradeInfoTable::GetUpgradeResourcesInfo(static_cast<UpgradeType>(7), 0), nullptr);
}

TEST_F(UpgradeCostTable, IsMadeOnceAndASecondSetUpChangesNothing) {
    UpgradeInfoTable& table = UpgradeInfoTable::instance();
    EXPECT_TRUE(table.isReady);
    EXPECT_TRUE(UpgradeInfoTable::instantiateDisabled);
    EXPECT_EQ(&UpgradeInfoTable::instance(), &table);
    // values is a copy and firstCost an address: the first shows that the contents stayed equal,
    // the second that the list was not built again elsewhere.
    const auto values = table.upgradeValueDictionaray;
    const auto* firstCost = &table.resourceDictionary.at(UpgradeType::DiggingForce)[0];
    EXPECT_TRUE(table.SetUp());
    EXPECT_EQ(table.upgradeValueDictionaray, values);
    EXPECT_EQ(&table.resourceDictionary.at(UpgradeType::DiggingForce)[0], firstCost);
    EXPECT_EQ(table.resourceDictionary.at(UpgradeType::DiggingForce)[0][2].num, 50);
}
