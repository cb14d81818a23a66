/*
 * Keeps one manager for the run and starts the ads SDK through it. The first Awake claims
 * instance; its Start hands over the request configuration and the timings before it initialises
 * the SDK, whose callback turns CMDState to IDLE. The banner's coroutines wait on that static
 * state.
 */
#include "game/ads/AdmobManager.h"

#include "game/common/Configuration.h"
#include "platform/Ads.h"

using namespace engine;

JISANG_COMPONENT(AdmobManager);

AdmobManager* AdmobManager::instance = nullptr;
::CMDState AdmobManager::CMDState = ::CMDState::BUSY;

namespace {
const StaticReset resetAdmob([] {
    AdmobManager::instance = nullptr;
    AdmobManager::CMDState = CMDState::BUSY;
});
}

bool AdmobManager::isReady() { return CMDState == ::CMDState::IDLE; }

void AdmobManager::Read(Fields& f) {
    f.Get("isTest", isTest);
    f.Get("testDeviceId", testDeviceId);
}

void AdmobManager::Awake() {
    if (instance) return;
    instance = this;
    DontDestroyOnLoad(gameObject());  // the whole tree it stands in, from its root
}

void AdmobManager::Start() {
    // A duplicate stops here, so only the registered manager configures and initialises the SDK.
    if (instance != this) return;
    platform::Ads::RequestConfiguration configuration;
    configuration.tagForChildDirectedTreatment = true;
    if (!testDeviceId.empty()) configuration.testDeviceIds.push_back(testDeviceId);
    platform::Ads::SetRequestConfiguration(configuration);
    platform::Ads::SetTimings(Configuration::adsInitialiseDelay, Configuration::adsLoadDelay, Configuration::adsWatchSeconds);
    platform::Ads::SetFailToLoad(Configuration::adsFailToLoad);
    platform::Ads::Initialize([] { AdmobManager::CMDState = ::CMDState::IDLE; });
}

void AdmobManager::OnDestroy() {
    // A duplicate being destroyed must not clear the registration of the manager still in use.
    if (instance == this) instance = nullptr;
}
