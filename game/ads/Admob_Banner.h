#pragma once
// The banner at the top of the screen: one view for the whole run, loaded once the SDK has
// started and shown at once; each scene that cares carries a ToggleBannerAdOnStart that shows
// or hides it when the scene starts.
#include <memory>
#include <string>

#include "engine/Core.h"
#include "game/GameTypes.h"
#include "platform/Ads.h"

class Admob_Banner : public engine::Component {
public:
    /// The first banner object created; it survives scene changes.
    static Admob_Banner* instance;
    /// BUSY until the banner has been loaded and first shown, then IDLE.
    ::CMDState CMDState = ::CMDState::BUSY;
    /// The SDK's test banner unit, used while AdmobManager.isTest is set (a setting, AdUnits).
    static const std::string& AD_BannerTest_ID();
    /// The game's banner unit, set when the object is created (a setting).
    std::string AD_Banner_ID;
    /// The unit in use.
    std::string ID;
    std::unique_ptr<platform::Ads::BannerView> bannerView;

    /// Shows the banner when isOn, else hides it.
    virtual void ToggleBannerView(bool isOn);
    /// Creates the view at the top of the screen with the standard size, loads it, hides it.
    void LoadAD_Banner();
    platform::Ads::AdRequest GetAdRequest() const;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    engine::Routine E_SetUp();
};

/// Per scene: whether the banner shows while this scene is active (applied once both the SDK and
/// the banner are ready, so the banner's own first showing never overrides it).
class ToggleBannerAdOnStart : public engine::Component {
public:
    bool OnOff = true;

    void Read(engine::Fields& f) override;
    void Start() override;

private:
    engine::Routine E_Toggle();
};
