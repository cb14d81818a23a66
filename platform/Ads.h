#pragma once
// A local stand-in for a mobile ads SDK with the same surface: request configuration,
// initialisation with a completion callback, rewarded ads (load, loaded query, show,
// reward-earned and failed-to-load events). Every callback is delivered on the frame thread,
// between frames, as the real SDK's are marshalled.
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

/// Starts the SDK; onComplete runs once, after the stand-in's start-up delay (real seconds).
void Initialize(std::function<void()> onComplete);
bool initialized();
/// The stand-in's start-up delay and the time an ad takes to load and to watch.
void SetTimings(float initialiseSeconds, float loadSeconds = 0.5f, float watchSeconds = 5.0f);

/// An ad request (no options on the desktop).
struct AdRequest {};

/// One rewarded ad for one ad unit. Loading takes a moment; showing it plays it for the watch
/// time, then reports the reward. Closing it before the end reports nothing.
class RewardedAd {
public:
    explicit RewardedAd(std::string adUnitId);
    ~RewardedAd();

    void LoadAd(const AdRequest& request);
    bool IsLoaded() const;
    /// Starts playing a loaded ad (nothing when not loaded).
    void Show();
    /// Closes a playing ad early: no reward.
    void Close();
    bool isShowing() const;
    /// Seconds of the ad still to watch while it plays.
    float remainingSeconds() const;
    const std::string& adUnitId() const { return adUnitId_; }

    std::function<void()> OnUserEarnedReward;
    std::function<void(const std::string& reason)> OnAdFailedToLoad;
    std::function<void()> OnAdClosed;

    /// The ad being played now, if any (the overlay that shows it reads this).
    static RewardedAd* showing();

private:
    struct State;
    std::string adUnitId_;
    std::shared_ptr<State> state_;
};

}  // namespace platform::Ads
