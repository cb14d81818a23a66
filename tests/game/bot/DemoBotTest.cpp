// The demo bot driving the real game: a fresh account logged in by typing, the prologue watched,
// stage 1 played through the joystick to the clear; afterwards the saved files hold what the
// clear pop-up showed. And the bot's options as the command line gives them.
#include <map>
#include <sstream>

#include "engine/core/Json.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "game/bot/DemoBot.h"
#include "game/data/PlayerDataManager.h"
#include "game/flow/LoginManager.h"
#include "game/common/Settings.h"
#include "game/items/ItemAssets.h"
#include "game/items/ItemController.h"
#include "game/player/Player.h"
#include "game/player/PlayerHooks.h"
#include "game/player/PlayerStateMachine.h"
#include "game/stage/StageInfoAssets.h"
#include "game/stage/StageManager.h"
#include "game/stage/StageResults.h"
#include "game/support/FlowFixture.h"

using namespace engine;

namespace {
class DemoBotTest : public FlowTest {
protected:
    void SetUp() override {
        FlowTest::SetUp();
        // The items subsystem hooks the player's touch once per process; other suites clear it.
        PlayerHooks::pickUpItem = [](GameObject* item, Player* player) {
            if (auto* controller = item->GetComponent<ItemController>()) controller->PickUp(player);
        };
    }
    void TearDown() override {
        if (bot_) Engine::RemoveModule(bot_.get());
        FlowTest::TearDown();
    }
    /// Installs the bot as the game does: ahead of the input and interface modules.
    DemoBot& Bot(DemoBotOptions options) {
        Engine::RemoveModule(&ui_);
        Engine::RemoveModule(&input_);
        bot_ = std::make_unique<DemoBot>(options, out_);
        Engine::AddModule(bot_.get());
        Engine::AddModule(&input_);
        Engine::AddModule(&ui_);
        return *bot_;
    }
    Json Mice(const std::string& nick) {
        const Json player = ParseJson(ReadData("PlayerDatas/Player_" + nick + ".json"), nick);
        for (const Json& c : player["charactersData"])
            if (c["type"] == 1) return c;
        return Json();
    }
    /// What the shown clear pop-up's slots say: item name -> count.
    static std::map<std::string, int> SlotsOf(const StageClearPopUp& popUp) {
        std::map<std::string, int> shown;
        for (const auto& ref : popUp.slots) {
            GameObject* slot = ref.get();
            if (!slot) continue;
            const auto* picture = slot->GetComponent<Image>();
            const auto* count = slot->transform().GetChild(0)->gameObject()->GetComponent<Text>();
            std::string name = "<icon " + (picture ? picture->sprite : std::string("none")) + ">";
            for (const Item& item : ItemAssets::instance()->items)
                if (picture && item.icon == picture->sprite) name = item.itemName;
            shown[name] += count ? std::stoi(count->text) : -1;
        }
        return shown;
    }

    std::ostringstream out_;
    std::unique_ptr<DemoBot> bot_;
};
}  // namespace

TEST_F(DemoBotTest, AFreshAccountsBotClearsStageOneAndTheFilesHoldWhatThePopUpShowed) {
    DemoBot& bot = Bot({"봇", 1, 1});
    StartIn("Boot");
    // Until the clear pop-up is up, then what it shows.
    std::map<std::string, int> shown;
    std::string timeShown;
    ASSERT_TRUE(RunUntil(
        [&] {
            StageClearPopUp* popUp = FindObjectOfType<StageClearPopUp>();
            if (!popUp || !UI::IsShown(popUp->gameObject()) || StageManager::state != StageState::WaitForUserSelection) return bot.finished();
            shown = SlotsOf(*popUp);
            timeShown = popUp->clearTimeText ? popUp->clearTimeText->text : "";
            return true;
        },
        60 * 60 * 4))
        << out_.str() << bot.failure();
    ASSERT_FALSE(bot.finished()) << "the bot stopped before the clear: " << bot.failure() << "\n"
                                 << out_.str();
    ASSERT_TRUE(RunUntil([&] { return bot.finished(); }, 60 * 30)) << out_.str();

    EXPECT_EQ(bot.exitStatus(), 0) << bot.failure();
    EXPECT_EQ(GameManager::gameState(), GameState::OnLobby);  // back in the lobby after the last stage
    ASSERT_EQ(bot.results().size(), 1u);
    const DemoBotStageResult& r = bot.results()[0];
    EXPECT_TRUE(r.cleared);
    EXPECT_EQ(FormatSeconds(r.timeUsed), timeShown);
    EXPECT_EQ(r.timeLimit, StageInfoAssets::GetStageInfo(1)->timeLimit);
    EXPECT_EQ(out_.str().rfind("stage 1: clear, " + timeShown + " s of ", 0), 0u) << out_.str();
    EXPECT_NE(out_.str().find("bot: 1 of 1 stage cleared"), std::string::npos) << out_.str();

    // The progress and the inventory on disk.
    EXPECT_EQ(Mice("봇")["stageSaved"], 2);
    EXPECT_EQ(Mice("봇")["stageLastPlayed"], 1);
    const Json inventory = ParseJson(ReadData("InventoryDatas/Inventory_Mice_봇.json"), "inventory");
    std::map<std::string, int> kept;
    for (const Json& line : inventory["itemsData"]) kept[line["itemName"].get<std::string>()] += line["num"].get<int>();
    EXPECT_EQ(kept, shown);
    // The line the bot printed lists the same items.
    std::map<std::string, int> printed;
    for (const ItemData& line : r.items) printed[line.itemName] += line.num;
    EXPECT_EQ(printed, shown);
    // Played through the controls: the stick was held and tiles were dug, never the dig button.
    EXPECT_GT(bot.pilot().digs(), 5);
}

TEST_F(DemoBotTest, BetweenStagesTheBotBuysADiggingLevelAndTheNextStageDigsHarder) {
    DemoBotOptions options{"봇", 1, 4};
    options.buyUpgrades = true;
    DemoBot& bot = Bot(options);
    StartIn("Boot");
    // Stage 1 through the stage selection, and back to the lobby.
    ASSERT_TRUE(RunUntil([&] { return (bot.results().size() == 1 && GameManager::gameState() == GameState::OnLobby) || bot.finished(); },
                         60 * 60 * 12))
        << out_.str() << bot.failure();
    ASSERT_FALSE(bot.finished()) << bot.failure() << "\n"
                                 << out_.str();
    for (const DemoBotStageResult& r : bot.results()) EXPECT_TRUE(r.cleared) << r.Line();
    EXPECT_EQ(out_.str().find("bot: bought"), std::string::npos) << "too few materials for any level yet\n"
                                                                 << out_.str();
    // Before the bot looks at the upgrade screen: one digging-force level's worth and a little more.
    GameManager::characterSelected = CharacterType::Mice;
    const std::shared_ptr<InventoryData> inventory = InventoryDataManager::data();
    inventory->ClearData();
    inventory->AddData({"석탄", 60});
    inventory->AddData({"부싯돌", 20});
    inventory->AddData({"현무암조각", 55});

    ASSERT_TRUE(RunUntil([&] { return (StageManager::state == StageState::OnStage && GameManager::currentStage == 2) || bot.finished(); },
                         60 * 60 * 2))
        << out_.str() << bot.failure();
    EXPECT_NE(out_.str().find("bot: bought a level of DiggingForce"), std::string::npos) << out_.str();
    EXPECT_EQ(Mice("봇")["toolsLevel"]["diggingForceLevel"], 1);
    const Json saved = ParseJson(ReadData("InventoryDatas/Inventory_Mice_봇.json"), "inventory");
    std::map<std::string, int> kept;
    for (const Json& line : saved["itemsData"]) kept[line["itemName"].get<std::string>()] += line["num"].get<int>();
    EXPECT_EQ(kept, (std::map<std::string, int>{{"석탄", 10}, {"현무암조각", 5}}));
    ASSERT_TRUE(RunUntil([] { return Player::instance != nullptr; }, 60));
    auto* dig = Player::instance->gameObject()->GetComponent<PlayerStateMachine_Dig>();
    ASSERT_NE(dig, nullptr);
    EXPECT_FLOAT_EQ(dig->strength, 2.5f);
    ASSERT_TRUE(RunUntil([&] { return bot.finished(); }, 60 * 60 * 4)) << out_.str();
    EXPECT_EQ(bot.exitStatus(), 0) << bot.failure() << "\n"
                                   << out_.str();
}

TEST_F(DemoBotTest, WatchingTheDoubleLootAdTheInventoryReceivesThreeTimesTheStagesEarnings) {
    DemoBotOptions options{"봇", 1, 1};
    options.watchAds = true;
    UseTestAds();
    DemoBot& bot = Bot(options);
    StartIn("Boot");
    ASSERT_TRUE(RunUntilAd([&] { return bot.finished(); }, 60 * 60 * 6)) << out_.str() << bot.failure();
    EXPECT_EQ(bot.exitStatus(), 0) << bot.failure() << "\n"
                                   << out_.str();
    ASSERT_EQ(bot.results().size(), 1u);
    const DemoBotStageResult& r = bot.results()[0];
    ASSERT_TRUE(r.cleared);
    ASSERT_FALSE(r.items.empty());
    // Once at the clear, then the doubled counts after the ad: three times what was earned.
    std::map<std::string, int> tripled;
    for (const ItemData& line : r.items) tripled[line.itemName] += 3 * line.num;
    const Json inventory = ParseJson(ReadData("InventoryDatas/Inventory_Mice_봇.json"), "inventory");
    std::map<std::string, int> kept;
    for (const Json& line : inventory["itemsData"]) kept[line["itemName"].get<std::string>()] += line["num"].get<int>();
    EXPECT_EQ(kept, tripled);
}

TEST_F(DemoBotTest, WatchingTheRespawnAdAfterAGameOverTheBotFinishesTheStage) {
    DemoBotOptions options{"봇", 1, 1};
    options.watchAds = true;
    UseTestAds();
    DemoBot& bot = Bot(options);
    StartIn("Boot");
    // A few seconds into the stage the character is knocked out.
    ASSERT_TRUE(RunUntil([&] { return (StageManager::state == StageState::OnStage && Player::instance) || bot.finished(); },
                         60 * 60 * 4))
        << out_.str() << bot.failure();
    Frames(120);
    ASSERT_EQ(StageManager::state, StageState::OnStage);
    Player::instance->Hurt(Player::instance->hpMax * 2.0f);
    ASSERT_TRUE(RunUntilAd([&] { return bot.finished(); }, 60 * 60 * 6)) << out_.str() << bot.failure();
    EXPECT_EQ(bot.exitStatus(), 0) << bot.failure() << "\n"
                                   << out_.str();
    ASSERT_EQ(bot.results().size(), 1u);
    EXPECT_TRUE(bot.results()[0].cleared);
    EXPECT_EQ(bot.results()[0].respawns, 1);
    EXPECT_NE(out_.str().find(", 1 respawn"), std::string::npos) << out_.str();
}

TEST_F(DemoBotTest, ARememberedGuestIsLoggedOutForTheBotsNickname) {
    // Another guest played on this device before: the lobby opens as that guest; the bot logs
    // out through the lobby's button and types its own nickname.
    StartIn("Boot");
    ASSERT_TRUE(RunUntilState(GameState::WaitForLogin, 600));
    ASSERT_TRUE(RunUntil([this] { return Named("NickNameField") != nullptr; }, 10));
    TypeInto("NickNameField", "다른사람");
    TapWidget("LoginButton");
    ASSERT_TRUE(RunUntilState(GameState::WaitForPrologueFinished, 60));
    ASSERT_TRUE(WatchStoryToTheEnd());
    Engine::ResetAll();
    Configuration::offline = true;

    LoginManager::nickName.clear();
    DemoBot& bot = Bot({"봇", 1, 1});
    StartIn("Boot");
    ASSERT_TRUE(RunUntil([] { return GameManager::gameState() == GameState::OnLobby; }, 60 * 30));
    EXPECT_EQ(LoginManager::nickName, "다른사람");
    // 봇 is a new account: after the log-out and the login, its prologue plays.
    ASSERT_TRUE(RunUntil([] { return GameManager::gameState() == GameState::WaitForPrologueFinished; }, 60 * 60)) << bot.failure();
    EXPECT_EQ(LoginManager::nickName, "봇");
    EXPECT_FALSE(bot.finished()) << bot.failure();
}

TEST_F(GameDataTest, DemoBotOptionsThatCannotBePlayedAreNamed) {
    struct Case {
        DemoBotOptions options;
        const char* says;
    };
    const Case cases[] = {
        {{"", 1, 1}, "needs a nickname"},
        {{"a/b", 1, 1}, "would refuse the nickname"},
        {{"봇", 3, 2}, "range is empty"},
        {{"봇", 1, 99}, "stage 17 is not in the stage catalogue"},
    };
    for (const Case& c : cases) {
        const std::string problem = DemoBot::Problem(c.options);
        EXPECT_NE(problem.find(c.says), std::string::npos) << problem;
    }
    EXPECT_EQ(DemoBot::Problem({"봇", 1, 16}), "");
}

TEST(DemoBotResult, TheLineSaysTheOutcomeTheTimesAndTheItems) {
    DemoBotStageResult clear{3, true, 58.26f, 160.0f, {{"석탄", 5}, {"부싯돌", 2}}, 0};
    EXPECT_EQ(clear.Line(), "stage 3: clear, 58.3 s of 160 s, items: 석탄 x5, 부싯돌 x2");
    DemoBotStageResult over{8, false, 81.0f, 170.0f, {}, 1};
    EXPECT_EQ(over.Line(), "stage 8: game over, 81 s of 170 s, items: none, 1 respawn");
}

namespace {
/// The bot at the controls of stage 1 of a fresh account.
class DemoBotPlayingTest : public DemoBotTest {
protected:
    DemoBot& Playing() {
        DemoBot& bot = Bot({"봇", 1, 1});
        StartIn("Boot");
        EXPECT_TRUE(RunUntil([&] { return bot.pilot().begun() || bot.finished(); }, 60 * 120)) << bot.failure();
        EXPECT_TRUE(bot.pilot().begun()) << bot.failure();
        Frames(30);  // under way
        return bot;
    }
    /// The cell the character is in and the world position of a cell.
    coordIndex PlayerCell(const DemoBot& bot) {
        const Vector3 p = Player::instance->transform().position();
        return bot.pilot().view().CellAt({p.x, p.y});
    }
    /// A box on the creature layer, this far from the character.
    GameObject* StandInCreature(Vector3 offset) {
        GameObject* creature = CreateGameObject("Creature");
        creature->layer = Layers::NameToLayer("Enemy");
        creature->AddComponent<BoxCollider2D>()->SetSize({0.5f, 0.5f});
        creature->transform().SetPosition(Player::instance->transform().position() + offset);
        return creature;
    }
    Vector3 World(const DemoBot& bot, coordIndex c) {
        const Vector2 w = bot.pilot().view().ToWorld({static_cast<float>(c.x), static_cast<float>(c.y)});
        return {w.x, w.y, 0.0f};
    }
};
}  // namespace

TEST_F(DemoBotPlayingTest, ACreatureInReachGetsTheAttackButton) {
    DemoBot& bot = Playing();
    ASSERT_NE(PlayerStateMachineManager::instance, nullptr);
    // A stand-in creature right beside the character.
    StandInCreature({0.0f, 0.3f, 0.0f});
    bool attacked = false;
    ASSERT_TRUE(RunUntil([&] {
        attacked = attacked || PlayerStateMachineManager::instance->state == PlayerState::Attack;
        return attacked;
    },
                         120))
        << "attacks tapped: " << bot.pilot().attacks();
    EXPECT_GE(bot.pilot().attacks(), 1);
}

TEST_F(DemoBotPlayingTest, ACreatureBesideTheCharacterIsFacedBeforeTheAttack) {
    DemoBot& bot = Playing();
    ASSERT_NE(PlayerStateMachineManager::instance, nullptr);
    // A stand-in creature a cell to the side of where the character walks (up, off the start).
    const float side = Player::instance->transform().position().x > 0.0f ? -1.0f : 1.0f;
    StandInCreature({side, 0.0f, 0.0f});
    Vector2 facingAtAttack;
    ASSERT_TRUE(RunUntil([&] {
        PlayerStateMachineManager* m = PlayerStateMachineManager::instance;
        if (m->state != PlayerState::Attack) return false;
        facingAtAttack = m->direction();
        return true;
    },
                         120))
        << "attacks tapped: " << bot.pilot().attacks();
    EXPECT_EQ(facingAtAttack, Vector2(side > 0.0f ? 1.0f : -1.0f, 0.0f));
}

TEST_F(DemoBotPlayingTest, ABlockerItCannotSeeIsWorkedAround) {
    DemoBot& bot = Playing();
    // Something solid the bot does not read as a tile, in the cell it is heading for, once it is
    // clear of the start (where the frame leaves only the way up).
    ASSERT_TRUE(RunUntil([&] { return PlayerCell(bot).y >= 4 && bot.pilot().plan().found && !bot.pilot().plan().steps.empty(); },
                         60 * 30));
    const coordIndex from = PlayerCell(bot);
    const coordIndex blocked = bot.pilot().plan().steps.front().cell;
    GameObject* blocker = CreateGameObject("Blocker");
    blocker->AddComponent<BoxCollider2D>()->SetSize({1.0f, 1.0f});
    blocker->transform().SetPosition(World(bot, blocked));
    // It finds no headway, lets go and takes another way: it leaves the cell it was stuck in.
    ASSERT_TRUE(RunUntil([&] { return bot.pilot().stuckEvents() > 0; }, 60 * 10)) << "never noticed the blocker";
    ASSERT_TRUE(RunUntil([&] { return !(PlayerCell(bot) == from) && !(PlayerCell(bot) == blocked); }, 60 * 30))
        << "still at (" << PlayerCell(bot).x << ", " << PlayerCell(bot).y << ")";
}
