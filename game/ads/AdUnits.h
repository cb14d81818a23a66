#pragma once
// The ad units of the offers and the banner, the game's own and the SDK's test units: settings
// in "settings/AdUnits" (assets/settings/AdUnits.json), read once and kept for the process.
#include <map>
#include <memory>
#include <string>

#include "engine/core/JsonFwd.h"

struct AdUnits {
    /// The SDK's test unit for rewarded ads, used by every offer while AdmobManager.isTest is set.
    std::string rewardTest;
    /// The game's unit of each kind of offer, by class name ("Admob_RewardButton_Respawn").
    std::map<std::string, std::string> reward;
    /// The SDK's test banner unit and the game's own.
    std::string bannerTest;
    std::string banner;

    /// Loaded on first use; an AssetError names the file and the member when it is missing or
    /// malformed.
    static const AdUnits& Get();
    /// The game's unit of an offer class; an AssetError naming the file when it has none.
    static const std::string& RewardUnitOf(const std::string& className);
    /// Reads the settings document; file names it in errors.
    static std::unique_ptr<AdUnits> FromJson(const engine::Json& j, const std::string& file);
};
