// The stage catalogue: the sixteen authored stages against the rest of the authored data (maps,
// items, stories, sprites), and the errors a malformed catalogue gives.
#include <set>

#include "content/art/SpriteArt.h"
#include "game/items/ItemAssets.h"
#include "game/map/MapInfo.h"
#include "game/stage/StageInfoAssets.h"
#include "game/stage/StageSelectionView.h"
#include "game/story/Story.h"
#include "game/support/GameFixture.h"

using namespace engine;

namespace {
class StageCatalogueTest : public GameDataTest {};

// Every item a map description can drop: the drop lists of its tiles and creatures.
std::set<std::string> DroppableOn(const MapInfo& info) {
    std::set<std::string> names;
    std::vector<std::string> templates = info.MapElements_Basic;
    templates.insert(templates.end(), info.MapElements_Obstacle.begin(), info.MapElements_Obstacle.end());
    for (const EnemyInfo& e : info.enemyInfo) templates.push_back(e.enemy);
    for (const std::string& t : templates) {
        for (const Json& c : Templates::Document(t)["components"]) {
            if (!c.contains("dropItems")) continue;
            for (const Json& drop : c["dropItems"]) {
                const std::string prefab = drop.value("itemPrefab", "");
                for (const Json& ic : Templates::Document(prefab)["components"])
                    if (ic.value("type", "") == "ItemController") names.insert(ic.value("item", ""));
            }
        }
    }
    return names;
}
}  // namespace

TEST_F(StageCatalogueTest, SixteenStagesInFourChaptersThatMatchTheMapsItemsStoriesAndPictures) {
    const auto& infos = StageInfoAssets::instance().stageInfos;
    ASSERT_EQ(infos.size(), 16u);
    std::set<std::string> sprites;
    for (const SpriteImage& img : content::GenerateSprites()) sprites.insert(img.name);

    for (int stage = 1; stage <= 16; ++stage) {
        SCOPED_TRACE("stage " + std::to_string(stage));
        const StageInfo* info = StageInfoAssets::GetStageInfo(stage);
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info, &infos[static_cast<size_t>(stage - 1)]);  // in order, without gaps
        EXPECT_EQ(info->chapter, (stage - 1) / 4 + 1);
        EXPECT_TRUE(sprites.count(info->icon)) << info->icon;

        const MapInfo* map = MapInfoAssets::GetMapInfo(stage);
        ASSERT_NE(map, nullptr);
        // A good player needs about two seconds a row; the limit leaves room on top of that, up
        // to what a player who bought no upgrade needs on the debris pile's hard ground
        // (docs/balance.md measures it).
        const float rows = map->size.y - 1.0f;
        EXPECT_GE(info->timeLimit, rows * 3.0f);
        EXPECT_LE(info->timeLimit, rows * 20.0f);

        // The drops shown are items that exist and that this stage's map can really drop.
        EXPECT_FALSE(info->dropItemList.empty());
        const std::set<std::string> droppable = DroppableOn(*map);
        for (const std::string& name : info->dropItemList) {
            EXPECT_NE(ItemAssets::FindItem(name), nullptr) << name;
            EXPECT_TRUE(droppable.count(name)) << name << " cannot drop on this map";
        }
        // Every character tells each scene the catalogue names.
        for (const std::string* story : {&info->storyBeforeStage, &info->storyAfterStage})
            if (!story->empty()) {
                for (CharacterType who : {CharacterType::Mice, CharacterType::Laila, CharacterType::DrillGgabijo, CharacterType::Ailey})
                    EXPECT_NE(StoryAssets::GetStageStory(who, *story), nullptr) << ToString(who) << " " << *story;
            }
    }
    EXPECT_EQ(StageInfoAssets::GetStageInfo(0), nullptr);
    EXPECT_EQ(StageInfoAssets::GetStageInfo(17), nullptr);
    // The tutorials before stages 1, 6, 8 and 13 are reached only through a story before them.
    for (int stage : {1, 6, 8, 13}) EXPECT_FALSE(StageInfoAssets::GetStageInfo(stage)->storyBeforeStage.empty()) << stage;
    // The chapter titles are the Chapter member names.
    EXPECT_STREQ(ToString(static_cast<Chapter>(StageInfoAssets::GetStageInfo(5)->chapter)), "수정동굴");
}

TEST_F(StageCatalogueTest, TheHelpPagesAreReadFromTheirFileAndAMalformedOneNamesTheField) {
    EXPECT_EQ(TutorialPlayer::LoadHelpPages().size(), 13u);
    struct Case {
        const char* json;
        const char* message;
    } cases[] = {
        {R"({"page": []})", "pages: expected a list of the help pages"},
        {R"({"pages": []})", "pages: expected a list of the help pages"},
        {R"({"pages": [{"title": "조작방법", "description": "이동"}, 3]})", "pages[1]: expected an object"},
        {R"({"pages": [{"title": "조작방법"}]})", "pages[0].description: is missing"},
        {R"({"pages": [{"title": "", "description": "이동"}]})", "pages[0].title: expected a text"},
        {R"({"pages": [{"title": "조작방법", "description": "이동", "icon": "x"}]})", "pages[0].icon: unknown field"},
    };
    for (const Case& c : cases) {
        const std::string error = ErrorOf([&] { TutorialPlayer::HelpPagesFromJson(ParseJson(c.json, "test"), "HelpPages.json"); });
        EXPECT_NE(error.find(std::string("HelpPages.json: ") + c.message), std::string::npos) << c.json << "\n"
                                                                                              << error;
    }
}

TEST_F(StageCatalogueTest, AMalformedCatalogueNamesTheEntryAndTheField) {
    struct Case {
        const char* json;
        const char* message;
    } cases[] = {
        {R"({"stages": []})", "stageInfos: expected an array"},
        {R"({"stageInfos": [{"stage": 1, "timeLimit": 60}, 3]})", "stageInfos[1]: expected an object"},
        {R"({"stageInfos": [{"stage": "one", "timeLimit": 60}]})", "stageInfos[0].stage: expected a whole number, found a string"},
        {R"({"stageInfos": [{"stage": 1, "timeLimit": 60, "chapter": 5}]})", "stageInfos[0].chapter: must be a chapter"},
        {R"({"stageInfos": [{"stage": 0, "timeLimit": 60}]})", "stageInfos[0].stage: stage numbers start at 1"},
        {R"({"stageInfos": [{"stage": 2}]})", "stageInfos[0].timeLimit: must be a positive number"},
        {R"({"stageInfos": [{"stage": 2, "timeLimit": 60, "storyBefore": "x"}]})", "stageInfos[0].storyBefore: unknown field"},
    };
    for (const Case& c : cases) {
        const std::string error = ErrorOf([&] { StageInfoAssets::FromJson(ParseJson(c.json, "test"), "Stages.json"); });
        EXPECT_NE(error.find(std::string("Stages.json: ") + c.message), std::string::npos) << c.json << "\n"
                                                                                           << error;
    }
}
