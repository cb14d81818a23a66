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
// Each test works on one diary object: it is made on the first opening and afterwards only
// switched on and off, so what a reopened diary shows comes from the views reacting to being shown
// again.
class DiaryTest : public StoryTest {
protected:
    GameObject* OpenDiary() {
        // Later calls skip the creation and reuse the same panel. CloseDiary has no such check, so
        // a test must open the diary before closing it.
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
    void CloseDiary() {
        diary_->SetActive(false);
        Frames(1);
    }
    std::vector<std::string> PieceTitles() {
        std::vector<std::string> out;
        for (auto& slot : PiecesOfStoryView::instance->slots)
            if (slot.get()) out.push_back(slot->GetComponent<PieceOfStorySlot>()->_title->text);
        return out;
    }
    /// The count over a page's list.
    std::string CountOf(const char* page) {
        // The path starts at the page, which keeps the two pages' Count labels apart. A missing
        // label gives a text no expectation matches instead of a null dereference.
        Transform* count = diary_->transform().Find(std::string(page) + "/Count");
        return count ? count->gameObject()->GetComponent<Text>()->text : "(no count)";
    }
    GameObject* diary_ = nullptr;
};
}  // namespace

TEST_F(DiaryTest, TheListsHoldThePiecesFoundByDateAndEveryCardCountedFromOneWithoutDuplicates) {
    OpenDiary();
    EXPECT_TRUE(PieceTitles().empty());
    EXPECT_EQ(CountOf("PiecesPage"), "모은 스토리 조각  0 / 62");
    CloseDiary();

    // Numbers out of date order, and one piece with no date.
    auto record = Record();
    // By number these would be 3, 7, 12, 23; by date the list must read 12, 3, 7, 23, with the
    // undated 23 at the end.
    for (int piece : {7, 23, 3, 12}) record->piecesOfStory[size_t(piece)] = true;
    record->endingCards[9] = true;
    PlayerDataManager::SetData(record);
    OpenDiary();
    // Covers both an open call on a diary already showing and a close followed by a reopening.
    // Slots added a second time would make the title list longer than four.
    OpenDiary();  // shown again: rebuilt, not added to
    CloseDiary();
    OpenDiary();
    std::vector<std::string> byDate;
    for (int piece : {12, 3, 7, 23}) byDate.push_back(PieceOfStoryAssets::GetPieceOfStory(piece)->title);
    EXPECT_EQ(PieceTitles(), byDate);
    const auto& pieces = PiecesOfStoryView::instance->slots;
    EXPECT_EQ(pieces.front()->GetComponent<PieceOfStorySlot>()->_date->text, "2040.08.03");
    EXPECT_EQ(pieces.back()->GetComponent<PieceOfStorySlot>()->_date->text, "날짜 모름");
    EXPECT_EQ(CountOf("PiecesPage"), "모은 스토리 조각  4 / 62");

    // Closing the diary switched off only the outer panel, so the tutorial from the first opening
    // is still up inside it and is put away before the tab is tapped.
    Named("Tutorial")->SetActive(false);
    TapWidget("CardsTab");
    ASSERT_NE(EndingCardsView::instance, nullptr);
    // The total leaves out card 0, although that card has a slot of its own in the list.
    EXPECT_EQ(CountOf("CardsPage"), "모은 엔딩 카드  1 / 20");
    const auto& cards = EndingCardsView::instance->slots;
    const size_t count = EndingCardAssets::instance().endingCardPairs.size();
    // The loop and the fixed indices below rely on this size, so a mismatch stops the test here.
    ASSERT_EQ(cards.size(), count);
    // Cards 1 to 20 as the player counts them, card 0 (earned by the twenty) last.
    for (size_t k = 0; k < cards.size(); ++k) {
        // With 21 cards, slot 0 gives card 1, slot 19 gives card 20, and slot 20 gives 21 % 21 =
        // 0.
        const int32_t n = int32_t((k + 1) % count);
        auto* slot = cards[k]->GetComponent<EndingCardSlot>();
        // Only card 9 was marked in the record, so every other slot is compared with the
        // uncollected look.
        const EndingCard& look = EndingCardAssets::GetEndingCard(n, n == 9);
        EXPECT_EQ(slot->_icon->sprite, look.icon) << n;
        EXPECT_EQ(slot->_index->text, n == 0 ? std::string("특별 카드") : "#" + std::to_string(n));
        EXPECT_EQ(slot->_epilogue, look.epilogue) << n;
    }
    // Slots run one behind the card numbers: slot 8 is the collected card 9, slot 7 the
    // uncollected card 8.
    EXPECT_EQ(cards[8]->GetComponent<EndingCardSlot>()->_title->text, EndingCardAssets::GetEndingCard(9, true).title);
    EXPECT_EQ(cards[7]->GetComponent<EndingCardSlot>()->_title->text, "???");
}

TEST_F(DiaryTest, APieceWithoutItsAssetStillGetsASlotAsTheTemplateMadeIt) {
    auto record = Record();
    record->piecesOfStory[99] = true;
    PlayerDataManager::SetData(record);
    OpenDiary();
    ASSERT_EQ(PiecesOfStoryView::instance->slots.size(), 1u);
    // One empty title, not an empty list: the slot exists but nothing filled in its text.
    EXPECT_EQ(PieceTitles(), (std::vector<std::string>{""}));
}

TEST_F(DiaryTest, TappingASlotOpensItsInfoPanel) {
    auto record = Record();
    record->piecesOfStory[5] = true;
    PlayerDataManager::SetData(record);
    OpenDiary();
    Frames(1);
    // The tutorial and the info panel are both closed through a widget of this name, so the
    // tutorial has to go first for the later tap to mean the info panel.
    TapWidget("CloseButton");  // the first opening shows the tutorial; close it
    TapWidget("PieceOfStorySlot");
    const PieceOfStory* piece = PieceOfStoryAssets::GetPieceOfStory(5);
    EXPECT_TRUE(UI::IsShown(Named("PieceInfo")));
    EXPECT_EQ(Named("PieceInfo")->transform().Find("Frame/Description")->gameObject()->GetComponent<Text>()->text, piece->description);
    EXPECT_EQ(Named("PieceInfo")->transform().Find("Frame/Details")->gameObject()->GetComponent<Text>()->text,
              piece->date + "  ·  " + PieceOfStoryAssets::RarityName(piece->rarity));
    TapWidget("CloseButton");
    EXPECT_FALSE(UI::IsShown(Named("PieceInfo")));

    TapWidget("CardsTab");
    Frames(1);
    TapWidget("EndingCardSlot");  // card 1, not collected: where it is found
    EXPECT_TRUE(UI::IsShown(Named("CardInfo")));
    EXPECT_EQ(Named("CardInfo")->transform().Find("Frame/Index")->gameObject()->GetComponent<Text>()->text, "#1");
    EXPECT_EQ(Named("CardInfo")->transform().Find("Frame/Epilogue")->gameObject()->GetComponent<Text>()->text,
              "마이스의 여행 끝에서 만날 수 있어요.");
}

TEST_F(DiaryTest, TheTutorialShowsOnlyTheFirstTime) {
    // The test means something only from an unset preference, so it stops if an earlier run left
    // it set.
    ASSERT_FALSE(Settings::Current().Tutorial_Diary());
    OpenDiary();
    EXPECT_TRUE(UI::IsShown(Named("Tutorial")));
    // Checked while the tutorial is still up: showing it sets the preference, not closing it.
    EXPECT_TRUE(Settings::Current().Tutorial_Diary());
    // Hidden by hand so that a tutorial found after the reopening could only be one shown again.
    Named("Tutorial")->SetActive(false);
    CloseDiary();
    OpenDiary();
    EXPECT_EQ(Named("Tutorial"), nullptr);
}
