// The lobby's diary: the pieces found, every ending card in its collected or uncollected look,
// the info panels a tap opens and the one-time tutorial.
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "game/common/Settings.h"
#include "game/story/DiaryView.h"
#include "game/story/EndingCard.h"
#include "game/story/PieceOfStory.h"
#include "tests/game/story/StoryFixture.h"

using namespace engine;

namespace {
// Opening and closing toggle one diary object, so a test can change the player record between two
// openings and see what the next one shows.
class DiaryTest : public StoryTest {
protected:
    GameObject* OpenDiary() {
        // Built on the first call only. Later calls reactivate the same object, then run one frame
        // before the test looks at it.
        if (!diary_) {
            // As in the lobby: under a screen canvas.
            GameObject* canvas = CreateGameObject("DiaryUI");
            canvas->AddComponent<Canvas>();
            diary_ = Instantiate("DiaryPanel", &canvas->transform());
        }
        diary_->SetActive(true);
        Frames(1);
        return diary_;
    }
    // Needs an earlier OpenDiary in the same test, since diary_ is null until then.
    void CloseDiary() {
        diary_->SetActive(false);
        Frames(1);
    }
    // Reads the titles in slot order and skips slot handles that are empty, so the result can be
    // shorter than the slot list.
    std::vector<std::string> PieceTitles() {
        std::vector<std::string> out;
        for (auto& slot : PiecesOfStoryView::instance->slots)
            if (slot.get()) out.push_back(slot->GetComponent<PieceOfStorySlot>()->_title->text);
        return out;
    }
    GameObject* diary_ = nullptr;
};
}  // namespace

TEST_F(DiaryTest, TheListsHoldThePiecesFoundInOrderAndEveryCardWithoutDuplicates) {
    OpenDiary();
    EXPECT_TRUE(PieceTitles().empty());
    CloseDiary();

    auto record = Record();
    // Piece 7 is marked before piece 3, yet the list is expected to show 3 first: the order
    // follows the piece number, not the order of marking.
    record->piecesOfStory[7] = true;
    record->piecesOfStory[3] = true;
    record->endingCards[9] = true;
    PlayerDataManager::SetData(record);
    OpenDiary();
    OpenDiary();  // shown again: rebuilt, not added to
    CloseDiary();
    OpenDiary();
    EXPECT_EQ(PieceTitles(), (std::vector<std::string>{PieceOfStoryAssets::GetPieceOfStory(3)->title,
                                                       PieceOfStoryAssets::GetPieceOfStory(7)->title}));
    Named("Tutorial")->SetActive(false);
    TapWidget("CardsTab");
    ASSERT_NE(EndingCardsView::instance, nullptr);
    const auto& cards = EndingCardsView::instance->slots;
    // An assert, because the loop and the checks on cards 8 and 9 index into this list. Equal
    // sizes also show that reopening added no second set.
    ASSERT_EQ(cards.size(), EndingCardAssets::instance().endingCardPairs.size());
    for (size_t n = 0; n < cards.size(); ++n) {
        auto* slot = cards[n]->GetComponent<EndingCardSlot>();
        // Only card 9 was marked in the record, so it alone is compared with the collected look;
        // card 8, for one, must match the uncollected look.
        const EndingCard& look = EndingCardAssets::GetEndingCard(int32_t(n), n == 9);
        EXPECT_EQ(slot->_icon->sprite, look.icon) << n;
        EXPECT_EQ(slot->_index->text, "#" + std::to_string(look.index));
    }
    EXPECT_EQ(cards[9]->GetComponent<EndingCardSlot>()->_title->text, EndingCardAssets::GetEndingCard(9, true).title);
    EXPECT_EQ(cards[8]->GetComponent<EndingCardSlot>()->_title->text, "???");
}

TEST_F(DiaryTest, APieceWithoutItsAssetStillGetsASlotAsTheTemplateMadeIt) {
    auto record = Record();
    record->piecesOfStory[99] = true;
    PlayerDataManager::SetData(record);
    OpenDiary();
    // Counts the slots directly, because PieceTitles would silently pass over an empty handle.
    ASSERT_EQ(PiecesOfStoryView::instance->slots.size(), 1u);
    EXPECT_EQ(PieceTitles(), (std::vector<std::string>{""}));
}

TEST_F(DiaryTest, TappingASlotOpensItsInfoPanel) {
    auto record = Record();
    record->piecesOfStory[5] = true;
    PlayerDataManager::SetData(record);
    OpenDiary();
    Frames(1);
    TapWidget("CloseButton");  // the first opening shows the tutorial; close it
    TapWidget("PieceOfStorySlot");
    const PieceOfStory* piece = PieceOfStoryAssets::GetPieceOfStory(5);
    EXPECT_TRUE(UI::IsShown(Named("PieceInfo")));
    EXPECT_EQ(Named("PieceInfo")->transform().Find("Frame/Description")->gameObject()->GetComponent<Text>()->text, piece->description);
    // The same widget name as for the tutorial, now expected to close the piece's info panel.
    TapWidget("CloseButton");
    EXPECT_FALSE(UI::IsShown(Named("PieceInfo")));

    TapWidget("CardsTab");
    Frames(1);
    TapWidget("EndingCardSlot");  // card 0, not collected
    EXPECT_TRUE(UI::IsShown(Named("CardInfo")));
    // An uncollected card still opens its panel and shows its number.
    EXPECT_EQ(Named("CardInfo")->transform().Find("Frame/Index")->gameObject()->GetComponent<Text>()->text, "#0");
}

TEST_F(DiaryTest, TheTutorialShowsOnlyTheFirstTime) {
    // The one-time rule can only be tested from an unset preference, so the test stops here if it
    // is already set.
    ASSERT_FALSE(Settings::Current().Tutorial_Diary());
    OpenDiary();
    EXPECT_TRUE(UI::IsShown(Named("Tutorial")));
    // The preference is set by showing the tutorial, before anything closes it.
    EXPECT_TRUE(Settings::Current().Tutorial_Diary());
    Named("Tutorial")->SetActive(false);
    CloseDiary();
    OpenDiary();
    EXPECT_EQ(Named("Tutorial"), nullptr);
}
