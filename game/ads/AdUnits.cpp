/*
 * Reads the ad unit ids from a JSON resource on first use and keeps them for later calls. Get
 * loads and checks the whole file at once, and RewardUnitOf looks up one offer in the result.
 * Problems are thrown as AssetError with the file name and, where there is one, the member at
 * fault.
 */
#include "game/ads/AdUnits.h"

#include <memory>

#include "engine/Core.h"
#include "engine/core/Json.h"

using namespace engine;

namespace {
constexpr const char* kResourcePath = "settings/AdUnits";

std::unique_ptr<AdUnits>& Loaded() {
    static std::unique_ptr<AdUnits> units;
    return units;
}
const StaticReset resetUnits([] { Loaded().reset(); });

std::string FileName() { return Resources::PathOf(std::string(kResourcePath) + ".json"); }

std::unique_ptr<AdUnits> Load() {
    if (!Resources::Exists(kResourcePath)) throw AssetError(FileName() + ": the ad units are missing");
    const Json& j = Resources::LoadJson(kResourcePath);
    const std::string file = FileName();
    if (!j.is_object()) throw AssetError(file + ": expected a JSON object");
    auto units = std::make_unique<AdUnits>();
    // Accepts only non-empty strings; key serves just to name the member in the error.
    auto text = [&](const Json& v, const std::string& key, std::string& out) {
        if (!v.is_string() || v.get<std::string>().empty()) throw AssetError(file + ": " + key + ": expected an ad unit");
        out = v.get<std::string>();
    };
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& key = it.key();
        if (key == "rewardTest") text(it.value(), key, units->rewardTest);
        else if (key == "bannerTest") text(it.value(), key, units->bannerTest);
        else if (key == "banner") text(it.value(), key, units->banner);
        else if (key == "reward") {
            if (!it.value().is_object()) throw AssetError(file + ": reward: expected an object of ad units by offer");
            for (auto r = it.value().begin(); r != it.value().end(); ++r) text(r.value(), "reward." + r.key(), units->reward[r.key()]);
        } else {
            throw AssetError(file + ": unknown member \"" + key + "\"");
        }
    }
    // Catches members the file never mentioned, which are still empty. The reward table isn't
    // checked here: a missing offer fails in RewardUnitOf instead.
    for (const auto& [key, value] : {std::pair{"rewardTest", &units->rewardTest}, std::pair{"bannerTest", &units->bannerTest},
                                     std::pair{"banner", &units->banner}})
        if (value->empty()) throw AssetError(file + ": " + key + " is missing");
    return units;
}
}  // namespace

const AdUnits& AdUnits::Get() {
    // If Load throws, nothing is stored and the next call tries again. References handed out last
    // until resetUnits clears the holder.
    if (!Loaded()) Loaded() = Load();
    return *Loaded();
}

const std::string& AdUnits::RewardUnitOf(const std::string& className) {
    const AdUnits& units = Get();
    const auto it = units.reward.find(className);
    if (it == units.reward.end()) throw AssetError(FileName() + ": reward." + className + " is missing");
    return it->second;
}
