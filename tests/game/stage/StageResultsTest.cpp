// What an attempt earns and what leaving costs: the order of the earned lines, the doubling
// reward, the clear pop-up's slots, the game-over penalty, and the result buttons.
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "game/items/ItemAssets.h"
#include "tests/game/stage/StageFixture.h"

using namespace engine;

namespace {
// Fixture for what a stage pays out and takes away. The helpers flatten earned lines and pop-up
// slots into strings, so one comparison covers names, counts and order together.
class StageResultsTest : public StageTest {
protected:
    /// A controller on its own, without the scene (enough for the earnings and the penalty).
    StageManager& Bare() {
        // The static EarnItem calls a test makes afterwards land in this controller's earnedItems,
        // so it has to be created before them.
        GameObject* go = CreateGameObject("StageManager");
        return *go->AddComponent<StageManager>();
    }
    std::string Lines(const std::vector<ItemData>& lines) {
        std::string s;
        // Lines are joined by a space with none at the front, so two lines read "A:1 B:2" and an
        // empty list gives an empty string.
        for (const ItemData& l : lines) s += (s.empty() ? "" : " ") + l.itemName + ":" + std::to_string(l.num);
        return s;
    }
    std::vector<std::string> SlotTexts(const StageClearPopUp& popUp) {
        std::vector<std::string> out;
        // A slot handle can be empty. It then yields a marker text, so a lost slot fails the
        // comparison instead of being dereferenced. The count is read from the Text on the slot's
        // first child.
        for (const auto& slot : popUp.slots)
            out.push_back(slot.get() ? slot->transform().GetChild(0)->gameObject()->GetComponent<Text>()->text : "<gone>");
        return out;
    }
};
}  // namespace

TEST_F(StageResultsTest, EarnedLinesMergeByNameAndTheLastIncreasedComesLast) {
    StageManager& stage = Bare();
    StageManager::EarnItem(ItemOf("A", 1));
    StageManager::EarnItem(ItemOf("B", 2));
    EXPECT_EQ(Lines(stage.earnedItems), "A:1 B:2");
    // A had 1 and gains 3: the existing line becomes 4 and moves behind B, rather than a second A
    // line being added.
    StageManager::EarnItem(ItemOf("A", 3));
    EXPECT_EQ(Lines(stage.earnedItems), "B:2 A:4");
    StageManager::EarnItem(ItemOf("C", 1));
    StageManager::EarnItem(ItemOf("B", 1));
    EXPECT_EQ(Lines(stage.earnedItems), "A:4 C:1 B:3");
    StageManager::EarnPieceOfStory(7);
    // Story pieces are not merged as items are: the same piece earned twice stays in the list
    // twice.
    StageManager::EarnPieceOfStory(7);
    EXPECT_EQ(stage.earnedPiecesOfStory, (std::vector<int32_t>{7, 7}));
}

TEST_F(StageResultsTest, TheGameOverPenaltyEmptiesOrHalvesOnlyAfterAFailure) {
    // Without a failure neither setting of half touches the bag. After one, the whole penalty
    // removes the lines, while the half penalty keeps each count divided by two and rounded down:
    // 5 leaves 2, and 1 leaves 0 with its line still present.
    struct Case {
        bool wasFailed, half;
        const char* inventory;
    } cases[] = {
        {false, false, R"({"itemsData":[{"itemName":"석탄","num":5},{"itemName":"부싯돌","num":1}]})"},
        {false, true, R"({"itemsData":[{"itemName":"석탄","num":5},{"itemName":"부싯돌","num":1}]})"},
        {true, false, R"({"itemsData":[]})"},
        {true, true, R"({"itemsData":[{"itemName":"석탄","num":2},{"itemName":"부싯돌","num":0}]})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("wasFailed ") + (c.wasFailed ? "yes" : "no") + ", half " + (c.half ? "yes" : "no"));
        // The inventory is shared by all the cases, so each one starts by emptying and refilling
        // it.
        InventoryDataManager::data()->ClearData();
        InventoryDataManager::data()->AddData({"석탄", 5});
        InventoryDataManager::data()->AddData({"부싯돌", 1});
        StageManager& stage = Bare();
        stage.wasFailed = c.wasFailed;
        stage.dohalfPenalty = c.half;
        stage.GameOverPenalty();
        EXPECT_EQ(InventoryFile(), c.inventory);
    }
}

TEST_F(StageResultsTest, AGameOverTakesTheMaterialsAndLeavesTheScenarioItemsWhole) {
    // A full bag: materials of every kind around two scenario items (낡은랜턴, 가족사진).
    ASSERT_EQ(ItemAssets::GetItemByName("낡은랜턴")->type, ItemType::Special);
    // The expected bags below rest on both items being of the Special type, so the test stops here
    // if the catalogue says otherwise.
    ASSERT_EQ(ItemAssets::GetItemByName("가족사진")->type, ItemType::Special);
    struct Case {
        bool half;
        const char* inventory;
        // The losses shown are what the halving does not keep, so odd counts lose the larger part:
        // 7 loses 4 and keeps 3, 1 loses 1 and keeps 0.
        std::vector<std::string> listed;
    } cases[] = {
        {false, R"({"itemsData":[{"itemName":"낡은랜턴","num":1},{"itemName":"가족사진","num":3}]})", {"석탄 7개", "현무암조각 2개", "오래된동전 1개"}},
        {true,
         R"({"itemsData":[{"itemName":"석탄","num":3},{"itemName":"낡은랜턴","num":1},{"itemName":"현무암조각","num":1},)"
         R"({"itemName":"가족사진","num":3},{"itemName":"오래된동전","num":0}]})",
         {"석탄 4개", "현무암조각 1개", "오래된동전 1개"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.half ? "half" : "whole");
        InventoryDataManager::data()->ClearData();
        InventoryDataManager::data()->AddData({{"석탄", 7}, {"낡은랜턴", 1}, {"현무암조각", 2}, {"가족사진", 3}, {"오래된동전", 1}});
        // What the confirmation lists is what the penalty then takes: no scenario item in it.
        EXPECT_EQ(GameOverLobbyAsk::Losses(*InventoryDataManager::data(), c.half), c.listed);
        // The losses were read above, before the penalty, because the penalty changes the same
        // inventory they are worked out from.
        StageManager& stage = Bare();
        stage.wasFailed = true;
        stage.dohalfPenalty = c.half;
        stage.GameOverPenalty();
        EXPECT_EQ(InventoryFile(), c.inventory);
    }
}

TEST_F(StageResultsTest, TheClearShowsTheTimeAndOneSlotPerLineAndTheDoublingAddsTheDoubledCounts) {
    UseCatalogue({{1, 60.0f, "", ""}});
    // One coal already in the bag shows that the clear adds to the stored count: 1 + 3 earned
    // gives 4.
    InventoryDataManager::data()->AddData({"석탄", 1});
    Enter(1);
    Load();
    PlayIn();
    StageManager::EarnItem(ItemOf("석탄", 3));
    StageManager::EarnItem(ItemOf("부싯돌", 1));
    Frames(90);
    StageManager::FinishStage();
    ASSERT_TRUE(RunUntilStage(StageState::WaitForUserSelection, 10));

    auto* popUp = SM().clearPopUp->GetComponent<StageClearPopUp>();
    EXPECT_EQ(popUp->clearTimeText->text, FormatSeconds(SM().GetElapsedTime()));
    // The 90 frames played come to 1.5 seconds at 60 frames a second; the tolerance is three
    // frames.
    EXPECT_NEAR(SM().GetElapsedTime(), 1.5f, 0.05f);
    EXPECT_EQ(SlotTexts(*popUp), (std::vector<std::string>{"3", "1"}));
    EXPECT_EQ(popUp->slots[0]->GetComponent<Image>()->sprite, ItemAssets::GetItemByName("석탄")->icon);
    EXPECT_EQ(popUp->slots[1]->GetComponent<Image>()->sprite, ItemAssets::GetItemByName("부싯돌")->icon);
    EXPECT_FALSE(Shown(popUp->emptyText));
    // The slots sit side by side in one row, left to right in list order.
    EXPECT_LT(popUp->slots[0]->transform().position().x, popUp->slots[1]->transform().position().x);
    EXPECT_FLOAT_EQ(popUp->slots[0]->transform().position().y, popUp->slots[1]->transform().position().y);
    EXPECT_EQ(InventoryFile(), R"({"itemsData":[{"itemName":"석탄","num":4},{"itemName":"부싯돌","num":1}]})");

    // The loot-doubling reward: the pop-up shows 6 and 2, and the inventory gets 6 and 2 more.
    StageManager::DoubleEarnedItems();
    Frames(1);
    EXPECT_EQ(SlotTexts(*popUp), (std::vector<std::string>{"6", "2"}));
    // Doubling adds the doubled counts on top of what the clear already stored: coal 4 + 6 = 10,
    // flint 1 + 2 = 3.
    EXPECT_EQ(InventoryFile(), R"({"itemsData":[{"itemName":"석탄","num":10},{"itemName":"부싯돌","num":3}]})");
    // The doubling refills the open pop-up instead of opening another, so the pointer taken
    // earlier still serves.
    EXPECT_EQ(FindObjectsOfType<StageClearPopUp>().size(), 1u);
    int slotsShown = 0;
    for (Transform* t : popUp->earnedResourcesContent->transform().children())
        if (t->gameObject()->activeSelf() && !t->gameObject()->isDestroyed()) ++slotsShown;
    EXPECT_EQ(slotsShown, 2);  // the old slots are gone
}

TEST_F(StageResultsTest, AClearWithNothingEarnedShowsNoSlotsButTheTimeUsed) {
    UseCatalogue({{1, 60.0f, "", ""}});
    Enter(1);
    Load();
    PlayIn();
    Frames(60);
    StageManager::FinishStage();
    ASSERT_TRUE(RunUntilStage(StageState::WaitForUserSelection, 10));
    auto* popUp = SM().clearPopUp->GetComponent<StageClearPopUp>();
    EXPECT_TRUE(popUp->slots.empty());
    EXPECT_TRUE(Shown(popUp->emptyText));
    // Sixty frames make one second, and a whole number of seconds is written without a decimal.
    EXPECT_EQ(popUp->clearTimeText->text, "1");
    EXPECT_EQ(InventoryFile(), R"({"itemsData":[]})");
}

TEST_F(StageResultsTest, TheNextStageButtonGoesToTheLobbyAfterTheLastStageAndReplayRestartsTheSame) {
    // The tag carries only a type: the lambda reads the button component to attach from it, so
    // nothing has to be constructed to name that type.
    auto buttonWith = [](auto tag) {
        using T = typename decltype(tag)::type;
        GameObject* go = CreateGameObject("Button");
        go->AddComponent<Button>();
        go->AddComponent<T>();
        return go->GetComponent<Button>();
    };
    Button* next = buttonWith(std::type_identity<NextStageButton>{});
    Button* replay = buttonWith(std::type_identity<ReplayButton>{});

    GameManager::SetGameState(GameState::StageLoaded);
    GameManager::currentStage = 3;
    replay->Press();
    EXPECT_EQ(GameManager::gameState(), GameState::StartStage);
    EXPECT_EQ(GameManager::currentStage, 3);
    next->Press();
    EXPECT_EQ(GameManager::currentStage, 4);

    // The state is set back first, so that GoLobby below can only come from this press.
    GameManager::SetGameState(GameState::StageLoaded);
    // Stage 16 is the last one: instead of counting on to 17, the press resets the current stage
    // to 0.
    GameManager::currentStage = 16;
    next->Press();
    EXPECT_EQ(GameManager::gameState(), GameState::GoLobby);
    EXPECT_EQ(GameManager::currentStage, 0);
}

TEST_F(StageResultsTest, TimesReadAsPlainNumbers) {
    // The result rounds to the nearest tenth and drops a zero decimal, so 59.96 reads 60. The
    // timer rounds up to whole seconds, so 47.34 reads 48 and 0.04 still reads 1. Negative time
    // reads 0 in both.
    struct Case {
        float seconds;
        const char* result;
        const char* timer;
    } cases[] = {{0.0f, "0", "0"}, {-3.2f, "0", "0"}, {12.0f, "12", "12"}, {47.34f, "47.3", "48"}, {0.04f, "0", "1"}, {59.96f, "60", "60"}, {130.0f, "130", "130"}};
    for (const Case& c : cases) {
        EXPECT_EQ(FormatSeconds(c.seconds), c.result) << c.seconds;
        EXPECT_EQ(StageTimer::Format(c.seconds), c.timer) << c.seconds;
    }
}
