// What the tool upgrade levels are worth.
#include <gtest/gtest.h>

#include "game/data/UpgradeInfoTable.h"

TEST(UpgradeInfoTable, LevelsAddAFixedValueEachUpToTheLevelCount) {
    struct Case {
        UpgradeType type;
        int level;
        float total;
    };
    const Case cases[] = {
        {UpgradeType::Attack, 3, 33.0f},        {UpgradeType::DiggingForce, 10, 15.0f},
        {UpgradeType::DiggingForce, 12, 15.0f}, {UpgradeType::Speed, 0, 0.0f},
        {UpgradeType::Luck, 4, 10.0f},          {UpgradeType::None, 5, 0.0f},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(UpgradeInfoTable::GetTotalAdditionalValue(c.type, c.level), c.total)
            << ToString(c.type) << " " << c.level;
    EXPECT_FLOAT_EQ(UpgradeInfoTable::GetUpgradeValue(UpgradeType::Speed), 0.05f);

    UpgradeInfoTable& table = UpgradeInfoTable::instance();
    EXPECT_TRUE(table.isReady);
    const auto before = table.upgradeValueDictionaray;
    EXPECT_TRUE(table.SetUp());
    EXPECT_EQ(table.upgradeValueDictionaray, before);
}
