// The banner at the top of the screen: loaded once the SDK has started and shown at once, then
// shown or hidden by each scene's toggle, never overridden by its own first showing.
#include "engine/ui/RectTransform.h"
#include "game/ads/AdUnits.h"
#include "game/ads/Admob_Banner.h"
#include "game/ads/AdmobManager.h"
#include "tests/game/stage/StageFixture.h"

using namespace engine;

namespace {
class BannerTest : public StageTest {
protected:
    void SetUp() override {
        StageTest::SetUp();
        Configuration::adsInitialiseDelay = 0.2f;
        Configuration::adsLoadDelay = 0.1f;
    }
    /// What the boot scene holds: the ads manager and the banner, kept across scenes.
    void Boot(bool isTest) {
        GameObject* boot = CreateGameObject("Boot");
        boot->AddComponent<AdmobManager>()->isTest = isTest;
        boot->AddComponent<Admob_Banner>();
    }
    static void Toggle(bool on) { CreateGameObject(on ? "BannerOn" : "BannerOff")->AddComponent<ToggleBannerAdOnStart>()->OnOff = on; }
    static Admob_Banner& Banner() { return *Admob_Banner::instance; }
    static bool StripShown() {
        GameObject* strip = GameObject::Find("BannerAd");
        return strip && strip->activeInHierarchy();
    }
    bool RunUntilLoaded() {
        return RunUntil([] { return Banner().bannerView && Banner().bannerView->isLoaded(); }, 300);
    }
};
}  // namespace

TEST_F(BannerTest, WithoutAToggleTheBannerShowsAtTheTopAsSoonAsItHasLoaded) {
    Boot(true);
    Frames(2);
    EXPECT_EQ(Banner().CMDState, CMDState::BUSY);
    EXPECT_EQ(Banner().bannerView, nullptr) << "nothing before the SDK has started";
    ASSERT_TRUE(RunUntil([] { return Banner().CMDState == CMDState::IDLE; }, 300));
    EXPECT_EQ(AdmobManager::CMDState, CMDState::IDLE);
    EXPECT_EQ(Banner().ID, AdUnits::Get().bannerTest);
    EXPECT_EQ(Banner().bannerView->adUnitId(), AdUnits::Get().bannerTest);
    EXPECT_FALSE(StripShown()) << "shown, but not loaded yet";
    ASSERT_TRUE(RunUntilLoaded());
    Frames(1);
    ASSERT_TRUE(StripShown());
    // A strip across the top of the canvas, the height of a standard banner.
    UI::Layout();
    Rect r;
    ASSERT_TRUE(UI::CanvasRectOf(GameObject::Find("Strip"), r));
    EXPECT_FLOAT_EQ(r.width, CanvasSpace::kWidth);
    EXPECT_FLOAT_EQ(r.height, 150.0f);
    EXPECT_FLOAT_EQ(r.yMax(), CanvasSpace::kHeight);
}

TEST_F(BannerTest, AToggleThatStartsFirstWaitsForTheBannerAndEachSceneSetsItsOwn) {
    Boot(false);
    Toggle(false);  // a scene whose toggle starts before the banner is ready
    ASSERT_TRUE(RunUntil([] { return Banner().CMDState == CMDState::IDLE; }, 300));
    EXPECT_EQ(Banner().ID, AdUnits::Get().banner);
    Frames(2);
    EXPECT_FALSE(Banner().bannerView->isShown()) << "the scene's setting holds over the first showing";
    ASSERT_TRUE(RunUntilLoaded());
    Frames(1);
    EXPECT_FALSE(StripShown());

    Toggle(true);
    Frames(2);
    EXPECT_TRUE(StripShown());

    // The stage keeps it off, so it never covers the time and the hit points.
    UseCatalogue({{1, 60.0f, "", ""}});
    Enter(1);
    Frames(2);
    EXPECT_FALSE(StripShown());
    ASSERT_NE(Admob_Banner::instance, nullptr) << "the banner outlives the scene change";
}
