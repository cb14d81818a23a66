// The whole story played by the demo bot on a fresh account: sixteen stages with the mouse, its
// four choices, the ending card they select, and the diary showing the card and the pieces found.
#include <algorithm>

#include "engine/ui/Canvas.h"
#include "game/story/DiaryView.h"
#include "game/story/EndingCard.h"
#include "game/ui/ToggleUITool.h"
#include "support/RunGame.h"
#include "tests/game/story/StoryFixture.h"

using namespace engine;

namespace {
class StoryEndToEndTest : public FlowTest {};
}  // namespace

TEST_F(StoryEndToEndTest, TheBotsFourSecondOptionsEarnTheMousesFifthCardAndTheDiaryShowsIt) {
    const std::string dir = DataPath("run");
    const GameRun run = RunGame("--headless --offline --autoplay --nickname 봇 --bot-choices second --seed 7 --data-dir " + dir);
    ASSERT_EQ(run.status, 0) << run.output;
    for (int chapter = 1; chapter <= 4; ++chapter)
        EXPECT_NE(run.output.find("bot: chapter " + std::to_string(chapter) + ": option 2"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("bot: ending cards: 5;"), std::string::npos) << run.output;

    // The lobby's diary over the account the bot left behind.
    Files::SetDataFolder(dir);
    GameSession::nickName = "봇";
    std::shared_ptr<PlayerData> record;
    ASSERT_TRUE(PlayerDataManager::TryLoadData("봇", record));
    const auto pieces = std::count(record->piecesOfStory.begin(), record->piecesOfStory.end(), true);
    GameObject* canvas = CreateGameObject("DiaryUI");
    canvas->AddComponent<Canvas>();
    GameObject* diary = Instantiate("DiaryPanel", &canvas->transform());
    Frames(1);
    EXPECT_EQ(PiecesOfStoryView::instance->slots.size(), size_t(pieces));
    diary->transform().Find("Tabs")->gameObject()->GetComponent<ToggleUITool>()->Select(1);
    Frames(1);
    ASSERT_NE(EndingCardsView::instance, nullptr);
    // The cards run from #1: the fifth slot is card 5.
    auto* five = EndingCardsView::instance->slots.at(4)->GetComponent<EndingCardSlot>();
    EXPECT_EQ(five->_index->text, "#5");
    EXPECT_EQ(five->_title->text, EndingCardAssets::GetEndingCard(5, true).title);
    EXPECT_EQ(EndingCardsView::instance->slots.at(0)->GetComponent<EndingCardSlot>()->_title->text, "???");
}
