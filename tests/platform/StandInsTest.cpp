// The desktop stand-ins for the game-services account and the ads SDK.
#include "platform/Ads.h"
#include "platform/GameServices.h"
#include "support/EngineFixture.h"

namespace Ads = platform::Ads;
namespace GameServices = platform::GameServices;

class StandInTest : public EngineTest {};

TEST_F(StandInTest, SignInFailsAtOnceWithoutASimulatedUser) {
    // The flags start opposite to the expected results, so both must have been set by the
    // callback. No frame runs before they are checked, which shows that the callback is called
    // inside Authenticate.
    bool answered = false, success = true;
    GameServices::Authenticate(true, [&](bool ok, const platform::LocalUser& user) {
        answered = true;
        success = ok;
        EXPECT_TRUE(user.userName.empty());
    });
    EXPECT_TRUE(answered);
    EXPECT_FALSE(success);

    // With a simulated user set, the same call succeeds and passes on that name; success was false
    // until now, so the change comes from the second callback.
    GameServices::SetSimulatedUser("테스터");
    std::string name;
    GameServices::Authenticate(true, [&](bool ok, const platform::LocalUser& user) {
        success = ok;
        name = user.userName;
    });
    EXPECT_TRUE(success);
    EXPECT_EQ(name, "테스터");
    EXPECT_EQ(GameServices::localUser().state, "Online");
}

TEST_F(StandInTest, AdsStartUpCompletesAfterItsDelayOnTheFrameLoop) {
    Ads::SetTimings(0.5f);
    // A counter rather than a flag, so a repeated completion would be noticed.
    int completions = 0;
    Ads::Initialize([&] { ++completions; });
    EXPECT_EQ(completions, 0);  // never inside the call
    // The 0.5 s delay is 30 frames of 1/60 s: 20 frames (0.33 s) fall short of it, and the 15 that
    // follow make 35 (0.58 s) and pass it.
    Frames(20);
    EXPECT_EQ(completions, 0);
    EXPECT_FALSE(Ads::initialized());
    Frames(15);
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(Ads::initialized());
}

TEST_F(StandInTest, RewardOnlyWhenTheAdIsWatchedToTheEnd) {
    Ads::SetTimings(0.0f, 0.1f, 1.0f);
    // Start-up needs no completion callback, and the two frames below let the zero delay run out.
    Ads::Initialize(nullptr);
    Frames(2);
    int rewards = 0, closes = 0;
    Ads::RewardedAd ad("unit-respawn");
    ad.OnUserEarnedReward = [&] { ++rewards; };
    ad.OnAdClosed = [&] { ++closes; };
    ad.LoadAd({});
    EXPECT_FALSE(ad.IsLoaded());
    // The 0.1 s load takes about 6 frames, so 10 are enough.
    Frames(10);
    ASSERT_TRUE(ad.IsLoaded());

    ad.Show();
    EXPECT_TRUE(ad.isShowing());
    EXPECT_EQ(Ads::RewardedAd::showing(), &ad);
    // Half a second, which is half of the 1.0 s the ad runs.
    Frames(30);
    ad.Close();  // early: nothing earned
    EXPECT_EQ(rewards, 0);
    EXPECT_EQ(closes, 1);
    // Brings the total to 90 frames, past the ad's full length, so a reward still pending after
    // the early close would show up here.
    Frames(60);
    EXPECT_EQ(rewards, 0);

    // The same ad object is loaded again for a second showing, with its callbacks still in place.
    ad.LoadAd({});
    Frames(10);
    ad.Show();
    // 70 frames are about 1.17 s, so the ad plays out. It must also end its showing without a call
    // to Close and clear the shared showing pointer.
    Frames(70);
    EXPECT_EQ(rewards, 1);
    EXPECT_FALSE(ad.isShowing());
    EXPECT_EQ(Ads::RewardedAd::showing(), nullptr);
}

TEST_F(StandInTest, AnAdWithoutAUnitOrWithLoadsForcedToFailReportsTheFailure) {
    Ads::SetTimings(0.0f, 0.1f, 1.0f);
    // The first pass uses an empty unit with normal loading, the second a named unit with failure
    // forced, so each cause is tested without the other.
    for (const bool forced : {false, true}) {
        Ads::SetFailToLoad(forced);
        std::string reason;
        Ads::RewardedAd ad(forced ? "unit-double" : "");
        ad.OnAdFailedToLoad = [&](const std::string& why) { reason = why; };
        ad.LoadAd({});
        Frames(10);
        EXPECT_FALSE(ad.IsLoaded()) << forced;
        EXPECT_FALSE(reason.empty()) << forced;
        ad.Show();
        EXPECT_FALSE(ad.isShowing()) << "nothing to show";
    }
}

TEST_F(StandInTest, TheBannerStripShowsOnlyWhileItIsLoadedAndShown) {
    Ads::SetTimings(0.0f, 0.1f, 1.0f);
    // Looks the object up by name on every call, since it may not exist yet; a missing object
    // counts as not showing.
    auto strip = [] {
        engine::GameObject* go = engine::GameObject::Find("BannerAd");
        return go && go->activeInHierarchy();
    };
    Ads::BannerView view("unit-banner", Ads::AdSize::Banner(), Ads::AdPosition::Top);
    EXPECT_FLOAT_EQ(view.heightOnCanvas(), 150.0f);
    // Show comes before the load and has no visible effect yet, but it is remembered: the strip
    // appears once loading ends, with no second Show.
    view.Show();
    EXPECT_FALSE(strip()) << "not loaded yet";
    int loaded = 0;
    view.OnBannerAdLoaded = [&] { ++loaded; };
    view.LoadAd({});
    Frames(10);
    EXPECT_EQ(loaded, 1);
    EXPECT_TRUE(strip());
    view.Hide();
    EXPECT_FALSE(strip());
    // Hiding keeps the loaded banner, so it can be shown again without another LoadAd.
    view.Show();
    EXPECT_TRUE(strip());
}
