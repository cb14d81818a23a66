// The rewarded-ad offers of a stage, played through the screen: the overlay's countdown and its
// close control, the reward only at the end, the offer spent for the rest of its showing, the
// connection checked first, the test units, and rewards that come when their target no longer
// takes them.
#include <string>
#include <vector>

#include "engine/ui/Selectable.h"
#include "game/ads/AdUnits.h"
#include "game/ads/Admob_RewardButton.h"
#include "game/ads/AdmobManager.h"
#include "game/stage/StageResults.h"
#include "tests/game/stage/StageFixture.h"

using namespace engine;
using S = StageState;

namespace {
class RewardedAdsTest : public StageTest {
protected:
    void SetUp() override {
        StageTest::SetUp();
        Log::SetListener(
            [](LogLevel, std::string_view line, void* self) { static_cast<RewardedAdsTest*>(self)->log.emplace_back(line); }, this);
    }
    void TearDown() override {
        Log::SetListener(nullptr, nullptr);
        StageTest::TearDown();
    }
    /// A game over on stage 1 (no chaser), the pop-up waiting for the player.
    void GameOverOnAnOrdinaryStage() {
        UseCatalogue({{1, 60.0f, "", ""}});
        Enter(1);
        Load();
        PlayIn();
        StageManager::GameOver();
        ASSERT_TRUE(RunUntilStage(S::WaitForUserSelection, 5));
    }
    /// A clear of stage 1 with 3 coal earned.
    void ClearWithThreeCoal() {
        UseCatalogue({{1, 60.0f, "", ""}});
        Enter(1);
        Load();
        PlayIn();
        StageManager::EarnItem(ItemOf("석탄", 3));
        StageManager::FinishStage();
        ASSERT_TRUE(RunUntilStage(S::WaitForUserSelection, 10));
    }
    template <class T>
    T* Offer(const std::string& name) {
        GameObject* go = Named(name);
        return go ? go->GetComponent<T>() : nullptr;
    }
    bool Interactable(const std::string& name) {
        GameObject* go = Named(name);
        return go && go->GetComponent<Button>()->IsInteractable();
    }
    /// Presses the offer with no connection: the warning, nothing loaded, the offer spent; the
    /// warning's button closes it.
    void NoConnection(const std::string& name) {
        UseTestAds(false);
        TapWidget(name);
        ASSERT_TRUE(RunUntilAd([this] { return Named("NoConnectionPopUp") != nullptr; }));
        EXPECT_EQ(Named("NoConnectionPopUp")->transform().Find("Panel/Title")->gameObject()->GetComponent<Text>()->text, "인터넷 연결 없음");
        auto* offer = Named(name)->GetComponent<Admob_RewardButton>();
        EXPECT_EQ(offer->rewardAD, nullptr) << "nothing loaded";
        EXPECT_EQ(Lines("Loading reward ad... "), 0);
        EXPECT_FALSE(Interactable(name));
        TapWidget("OkButton");  // the warning's own, above every other canvas
        Frames(2);
        EXPECT_EQ(Named("NoConnectionPopUp"), nullptr);
        EXPECT_FALSE(Interactable(name));
    }
    int Lines(const std::string& text) const {
        int n = 0;
        for (const std::string& l : log) n += l == text ? 1 : 0;
        return n;
    }
    std::vector<std::string> log;
};
}  // namespace

TEST_F(RewardedAdsTest, TheOverlayCountsDownAndTheRespawnComesOnlyWhenItRanOut) {
    GameOverOnAnOrdinaryStage();
    UseTestAds();
    const float before = SM()._timeLimit;
    TapWidget("RespawnButton");
    EXPECT_FALSE(Interactable("RespawnButton")) << "spent at the press";
    ASSERT_TRUE(RunUntilAd([] { return AdPlaying() != nullptr; }));
    // The overlay covers the screen, counts the whole seconds left and offers to close.
    ASSERT_TRUE(Shown(Named("RewardedAdOverlay")));
    EXPECT_EQ(TextOf("Countdown"), "1");
    EXPECT_TRUE(Shown(Named("CloseAdButton")));
    Frames(30);
    EXPECT_EQ(StageManager::state, S::WaitForUserSelection) << "no reward while it plays";
    EXPECT_TRUE(Shown(SM().gameOverPopUp));

    ASSERT_TRUE(RunUntilAd([] { return AdPlaying() == nullptr; }));
    Frames(1);
    EXPECT_EQ(Lines("Reward Ads succeed"), 1);
    EXPECT_EQ(StageManager::state, S::OnStage);
    EXPECT_NEAR(SM()._timeLimit, before + 40.0f - 1.0f / 60.0f, 1e-3);
    EXPECT_EQ(Named("RewardedAdOverlay"), nullptr);
    EXPECT_TRUE(SM().gameOverPopUp->GetComponentInChildren<RespawnButton>(true)->wasSpawned);
}

TEST_F(RewardedAdsTest, ClosingTheAdEarlyGrantsNothingAndTheOfferStaysSpentWhileThePopUpIsUp) {
    GameOverOnAnOrdinaryStage();
    UseTestAds();
    TapWidget("RespawnButton");
    ASSERT_TRUE(RunUntilAd([] { return AdPlaying() != nullptr; }));
    Frames(20);
    TapWidget("CloseAdButton");
    Frames(2);
    EXPECT_EQ(AdPlaying(), nullptr);
    Frames(120);  // well past the end of the countdown
    EXPECT_EQ(Lines("Reward Ads succeed"), 0);
    EXPECT_EQ(StageManager::state, S::WaitForUserSelection);
    EXPECT_TRUE(SM().wasFailed);
    EXPECT_TRUE(Shown(SM().gameOverPopUp));
    EXPECT_TRUE(Shown(Named("RespawnButton")));
    EXPECT_FALSE(Interactable("RespawnButton"));
}

TEST_F(RewardedAdsTest, ARewardThatComesWhenItsTargetNoLongerTakesItChangesNothing) {
    UseCatalogue({{1, 60.0f, "", ""}});
    Enter(1);
    Load();
    PlayIn();
    // A respawn reward while the stage runs: no extra time, the offer not used up.
    auto* respawn = SM().gameOverPopUp->GetComponentInChildren<Admob_RewardButton_Respawn>(true);
    ASSERT_NE(respawn, nullptr);
    const float left = SM()._timeLimit;
    respawn->RewardEventToRespawn();
    EXPECT_EQ(StageManager::state, S::OnStage);
    EXPECT_FLOAT_EQ(SM()._timeLimit, left);
    EXPECT_FALSE(respawn->gameObject()->GetComponent<RespawnButton>()->wasSpawned);
}

TEST_F(RewardedAdsTest, TheDoubleLootAdDoublesTheSlotsAndTheInventoryGetsTheEarningsThreeTimes) {
    ClearWithThreeCoal();
    EXPECT_EQ(InventoryFile(), R"({"itemsData":[{"itemName":"석탄","num":3}]})");
    ASSERT_TRUE(Shown(Named("DoubleLootButton")));
    UseTestAds();
    ASSERT_TRUE(WatchAd("DoubleLootButton"));
    auto* popUp = SM().clearPopUp->GetComponent<StageClearPopUp>();
    ASSERT_EQ(popUp->slots.size(), 1u);
    EXPECT_EQ(popUp->slots[0]->transform().GetChild(0)->gameObject()->GetComponent<Text>()->text, "6");
    EXPECT_EQ(InventoryFile(), R"({"itemsData":[{"itemName":"석탄","num":9}]})");
    EXPECT_FALSE(Interactable("DoubleLootButton")) << "one doubling per clear";
}

TEST_F(RewardedAdsTest, NothingEarnedMeansNoDoubleLootOffer) {
    UseCatalogue({{1, 60.0f, "", ""}});
    Enter(1);
    Load();
    PlayIn();
    StageManager::FinishStage();
    ASSERT_TRUE(RunUntilStage(S::WaitForUserSelection, 10));
    EXPECT_TRUE(Shown(SM().clearPopUp));
    EXPECT_FALSE(Shown(Named("DoubleLootButton")));
}

TEST_F(RewardedAdsTest, WithoutAConnectionTheRespawnOfferShowsTheWarningAndLoadsNothing) {
    GameOverOnAnOrdinaryStage();
    NoConnection("RespawnButton");
    EXPECT_TRUE(SM().wasFailed);
    EXPECT_EQ(StageManager::state, S::WaitForUserSelection);
}

TEST_F(RewardedAdsTest, WithoutAConnectionTheDoubleLootOfferShowsTheWarningAndLoadsNothing) {
    ClearWithThreeCoal();
    NoConnection("DoubleLootButton");
    EXPECT_EQ(InventoryFile(), R"({"itemsData":[{"itemName":"석탄","num":3}]})");
}

TEST_F(RewardedAdsTest, AFailedLoadIsLoggedAndTheOfferStaysSpent) {
    ClearWithThreeCoal();
    UseTestAds();
    platform::Ads::SetFailToLoad(true);
    TapWidget("DoubleLootButton");
    ASSERT_TRUE(RunUntilAd([this] { return Lines("Rewards Ads Failed To Load") == 1; }));
    Frames(120);
    EXPECT_EQ(AdPlaying(), nullptr);
    EXPECT_FALSE(Interactable("DoubleLootButton"));
    EXPECT_EQ(InventoryFile(), R"({"itemsData":[{"itemName":"석탄","num":3}]})");
    // Shown again, the offer can be used again.
    GameObject* button = Named("DoubleLootButton");
    button->SetActive(false);
    button->SetActive(true);
    EXPECT_TRUE(Interactable("DoubleLootButton"));
}

TEST_F(RewardedAdsTest, WithIsTestEveryLoadUsesTheTestUnitAndLogsTheUnitOfTheLoadBefore) {
    GameObject* ads = CreateGameObject("Ads");
    ads->AddComponent<AdmobManager>()->isTest = true;
    ClearWithThreeCoal();
    UseTestAds();
    ASSERT_TRUE(WatchAd("DoubleLootButton"));
    auto* offer = Named("DoubleLootButton")->GetComponent<Admob_RewardButton>();
    EXPECT_EQ(offer->ID, AdUnits::Get().rewardTest);
    EXPECT_EQ(offer->rewardAD->adUnitId(), AdUnits::Get().rewardTest);
    EXPECT_EQ(Lines("Loading reward ad... "), 1);
    // Without the test setting the offer's own unit; the log names the unit of the load before.
    AdmobManager::instance->isTest = false;
    GameObject* button = offer->gameObject();
    button->SetActive(false);
    button->SetActive(true);
    ASSERT_TRUE(WatchAd("DoubleLootButton"));
    EXPECT_EQ(Lines("Loading reward ad... " + AdUnits::Get().rewardTest), 1);
    EXPECT_EQ(offer->ID, AdUnits::RewardUnitOf("Admob_RewardButton_DoubleEarnedItems"));
    EXPECT_NE(offer->ID, AdUnits::Get().rewardTest);
}
