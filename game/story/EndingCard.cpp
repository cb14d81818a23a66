/*
 * Loads the ending card catalogue from JSON, checks it and hands out cards by position. One
 * registry is held behind Instance(); the first lookup fills it through FromJson, unless Use has
 * put another in place. Cards are returned by reference into that registry, so they last only
 * until it is replaced or reset.
 */
#include "game/story/EndingCard.h"

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/StaticReset.h"
#include "game/common/AuthoredFields.h"

using namespace engine;

namespace {
constexpr const char* kResourcePath = "Assets/EndingCardAssets";

// A function-local static is constructed on the first call, so other static initialisers can use
// it whatever their order.
std::unique_ptr<EndingCardAssets>& Instance() {
    static std::unique_ptr<EndingCardAssets> registry;
    return registry;
}
const StaticReset resetCards([] { Instance().reset(); });

// An absent or null field keeps its default (an empty string, or index 0), while a value of the
// wrong type is an error naming the field, such as "endingCardPairs[2].activated.icon".
EndingCard ReadCard(const Json& node, const std::string& source, const std::string& where) {
    if (!node.is_object()) FailAuthored(source, where, "expected an object");
    EndingCard card;
    for (const char* key : {"name", "title", "icon"}) {
        const auto it = node.find(key);
        if (it == node.end() || it->is_null()) continue;
        if (!it->is_string()) FailAuthored(source, where + "." + key, "expected a string");
        (std::string(key) == "name" ? card.name : std::string(key) == "title" ? card.title : card.icon) = it->get<std::string>();
    }
    const auto index = node.find("index");
    if (index != node.end() && !index->is_null()) {
        if (!index->is_number_integer()) FailAuthored(source, where + ".index", "expected a whole number");
        card.index = index->get<int32_t>();
    }
    return card;
}
}  // namespace

std::unique_ptr<EndingCardAssets> EndingCardAssets::FromJson(const Json& json, const std::string& source) {
    if (!json.is_object()) FailAuthored(source, "top level", "expected an object");
    auto registry = std::make_unique<EndingCardAssets>();
    const auto pairs = json.find("endingCardPairs");
    // The code after each FailAuthored depends on it not returning: here pairs would be
    // dereferenced even when the key was not found.
    if (pairs == json.end() || !pairs->is_array()) FailAuthored(source, "endingCardPairs", "expected an array");
    for (size_t i = 0; i < pairs->size(); ++i) {
        const std::string where = "endingCardPairs[" + std::to_string(i) + "]";
        const Json& pair = (*pairs)[i];
        // Both keys must be known to exist before the lookups below, since a const node can't
        // insert a missing one.
        if (!pair.is_object() || !pair.contains("activated") || !pair.contains("deactivated"))
            FailAuthored(source, where, "a pair needs an \"activated\" and a \"deactivated\" card");
        registry->endingCardPairs.push_back(
            {ReadCard(pair["activated"], source, where + ".activated"), ReadCard(pair["deactivated"], source, where + ".deactivated")});
    }
    return registry;
}

// The registry is stored only once FromJson has succeeded. A load that throws leaves it empty, and
// the next call tries again.
EndingCardAssets& EndingCardAssets::instance() {
    if (!Instance())
        Instance() = FromJson(Resources::LoadJson(kResourcePath), Resources::PathOf(std::string(kResourcePath) + ".json"));
    return *Instance();
}

// Takes ownership. Passing null empties the registry, so the next instance() loads the authored
// file.
void EndingCardAssets::Use(std::unique_ptr<EndingCardAssets> registry) { Instance() = std::move(registry); }

const EndingCard& EndingCardAssets::GetEndingCard(int32_t index, bool activated) {
    Log::Info("찾을 엔딩카드 인덱스 : " + std::to_string(index));
    const auto& pairs = instance().endingCardPairs;
    // With 5 pairs, 0 to 4 are accepted; -1 and 5 throw.
    if (index < 0 || index >= static_cast<int32_t>(pairs.size()))
        throw AssetError(Resources::PathOf(std::string(kResourcePath) + ".json") + ": there is no ending card " +
                         std::to_string(index) + " (the catalogue holds " + std::to_string(pairs.size()) + ")");
    return activated ? pairs[size_t(index)].activated : pairs[size_t(index)].deactivated;
}
