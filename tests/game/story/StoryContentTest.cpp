// The whole story as authored: every scene the stage catalogue names, told by every character,
// every page with its picture and narration, every pop-up a scene names, the choices of all four
// chapters reaching each of the twenty ending cards, and the story pieces.
#include <map>
#include <set>

#include "content/art/SpriteArt.h"
#include "game/items/ItemAssets.h"
#include "game/stage/StageInfoAssets.h"
#include "game/story/EndingCard.h"
#include "game/story/PieceOfStory.h"
#include "game/story/StoryPopUps.h"
#include "tests/game/story/StoryFixture.h"
#include "tests/game/story/StoryPaths.h"

using namespace engine;

namespace {
constexpr CharacterType kAll[] = {CharacterType::Mice, CharacterType::Laila, CharacterType::DrillGgabijo, CharacterType::Ailey};

// These tests walk the real story data, so a failure here often means an edit to the content and
// not to the code. SpriteNames supplies the pictures that names in the data are checked against,
// and OptionsOf finds the controls through which choices are made.
class StoryContentTest : public StoryTest {
protected:
    static const std::set<std::string>& SpriteNames() {
        // Built on first use and then shared, since generating all the sprites for each page
        // checked would be wasteful.
        static const std::set<std::string> names = [] {
            std::set<std::string> n;
            for (const SpriteImage& s : content::GenerateSprites()) n.insert(s.name);
            return n;
        }();
        return names;
    }
    /// The option controls of a choice template, first and second.
    std::vector<GameObject*> OptionsOf(GameObject* popUp) {
        std::vector<GameObject*> out;
        // A missing control is left out of the result, so callers must check for a size of two
        // before they index it.
        for (const char* name : {"Option1", "Option2"})
            if (GameObject* go = FindNamedChild(popUp, name)) out.push_back(go);
        return out;
    }
};
}  // namespace

TEST_F(StoryContentTest, EveryCharacterTellsEverySceneTheCatalogueNamesWithPicturesAndWords) {
    // A set, because stages can name the same scene and each name needs to be looked up only once
    // per character.
    std::set<std::string> named;
    for (const StageInfo& info : StageInfoAssets::instance().stageInfos)
        for (const std::string& s : {info.storyBeforeStage, info.storyAfterStage})
            if (!s.empty()) named.insert(s);
    // Without a floor, a catalogue that names no scenes would pass the lookups below.
    EXPECT_GE(named.size(), 8u);
    for (CharacterType who : kAll) {
        SCOPED_TRACE(ToString(who));
        // Index 0 is each character's prologue.
        ASSERT_NE(StoryAssets::GetStory(who, 0), nullptr) << "no prologue";
        for (const std::string& name : named) EXPECT_NE(StoryAssets::GetStageStory(who, name), nullptr) << name;
    }
    const StoryAssets& all = StoryAssets::instance();
    for (const auto* list : {&all.stories_Mice, &all.stories_Laila, &all.stories_DrillGgabijo, &all.stories_Eily}) {
        // Started anew for each list, as an index has to be unique only within one character's
        // scenes.
        std::set<int32_t> indexes;
        for (const Story& story : *list) {
            SCOPED_TRACE(story.name);
            EXPECT_TRUE(indexes.insert(story.index).second) << "index " << story.index << " twice";
            // The address is compared, so the lookup has to land on this very entry. It also fails
            // when a scene carries another character's type than the list it is in.
            EXPECT_EQ(StoryAssets::GetStory(story.characterType, story.index), &story);
            EXPECT_FALSE(story.pages.empty());
            for (const StoryPage& page : story.pages) {
                EXPECT_TRUE(SpriteNames().count(page.sprite)) << page.sprite;
                // Words on every page whatever was chosen, and a few short lines a page, so it
                // reads at a glance over the picture.
                for (int path = 0; path < 16; ++path) {
                    const std::vector<SelectionHistroy> choices = ChoicesOf(path);
                    const std::string words = page.NarrationFor(&choices, story.name);
                    EXPECT_FALSE(words.empty()) << page.sprite << " on path " << path;
                    // Three line breaks allow four lines at most, with callback lines included. A
                    // new callback has to fit on every path that shows it.
                    EXPECT_LE(std::count(words.begin(), words.end(), '\n'), 3) << words;
                }
            }
            if (!story.popUp.empty()) {
                // Story data names a pop-up by plain text, so a misspelled name would otherwise
                // surface only when the scene ends.
                EXPECT_NO_THROW(Templates::Document(story.popUp)) << story.popUp;
            }
        }
    }
}

TEST_F(StoryContentTest, EveryEndingCardFromOneToTwentyIsReachedBySomeChoices) {
    std::set<int32_t> reached;
    for (CharacterType who : kAll) {
        GameSession::characterSelected = who;
        for (int combination = 0; combination < 16; ++combination) {
            SCOPED_TRACE(std::string(ToString(who)) + " choices " + std::to_string(combination));
            // A new record for each combination, so no choice or card carries over from the one
            // before.
            PlayerDataManager::CreateData(kNick);
            const Story* scene = nullptr;
            for (int chapter = 1; chapter <= 4; ++chapter) {
                // The scene that ends the chapter raises a choice that records this chapter.
                const char* ends[] = {"", "Stage04_After", "Stage08_After", "Stage12_After", "Stage16_After"};
                // The array is indexed by chapter, with a blank at 0 as filler; chapter n ends
                // after stage 4 * n.
                const Story* end = StoryAssets::GetStageStory(who, ends[chapter]);
                ASSERT_NE(end, nullptr);
                GameObject* popUp = Instantiate(end->popUp);
                const std::vector<GameObject*> options = OptionsOf(popUp);
                ASSERT_EQ(options.size(), 2u);
                // Bit chapter - 1 picks the control, 0 for the first and 1 for the second.
                // Combination 5, binary 0101, takes the second option in chapters 1 and 3.
                GameObject* chosen = options[size_t((combination >> (chapter - 1)) & 1)];
                auto* writer = chosen->GetComponent<SelectionHistoryWritter>();
                ASSERT_NE(writer, nullptr);
                // The chapter is authored in the template, so a copied pop-up that kept its old
                // number would overwrite another chapter's choice.
                EXPECT_EQ(writer->_chapter, chapter);
                writer->WriteSelectionHistory();
                // Copied out while the control still exists, as the pop-up is destroyed at the end
                // of this pass.
                const std::string follow = chosen->GetComponent<SelectButtonOnStoryPlay>()->storyWantsToPlay;
                scene = StoryAssets::GetStoryByName(follow);
                ASSERT_NE(scene, nullptr) << follow;
                EXPECT_EQ(scene->characterType, who);
                Destroy(popUp);
            }
            // The fourth choice plays the ending, whose pop-up earns the card.
            ASSERT_EQ(scene->popUp, "EndingCardEarnedPopUp");
            GameObject* ending = Instantiate(scene->popUp);
            const auto* card = ending->GetComponent<EndingCardEarnedPopUpOnStory>()->endingCardToEarn;
            ASSERT_NE(card, nullptr);
            // For Ailey, whose value is 4, combination 5 has two bits set and gives 5 * 4 - 4 + 2
            // = 18.
            EXPECT_EQ(card->index, 5 * int(who) - 4 + __builtin_popcount(unsigned(combination)));
            reached.insert(card->index);
            Destroy(ending);
            Frames(1);
        }
    }
    std::set<int32_t> all;
    for (int32_t n = 1; n <= 20; ++n) all.insert(n);
    // Equality also rules out numbers outside the range, such as card 0, which no single path may
    // reach.
    EXPECT_EQ(reached, all);
}

TEST_F(StoryContentTest, TwentyOneCardsAndSixtyPiecesOfFiveKindsWithTheirWords) {
    const auto& pairs = EndingCardAssets::instance().endingCardPairs;
    // Card 0, the special one, and cards 1 to 20.
    ASSERT_EQ(pairs.size(), 21u);
    std::set<std::string> titles;
    for (size_t n = 0; n < pairs.size(); ++n) {
        SCOPED_TRACE("card " + std::to_string(n));
        // A card's place in the list must equal its number in both looks, so inserting one in the
        // middle shifts the rest and fails here.
        EXPECT_EQ(pairs[n].activated.index, int32_t(n));
        EXPECT_EQ(pairs[n].deactivated.index, int32_t(n));
        // Only the collected looks need distinct titles; locked cards may share theirs.
        EXPECT_TRUE(titles.insert(pairs[n].activated.title).second) << pairs[n].activated.title;
        EXPECT_TRUE(SpriteNames().count(pairs[n].activated.icon)) << pairs[n].activated.icon;
        EXPECT_TRUE(SpriteNames().count(pairs[n].deactivated.icon)) << pairs[n].deactivated.icon;
    }

    const auto& pieces = PieceOfStoryAssets::instance().piecesOfStory;
    EXPECT_GE(pieces.size(), 60u);
    std::set<int32_t> indexes;
    std::map<std::string, int> kinds;
    std::set<PieceOfStoryRarity> rarities;
    for (const PieceOfStory& p : pieces) {
        SCOPED_TRACE(p.title);
        EXPECT_TRUE(indexes.insert(p.index).second);
        EXPECT_GE(p.index, 0);
        // A piece's index is its place in the player's collection, so it must stay below the
        // collection's size.
        EXPECT_LT(p.index, int32_t(PlayerData::kCollectionSize));
        EXPECT_FALSE(p.date.empty());
        EXPECT_FALSE(p.title.empty());
        EXPECT_FALSE(p.description.empty());
        EXPECT_TRUE(SpriteNames().count(p.icon)) << p.icon;
        // The icon stands for the kind, so giving one piece a new picture adds a sixth kind and
        // fails the count below.
        ++kinds[p.icon];
        rarities.insert(p.rarity);
        // The lobby's stat screen looks every collected piece up by its number.
        EXPECT_EQ(PieceOfStoryAssets::GetRariry(p.index), p.rarity);
    }
    EXPECT_EQ(kinds.size(), 5u);
    // Ten of each kind make only 50, so the total of 60 above is a separate demand.
    for (const auto& [kind, count] : kinds) EXPECT_GE(count, 10) << kind;
    EXPECT_EQ(rarities.size(), 4u);
}
