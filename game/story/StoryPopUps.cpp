/*
 * Carries out what a scene's pop-up leads to: recording a choice, going on to another scene or
 * ending this one, collecting an ending card, giving an item. The choices stored by
 * WriteSelectionHistory are the ones EndingCardNumber counts at the end of a journey. The card and
 * item pop-ups do their work in OnEnable, so activating such an object changes the player's
 * record. Their writes run inside SaveFailures::Guard, and SelectButtonOnStoryPlay hands control
 * back to StoryPlayer.
 */
#include "game/story/StoryPopUps.h"

#include "game/common/SaveFailures.h"
#include "game/data/OwedStories.h"

#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIEvent.h"
#include "game/audio/AudioManager.h"
#include "game/audio/SFXAssets.h"
#include "game/common/GameSession.h"
#include "game/data/InventoryData.h"
#include "game/data/PlayerDataManager.h"
#include "game/items/ItemAssets.h"
#include "game/story/Story.h"
#include "game/story/StoryPlayer.h"

using namespace engine;

JISANG_COMPONENT(SelectionHistoryWritter);
JISANG_COMPONENT(SelectButtonOnStoryPlay);
JISANG_COMPONENT(EndingCardEarnedPopUpOnStory);
JISANG_COMPONENT(ItemEarnedPopUpOnStoryPlay);
JISANG_UI_METHOD(SelectionHistoryWritter, WriteSelectionHistory);
JISANG_UI_METHOD(SelectButtonOnStoryPlay, OnClick);

// Searches depth first: a child's whole subtree comes before its next sibling, and the first match
// wins, so with a repeated name the order of the children decides. The root's own name is not
// compared.
GameObject* FindNamedChild(GameObject* root, const std::string& name) {
    if (!root) return nullptr;
    for (Transform* child : root->transform().children()) {
        if (child->gameObject()->name == name) return child->gameObject();
        if (GameObject* deeper = FindNamedChild(child->gameObject(), name)) return deeper;
    }
    return nullptr;
}

namespace {
// Null when the child or its component is absent, so a template may leave a named part out and the
// callers just skip it.
template <class T>
T* NamedPart(GameObject* root, const char* name) {
    GameObject* go = FindNamedChild(root, name);
    return go ? go->GetComponent<T>() : nullptr;
}
}  // namespace

// ---------------------------------------------------------------- choices

void SelectionHistoryWritter::Read(Fields& f) {
    f.Get("_chapter", _chapter);
    f.Get("_selection1", _selection1);
    f.Get("_selection2", _selection2);
}

void SelectionHistoryWritter::WriteSelectionHistory() {
    std::shared_ptr<PlayerData> record = PlayerDataManager::data();
    std::shared_ptr<CharacterData> character = record->GetCharacterData(GameSession::characterSelected);
    if (!character) {
        Log::Error(gameObject()->name + ": no saved record of " + ToString(GameSession::characterSelected) + " to write the choice into");
        return;
    }
    // A template's chapter outside the record would write past the saved history.
    if (_chapter < 0 || _chapter >= static_cast<int32_t>(character->selectionHistories.size())) {
        Log::Error(gameObject()->name + ": chapter " + std::to_string(_chapter) + " has no entry in the story choices (0 to " +
                   std::to_string(character->selectionHistories.size() - 1) + ")");
        return;
    }
    // The whole entry is replaced, both flags at once, so answering a chapter again swaps the
    // option and EndingCardNumber still counts that chapter once.
    character->selectionHistories[size_t(_chapter)] = {_chapter, _selection1, _selection2};
    record->SetCharacterData(character);
    // The choice is made once whatever the disk says: a refused write waits and is tried again,
    // and the story goes on (it does not offer the choice again and again).
    SaveFailures::Guard("The story choice", [&] { PlayerDataManager::SetData(record); });
}

void SelectButtonOnStoryPlay::Read(Fields& f) { f.Get("storyWantsToPlay", storyWantsToPlay); }

// An unknown name is logged and then treated like an empty one, so a wrong template ends the scene
// instead of leaving the game paused. StartStory removes the pop-up this control belongs to;
// EndStory finds the pop-up already raised and closes the scene.
void SelectButtonOnStoryPlay::OnClick() {
    const Story* next = storyWantsToPlay.empty() ? nullptr : StoryAssets::GetStoryByName(storyWantsToPlay);
    if (!storyWantsToPlay.empty() && !next)
        Log::Error(gameObject()->name + ": the story catalogue has no scene \"" + storyWantsToPlay + "\" to play; the scene ends");
    if (next)
        StoryPlayer::instance().StartStory(next);
    else
        StoryPlayer::instance().EndStory();
}

// ---------------------------------------------------------------- ending cards

void EndingCardEarnedPopUpOnStory::Read(Fields& f) {
    // -1 means the template names no card and endingCardToEarn stays null. Card 0 is a real card,
    // hence the test for >= 0.
    int32_t card = -1;
    if (f.Get("endingCardToEarn", card) && card >= 0) endingCardToEarn = &EndingCardAssets::GetEndingCard(card, true);
    f.Get("earnedByChoices", earnedByChoices);
    f.Get("closingStory", closingStory);
}

// Each character value owns five cards, picked by how many second options were taken. For value 1,
// none gives 5 + 0 - 4 = 1 and four give 5; for value 2 the range is 6 to 10. An entry with
// neither flag is not counted, and `number` is left untouched on failure.
bool EndingCardEarnedPopUpOnStory::EndingCardNumber(CharacterType who, int32_t& number) {
    std::shared_ptr<CharacterData> character = PlayerDataManager::data()->GetCharacterData(who);
    int first = 0, second = 0;
    if (character)
        for (const SelectionHistroy& h : character->selectionHistories) {
            if (h.selected1)
                ++first;
            else if (h.selected2)
                ++second;
        }
    Log::Info("seletion histroys : " + std::to_string(first + second));
    // Fewer than four choices fail here just as more do; a character without a record counts as
    // zero.
    if (first + second != 4) {
        Log::Error("선택지 히스토리에 문제가있습니다. 선택지 합이 4가 넘음");
        return false;
    }
    number = 5 * static_cast<int32_t>(who) + second - 4;
    return true;
}

void EndingCardEarnedPopUpOnStory::EarnEndingCard() {
    int32_t n = 0;
    if (!EndingCardNumber(GameSession::characterSelected, n)) return;
    // Set before the test for an already collected card, so a repeated ending still shows its
    // card; only the collecting and the save are skipped.
    endingCardToEarn = &EndingCardAssets::GetEndingCard(n, true);
    Log::Info("Ending card to earn : " + endingCardToEarn->name);
    std::shared_ptr<PlayerData> record = PlayerDataManager::data();
    if (n < static_cast<int32_t>(record->endingCards.size()) && !record->endingCards[size_t(n)]) {
        record->endingCards[size_t(n)] = true;
        // The twentieth different ending opens the last card, the one no choice reaches.
        if (!record->endingCards.empty() && !record->endingCards[0] && EndingCardAssets::AllChoiceCardsCollected(record->endingCards)) {
            // Set before the save below, so one write holds both cards. The test that card 0 is
            // still missing keeps closingEarned, and with it the closing scene, to the ending that
            // completes the set.
            record->endingCards[0] = true;
            closingEarned = true;
            Log::Info("Ending card to earn : " + EndingCardAssets::GetEndingCard(0, true).name + " (all twenty collected)");
        }
        SaveFailures::Guard("The ending card", [] { PlayerDataManager::SaveData(); });
    }
}

void EndingCardEarnedPopUpOnStory::OnEnable() {
    if (earnedByChoices) EarnEndingCard();
    // Neither the choices nor the template gave a card, so the pop-up hides before any sound or
    // text. The object still exists, and a further EndStory closes the scene.
    if (!endingCardToEarn) {
        gameObject()->SetActive(false);
        return;
    }
    AudioManager::PlaySFX(SFXAssets::GetSFX("EndingCard_Get"));
    if (auto* icon = NamedPart<Image>(gameObject(), "Icon")) icon->sprite = endingCardToEarn->icon;
    if (auto* title = NamedPart<Text>(gameObject(), "Title")) title->text = endingCardToEarn->title;
    // The number in plain figures; card 0, which no choice earns, by what it is.
    if (auto* index = NamedPart<Text>(gameObject(), "Index"))
        index->text = endingCardToEarn->index == 0 ? EndingCardNumberText(0) : std::to_string(endingCardToEarn->index);
    if (auto* epilogue = NamedPart<Text>(gameObject(), "Epilogue")) epilogue->text = endingCardToEarn->epilogue;
    // The closing scene follows the card that completed the twenty.
    if (closingEarned && !closingStory.empty())
        if (GameObject* ok = FindNamedChild(gameObject(), "OkButton"))
            if (auto* play = ok->GetComponent<SelectButtonOnStoryPlay>()) play->storyWantsToPlay = closingStory;
}

// ---------------------------------------------------------------- scenario items

void ItemEarnedPopUpOnStoryPlay::Read(Fields& f) {
    std::string name;
    // Leaving the item out is allowed, and the pop-up then gives nothing; a name that is given but
    // not found is reported as a failure of the field.
    if (f.Get("itemToEarn", name)) {
        itemToEarn = ItemAssets::FindItem(name);
        if (!itemToEarn) f.Fail("itemToEarn", "no item named \"" + name + "\" in the item catalogue");
    }
}

void ItemEarnedPopUpOnStoryPlay::EarnItem() {
    if (!itemToEarn) return;
    const int32_t owed = OwedStories::playing;
    const int32_t who = static_cast<int32_t>(GameSession::characterSelected);
    // With no owed story playing there is no mark to check, so the item is given on each showing.
    if (owed == 0) {
        SaveFailures::Guard("The story's item", [&] { InventoryDataManager::data()->AddData({itemToEarn->itemName, itemToEarn->num}); });
        return;
    }
    // A story after a clear: the item and its mark go out together, so playing the story again
    // after a kill does not give it twice.
    if (OwedStories::WasGiven(GameSession::nickName, who, owed, itemToEarn->itemName)) return;
    Batch together;
    SaveFailures::Guard("The story's item", [&] {
        InventoryDataManager::data()->AddData({itemToEarn->itemName, itemToEarn->num});
        OwedStories::MarkGiven(GameSession::nickName, who, owed, itemToEarn->itemName);
        // Commit comes after both writes, so an exception from either one skips it.
        together.Commit();
    });
}

void ItemEarnedPopUpOnStoryPlay::OnEnable() {
    if (!itemToEarn) return;
    if (auto* icon = NamedPart<Image>(gameObject(), "Icon")) icon->sprite = itemToEarn->icon;
    if (auto* name = NamedPart<Text>(gameObject(), "Name")) name->text = itemToEarn->itemName;
    if (auto* description = NamedPart<Text>(gameObject(), "Description")) description->text = itemToEarn->description;
    // Runs on each activation, after the labels are filled: switching the pop-up off and on gives
    // the item again unless an owed story has marked it.
    EarnItem();
}
