#include "game/story/EndingCard.h"

#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/StaticReset.h"
#include "game/common/AuthoredFields.h"

using namespace engine;

namespace {
Catalogue<EndingCardAssets> cards("Assets/EndingCardAssets");

EndingCard ReadCard(const Json& node, const std::string& source, const std::string& where) {
    if (!node.is_object()) FailAuthored(source, where, "expected an object");
    EndingCard card;
    const std::pair<const char*, std::string*> texts[] = {
        {"name", &card.name}, {"title", &card.title}, {"icon", &card.icon}, {"epilogue", &card.epilogue}};
    for (const auto& [key, value] : node.items()) {
        bool known = key == "index";
        for (const auto& [k, out] : texts) known = known || key == k;
        if (!known) FailAuthored(source, where + "." + key, "unknown field");
    }
    for (const auto& [key, out] : texts) {
        const auto it = node.find(key);
        if (it == node.end() || it->is_null()) continue;
        if (!it->is_string()) FailAuthored(source, where + "." + key, "expected a string");
        *out = it->get<std::string>();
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
    if (pairs == json.end() || !pairs->is_array()) FailAuthored(source, "endingCardPairs", "expected an array");
    for (size_t i = 0; i < pairs->size(); ++i) {
        const std::string where = "endingCardPairs[" + std::to_string(i) + "]";
        const Json& pair = (*pairs)[i];
        if (!pair.is_object() || !pair.contains("activated") || !pair.contains("deactivated"))
            FailAuthored(source, where, "a pair needs an \"activated\" and a \"deactivated\" card");
        registry->endingCardPairs.push_back(
            {ReadCard(pair["activated"], source, where + ".activated"), ReadCard(pair["deactivated"], source, where + ".deactivated")});
    }
    return registry;
}

std::string EndingCardNumberText(int32_t index) { return index == 0 ? "특별 카드" : "#" + std::to_string(index); }

int32_t EndingCardAssets::ChoiceCardsCollected(const std::vector<bool>& cards) {
    const size_t count = instance().endingCardPairs.size();
    int32_t n = 0;
    for (size_t i = 1; i < count; ++i) n += i < cards.size() && cards[i];
    return n;
}

bool EndingCardAssets::AllChoiceCardsCollected(const std::vector<bool>& cards) {
    const size_t count = instance().endingCardPairs.size();
    return count > 1 && ChoiceCardsCollected(cards) == static_cast<int32_t>(count - 1);
}

EndingCardAssets& EndingCardAssets::instance() { return cards.Get(); }

void EndingCardAssets::Use(std::unique_ptr<EndingCardAssets> registry) { cards.Use(std::move(registry)); }

const EndingCard& EndingCardAssets::GetEndingCard(int32_t index, bool activated) {
    Log::Info("찾을 엔딩카드 인덱스 : " + std::to_string(index));
    const auto& pairs = instance().endingCardPairs;
    if (index < 0 || index >= static_cast<int32_t>(pairs.size()))
        throw AssetError(cards.FileName() + ": there is no ending card " +
                         std::to_string(index) + " (the catalogue holds " + std::to_string(pairs.size()) + ")");
    return activated ? pairs[size_t(index)].activated : pairs[size_t(index)].deactivated;
}
