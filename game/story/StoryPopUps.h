#pragma once
// The pop-ups a story scene can end in: a choice between two options (each option records the
// chapter's choice and plays its follow-up scene or ends the scene), an earned ending card
// (worked out from the character's four choices) and an earned scenario item. Their effects run
// when they are shown, so showing a pop-up is what earns its card or item.
#include <string>

#include "engine/Core.h"
#include "game/GameTypes.h"
#include "game/story/EndingCard.h"

struct Item;
struct Story;

/// On an option control: records the choice for one chapter in the selected character's record.
class SelectionHistoryWritter : public engine::Component {
public:
    /// The chapter this option answers; also the entry it overwrites.
    int32_t _chapter = 0;
    bool _selection1 = false;
    bool _selection2 = false;

    /// Overwrites entry _chapter of the character's choices and writes the player file.
    void WriteSelectionHistory();
    void Read(engine::Fields& f) override;
};

/// On an option control (or a pop-up's close control): plays the follow-up scene, or with none
/// ends the scene whose pop-up this is.
class SelectButtonOnStoryPlay : public engine::Component {
public:
    /// Name of the follow-up scene; empty ends the scene.
    std::string storyWantsToPlay;

    void OnClick();
    void Read(engine::Fields& f) override;
};

/// The ending card pop-up: works out the card from the four chapter choices and collects it.
class EndingCardEarnedPopUpOnStory : public engine::Component {
public:
    /// The card earned (or the one the template names); null for none.
    const EndingCard* endingCardToEarn = nullptr;
    /// Whether the card is worked out from the choices (the end of a journey); false shows the
    /// card the template names, as the closing scene does with card 0.
    bool earnedByChoices = true;
    /// The scene the close control plays when this card completes the twenty and so earns
    /// card 0 (empty: none).
    std::string closingStory;
    /// Set when the card just shown earned card 0 as well.
    bool closingEarned = false;

    /// Which card the character's choices select: 5 x character + second-option count - 4.
    /// False (and the error line) when the record does not hold exactly four choices.
    static bool EndingCardNumber(CharacterType who, int32_t& number);
    /// Works out the card and, unless it is collected already, collects it and saves. The card
    /// that completes cards 1 to 20 also collects card 0.
    void EarnEndingCard();

    void Read(engine::Fields& f) override;
    void OnEnable() override;
};

/// The scenario item pop-up: gives the item each time it is shown.
class ItemEarnedPopUpOnStoryPlay : public engine::Component {
public:
    const Item* itemToEarn = nullptr;

    /// Adds the item (its num) to the selected character's inventory, which saves it.
    void EarnItem();
    void Read(engine::Fields& f) override;
    void OnEnable() override;
};

/// A descendant of `root` by name, at any depth (the pop-ups' named children), or null.
engine::GameObject* FindNamedChild(engine::GameObject* root, const std::string& name);
