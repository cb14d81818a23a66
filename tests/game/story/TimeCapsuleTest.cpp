// Time capsules in a real stage: opened once by the player's touch, the piece earned for the
// stage, healing by rarity, the pop-up pausing play and its draw-again offer.
#include "engine/ui/Text.h"
#include "game/story/PieceOfStory.h"
#include "tests/game/stage/StageFixture.h"

using namespace engine;

namespace {
class TimeCapsuleTest : public StageTest {
protected:
    void SetUp() override {
        StageTest::SetUp();
        UseCatalogue({{1, 60.0f, "", ""}});
        Enter(1);
        Load();
        PlayIn();
    }
    /// A catalogue of pieces with these rarities, numbered from 40.
    void UsePieces(std::initializer_list<PieceOfStoryRarity> rarities) {
        auto registry = std::make_unique<PieceOfStoryAssets>();
        int32_t index = 40;
        for (PieceOfStoryRarity r : rarities) {
            PieceOfStory p;
            p.index = index++;
            p.title = "조각 " + std::to_string(p.index);
            p.description = "설명";
            p.icon = "piece_note";
            p.rarity = r;
            registry->piecesOfStory.push_back(p);
        }
        PieceOfStoryAssets::Use(std::move(registry));
    }
    TimeCapsuleController* Capsule() {
        GameObject* go = Instantiate("TimeCapsule", Player::instance->gameObject()->transform().position());
        return go->GetComponent<TimeCapsuleController>();
    }
};
}  // namespace

TEST_F(TimeCapsuleTest, HealingFollowsTheRarityAndStopsAtFullHitPoints) {
    struct Case {
        PieceOfStoryRarity rarity;
        float hp, expected;
    } cases[] = {
        {PieceOfStoryRarity::Common, 6.0f, 7.2f},
        {PieceOfStoryRarity::Uncommon, 6.0f, 7.5f},
        {PieceOfStoryRarity::Rare, 6.0f, 8.0f},
        {PieceOfStoryRarity::Heroic, 6.0f, 9.0f},
        {PieceOfStoryRarity::Heroic, 11.0f, 12.0f},
    };
    Player& player = *Player::instance;
    player.hpMax = 12.0f;
    player.invincible = true;  // a heal is no hit, but keep the stage's own dangers out of it
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(ToString(c.rarity)) + " from " + std::to_string(c.hp));
        player.SetHp(c.hp);
        UsePieces({c.rarity});
        TimeCapsuleController* capsule = Capsule();
        capsule->PickUp();
        EXPECT_NEAR(player.hp(), c.expected, 1e-4f);
        PieceOfStoryPopUp::instance().Close();
    }
}

TEST_F(TimeCapsuleTest, ATouchOpensTheCapsuleOnceShowsThePieceAndPausesPlay) {
    UsePieces({PieceOfStoryRarity::Rare});
    TimeCapsuleController* capsule = Capsule();
    GameObject* go = capsule->gameObject();
    WeakRef<GameObject> left(go);
    ASSERT_NE(PlayerHooks::pickUpTimeCapsule, nullptr);
    PlayerHooks::pickUpTimeCapsule(go);
    PlayerHooks::pickUpTimeCapsule(go);  // the same frame's second contact
    EXPECT_TRUE(capsule->isPickedUp);
    EXPECT_EQ(SM().earnedPiecesOfStory, (std::vector<int32_t>{40}));
    Frames(1);
    EXPECT_EQ(left.get(), nullptr);
    PieceOfStoryPopUp& popUp = PieceOfStoryPopUp::instance();
    EXPECT_TRUE(popUp.gameObject()->activeSelf());
    EXPECT_EQ(TextOf("Title"), "조각 40");
    EXPECT_EQ(TextOf("Index"), "40");
    EXPECT_EQ(TextOf("Rarity"), "희귀");  // in the player's words
    EXPECT_EQ(PlayStateManager::instance().currentPlayState(), PlayState::Paused);
    // Something else resuming play is put back to a pause while the pop-up is up.
    PlayStateManager::instance().SetState(PlayState::Play);
    Frames(1);
    EXPECT_EQ(PlayStateManager::instance().currentPlayState(), PlayState::Paused);
    TapWidget("CloseButton");
    EXPECT_FALSE(popUp.gameObject()->activeSelf());
    EXPECT_EQ(PlayStateManager::instance().currentPlayState(), PlayState::Play);
}

TEST_F(TimeCapsuleTest, TheDrawAgainOfferIsMadeOncePerShowingAndIsHiddenAfterASecondDraw) {
    UsePieces({PieceOfStoryRarity::Common});
    Capsule()->PickUp();
    PieceOfStoryPopUp& popUp = PieceOfStoryPopUp::instance();
    EXPECT_TRUE(popUp.drowAgainButton->activeSelf());
    popUp.DrowAgain();  // the only piece again: its number is kept twice
    EXPECT_FALSE(popUp.drowAgainButton->activeSelf());
    EXPECT_EQ(SM().earnedPiecesOfStory, (std::vector<int32_t>{40, 40}));
    popUp.Close();
    Capsule()->PickUp();
    EXPECT_TRUE(popUp.drowAgainButton->activeSelf());  // offered afresh with the next capsule
    popUp.Close();

    // Where no ads are shown the offer is not made.
    popUp.drawAgainOffered = false;
    Capsule()->PickUp();
    EXPECT_FALSE(popUp.drowAgainButton->activeSelf());
}

TEST_F(TimeCapsuleTest, TheDrawAgainAdDrawsASecondPieceAndThePopUpShowsIt) {
    UsePieces({PieceOfStoryRarity::Common});
    Capsule()->PickUp();
    PieceOfStoryPopUp& popUp = PieceOfStoryPopUp::instance();
    ASSERT_TRUE(Shown(popUp.drowAgainButton));
    UseTestAds();
    ASSERT_TRUE(WatchAd("DrowAgainButton"));
    EXPECT_EQ(SM().earnedPiecesOfStory, (std::vector<int32_t>{40, 40}));
    EXPECT_FALSE(popUp.drowAgainButton->activeSelf());
    EXPECT_TRUE(Shown(popUp.gameObject()));
    EXPECT_EQ(PlayStateManager::instance().currentPlayState(), PlayState::Paused);
}

TEST_F(TimeCapsuleTest, ThePiecesOfAClearGoIntoTheCollection) {
    UsePieces({PieceOfStoryRarity::Common, PieceOfStoryRarity::Heroic});
    StageManager::EarnPieceOfStory(41);
    StageManager::EarnPieceOfStory(41);
    StageManager::FinishStage();
    ASSERT_TRUE(RunUntilStage(StageState::WaitForUserSelection));
    const Json saved = PlayerFile();
    EXPECT_TRUE(saved["piecesOfStory"][41].get<bool>());
    EXPECT_FALSE(saved["piecesOfStory"][40].get<bool>());
}
