/*
 * Sets up one top banner for the run and lets other components show or hide it. Awake picks the
 * component that stays, Start chooses the unit, and E_SetUp waits for the ads SDK, then loads and
 * shows the banner. Its own CMDState is set to IDLE last, which releases a waiting
 * ToggleBannerAdOnStart, so that component's OnOff is applied after the initial show and wins.
 */
#include "game/ads/Admob_Banner.h"

#include "game/ads/AdUnits.h"
#include "game/ads/AdmobManager.h"

using namespace engine;

JISANG_COMPONENT(Admob_Banner);
JISANG_COMPONENT(ToggleBannerAdOnStart);

Admob_Banner* Admob_Banner::instance = nullptr;

namespace {
const StaticReset resetBanner([] { Admob_Banner::instance = nullptr; });
}

const std::string& Admob_Banner::AD_BannerTest_ID() { return AdUnits::Get().bannerTest; }

void Admob_Banner::Awake() {
    if (!instance) {
        instance = this;
        DontDestroyOnLoad(gameObject());
    }
    AD_Banner_ID = AdUnits::Get().banner;
}

void Admob_Banner::Start() {
    // A duplicate has still run Awake, but stops here before it can create a second view.
    if (instance != this) return;  // one banner for the run
    ID = AdmobManager::instance && AdmobManager::instance->isTest ? AD_BannerTest_ID() : AD_Banner_ID;
    StartCoroutine(E_SetUp());
}

void Admob_Banner::OnDestroy() {
    if (instance == this) instance = nullptr;
}

Routine Admob_Banner::E_SetUp() {
    co_await WaitUntil{[] { return AdmobManager::CMDState == ::CMDState::IDLE; }};
    LoadAD_Banner();
    ToggleBannerView(true);
    CMDState = ::CMDState::IDLE;
}

void Admob_Banner::LoadAD_Banner() {
    bannerView = std::make_unique<platform::Ads::BannerView>(ID, platform::Ads::AdSize::Banner(), platform::Ads::AdPosition::Top);
    // Set before LoadAd so that a failure reported during the call is not missed.
    bannerView->OnBannerAdLoadFailed = [this](const std::string& reason) { Log::Info("banner " + ID + " failed to load: " + reason); };
    bannerView->LoadAd(GetAdRequest());
    ToggleBannerView(false);
}

platform::Ads::AdRequest Admob_Banner::GetAdRequest() const { return {}; }

void Admob_Banner::ToggleBannerView(bool isOn) {
    // Until LoadAD_Banner has run there is no view, and the request is dropped, not remembered.
    if (!bannerView) return;
    if (isOn)
        bannerView->Show();
    else
        bannerView->Hide();
}

void ToggleBannerAdOnStart::Read(Fields& f) { f.Get("OnOff", OnOff); }

void ToggleBannerAdOnStart::Start() { StartCoroutine(E_Toggle()); }

Routine ToggleBannerAdOnStart::E_Toggle() {
    co_await WaitUntil{[] {
        return AdmobManager::CMDState == ::CMDState::IDLE && Admob_Banner::instance && Admob_Banner::instance->CMDState == ::CMDState::IDLE;
    }};
    Admob_Banner::instance->ToggleBannerView(OnOff);
}
