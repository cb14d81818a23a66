/*
 * Reads the ending card catalogue from JSON, gives the wanted look of a card and counts how much
 * of it a collection holds. The class's queries reach the pairs through instance(), so a registry
 * put in place by Use serves them all. A card is found by its position in endingCardPairs; the
 * index inside the card is only carried along.
 */
#include "game/story/EndingCard.h"

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/StaticReset.h"
#include "game/common/AuthoredFields.h"

using namespace engine;

namespace {
Catalogue<EndingCardAssets> cards("Assets/EndingCardAssets");

void ReadCard(Fields& f, EndingCard& card) {
    f.Get("name", card.name);
    f.Get("index", card.index);
    f.Get("title", card.title);
    f.Get("icon", card.icon);
    f.Get("epilogue", card.epilogue);
}
}  // namespace

std::unique_ptr<EndingCardAssets> EndingCardAssets::FromJson(const Json& json, const std::string& source) {
    auto registry = std::make_unique<EndingCardAssets>();
    Fields doc(json, source);
    const bool listed = doc.GetEach("endingCardPairs", [&registry](Fields& f) {
        EndingCardPair pair;
        const bool activated = f.GetRecord("activated", [&pair](Fields& card) { ReadCard(card, pair.activated); });
        const bool deactivated = f.GetRecord("deactivated", [&pair](Fields& card) { ReadCard(card, pair.deactivated); });
        // Names the half that is absent; when both are, "activated" is the one reported.
        if (!activated || !deactivated) f.Fail(activated ? "deactivated" : "activated", "a pair needs an \"activated\" and a \"deactivated\" card");
        registry->endingCardPairs.push_back(std::move(pair));
    });
    if (!listed) doc.Fail("endingCardPairs", "expected an array");
    doc.CheckAllUsed();
    return registry;
}

std::string EndingCardNumberText(int32_t index) { return index == 0 ? "특별 카드" : "#" + std::to_string(index); }

int32_t EndingCardAssets::ChoiceCardsCollected(const std::vector<bool>& cards) {
    const size_t count = instance().endingCardPairs.size();
    int32_t n = 0;
    // Starts at 1 because card 0 is not a choice card. Flags past the end of the list count as not
    // collected: five flags, all true, against 21 pairs give 4.
    for (size_t i = 1; i < count; ++i) n += i < cards.size() && cards[i];
    return n;
}

bool EndingCardAssets::AllChoiceCardsCollected(const std::vector<bool>& cards) {
    const size_t count = instance().endingCardPairs.size();
    // Without the count > 1 test, a catalogue holding card 0 alone would compare 0 with 0 and pass
    // as complete.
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
