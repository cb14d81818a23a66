// A stage step whose save fails: the step's work is done once (the clear's earnings merged once,
// and the clear's files written together or not at all;
// the start's player spawned once), the failure is told once in the log and once on screen, and
// the write alone is retried until it goes through. Counts saturate instead of wrapping round.
#include <filesystem>

#include "game/common/SaveFailures.h"
#include "tests/game/stage/StageFixture.h"

using namespace engine;

namespace {
using S = StageState;

class StageSaveFaultTest : public StageTest {
protected:
    void SetUp() override {
        StageTest::SetUp();
        UseCatalogue({{1, 600.0f, "", ""}});
        Log::SetListener(
            [](LogLevel level, std::string_view line, void* user) {
                if (level == LogLevel::Error && line.find("progress could not be saved") != std::string_view::npos)
                    ++*static_cast<int*>(user);
            },
            &saveErrors_);
        noticeConnection_ = SaveSignals::failed.Connect([this](const std::string&) { ++notices_; });
    }
    void TearDown() override {
        SaveSignals::failed.Disconnect(noticeConnection_);
        Log::SetListener(nullptr, nullptr);
        Unblock();
        StageTest::TearDown();
    }
    // A folder where the temporary file of a save would go stops the write, as a full disk or
    // a read-only folder would, and does so for root too.
    // The folder stands both where a single write puts its temporary file and where a commit of
    // several files puts the new one.
    void Block(const std::string& relative) {
        blocked_ = DataPath(relative);
        std::filesystem::create_directories(blocked_ + ".tmp");
        std::filesystem::create_directories(blocked_ + ".commit");
    }
    void Unblock() {
        if (!blocked_.empty()) {
            std::filesystem::remove_all(blocked_ + ".tmp");
            std::filesystem::remove_all(blocked_ + ".commit");
        }
        blocked_.clear();
    }
    std::string InventoryPath() { return std::string("InventoryDatas/Inventory_Mice_") + kNick + ".json"; }
    std::string PlayerPath() { return std::string("PlayerDatas/Player_") + kNick + ".json"; }

    int saveErrors_ = 0;
    int notices_ = 0;  // times the save notice was raised
    int noticeConnection_ = 0;
    std::string blocked_;
};
}  // namespace

TEST_F(StageSaveFaultTest, AClearWhoseInventoryWriteFailsMergesTheEarningsOnceAndWritesThemLater) {
    Enter(1);
    Load();
    PlayIn();
    StageManager::EarnItem(ItemOf("부싯돌", 10));
    StageManager::EarnItem(ItemOf("석탄", 3));
    StageManager::EarnItem(ItemOf("부싯돌", 8));
    const std::string before = InventoryFile();
    Block(InventoryPath());
    StageManager::FinishStage();
    ASSERT_TRUE(RunUntilStage(S::WaitForUserSelection, 60)) << ToString(StageManager::state);
    Frames(180);  // three seconds of retries against the blocked folder
    EXPECT_EQ(InventoryFile(), before);
    EXPECT_EQ(saveErrors_, 1);
    EXPECT_EQ(notices_, 1);
    // The clear is one commit: none of it is on disk yet, so a kill now replays the stage with
    // nothing earned twice.
    EXPECT_EQ(MiceOf(PlayerFile())["stageSaved"], 1);

    Unblock();
    Frames(90);
    EXPECT_EQ(InventoryFile(), R"({"itemsData":[{"itemName":"석탄","num":3},{"itemName":"부싯돌","num":18}]})");
    EXPECT_EQ(MiceOf(PlayerFile())["stageSaved"], 2);
    EXPECT_EQ(saveErrors_, 1);
    EXPECT_EQ(notices_, 1) << "the retries are quiet";
}

TEST_F(StageSaveFaultTest, AStartWhosePlayerWriteFailsSpawnsOnePlayerAndPlaysOn) {
    Enter(1);
    Load();
    Block(PlayerPath());
    PlayIn();
    Frames(120);
    EXPECT_EQ(StageManager::state, S::OnStage);
    EXPECT_EQ(FindObjectsOfType<Player>().size(), 1u);
    EXPECT_EQ(saveErrors_, 1);
    EXPECT_EQ(notices_, 1);
    EXPECT_EQ(MiceOf(PlayerFile())["stageLastPlayed"], 0);

    Unblock();
    Frames(90);
    EXPECT_EQ(MiceOf(PlayerFile())["stageLastPlayed"], 1);
    EXPECT_EQ(FindObjectsOfType<Player>().size(), 1u);
}

TEST_F(StageSaveFaultTest, CountsStopAtTheLargestCountInsteadOfWrappingRound) {
    WriteData(InventoryPath(), R"({"itemsData":[{"itemName":"부싯돌","num":2147483647}]})");
    InventoryDataManager::LoadAll();
    Enter(1);
    Load();
    PlayIn();
    StageManager::EarnItem(ItemOf("부싯돌", 18));
    StageManager::EarnItem(ItemOf("석탄", 2000000000));
    StageManager::FinishStage();
    ASSERT_TRUE(RunUntilStage(S::WaitForUserSelection, 60));
    EXPECT_EQ(InventoryFile(), R"({"itemsData":[{"itemName":"부싯돌","num":2147483647},{"itemName":"석탄","num":2000000000}]})");
    // The loot ad doubles past the largest count: the earnings and the inventory stop there.
    StageManager::DoubleEarnedItems();
    EXPECT_EQ(SM().GetEarnedItems().back(), (ItemData{"석탄", 2147483647}));
    EXPECT_EQ(InventoryFile(), R"({"itemsData":[{"itemName":"부싯돌","num":2147483647},{"itemName":"석탄","num":2147483647}]})");
}

TEST_F(StageSaveFaultTest, AHalfLossWhoseWriteFailsIsTakenOnceHoweverOftenTheButtonIsPressed) {
    InventoryDataManager::data()->AddData({"석탄", 8});
    Enter(1);
    Load();
    PlayIn();
    StageManager::GameOver();
    ASSERT_TRUE(RunUntilStage(S::WaitForUserSelection, 60));
    SM().dohalfPenalty = true;
    Block(InventoryPath());
    SM().GameOverPenalty();
    SM().GameOverPenalty();
    EXPECT_EQ(saveErrors_, 1);
    Unblock();
    Frames(90);
    EXPECT_EQ(InventoryFile(), R"({"itemsData":[{"itemName":"석탄","num":4}]})");
}
