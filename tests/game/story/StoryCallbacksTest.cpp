// The story remembers: lines that show only for a recorded choice, later scenes that recall every
// earlier choice, endings that agree with every path that earns them, and the last card the
// twenty together earn.
#include <map>
#include <set>

#include "engine/ui/Text.h"
#include "game/story/EndingCard.h"
#include "game/story/StoryPopUps.h"
#include "tests/game/story/StoryFixture.h"
#include "tests/game/story/StoryPaths.h"

using namespace engine;

namespace {
constexpr CharacterType kAll[] = {CharacterType::Mice, CharacterType::Laila, CharacterType::DrillGgabijo, CharacterType::Ailey};

// Words that name one option's act, by character, chapter and option. No text a path is told at
// its end (the ending scene, the card's title and epilogue) may hold the words of an option the
// path did not take, and the ending recalls each of the first three choices taken.
using Acts = std::map<int, std::map<int, std::vector<std::string>>>;
// The outer key is the character, then the chapter 1 to 4, then the option 1 or 2. The phrases are
// matched as plain substrings of the Korean narration, so rewording a scene or a card can mean
// changing them here too. Lookups go through at(), which throws when an entry is missing.
const std::map<CharacterType, Acts>& ActWords() {
    static const std::map<CharacterType, Acts> words = {
        {CharacterType::Mice, {{1, {{1, {"비늘", "그 도마뱀도"}}, {2, {"울음소리", "미안해", "그때 그 도마뱀"}}}}, {2, {{1, {"랜턴"}}, {2, {"수정 빛", "그림자"}}}}, {3, {{1, {"녹음기"}}, {2, {"귀를 막", "누가 뭐라 해도", "아무 말도"}}}}, {4, {{1, {"천천히"}}, {2, {"힘껏"}}}}}},
        {CharacterType::Laila, {{1, {{1, {"털장갑"}}, {2, {"못 들은 척"}}}}, {2, {{1, {"목도리 속 쪽지"}}, {2, {"구겨진 쪽지"}}}}, {3, {{1, {"열쇠를 꼭"}}, {2, {"열쇠가 없어도"}}}}, {4, {{1, {"엄마! 하늘"}}, {2, {"혼자 서 있"}}}}}},
        {CharacterType::DrillGgabijo, {{1, {{1, {"손난로", "꼬마 깨비도 지금쯤"}}, {2, {"울던 꼬마"}}}}, {2, {{1, {"박쥐", "이끼"}}, {2, {"동전"}}}}, {3, {{1, {"오르골"}}, {2, {"경보"}}}}, {4, {{1, {"살며시"}}, {2, {"쾅"}}}}}},
        {CharacterType::Ailey, {{1, {{1, {"핫팩", "조심하렴"}}, {2, {"꺼 두었던", "꺼 둔"}}}}, {2, {{1, {"마스크", "웃음소리"}}, {2, {"구조"}}}}, {3, {{1, {"성공'이라고"}}, {2, {"덮어 둔 일지"}}}}, {4, {{1, {"함성"}}, {2, {"혼자 바라봤"}}}}}},
    };
    return words;
}

// Ailey's scenes sit in the list spelled stories_Eily. The default branch answers with the Mice
// list, so a new character without a case here would be tested against the wrong scenes.
const std::vector<Story>& ListOf(CharacterType who) {
    const StoryAssets& a = StoryAssets::instance();
    switch (who) {
        case CharacterType::Laila: return a.stories_Laila;
        case CharacterType::DrillGgabijo: return a.stories_DrillGgabijo;
        case CharacterType::Ailey: return a.stories_Eily;
        default: return a.stories_Mice;
    }
}

/// The chapter in whose course a scene is told: its stage's chapter, or 5 for the ending.
int TimeOf(const Story& s) {
    const auto at = s.name.find("_Stage");
    // Skips the six characters of "_Stage", reads two digits and groups stages by four: 04 gives
    // (4 - 1) / 4 + 1 = 1, 05 gives 2 and 16 gives 4. A name without digits there makes stoi
    // throw.
    if (at != std::string::npos) return (std::stoi(s.name.substr(at + 6, 2)) - 1) / 4 + 1;
    // Zero stands for a scene with no place in this order, such as a choice's follow-up or the
    // closing scene. It is below every chapter, so the recall test skips these scenes.
    return s.name.find("_Ending_") != std::string::npos ? 5 : 0;
}

// The newline after each page keeps a phrase from matching across the end of one page and the
// start of the next.
std::string Told(const Story& s, const std::vector<SelectionHistroy>& choices) {
    std::string all;
    for (const StoryPage& page : s.pages) all += page.NarrationFor(&choices, s.name) + "\n";
    return all;
}

class StoryCallbacksTest : public StoryTest {
protected:
    // Stores a whole path at once, without going through the option controls. The character is
    // also made the session's selected one, because the ending pop-up is created without being
    // told whose card to earn.
    void Choose(CharacterType who, int path) {
        auto record = Record();
        auto c = record->GetCharacterData(who);
        c->selectionHistories = ChoicesOf(path);
        record->SetCharacterData(c);
        PlayerDataManager::SetData(record);
        GameSession::characterSelected = who;
    }
};
}  // namespace

// Checks both directions: a line must appear when its option was taken and must stay away when it
// was not. Four choices of two options make the 16 paths.
TEST_F(StoryCallbacksTest, EachCallbackLineIsToldExactlyOnThePathsThatTookItsOption) {
    int lines = 0;
    for (CharacterType who : kAll)
        for (const Story& story : ListOf(who))
            for (const StoryPage& page : story.pages)
                for (const StoryLine& line : page.lines) {
                    // Chapter 0 marks a line that depends on no choice.
                    if (line.chapter == 0) continue;
                    ++lines;
                    for (int path = 0; path < 16; ++path) {
                        const auto choices = ChoicesOf(path);
                        // This is a substring search over the page, so a callback line whose words
                        // also occur in the page's fixed narration would count as told on every
                        // path.
                        const bool told = page.NarrationFor(&choices, story.name).find(line.text) != std::string::npos;
                        EXPECT_EQ(told, OptionOn(path, line.chapter) == line.selected) << story.name << ": " << line.text << " on path " << path;
                    }
                }
    // The floor of 48 keeps the loops above from passing on empty or unkeyed story data.
    EXPECT_GE(lines, 4 * 2 * 6);
}

TEST_F(StoryCallbacksTest, LaterScenesRecallBothOptionsOfEveryEarlierChoice) {
    for (CharacterType who : kAll)
        for (int chapter = 1; chapter <= 3; ++chapter) {
            std::set<int> recalled;
            for (const Story& story : ListOf(who)) {
                // Only scenes told after the chapter count as recalling it. For chapter 3 that
                // leaves stages 13 to 16 and the ending.
                if (TimeOf(story) <= chapter) continue;
                for (const StoryPage& page : story.pages)
                    for (const StoryLine& line : page.lines)
                        if (line.chapter == chapter) recalled.insert(line.selected);
            }
            // Comparing the whole set catches a recalled option that is missing as well as a
            // selected value other than 1 or 2.
            EXPECT_EQ(recalled, (std::set<int>{1, 2})) << ToString(who) << " chapter " << chapter;
        }
}

TEST_F(StoryCallbacksTest, EveryPathsEndingAndCardAgreeWithThePath) {
    for (CharacterType who : kAll)
        for (int path = 0; path < 16; ++path) {
            SCOPED_TRACE(std::string(ToString(who)) + " path " + std::to_string(path));
            Choose(who, path);
            int32_t card = -1;
            ASSERT_TRUE(EndingCardEarnedPopUpOnStory::EndingCardNumber(who, card));
            // Each character owns five cards in a row, and the number of second options picks
            // among them. For Laila, whose value is 2, three second options give 5 * 2 - 4 + 3 =
            // 9.
            EXPECT_EQ(card, 5 * int(who) - 4 + __builtin_popcount(unsigned(path)));
            // The ending scene depends on the fourth choice alone, while the card depends on how
            // many second options were taken. The two are therefore looked up separately and can
            // disagree in their wording.
            const Story* ending = StoryAssets::GetStoryByName(std::string(ToString(who)) + "_Ending_" + std::to_string(OptionOn(path, 4)));
            ASSERT_NE(ending, nullptr);
            const auto choices = ChoicesOf(path);
            const std::string scene = Told(*ending, choices);
            const EndingCard& look = EndingCardAssets::GetEndingCard(card, true);
            EXPECT_FALSE(look.epilogue.empty());
            // Different paths share a card. Two second options can be taken in six ways, and
            // across those six both options of every chapter occur, so such a card's title and
            // epilogue can name no listed act at all.
            const std::string told = scene + look.title + "\n" + look.epilogue;
            const Acts& acts = ActWords().at(who);
            for (int chapter = 1; chapter <= 4; ++chapter) {
                const int taken = OptionOn(path, chapter);
                // Options are 1 and 2, so 3 - taken is the other one.
                for (const std::string& w : acts.at(chapter).at(3 - taken))
                    EXPECT_EQ(told.find(w), std::string::npos) << "names \"" << w << "\", an act this path did not take:\n"
                                                               << told;
                // The fourth choice has already decided which ending scene plays, so the scene
                // need not recall it. The check above still bars the words of the option not
                // taken.
                if (chapter == 4) continue;
                bool recalled = false;
                // One of the listed phrases is enough, and it has to come from the scene itself;
                // the card's text does not count.
                for (const std::string& w : acts.at(chapter).at(taken)) recalled = recalled || scene.find(w) != std::string::npos;
                EXPECT_TRUE(recalled) << "the ending does not recall chapter " << chapter << ":\n"
                                      << scene;
            }
        }
}

TEST_F(StoryCallbacksTest, ALineKeyedOnAChoiceNeverMadeShowsNothingAndIsLoggedOnce) {
    // Static so that the listener, which captures nothing, can still reach it. It is cleared
    // because it would keep its contents if the test ran again in the same process.
    static std::vector<std::string> warnings;
    warnings.clear();
    Log::SetListener([](LogLevel level, std::string_view m, void*) {
        if (level == LogLevel::Warning) warnings.emplace_back(m);
    },
                     nullptr);
    // The first extra line is keyed on chapter 2, option 1; the second has chapter 0 and is shown
    // whatever was chosen.
    StoryPage page{"story_burrow", PageEffectType::None, "처음 줄", {{"고른 적 없는 줄", 2, 1}, {"늘 보이는 줄", 0, 0}}};
    // Default entries, with no option recorded for any chapter.
    const std::vector<SelectionHistroy> none(CharacterData::kSelectionHistoryCount);
    EXPECT_EQ(page.NarrationFor(&none, "TestScene"), "처음 줄\n늘 보이는 줄");
    EXPECT_EQ(page.NarrationFor(&none, "TestScene"), "처음 줄\n늘 보이는 줄");
    EXPECT_EQ(page.NarrationFor(nullptr, "TestScene"), "처음 줄\n늘 보이는 줄");
    // Removed before the assertions below, since a failing ASSERT leaves the function at once and
    // would leave the listener installed for later tests.
    Log::SetListener(nullptr, nullptr);
    // Three calls met the unmade choice, one of them with no history at all, and together they may
    // log one warning.
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("TestScene"), std::string::npos);
    EXPECT_NE(warnings[0].find("chapter 2"), std::string::npos);
}

TEST_F(StoryCallbacksTest, AStoryFileWithAnUnknownKeyIsAnErrorNamingTheFileAndTheLine) {
    struct Case {
        const char* json;
        const char* where;
    };
    // Each document has one fault, and the misspelled keys are deliberate. Four cases hold an
    // unknown key, and the last has known keys but a selected value of 3. The expected text is the
    // path to the fault, with list positions counted from 0.
    const Case cases[] = {
        {R"({"stories_Mice": [{"name": "A", "pages": [{"sprite": "s", "lines": [{"text": "a", "chaptr": 1}]}]}]})",
         "stories_Mice[0].pages[0].lines[0].chaptr"},
        {R"({"stories_Mice": [{"name": "A", "pages": [{"sprite": "s", "narattion": "a"}]}]})", "stories_Mice[0].pages[0].narattion"},
        {R"({"stories_Mice": [{"name": "A", "popup": "X", "pages": [{"sprite": "s"}]}]})", "stories_Mice[0].popup"},
        {R"({"stories_Ailey": []})", "stories_Ailey"},
        {R"({"stories_Mice": [{"name": "A", "pages": [{"sprite": "s", "lines": [{"text": "a", "chapter": 2, "selected": 3}]}]}]})",
         "stories_Mice[0].pages[0].lines[0].selected"},
    };
    for (const Case& c : cases) {
        // The parser is given the name "t", so the file name expected in the message can only come
        // from the second argument of FromJson.
        const std::string error = ErrorOf([&c] { StoryAssets::FromJson(ParseJson(c.json, "t"), "assets/Assets/StoryAssets.json"); });
        EXPECT_NE(error.find("assets/Assets/StoryAssets.json"), std::string::npos) << error;
        EXPECT_NE(error.find(c.where), std::string::npos) << error;
    }
}

TEST_F(StoryCallbacksTest, TheTwentiethCardEarnsCardZeroAndTheClosingSceneFollows) {
    // Nineteen cards in; Laila's path with one second option brings the last one, card 7.
    auto record = Record();
    // Slot 0 is left alone here, as it belongs to the card that all twenty earn together.
    for (int n = 1; n <= 20; ++n) record->endingCards[size_t(n)] = n != 7;
    PlayerDataManager::SetData(record);
    // Choose fetches the record itself and stores it again, so the nineteen cards are stored first
    // for it to find. The card is 5 * 2 - 4 + 1 = 7.
    Choose(CharacterType::Laila, 0b0001);
    // Creating the pop-up is what earns the card; nothing else is called before both slots are
    // checked.
    GameObject* popUp = Instantiate("EndingCardEarnedPopUp");
    EXPECT_TRUE(PlayerDataManager::LoadData()->endingCards[7]);
    EXPECT_TRUE(PlayerDataManager::LoadData()->endingCards[0]);
    auto* ok = FindNamedChild(popUp, "OkButton")->GetComponent<SelectButtonOnStoryPlay>();
    EXPECT_EQ(ok->storyWantsToPlay, "Closing");
    const Story* closing = StoryAssets::GetStoryByName("Closing");
    ASSERT_NE(closing, nullptr);
    Destroy(popUp);
    Frames(1);
    GameObject* last = Instantiate(closing->popUp);
    EXPECT_EQ(FindNamedChild(last, "Index")->GetComponent<Text>()->text, "특별 카드");
    EXPECT_EQ(FindNamedChild(last, "Title")->GetComponent<Text>()->text, EndingCardAssets::GetEndingCard(0, true).title);
    Destroy(last);
    Frames(1);

    // Earning a card again, with all in, plays no closing scene a second time.
    GameObject* again = Instantiate("EndingCardEarnedPopUp");
    // Laila's stored choices are unchanged, so this pop-up comes to card 7 again.
    EXPECT_EQ(FindNamedChild(again, "OkButton")->GetComponent<SelectButtonOnStoryPlay>()->storyWantsToPlay, "");
}
