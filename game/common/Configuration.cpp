#include "game/common/Configuration.h"

#include "engine/core/Json.h"
#include "engine/core/Resources.h"
#include "engine/core/StaticReset.h"

using namespace engine;

namespace {
constexpr const char* kDeveloperNickName = "rovazu";
// A small, long-lived public page whose opening carries its title.
constexpr const char* kProbeAddress = "http://example.com/";
constexpr const char* kProbeMarker = "Example Domain";
constexpr float kProbeTimeout = 3.0f;
constexpr float kAdsInitialiseDelay = 0.5f;
constexpr float kAdsLoadDelay = 0.5f;
constexpr float kAdsWatchSeconds = 5.0f;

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
    if (!Resources::Exists(path)) return;
    const Json& j = Resources::LoadJson(path);
    const std::string file = Resources::PathOf(std::string(path) + ".json");
    if (!j.is_object()) throw AssetError(file + ": expected a JSON object");
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& key = it.key();
        const Json& v = it.value();
        auto text = [&](std::string& out) {
            if (!v.is_string()) throw AssetError(file + ": " + key + ": expected a string");
            out = v.get<std::string>();
        };
        auto flag = [&](bool& out) {
            if (!v.is_boolean()) throw AssetError(file + ": " + key + ": expected true or false");
            out = v.get<bool>();
        };
        // Every number here is a time in seconds; past the bound a wait would never end.
        auto number = [&](float& out, double most) {
            if (!v.is_number() || !(v.get<double>() >= 0 && v.get<double>() <= most))
                throw AssetError(file + ": " + key + ": expected a number of seconds from 0 to " + std::to_string(static_cast<int>(most)) +
                                 (v.is_number() ? ", not " + v.dump() : ""));
            out = static_cast<float>(v.get<double>());
        };
        if (key == "developerNickName")
            text(developerNickName);
        else if (key == "probeAddress")
            text(probeAddress);
        else if (key == "probeMarker")
            text(probeMarker);
        else if (key == "probeTimeout")
            number(probeTimeout, 60);
        else if (key == "signedInUser")
            text(signedInUser);
        else if (key == "adsInitialiseDelay")
            number(adsInitialiseDelay, 60);
        else if (key == "adsLoadDelay")
            number(adsLoadDelay, 60);
        else if (key == "adsWatchSeconds")
            number(adsWatchSeconds, 120);
        else if (key == "offline")
            flag(offline);
        else if (key == "adsFailToLoad")
            flag(adsFailToLoad);
        else {
            throw AssetError(file + ": unknown setting \"" + key + "\"");
        }
    }
}
