// The capsule's draw fills a collection: pieces not yet owned come four times as often, so the
// 62 pieces are all found in a couple of passes instead of the five a plain draw takes, while a
// piece owned can still come again.
#include "engine/core/Random.h"
#include "engine/ui/Text.h"
#include "game/story/PieceOfStory.h"
#include "tests/game/story/StoryFixture.h"

using namespace engine;

namespace {
class CapsuleDrawTest : public StoryTest {};

/// Draws for a fresh collection until it is complete; the number of draws.
int DrawsToComplete(uint64_t seed, int limit) {
    Random::InitState(seed);
    const size_t size = PieceOfStoryAssets::instance().piecesOfStory.size();
    std::vector<bool> owned(PlayerData::kCollectionSize, false);
    size_t have = 0;
    for (int draws = 1; draws <= limit; ++draws) {
        const PieceOfStory* piece = PieceOfStoryAssets::DrawForCollection(owned);
        if (!owned[size_t(piece->index)]) ++have;
        owned[size_t(piece->index)] = true;
        if (have == size) return draws;
    }
    return limit + 1;
}
}  // namespace

TEST_F(CapsuleDrawTest, AFreshCollectionCompletesWithinThreeHundredDrawsForEverySeed) {
    ASSERT_EQ(PieceOfStoryAssets::instance().piecesOfStory.size(), 62u);
    // 300 draws are fewer than five passes of the 62; a plain draw needs about 292 on average.
    constexpr int kLimit = 300;
    long total = 0;
    for (uint64_t seed = 1; seed <= 500; ++seed) {
        const int draws = DrawsToComplete(seed, kLimit);
        EXPECT_LE(draws, kLimit) << "seed " << seed;
        total += draws;
    }
    // About two passes on average.
    EXPECT_LT(total / 500, 150);
}

TEST_F(CapsuleDrawTest, APieceOwnedStillComesButLessOftenThanOneNotOwned) {
    const auto& pieces = PieceOfStoryAssets::instance().piecesOfStory;
    std::vector<bool> owned(PlayerData::kCollectionSize, false);
    for (size_t i = 0; i + 1 < pieces.size(); ++i) owned[size_t(pieces[i].index)] = true;
    // One piece missing out of 62: it weighs 4 against 61, so about 6 draws in 100.
    Random::InitState(7);
    int missing = 0, again = 0;
    for (int i = 0; i < 6500; ++i) (owned[size_t(PieceOfStoryAssets::DrawForCollection(owned)->index)] ? again : missing)++;
    EXPECT_GT(again, 0);
    EXPECT_NEAR(missing / 6500.0, 4.0 / 65.0, 0.015);
}

TEST_F(CapsuleDrawTest, APieceDrawnInTheStageCountsAsOwnedForTheNextCapsule) {
    auto record = Record();
    record->piecesOfStory[2] = true;
    PlayerDataManager::SetData(record);
    PieceOfStoryPopUp& popUp = PieceOfStoryPopUp::instance();
    const PieceOfStory* drawn = popUp.Draw();
    ASSERT_NE(drawn, nullptr);
    const std::vector<bool> owned = popUp.Owned();
    EXPECT_TRUE(owned[2]);
    EXPECT_TRUE(owned[size_t(drawn->index)]);
    EXPECT_EQ(std::count(owned.begin(), owned.end(), true), drawn->index == 2 ? 1 : 2);
}

TEST_F(CapsuleDrawTest, ThePopUpTellsThePiecesDateAndWhetherItIsNewToTheCollection) {
    auto registry = std::make_unique<PieceOfStoryAssets>();
    registry->piecesOfStory.push_back({4, "2041.06.01", "해솔시 도심에 거대한 싱크홀", "설명", "piece_article", PieceOfStoryRarity::Uncommon});
    PieceOfStoryAssets::Use(std::move(registry));
    PieceOfStoryPopUp& popUp = PieceOfStoryPopUp::instance();
    auto dateLine = [&popUp] {
        Transform* date = popUp.transform().GetChild(0)->Find("Date");
        return date ? date->gameObject()->GetComponent<engine::Text>()->text : "(no date line)";
    };
    for (const char* expected : {"2041.06.01  ·  새 조각", "2041.06.01  ·  이미 모은 조각"}) {
        const PieceOfStory* piece = popUp.Draw();
        ASSERT_NE(piece, nullptr);
        popUp.PopUp(piece->icon, piece->title, piece->description, piece->index, piece->rarity);
        EXPECT_EQ(dateLine(), expected);
    }
}
