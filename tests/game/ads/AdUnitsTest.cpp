// The ad units are settings: a file that lacks one, or holds one it should not, is named with
// the member at fault.
#include "game/ads/AdUnits.h"
#include "game/support/GameFixture.h"

using namespace engine;

namespace {
class AdUnitsTest : public EngineTest {};
}  // namespace

TEST_F(AdUnitsTest, TheProjectsUnitsNameEveryOfferAndTheTestUnitsDifferFromTheGamesOwn) {
    Resources::SetRoot(JISANG_ASSETS_DIR);
    Resources::ClearCache();
    const AdUnits& units = AdUnits::Get();
    for (const char* offer : {"Admob_RewardButton", "Admob_RewardButton_Respawn", "Admob_RewardButton_LoseHalfOfItems",
                              "Admob_RewardButton_DoubleEarnedItems", "Admob_RewardButton_DrowOneMoreTimeCapsule",
                              "Admob_RewardButton_Upgrade"})
        EXPECT_NE(AdUnits::RewardUnitOf(offer), units.rewardTest) << offer;
    EXPECT_NE(units.banner, units.bannerTest);
}

TEST_F(AdUnitsTest, AFaultyFileIsNamedWithTheMemberAtFault) {
    struct Case {
        const char* file;  // nullptr: no file at all
        const char* says;
    };
    const Case cases[] = {
        {nullptr, "the ad units are missing"},
        {R"({"rewardTest": "t", "bannerTest": "bt", "banner": "b", "rewrd": {}})", "rewrd: unknown field"},
        {R"({"rewardTest": "", "bannerTest": "bt", "banner": "b"})", "rewardTest: expected an ad unit"},
        {R"({"rewardTest": "t", "bannerTest": "bt"})", "banner: is missing"},
        {R"({"rewardTest": "t", "bannerTest": "bt", "banner": "b", "reward": {"Admob_RewardButton_Respawn": 3}})",
         "reward.Admob_RewardButton_Respawn: expected a string, found a whole number"},
    };
    for (const Case& c : cases) {
        if (c.file) WriteAsset("settings/AdUnits.json", c.file);
        Resources::ClearCache();
        const std::string error = ErrorOf([] { AdUnits::Get(); });
        EXPECT_NE(error.find("AdUnits.json"), std::string::npos) << error;
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
    // A unit the file does not have for an offer class (errors leave nothing loaded).
    WriteAsset("settings/AdUnits.json", R"({"rewardTest": "t", "bannerTest": "bt", "banner": "b"})");
    EXPECT_NE(ErrorOf([] { AdUnits::RewardUnitOf("Admob_RewardButton_Upgrade"); }).find("reward.Admob_RewardButton_Upgrade is missing"),
              std::string::npos);
}
