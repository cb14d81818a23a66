#pragma once
// A local stand-in for a mobile ads SDK with the same surface: request configuration,
// initialisation with a completion callback, rewarded ads (load, loaded query, show,
// reward-earned and failed-to-load events) and banner views (create at the top, load, show,
// hide). Every callback is delivered on the frame thread, between frames, as the real SDK's are
// marshalled.
//
// What the desktop shows in the ads' place: a rewarded ad is a full-screen overlay with a
// countdown and a close control, drawn over every canvas of the game; the reward comes only
// when the countdown has run out, and closing it earlier grants nothing. A banner is a strip
// across the top of the screen. Waits count the frame clock's unscaled time, so in headless runs
// (a fixed frame time, no sleeping) an ad takes frames, not seconds of the wall clock.
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform::Ads {

struct RequestConfiguration {
    bool tagForChildDirectedTreatment = false;
    std::vector<std::string> testDeviceIds;
};
void SetRequestConfiguration(const RequestConfiguration& configuration);
const RequestConfiguration& requestConfiguration();

/// Starts the SDK; onComplete runs once, after the stand-in's start-up delay.
void Initialize(std::function<void()> onComplete);
bool initialized();
/// The stand-in's start-up delay and the time an ad takes to load and to watch (seconds).
void SetTimings(float initialiseSeconds, float loadSeconds = 0.5f, float watchSeconds = 5.0f);
/// Every load from now on fails (its failed-to-load event fires instead of loading): the
/// stand-in's way to try what a game does without fill.
void SetFailToLoad(bool fail);
bool failToLoad();

/// An ad request (no options on the desktop).
struct AdRequest {};

/// The overlay's canvas order and the banner strip's: above every canvas of the game.
constexpr int kOverlaySortingOrder = 10000;
constexpr int kBannerSortingOrder = 9000;

/// One rewarded ad for one ad unit. Loading takes a moment; showing it opens the overlay for
/// the watch time, then reports the reward and closes. Closing it before the end reports
/// nothing but the close.
class RewardedAd {
public:
    explicit RewardedAd(std::string adUnitId);
    ~RewardedAd();
    RewardedAd(const RewardedAd&) = delete;
    RewardedAd& operator=(const RewardedAd&) = delete;

    void LoadAd(const AdRequest& request);
    bool IsLoaded() const;
    /// Starts playing a loaded ad (nothing when not loaded).
    void Show();
    /// Closes a playing ad early: no reward (the overlay's close control does this).
    void Close();
    bool isShowing() const;
    /// Seconds of the ad still to watch while it plays.
    float remainingSeconds() const;
    const std::string& adUnitId() const { return adUnitId_; }

    std::function<void()> OnUserEarnedReward;
    std::function<void(const std::string& reason)> OnAdFailedToLoad;
    std::function<void()> OnAdClosed;

    /// The ad being played now, if any.
    static RewardedAd* showing();

private:
    struct State;
    std::string adUnitId_;
    std::shared_ptr<State> state_;
};

/// Banner sizes in density-independent pixels; the standard banner is 320 x 50.
struct AdSize {
    int width = 320;
    int height = 50;
    static AdSize Banner() { return {320, 50}; }
};
enum class AdPosition { Top,
                        Bottom };

/// A banner view: created hidden, loaded, then shown and hidden as the screens ask. The strip
/// draws only while the view is loaded and shown.
class BannerView {
public:
    BannerView(std::string adUnitId, AdSize size, AdPosition position);
    ~BannerView();
    BannerView(const BannerView&) = delete;
    BannerView& operator=(const BannerView&) = delete;

    void LoadAd(const AdRequest& request);
    void Show();
    void Hide();
    bool isLoaded() const;
    /// Show() was the last of Show and Hide.
    bool isShown() const { return shown_; }
    /// The strip is on the screen now (loaded and shown).
    bool isVisible() const;
    const std::string& adUnitId() const { return adUnitId_; }
    /// The strip's height on the 1080 x 1920 canvas (a phone of 360 dp across: 3 pixels a dp).
    float heightOnCanvas() const;

    std::function<void()> OnBannerAdLoaded;
    std::function<void(const std::string& reason)> OnBannerAdLoadFailed;

private:
    void Refresh();
    struct State;
    std::string adUnitId_;
    AdSize size_;
    AdPosition position_;
    bool shown_ = true;
    std::shared_ptr<State> state_;
};

}  // namespace platform::Ads
