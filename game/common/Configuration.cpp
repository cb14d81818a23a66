/*
 * Keeps the settings as static values that start from built-in defaults, can be overwritten by
 * Load from a JSON resource and are put back by Reset. Load does not call Reset first, so it works
 * on whatever the values are at that moment.
 */
#include "game/common/Configuration.h"

#include "engine/core/Resources.h"
#include "engine/core/StaticReset.h"
#include "engine/scene/Fields.h"

using namespace engine;

namespace {
// These constants feed both the definitions and Reset, so a default changed here changes in both.
// The switches and signedInUser have no constant: their defaults stand in both places and must be
// changed together.
constexpr const char* kDeveloperNickName = "rovazu";
// A small, long-lived public page whose opening carries its title.
constexpr const char* kProbeAddress = "http://example.com/";
constexpr const char* kProbeMarker = "Example Domain";
constexpr float kProbeTimeout = 3.0f;
constexpr float kAdsInitialiseDelay = 0.5f;
constexpr float kAdsLoadDelay = 0.5f;
constexpr float kAdsWatchSeconds = 5.0f;

// Hooks Reset into the engine's reset of static state, so loaded or overridden values do not carry
// over.
const StaticReset resetConfiguration([] { Configuration::Reset(); });
}  // namespace

std::string Configuration::developerNickName = kDeveloperNickName;
std::string Configuration::probeAddress = kProbeAddress;
std::string Configuration::probeMarker = kProbeMarker;
float Configuration::probeTimeout = kProbeTimeout;
std::string Configuration::signedInUser;
float Configuration::adsInitialiseDelay = kAdsInitialiseDelay;
float Configuration::adsLoadDelay = kAdsLoadDelay;
float Configuration::adsWatchSeconds = kAdsWatchSeconds;
bool Configuration::adsFailToLoad = false;
bool Configuration::offline = false;
bool Configuration::developerTools = false;

void Configuration::Reset() {
    developerNickName = kDeveloperNickName;
    probeAddress = kProbeAddress;
    probeMarker = kProbeMarker;
    probeTimeout = kProbeTimeout;
    signedInUser.clear();
    adsInitialiseDelay = kAdsInitialiseDelay;
    adsLoadDelay = kAdsLoadDelay;
    adsWatchSeconds = kAdsWatchSeconds;
    adsFailToLoad = false;
    offline = false;
    developerTools = false;
}

void Configuration::Load() {
    constexpr const char* path = "settings/Configuration";
    // The settings file is optional; without it the present values stand.
    if (!Resources::Exists(path)) return;
    Fields f(Resources::LoadJson(path), Resources::PathOf(std::string(path) + ".json"));
    f.Get("developerNickName", developerNickName);
    f.Get("probeAddress", probeAddress);
    f.Get("probeMarker", probeMarker);
    f.Get("signedInUser", signedInUser);
    // Every number here is a time in seconds; past the bound a wait would never end.
    f.GetBounded("probeTimeout", probeTimeout, 0, 60, "a number of seconds");
    f.GetBounded("adsInitialiseDelay", adsInitialiseDelay, 0, 60, "a number of seconds");
    f.GetBounded("adsLoadDelay", adsLoadDelay, 0, 60, "a number of seconds");
    f.GetBounded("adsWatchSeconds", adsWatchSeconds, 0, 120, "a number of seconds");
    f.Get("offline", offline);
    f.Get("adsFailToLoad", adsFailToLoad);
    // Has to follow all the reads, since a member that none of them asked for counts as unknown.
    // developerTools is not read above, so it cannot be set from the file.
    f.CheckAllUsed();
}
