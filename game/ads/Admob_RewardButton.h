#pragma once
// The rewarded-ad offers. Each offer is a push button with one of the five subclasses below;
// the subclass sets what the reward grants. A press makes the button non-interactable, checks
// the connection (without one: the warning pop-up, and nothing is loaded), loads a fresh ad and
// shows it as soon as it reports loaded. The reward comes only through the SDK's reward-earned
// event, so an ad closed early grants nothing; and the button stays non-interactable until its
// object is enabled again, so every showing of an offer is used once.
#include <functional>
#include <memory>
#include <string>

#include "engine/Core.h"
#include "game/GameTypes.h"
#include "platform/Ads.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

class Admob_RewardButton : public engine::Component {
public:
    using RewardEvent = std::function<void()>;
    using FailedToLoadEvent = std::function<void()>;

    /// The SDK's test unit, used while AdmobManager.isTest is set (a setting, AdUnits).
    static const std::string& rewardTestID();
    /// The game's unit for this kind of offer, set when the component is created (a setting).
    std::string rewardID;
    /// The unit of the most recent load (empty before the first).
    std::string ID;
    /// The ad of the most recent load.
    std::unique_ptr<platform::Ads::RewardedAd> rewardAD;
    /// What the reward grants (set by the subclass) and what a failed load runs (no class sets it).
    RewardEvent _rewardEvent;
    FailedToLoadEvent _failedToLoadEvent;
    /// The push button on the same object, found when the component starts.
    engine::WeakRef<engine::Button> button;
    /// Shown when there is no connection: made from this template the first time it is needed.
    std::string failedToLoadWarningPopUpTemplate;
    engine::WeakRef<engine::GameObject> failedToLoadWarningPopUp;
    /// Optional: the button's label, and what it says once the reward was granted.
    engine::Text* label = nullptr;
    std::string rewardedText;

    /// Bound to the button's press: checks the connection, loads an ad and shows it once loaded.
    void ShowRewardAd();
    /// Starts loading a fresh ad for the unit in use and hooks its events.
    virtual void LoadAD_Reward();
    virtual void SetRewardEvent(RewardEvent rewardEvent);
    virtual void SetFailedToLoadEvent(FailedToLoadEvent failedToLoadEvent);
    /// A new request with no options.
    platform::Ads::AdRequest GetAdRequest() const;

    void Read(engine::Fields& f) override;
    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void OnDestroy() override;

protected:
    /// The class name, the key of its unit in the settings.
    virtual const char* offerName() const { return "Admob_RewardButton"; }

private:
    engine::Routine E_ShowRewardAd();
    void ShowWarning();
    engine::Button* FindButton();
    engine::RoutineHandle showing_;
    int listener_ = 0;
};

/// Back into the stage after a game over: StageManager.Respawn, which acts only while the stage
/// waits for the player's choice. The respawn button on the same object then counts as used.
class Admob_RewardButton_Respawn : public Admob_RewardButton {
public:
    void RewardEventToRespawn();
    void Start() override;

protected:
    const char* offerName() const override { return "Admob_RewardButton_Respawn"; }
};

/// The chase stages' offer: the game-over penalty halves the inventory instead of clearing it.
class Admob_RewardButton_LoseHalfOfItems : public Admob_RewardButton {
public:
    void RewardEventToHalfLose();
    void Start() override;

protected:
    const char* offerName() const override { return "Admob_RewardButton_LoseHalfOfItems"; }
};

/// Doubles the loot of a cleared stage (the inventory receives the earnings three times in all).
class Admob_RewardButton_DoubleEarnedItems : public Admob_RewardButton {
public:
    void RewardEventToDouble();
    void Start() override;

protected:
    const char* offerName() const override { return "Admob_RewardButton_DoubleEarnedItems"; }
};

/// A second draw from a time capsule: the story piece pop-up's DrowAgain.
class Admob_RewardButton_DrowOneMoreTimeCapsule : public Admob_RewardButton {
public:
    void RewardEventToUpgrade();
    void Start() override;

protected:
    const char* offerName() const override { return "Admob_RewardButton_DrowOneMoreTimeCapsule"; }
};

/// One level of upgradeType when only a few materials are missing (if still allowed when the
/// reward comes).
class Admob_RewardButton_Upgrade : public Admob_RewardButton {
public:
    UpgradeType upgradeType = UpgradeType::None;
    void RewardEventToUpgrade();
    void Read(engine::Fields& f) override;
    void Start() override;

protected:
    const char* offerName() const override { return "Admob_RewardButton_Upgrade"; }
};

/// The warning that the ad could not be offered without a connection; its button closes it.
class FailedToLoadWarningPopUp : public engine::Component {
public:
    void Close();
};
