/*
 * Loads the ad unit settings and looks up units in them. Get hands out the shared settings,
 * FromJson builds such a record from a document, checking each unit as it reads, and RewardUnitOf
 * searches the loaded offers by class name.
 */
#include "game/ads/AdUnits.h"

#include <memory>

#include "engine/Core.h"
#include "game/common/AuthoredFields.h"

using namespace engine;

namespace {
Catalogue<AdUnits> units("settings/AdUnits", "the ad units");
}  // namespace

std::unique_ptr<AdUnits> AdUnits::FromJson(const Json& j, const std::string& file) {
    auto loaded = std::make_unique<AdUnits>();
    Fields doc(j, file);
    // A unit is a non-empty name; the three the game always needs must be there.
    auto unit = [](Fields& f, const std::string& key, std::string& out) {
        f.Require(key.c_str(), out);
        if (out.empty()) f.Fail(key, "expected an ad unit");
    };
    unit(doc, "rewardTest", loaded->rewardTest);
    unit(doc, "bannerTest", loaded->bannerTest);
    unit(doc, "banner", loaded->banner);
    doc.GetRecord("reward", [&](Fields& offers) {
        for (const std::string& offer : offers.Names()) unit(offers, offer, loaded->reward[offer]);
    });
    // Must stay after the reads above, since a member counts as used once it has been read.
    doc.CheckAllUsed();
    return loaded;
}

const AdUnits& AdUnits::Get() { return units.Get(); }

const std::string& AdUnits::RewardUnitOf(const std::string& className) {
    const AdUnits& all = Get();
    const auto it = all.reward.find(className);
    // An offer without an entry stops here instead of yielding an empty unit.
    if (it == all.reward.end()) throw AssetError(units.FileName() + ": reward." + className + " is missing");
    return it->second;
}
