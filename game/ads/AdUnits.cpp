#include "game/ads/AdUnits.h"

#include <memory>

#include "engine/Core.h"
#include "engine/core/Json.h"
#include "game/common/AuthoredFields.h"

using namespace engine;

namespace {
Catalogue<AdUnits> units("settings/AdUnits", "the ad units");
}  // namespace

std::unique_ptr<AdUnits> AdUnits::FromJson(const Json& j, const std::string& file) {
    if (!j.is_object()) throw AssetError(file + ": expected a JSON object");
    auto loaded = std::make_unique<AdUnits>();
    auto text = [&](const Json& v, const std::string& key, std::string& out) {
        if (!v.is_string() || v.get<std::string>().empty()) throw AssetError(file + ": " + key + ": expected an ad unit");
        out = v.get<std::string>();
    };
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& key = it.key();
        if (key == "rewardTest")
            text(it.value(), key, loaded->rewardTest);
        else if (key == "bannerTest")
            text(it.value(), key, loaded->bannerTest);
        else if (key == "banner")
            text(it.value(), key, loaded->banner);
        else if (key == "reward") {
            if (!it.value().is_object()) throw AssetError(file + ": reward: expected an object of ad units by offer");
            for (auto r = it.value().begin(); r != it.value().end(); ++r) text(r.value(), "reward." + r.key(), loaded->reward[r.key()]);
        } else {
            throw AssetError(file + ": unknown member \"" + key + "\"");
        }
    }
    for (const auto& [key, value] : {std::pair{"rewardTest", &loaded->rewardTest}, std::pair{"bannerTest", &loaded->bannerTest},
                                     std::pair{"banner", &loaded->banner}})
        if (value->empty()) throw AssetError(file + ": " + key + " is missing");
    return loaded;
}

const AdUnits& AdUnits::Get() { return units.Get(); }

const std::string& AdUnits::RewardUnitOf(const std::string& className) {
    const AdUnits& all = Get();
    const auto it = all.reward.find(className);
    if (it == all.reward.end()) throw AssetError(units.FileName() + ": reward." + className + " is missing");
    return it->second;
}
