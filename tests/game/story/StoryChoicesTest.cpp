// Chapter choices and the ending card they select; the choice, card and item pop-ups as the
// story player raises them.
#include <filesystem>

#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "game/common/SaveFailures.h"
#include "game/story/EndingCard.h"
#include "game/story/StoryPopUps.h"
#include "tests/game/story/StoryFixture.h"

using namespace engine;

namespace {
// The helpers act through the game's own components and read results back from the saved record.
// Choose writes through the option's writer, CardPopUp supplies the component that turns four
// choices into a card, and EarnedCard reports what was stored. Tests that need the full flow drive
// the story player and tap its widgets instead.
class StoryChoicesTest : public StoryTest {
protected:
    /// Records a choice the way an option control does (1: the first option, 2: the second).
    void Choose(int chapter, int option) {
        GameObject* go = CreateGameObject("Option");
        auto* writer = go->AddComponent<SelectionHistoryWritter>();
        writer->_chapter = chapter;
        // The two flags exclude each other for options 1 and 2; any other value would leave both
        // unset.
        writer->_selection1 = option == 1;
        writer->_selection2 = option == 2;
        writer->WriteSelectionHistory();
        Destroy(go);
    }
    // Returns the number of the one card held, -1 for none and -2 for more than one, so an extra
    // card fails a test that expects a single number. With cards 3 and 5, found goes from -1 to 3
    // and then to -2. Slot 0 counts too.
    int EarnedCard() {
        const auto saved = PlayerDataManager::LoadData();  // as written to the file
        const auto& cards = saved->endingCards;
        int found = -1;
        for (size_t n = 0; n < cards.size(); ++n)
            if (cards[n]) found = found == -1 ? int(n) : -2;
        return found;
    }
    // The component stands on a bare object, without the pop-up's template, so the tests call
    // EarnEndingCard themselves.
    EndingCardEarnedPopUpOnStory& CardPopUp() {
        return *CreateGameObject("Ending")->AddComponent<EndingCardEarnedPopUpOnStory>();
    }
};
}  // namespace

// The position of the second options does not matter, only their count: Mice with 2, 1, 2, 1 has
// two of them and gets 5 * 1 - 4 + 2 = 3.
TEST_F(StoryChoicesTest, FourChoicesSelectTheCharactersCardByHowOftenTheSecondOptionWasTaken) {
    struct Case {
        CharacterType who;
        int options[4];
        int card;
    } cases[] = {
        {CharacterType::Mice, {1, 1, 1, 1}, 1},
        {CharacterType::Mice, {2, 1, 2, 1}, 3},
        {CharacterType::Laila, {2, 2, 1, 2}, 9},
        {CharacterType::DrillGgabijo, {2, 2, 2, 2}, 15},
        {CharacterType::Ailey, {1, 1, 1, 2}, 17},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(ToString(c.who)) + " card " + std::to_string(c.card));
        // Every case starts from a new record. Cards left from the case before would make
        // EarnedCard return -2.
        PlayerDataManager::CreateData(kNick);
        GameSession::characterSelected = c.who;
        for (int chapter = 1; chapter <= 4; ++chapter) Choose(chapter, c.options[chapter - 1]);
        const auto histories = PlayerDataManager::LoadData()->GetCharacterData(c.who)->selectionHistories;
        // Histories are indexed by the chapter number itself, so chapter 1 is at slot 1 and not at
        // slot 0.
        EXPECT_EQ(histories[1].chapter, 1);
        EXPECT_EQ(histories[4].selected2, c.options[3] == 2);
        EndingCardEarnedPopUpOnStory& popUp = CardPopUp();
        popUp.EarnEndingCard();
        EXPECT_EQ(EarnedCard(), c.card);
        ASSERT_NE(popUp.endingCardToEarn, nullptr);
        EXPECT_EQ(popUp.endingCardToEarn->index, c.card);
    }
}

TEST_F(StoryChoicesTest, ChoosingAgainOverwritesTheChapterAndThreeChoicesEarnNothing) {
    for (int chapter = 1; chapter <= 3; ++chapter) Choose(chapter, 1);
    // The raw file contents are kept, so that even a save which changed one value would show.
    const std::string before = ReadData(PlayerFile());
    EndingCardEarnedPopUpOnStory& popUp = CardPopUp();
    popUp.EarnEndingCard();
    EXPECT_EQ(popUp.endingCardToEarn, nullptr);
    EXPECT_EQ(ReadData(PlayerFile()), before);  // nothing written
    EXPECT_EQ(EarnedCard(), -1);

    Choose(3, 2);  // chapter 3 again: still three choices
    int32_t n = 0;
    // Four writes have been made by now, but for three chapters. A count of writes would wrongly
    // find the path complete here.
    EXPECT_FALSE(EndingCardEarnedPopUpOnStory::EndingCardNumber(CharacterType::Mice, n));
    Choose(4, 2);
    ASSERT_TRUE(EndingCardEarnedPopUpOnStory::EndingCardNumber(CharacterType::Mice, n));
    // Chapters 3 and 4 now hold the second option, giving 1 + 2 = 3. Had the first answer for
    // chapter 3 survived, the card would be 2.
    EXPECT_EQ(n, 3);
}

TEST_F(StoryChoicesTest, AChapterOutsideTheRecordIsRefused) {
    const std::string before = ReadData(PlayerFile());
    // One number above the record's slots and one below them; neither may reach the file.
    Choose(8, 1);
    Choose(-1, 2);
    EXPECT_EQ(ReadData(PlayerFile()), before);
}

TEST_F(StoryChoicesTest, ACardAlreadyCollectedIsShownWithoutWritingTheFileAgain) {
    for (int chapter = 1; chapter <= 4; ++chapter) Choose(chapter, 1);
    CardPopUp().EarnEndingCard();
    ASSERT_EQ(EarnedCard(), 1);
    // With the file gone, any write would bring it back, which makes its absence below the proof
    // that nothing was saved. The second pop-up still finds the four choices, so it works from the
    // record held in memory.
    std::filesystem::remove(DataPath(PlayerFile()));
    EndingCardEarnedPopUpOnStory& again = CardPopUp();
    again.EarnEndingCard();
    EXPECT_EQ(again.endingCardToEarn->index, 1);
    EXPECT_FALSE(DataExists(PlayerFile()));
}

TEST_F(StoryChoicesTest, EndingCardLooksAndAMissingNumber) {
    EXPECT_EQ(EndingCardAssets::GetEndingCard(9, true).index, 9);
    // The second argument picks the look: true for a collected card, false for the locked one.
    EXPECT_EQ(EndingCardAssets::GetEndingCard(9, false).icon, "card_locked");
    // Valid numbers run from 0 to 20, so 21 is the first one past the end. It raises an error
    // instead of returning a blank card.
    EXPECT_NE(ErrorOf([] { EndingCardAssets::GetEndingCard(21, true); }).find("no ending card 21"), std::string::npos);
}

TEST_F(StoryChoicesTest, TheChoicePopUpRecordsTheOptionAndPlaysItsFollowUpScene) {
    Player().StartStory(StoryAssets::GetStageStory(CharacterType::Mice, "Stage04_After"));
    Player().EndStory();  // skipped to its pop-up
    Frames(2);
    EXPECT_EQ(TextOf("Question"), "아기 도마뱀을 어떻게 할까?");
    TapWidget("Option2");
    Frames(1);
    // Both flags are checked, because a record with both set would not say which option was taken.
    const auto record = PlayerDataManager::LoadData()->GetCharacterData(CharacterType::Mice);
    EXPECT_FALSE(record->selectionHistories[1].selected1);
    EXPECT_TRUE(record->selectionHistories[1].selected2);
    ASSERT_NE(Player()._story, nullptr);
    EXPECT_EQ(Player()._story->name, "Mice_Chapter1_Choice2");
    // The choice pop-up has to be gone once its follow-up scene is playing.
    EXPECT_EQ(Player()._popUp.get(), nullptr);
    EXPECT_TRUE(WatchStoryToTheEnd());
}

TEST_F(StoryChoicesTest, TheEndingScenesPopUpShowsTheCardEarned) {
    for (int chapter = 1; chapter <= 3; ++chapter) Choose(chapter, 2);
    Player().StartStory(StoryAssets::GetStageStory(CharacterType::Mice, "Stage16_After"));
    Player().EndStory();
    Frames(2);
    // Three second options and then a first one separate the two rules: the scene follows the last
    // choice and is Mice_Ending_1, while the card counts all four and is 1 + 3 = 4.
    TapWidget("Option1");  // the fourth choice, then the ending
    Frames(1);
    ASSERT_NE(Player()._story, nullptr);
    EXPECT_EQ(Player()._story->name, "Mice_Ending_1");
    Player().EndStory();
    Frames(2);
    EXPECT_EQ(TextOf("Index"), "4");
    EXPECT_EQ(TextOf("Title"), EndingCardAssets::GetEndingCard(4, true).title);
    EXPECT_EQ(TextOf("Epilogue"), EndingCardAssets::GetEndingCard(4, true).epilogue);
    EXPECT_EQ(EarnedCard(), 4);
    TapWidget("OkButton");
    // With only one card collected there is no closing scene to follow, so the OK button ends the
    // story.
    EXPECT_TRUE(StoryPlayer::isStoryFinished());
}

TEST_F(StoryChoicesTest, AScenarioItemPopUpGivesItsItemEachTimeItIsShown) {
    InventoryDataManager::LoadAll();
    Player().StartStory(StoryAssets::GetStoryByName("Mice_Chapter2_Choice1"));
    ASSERT_EQ(Player()._story->popUp, "ItemEarnedPopUp_Lantern");
    Player().EndStory();
    Frames(2);
    EXPECT_EQ(TextOf("Name"), "낡은랜턴");
    GameObject* popUp = Player()._popUp.get();
    // Hiding and showing the same pop-up gives the item again, because the gift is tied to being
    // shown and not to being created.
    popUp->SetActive(false);
    popUp->SetActive(true);
    int count = 0;
    // Amounts are added up over all matching lines, so the result is the same whether the two
    // items share a line or take one each.
    for (const ItemData& line : InventoryDataManager::data()->itemsData)
        if (line.itemName == "낡은랜턴") count += line.num;
    EXPECT_EQ(count, 2);
}

// A disk that refuses every save (full, read-only): the choice and the card are made once, the
// player is told, nothing throws into the story (which would offer the choice again and again),
// and both reach the disk once it takes writes again.
TEST_F(StoryChoicesTest, AChoiceAndACardTheDiskRefusesAreToldOnceAndSavedLater) {
    PlayerDataManager::CreateData(kNick);
    GameSession::characterSelected = CharacterType::Mice;
    for (int chapter = 1; chapter <= 3; ++chapter) Choose(chapter, 1);
    const std::string file = DataPath(std::string("PlayerDatas/Player_") + kNick + ".json");
    const std::string before = ReadData(std::string("PlayerDatas/Player_") + kNick + ".json");
    int told = 0;
    // The listener holds a reference to the local counter, so it must be disconnected before the
    // test returns.
    const int connection = SaveSignals::failed.Connect([&told, file](const std::string& line) {
        ++told;
        EXPECT_NE(line.find(file), std::string::npos) << line;
    });
    // A folder under the temporary file's name makes that file impossible to create, so saves fail
    // without any change to permissions or disk space.
    std::filesystem::create_directories(file + ".tmp");  // where the new file would go
    EXPECT_NO_THROW(Choose(4, 2));
    EXPECT_NO_THROW(CardPopUp().EarnEndingCard());
    EXPECT_EQ(told, 2) << "each refused save is told";
    // The saved file is only replaced once the new one is written, so a refused save leaves the
    // old contents whole.
    EXPECT_EQ(ReadData(std::string("PlayerDatas/Player_") + kNick + ".json"), before);
    EXPECT_TRUE(Files::HasWaiting());
    std::filesystem::remove_all(file + ".tmp");
    // One retry has to deliver both changes: the fourth choice and the card it led to, 1 + 1 = 2.
    EXPECT_TRUE(Files::RetryWaiting());
    EXPECT_EQ(EarnedCard(), 2);
    EXPECT_TRUE(PlayerDataManager::LoadData()->GetCharacterData(CharacterType::Mice)->selectionHistories[4].selected2);
    SaveSignals::failed.Disconnect(connection);
}
