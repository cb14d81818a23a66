#pragma once
// Ending cards: each character's four recorded chapter choices select one of its five cards.
// Authored in "Assets/EndingCardAssets"; the array position of a pair is the card's number.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/JsonFwd.h"

struct EndingCard {
    /// The asset's name (log lines only).
    std::string name;
    /// The number shown with the card.
    int32_t index = 0;
    std::string title;
    /// Sprite name of the card's picture.
    std::string icon;
    /// What became of the character, told on the card and in the diary (for a card not yet
    /// collected: where it is found).
    std::string epilogue;
};

/// The card's number as the player counts them: "#1" to "#20"; card 0, the one the twenty
/// together earn, is "특별 카드".
std::string EndingCardNumberText(int32_t index);

/// A card's two looks: collected and not yet collected.
struct EndingCardPair {
    EndingCard activated;
    EndingCard deactivated;
};

class EndingCardAssets {
public:
    /// Loaded from "Assets/EndingCardAssets" on first use and kept for the process. AssetError
    /// naming the file and the entry when the resource is missing or malformed.
    static EndingCardAssets& instance();
    static std::unique_ptr<EndingCardAssets> FromJson(const engine::Json& json, const std::string& source);
    /// Replaces the registry (tests).
    static void Use(std::unique_ptr<EndingCardAssets> registry);

    /// The collected or the not-yet-collected look of card `index`; the index must lie inside
    /// the pairs (a number outside is an error naming it).
    static const EndingCard& GetEndingCard(int32_t index, bool activated);

    /// Whether every card from 1 to the last is collected in `cards` (PlayerData.endingCards).
    static bool AllChoiceCardsCollected(const std::vector<bool>& cards);
    /// How many of the cards from 1 to the last are collected.
    static int32_t ChoiceCardsCollected(const std::vector<bool>& cards);

    std::vector<EndingCardPair> endingCardPairs;
};
