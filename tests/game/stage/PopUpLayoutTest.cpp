// The stage's pop-ups as laid out on a phone's screen, in every state they open in: no button
// on another or out of its panel, no text running out of its box, at 540 x 960 and 1080 x 1920.
#include <string>
#include <vector>

#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/items/ItemAssets.h"
#include "game/stage/StageResults.h"
#include "tests/game/stage/StageFixture.h"

using namespace engine;

namespace {
// Brings a stage to a state that opens a pop-up, then measures the rectangles of what is shown on
// it. Most tests enter and load a floor, end or pause play, and hand CheckLayout to ForEachScreen,
// which runs it once for each window size. CheckLayout takes its rectangles from RectOf and judges
// them with Inside, in canvas units with y up, so its limits do not change with the window.
// Wording, best times and the bag are checked along the way, because an ad or a key press changes
// them. The last test calls the loss list's functions directly, without entering a stage.
class PopUpLayoutTest : public StageTest {
protected:
    static Rect RectOf(GameObject* go) {
        Rect r;
        // EXPECT and not ASSERT, because ASSERT can only leave a function that returns void. After
        // a failure the caller goes on with whatever rectangle r holds, so later messages may
        // follow from this one.
        EXPECT_TRUE(UI::CanvasRectOf(go, r)) << go->name;
        return r;
    }
    static bool Inside(const Rect& inner, const Rect& outer) {
        // Half a unit forgives rounding on shared edges: with the outer edge at 100, an inner edge
        // at 99.6 passes and one at 99.4 fails.
        const float slack = 0.5f;
        return inner.x >= outer.x - slack && inner.y >= outer.y - slack && inner.xMax() <= outer.xMax() + slack &&
               inner.yMax() <= outer.yMax() + slack;
    }
    static std::string PathOf(GameObject* go) {
        std::string path = go->name;
        // Walks up to the root, putting each parent's name in front. Names such as Label repeat
        // from button to button, so the bare name would not tell which one failed.
        for (Transform* t = go->transform().parent(); t; t = t->parent()) path = t->gameObject()->name + "/" + path;
        return path;
    }

    /// Everything the player reads and presses on one shown pop-up, checked against its panel.
    void CheckLayout(GameObject* popUp, const std::string& state) {
        SCOPED_TRACE(state);
        // A failed ASSERT leaves only CheckLayout; the calling test goes on to its next line.
        ASSERT_TRUE(Shown(popUp));
        // Brings the layout up to date before any rectangle is read, or the checks could measure
        // an earlier state.
        UI::Layout();
        // The pop-up needs a direct child named Panel. The lobby question has one of its own, so
        // it can be passed here just like a whole pop-up.
        Transform* panelT = popUp->transform().Find("Panel");
        ASSERT_NE(panelT, nullptr);
        const Rect panel = RectOf(panelT->gameObject());
        EXPECT_TRUE(Inside(panel, {0.0f, 0.0f, CanvasSpace::kWidth, CanvasSpace::kHeight})) << "the panel leaves the screen";

        std::vector<Button*> buttons;
        // Buttons that are not shown are left out: one hidden in this state may share its place
        // with a visible one without harm.
        for (Button* b : popUp->GetComponentsInChildren<Button>())
            if (Shown(b->gameObject())) buttons.push_back(b);
        // With no button found the loops below would pass without checking anything.
        ASSERT_FALSE(buttons.empty());
        for (size_t i = 0; i < buttons.size(); ++i) {
            const Rect a = RectOf(buttons[i]->gameObject());
            EXPECT_TRUE(Inside(a, panel)) << PathOf(buttons[i]->gameObject()) << " leaves its panel";
            // Starting at i + 1 compares each pair once and never a button with itself.
            for (size_t j = i + 1; j < buttons.size(); ++j)
                EXPECT_FALSE(a.Overlaps(RectOf(buttons[j]->gameObject())))
                    << PathOf(buttons[i]->gameObject()) << " overlaps " << PathOf(buttons[j]->gameObject());
        }
        int texts = 0;
        for (Text* t : popUp->GetComponentsInChildren<Text>()) {
            if (!Shown(t->gameObject()) || t->text.empty()) continue;
            ++texts;
            const Rect box = RectOf(t->gameObject());
            // The size the text asks for is held against the box it was given, with one unit to
            // spare for rounding. The box must then also lie in the panel, as text can fit a box
            // that itself sticks out.
            const Vector2 block = t->PreferredSize();
            EXPECT_LE(block.x, box.width + 1.0f) << PathOf(t->gameObject()) << " \"" << t->text << "\" is too wide";
            EXPECT_LE(block.y, box.height + 1.0f) << PathOf(t->gameObject()) << " \"" << t->text << "\" is too tall";
            EXPECT_TRUE(Inside(box, panel)) << PathOf(t->gameObject()) << " leaves its panel";
        }
        // At least three filled texts must have been measured, so a pop-up that lost its wording
        // cannot pass as tidy.
        EXPECT_GT(texts, 2);

        // No hole: the rows hung from the panel's top follow one another with at most a small gap.
        std::vector<Rect> rows;
        // Only direct children whose anchor and pivot both sit at the top count as rows. They are
        // taken in child order, so the gap check relies on the children being listed from top to
        // bottom.
        for (Transform* child : panelT->children()) {
            auto* rt = child->gameObject()->GetComponent<RectTransform>();
            if (rt && rt->anchorMin.y == 1.0f && rt->pivot.y == 1.0f && Shown(child->gameObject()))
                rows.push_back(RectOf(child->gameObject()));
        }
        // The gap is the bottom of the row above less the top of this one: a bottom at 500 over a
        // top at 470 leaves 30 and passes, over 450 leaves 50 and fails. Overlapping rows give a
        // negative gap, which this check lets through. With fewer than two rows nothing is
        // compared.
        for (size_t i = 1; i < rows.size(); ++i)
            EXPECT_LE(rows[i - 1].y - rows[i].yMax(), 40.0f) << "a hole above row " << i;
    }

    /// Floor 1 cleared with seven kinds of material, the longest names among them: two rows of
    /// slots on the clear pop-up, which is up when this returns.
    void ClearWithTwoRowsOfItems() {
        UseCatalogue({{1, 60.0f, "", ""}});
        Enter(1);
        Load();
        PlayIn();
        for (const char* name : {"코냥끼리상아", "끈적이는액체", "질긴해초끈", "오래된동전", "석탄", "부싯돌", "현무암조각"})
            StageManager::EarnItem(ItemOf(name, 12));
        Frames(30);
        StageManager::FinishStage();
        // This leaves only the helper when it fails, which is why callers wrap the call in
        // ASSERT_NO_FATAL_FAILURE.
        ASSERT_TRUE(RunUntilStage(StageState::WaitForUserSelection, 10));
    }

    // Runs the check at both sizes with a label for the failure message. Game frames pass before
    // each check, so the state under test must hold by itself meanwhile. The second size is still
    // set on return, and later measurements are made at it.
    void ForEachScreen(const std::function<void(const std::string&)>& check) {
        for (const Vector2Int size : {Vector2Int{540, 960}, Vector2Int{1080, 1920}}) {
            Screen::SetSize(size.x, size.y);
            Frames(30);  // the pop-up's opening motion has played out
            check(std::to_string(size.x) + " x " + std::to_string(size.y));
        }
    }
};
}  // namespace

TEST_F(PopUpLayoutTest, TheGameOverPopUpClosesUpWhenTheRespawnIsGoneAndSaysWhy) {
    UseCatalogue({{1, 60.0f, "", ""}});
    Enter(1);
    Load();
    PlayIn();
    StageManager::GameOver();
    ASSERT_TRUE(RunUntilStage(StageState::WaitForUserSelection, 5));
    GameObject* popUp = SM().gameOverPopUp;
    ForEachScreen([&](const std::string& screen) { CheckLayout(popUp, "first game over, " + screen); });
    EXPECT_FALSE(Shown(GameObject::Find("NoRespawn")));
    // Kept as the measure for the second game over. Both heights are read after ForEachScreen, so
    // at the same window size.
    const float fullHeight = RectOf(popUp->transform().Find("Panel")->gameObject()).height;

    UseTestAds();
    // The respawn ad has to succeed, since it uses up the floor's one respawn and lets the game
    // over below happen a second time.
    ASSERT_TRUE(WatchAd("RespawnButton"));
    Frames(1);
    StageManager::GameOver();
    ASSERT_TRUE(RunUntilStage(StageState::WaitForUserSelection, 5));
    ForEachScreen([&](const std::string& screen) { CheckLayout(popUp, "second game over, " + screen); });
    // The reason given here is the spent respawn; the chase stage shows a different sentence in
    // the same widget.
    EXPECT_EQ(TextOf("NoRespawn"), "부활은 스테이지마다 한 번만 할 수 있습니다");
    EXPECT_LT(RectOf(popUp->transform().Find("Panel")->gameObject()).height, fullHeight) << "the panel closes up";
}

// Here the respawn is ruled out from the first game over, and the ad on offer halves the loss
// instead. The same pop-up stays up through the ad, so its penalty line and its button must both
// change in place.
TEST_F(PopUpLayoutTest, TheChaseStagesGameOverAgreesWithItselfBeforeAndAfterTheHalfLoss) {
    Record()->SetStageSaved(CharacterType::Mice, 4);
    Enter(4);
    Load();
    PlayIn();
    StageManager::GameOver();
    ASSERT_TRUE(RunUntilStage(StageState::WaitForUserSelection, 5));
    GameObject* popUp = SM().gameOverPopUp;
    ForEachScreen([&](const std::string& screen) { CheckLayout(popUp, "chase game over, " + screen); });
    EXPECT_EQ(TextOf("NoRespawn"), "추격 스테이지에서는 부활할 수 없습니다");
    // Only the part of the sentence that tells the size of the loss is compared, so the words
    // around it may change.
    EXPECT_NE(TextOf("Penalty").find("모두 잃습니다"), std::string::npos);

    UseTestAds();
    ASSERT_TRUE(WatchAd("HalfLossButton"));
    Frames(1);
    ForEachScreen([&](const std::string& screen) { CheckLayout(popUp, "half loss taken, " + screen); });
    EXPECT_NE(TextOf("Penalty").find("절반을 잃습니다"), std::string::npos) << "the line above says what the button did";
    EXPECT_EQ(popUp->transform().Find("Panel/HalfLossButton/Label")->gameObject()->GetComponent<Text>()->text, "절반만 잃게 되었습니다");
}

TEST_F(PopUpLayoutTest, TheClearPopUpFitsTwoRowsOfNamedItemsAndTheBestTime) {
    ASSERT_NO_FATAL_FAILURE(ClearWithTwoRowsOfItems());
    GameObject* popUp = SM().clearPopUp;
    ForEachScreen([&](const std::string& screen) { CheckLayout(popUp, "clear, " + screen); });
    auto* clear = popUp->GetComponent<StageClearPopUp>();
    // One slot for each of the seven materials, although twelve of each were earned: a slot stands
    // for a kind, not a piece.
    ASSERT_EQ(clear->slots.size(), 7u);
    EXPECT_EQ(clear->slots[0]->transform().Find("Name")->gameObject()->GetComponent<Text>()->text, "코냥끼리상아");
    // The slots and their names stay inside the box they are listed in.
    const Rect box = RectOf(popUp->transform().Find("Panel/Earned/Box")->gameObject());
    for (const auto& slot : clear->slots) {
        EXPECT_TRUE(Inside(RectOf(slot.get()), box));
        EXPECT_TRUE(Inside(RectOf(slot->transform().Find("Name")->gameObject()), box));
    }
    // rfind with position 0 matches only at the very start, so this asks whether the text begins
    // with the first-record wording. With no earlier time to beat, the new-record mark below must
    // stay hidden.
    EXPECT_EQ(TextOf("BestText").rfind("첫 기록 ", 0), 0u) << TextOf("BestText");
    EXPECT_FALSE(Shown(GameObject::Find("NewRecord")));

    // After the doubling ad the offer's button says it was taken, inside its box.
    UseTestAds();
    ASSERT_TRUE(WatchAd("DoubleLootButton"));
    Frames(1);
    ForEachScreen([&](const std::string& screen) { CheckLayout(popUp, "loot doubled, " + screen); });
    EXPECT_EQ(popUp->transform().Find("Panel/DoubleLootButton/Label")->gameObject()->GetComponent<Text>()->text, "재료를 두 배로 받았습니다");
}

// Every medal missed by the widest margins a floor allows, and the medals file's trouble under
// them: the lines keep apart and inside their box, clear of the materials above and the buttons
// below.
TEST_F(PopUpLayoutTest, TheClearPopUpsMedalLinesFitAtTheirLongest) {
    ASSERT_NO_FATAL_FAILURE(ClearWithTwoRowsOfItems());
    GameObject* popUp = SM().clearPopUp;
    auto* clear = popUp->GetComponent<StageClearPopUp>();
    // Facts put in by hand after the clear, to get the longest lines: 999.9 seconds against a
    // limit of 60 is 939.9 too late, the figure looked for below.
    SM().clearFacts = {999.9f, 60.0f, 0, 12, 999};
    SM().medals.problem = "the medals file is unreadable";
    // The facts and the problem must be set before this call, which writes them into the pop-up's
    // texts.
    clear->Refresh();
    // Makes sure the long lines really arrived; otherwise the layout checks would measure the
    // short ones of the real run.
    ASSERT_NE(TextOf("Medals").find("939.9초 늦음"), std::string::npos) << TextOf("Medals");
    ForEachScreen([&](const std::string& screen) {
        CheckLayout(popUp, "every medal missed, " + screen);
        auto* medals = popUp->transform().Find("Panel/Medals")->gameObject()->GetComponent<Text>();
        const Rect lines = RectOf(medals->gameObject());
        EXPECT_GE(medals->lineSpacing, 1.25f) << "the lines keep apart";
        // With y up, the lower edge of the materials less the upper edge of the lines is the free
        // space between them; the next check does the same towards the button below.
        EXPECT_GE(RectOf(popUp->transform().Find("Panel/Earned")->gameObject()).yMin() - lines.yMax(), 10.0f);
        EXPECT_GE(lines.yMin() - RectOf(popUp->transform().Find("Panel/DoubleLootButton")->gameObject()).yMax(), 10.0f);
    });
}

TEST_F(PopUpLayoutTest, TheClearPopUpSaysNewRecordWhenTheBestTimeIsBeatenAndTheFileKeepsIt) {
    UseCatalogue({{1, 60.0f, "", ""}});
    // The best time to beat, 50 seconds, has to be on file before the floor is entered and
    // cleared.
    WriteData(std::string("BestTimes_") + kNick + ".json", R"({"bestTimes":[{"stage":1,"character":1,"seconds":50}]})");
    Enter(1);
    Load();
    PlayIn();
    // Sixty frames are one second of play, so the run ends far below the 50 seconds on file.
    Frames(60);
    StageManager::FinishStage();
    ASSERT_TRUE(RunUntilStage(StageState::WaitForUserSelection, 10));
    ForEachScreen([&](const std::string& screen) { CheckLayout(SM().clearPopUp, "new record, " + screen); });
    ASSERT_TRUE(Shown(GameObject::Find("NewRecord")));
    EXPECT_EQ(TextOf("BestText"), "최고 기록 " + FormatSeconds(SM().GetElapsedTime()) + "초");
    // Reads the stored best again: it must have dropped below the old 50, so the record was kept
    // and not just announced.
    EXPECT_LT(BestTimes::Best(kNick, 1, 1), 50.0f);
    // Shown again (after the doubling ad) it tells the same, and records nothing twice.
    StageManager::DoubleEarnedItems();
    Frames(1);
    // The stored best is now this run's own time, so comparing the two afresh would no longer find
    // a record beaten. The mark has to outlast that.
    EXPECT_TRUE(Shown(GameObject::Find("NewRecord")));
}

TEST_F(PopUpLayoutTest, ThePausePopUpWithTheFloatingStickSwitch) {
    UseCatalogue({{1, 60.0f, "", ""}});
    Enter(1);
    Load();
    PlayIn();
    TapWidget("PauseButton");
    Frames(1);
    ForEachScreen([&](const std::string& screen) { CheckLayout(SM().pausePopUp, "paused, " + screen); });
}

TEST_F(PopUpLayoutTest, LeavingAfterAGameOverListsAFullBagInItsBoxAndAsksFirst) {
    // Every kind of material at the largest count a bag holds.
    const std::shared_ptr<InventoryData> bag = InventoryDataManager::data();
    // Takes in the scenario items too, which the end of the test needs in order to see them
    // survive.
    for (const Item& item : ItemAssets::instance()->items) bag->AddData({item.itemName, kMaxItemCount});
    UseCatalogue({{1, 60.0f, "", ""}});
    Enter(1);
    Load();
    PlayIn();
    StageManager::GameOver();
    ASSERT_TRUE(RunUntilStage(StageState::WaitForUserSelection, 5));
    // Counted after the game over and before the question, so cancelling can be checked against
    // it.
    const size_t kinds = bag->itemsData.size();

    // 로비로 asks; the bag is untouched while the question stands, and 취소 keeps it.
    TapWidget("LobbyButton");
    Frames(2);
    GameObject* confirm = SM().gameOverPopUp->transform().Find("LobbyConfirm")->gameObject();
    ForEachScreen([&](const std::string& screen) { CheckLayout(confirm, "full bag, " + screen); });
    EXPECT_EQ(TextOf("LossTitle"), "가방의 재료를 모두 잃어요");
    const std::string list = TextOf("LossList");
    EXPECT_NE(list.find(bag->itemsData[0].itemName + " " + std::to_string(kMaxItemCount) + "개"), std::string::npos) << list;
    // This word appears only when the list was cut and the kinds left over are given as a number.
    EXPECT_NE(list.find("가지"), std::string::npos) << "more kinds than lines: the rest is counted: " << list;
    TapWidget("StayButton");
    Frames(1);
    EXPECT_FALSE(Shown(confirm));
    // Still in the stage: the tap on the lobby button has only opened the question.
    EXPECT_EQ(GameManager::gameState(), GameState::StageLoaded);
    EXPECT_EQ(bag->itemsData.size(), kinds);

    // By keys: back asks, back again keeps the bag, then the main key agrees.
    Input::InjectKey(KeyCode::Escape);
    Frames(3);
    ASSERT_TRUE(Shown(confirm));
    Input::InjectKey(KeyCode::Escape);
    Frames(3);
    EXPECT_FALSE(Shown(confirm));
    // The third press opens the question again, since the second closed it; Return then answers
    // yes.
    Input::InjectKey(KeyCode::Escape);
    Frames(3);
    Input::InjectKey(KeyCode::Return);
    Frames(3);
    EXPECT_EQ(GameManager::gameState(), GameState::GoLobby);
    // The materials are gone; the scenario items stay whole.
    size_t scenarioItems = 0;
    // Counts the catalogue's special items. Each was put in the bag above, so exactly that many
    // entries should remain.
    for (const Item& item : ItemAssets::instance()->items) scenarioItems += item.type == ItemType::Special ? 1 : 0;
    EXPECT_EQ(bag->itemsData.size(), scenarioItems);
    for (const ItemData& line : bag->itemsData) {
        EXPECT_EQ(ItemAssets::FindItem(line.itemName)->type, ItemType::Special) << line.itemName;
        EXPECT_EQ(line.num, kMaxItemCount) << line.itemName;
    }
}

// With nothing to lose, the first tap on the lobby button must go straight through.
TEST_F(PopUpLayoutTest, WithAnEmptyBagLeavingAfterAGameOverAsksNothing) {
    UseCatalogue({{1, 60.0f, "", ""}});
    Enter(1);
    Load();
    PlayIn();
    StageManager::GameOver();
    ASSERT_TRUE(RunUntilStage(StageState::WaitForUserSelection, 5));
    TapWidget("LobbyButton");
    EXPECT_EQ(GameManager::gameState(), GameState::GoLobby);
}

TEST_F(PopUpLayoutTest, TheLossListCutsLongBagsAndCountsTheRest) {
    GameOverLobbyAsk ask;
    InventoryData bag;
    // The entry with a count of 0 must not show up among the losses, whether whole or halved.
    bag.itemsData = {{"석탄", 35}, {"부싯돌", 1}, {"두개골", 0}};
    EXPECT_EQ(GameOverLobbyAsk::Losses(bag, false), (std::vector<std::string>{"석탄 35개", "부싯돌 1개"}));
    // Halving takes a count less its half: 35 keeps 17, 1 keeps 0.
    EXPECT_EQ(GameOverLobbyAsk::Losses(bag, true), (std::vector<std::string>{"석탄 18개", "부싯돌 1개"}));
    // Two lines of two make four places, small enough to reach the limit with single letters.
    ask.perLine = 2;
    ask.maxLines = 2;
    EXPECT_EQ(ask.LossList({"a", "b", "c"}), "a   b\nc");
    // Four entries fill the places exactly, so nothing is cut and no count is added.
    EXPECT_EQ(ask.LossList({"a", "b", "c", "d"}), "a   b\nc   d");
    // Five are one too many, and the last place goes to the count: a, b and c are named, and d and
    // e become the 2 left over.
    EXPECT_EQ(ask.LossList({"a", "b", "c", "d", "e"}), "a   b\nc   외 2가지");
}
