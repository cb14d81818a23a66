// The map lab builds with the values it is given, writes a default map file the game reads back,
// and its free-moving controller stays with the developer account.
#include <gtest/gtest.h>

#include "engine/Core.h"
#include "engine/input/Input.h"
#include "engine/input/InputModule.h"
#include "engine/render/Camera.h"
#include "game/common/GameSession.h"
#include "game/devtools/MapLab.h"
#include "game/devtools/SimplePlayerController.h"
#include "game/world/MapGrid.h"
#include "tests/game/support/GameFixture.h"

using namespace engine;

namespace {
// Drives a MapLab from code instead of its on-screen controls, and checks the maps, the files and
// the walker it produces. Build hands settings to the lab, asks for a rebuild and steps frames
// until the lab is done, so a test can read the finished map straight afterwards. Results are
// compared with MapGrid, the authored MapInfo and what MapDataManager reads back. MapGrid's size
// is static and describes the latest build, so it has to be read before the next one.
class MapLabTest : public GameDataTest {
protected:
    void SetUp() override {
        GameDataTest::SetUp();
        Engine::AddModule(&input);
        GameObject* cam = CreateGameObject("Main Camera");
        cam->tag = "MainCamera";
        cam->transform().SetPosition({0, 0, -10});
        camera = cam->AddComponent<Camera>();
        GameObject* go = CreateGameObject("MapLab");
        // The object is inactive while the component is added, so buildControls is already false
        // when SetActive(true) wakes the lab.
        go->SetActive(false);
        lab = go->AddComponent<MapLab>();
        lab->buildControls = false;  // driven from here
        go->SetActive(true);
    }
    void TearDown() override {
        Engine::RemoveModule(&input);
        GameDataTest::TearDown();
    }
    void Build(MapLabSettings s) {
        lab->settings = s;
        lab->Rebuild();
        // Failed ends the wait as well as Ready, and 120 frames is the limit. The phase is tested
        // before the first frame, so a second Build relies on Rebuild not leaving the previous
        // map's Ready standing.
        for (int i = 0; i < 120 && lab->phase() != MapLab::Phase::Ready && lab->phase() != MapLab::Phase::Failed; ++i) Frames(1);
        ASSERT_EQ(lab->phase(), MapLab::Phase::Ready) << "passes " << s.passes << ": " << lab->message();
    }
    InputModule input;
    Camera* camera = nullptr;
    MapLab* lab = nullptr;
};

// Stage, seed and size are fixed, so two builds from here can differ only through the number of
// passes.
MapLabSettings Chosen(int passes) {
    MapLabSettings s;
    s.stage = 3;
    s.seed = 42;
    s.passes = passes;
    s.width = 20;
    s.height = 36;
    s.cameraSize = 15.0f;
    return s;
}
}  // namespace

TEST_F(MapLabTest, ItRebuildsWithTheChosenValuesAndLeavesTheDescriptionAsAuthored) {
    // A copy, not a pointer: the end of this part compares the catalogue's entry with what it held
    // before the build.
    const MapInfo authored = *MapInfoAssets::GetMapInfo(3);
    // The authored width has to differ from the chosen 20, or the checks could not tell the lab's
    // value from the stage's own.
    ASSERT_NE(authored.size.x, 20.0f);
    Build(Chosen(0));
    EXPECT_EQ(MapGrid::width, 20);
    EXPECT_EQ(MapGrid::height, 36);
    EXPECT_EQ(lab->mapWidth(), 20);
    ASSERT_TRUE(lab->built());
    EXPECT_EQ(lab->built()->algoNum, 0);
    EXPECT_EQ(camera->orthographicSize, 15.0f);
    // The way runs from the bottom row to the top one: with a height of 36 the exit is in row 35.
    EXPECT_EQ(lab->start().y, 0);
    EXPECT_EQ(lab->exit().y, 35);
    EXPECT_TRUE(lab->route().found);
    ASSERT_FALSE(lab->route().steps.empty());
    EXPECT_EQ(lab->route().steps.back().cell, lab->exit());
    // The stage itself keeps its authored description.
    EXPECT_EQ(MapInfoAssets::GetMapInfo(3)->algoNum, authored.algoNum);
    EXPECT_EQ(MapInfoAssets::GetMapInfo(3)->size.x, authored.size.x);

    // The automaton's passes smooth the random walls into caves: another count, another map.
    const size_t rawWalls = lab->CurrentMapData().MapElements_Boundary.size();
    Build(Chosen(6));
    EXPECT_EQ(lab->built()->algoNum, 6);
    EXPECT_NE(lab->CurrentMapData().MapElements_Boundary.size(), rawWalls);
    // The same values build the same map again.
    Build(Chosen(0));
    EXPECT_EQ(lab->CurrentMapData().MapElements_Boundary.size(), rawWalls);
}

// No passes is the raw noise the automaton would start from, about three walls in ten inside the
// frame, and every stage's description builds from it with a way up.
TEST_F(MapLabTest, EveryStageBuildsFromTheRawNoiseWithNoPasses) {
    for (int stage = 1; stage <= 16; ++stage) {
        SCOPED_TRACE("stage " + std::to_string(stage));
        // LoadStage fills the settings from the stage's description, so the copy below differs
        // from it only in the passes.
        lab->LoadStage(stage);
        MapLabSettings s = lab->settings;
        s.passes = 0;
        // A failed ASSERT inside Build returns only from Build. This wrapper ends the test as
        // well, so no figures are taken from a map that was not finished.
        ASSERT_NO_FATAL_FAILURE(Build(s));
        EXPECT_TRUE(lab->route().found);
        const int w = lab->mapWidth(), h = MapGrid::height;
        // The frame is the outer ring of cells; 2w + 2h counts the four corners twice, hence the
        // 4. A map of 20 by 36 has 108 frame cells and 18 * 34 = 612 inside, so 184 inner walls
        // give a share of about 0.30.
        const int frame = 2 * w + 2 * h - 4;
        const auto walls = static_cast<int>(lab->CurrentMapData().MapElements_Boundary.size()) - frame;
        const double share = static_cast<double>(walls) / static_cast<double>((w - 2) * (h - 2));
        EXPECT_GT(share, 0.18) << walls << " walls inside the frame";
        EXPECT_LT(share, 0.42) << walls << " walls inside the frame";
    }
}

TEST_F(MapLabTest, TheDefaultMapFileItWritesIsReadBack) {
    EXPECT_FALSE(lab->WriteDefaultMap()) << "no map stands yet";
    Build(Chosen(3));
    const MapData map = lab->CurrentMapData();
    EXPECT_FALSE(map.MapElements_Boundary.empty());
    EXPECT_FALSE(map.MapElements_Basic.empty());
    EXPECT_EQ(map.MapElement_Start.tag, lab->built()->MapElement_Start);
    EXPECT_EQ(map.MapElement_End.tag, lab->built()->MapElement_End);
    ASSERT_TRUE(lab->WriteDefaultMap()) << lab->message();
    const std::optional<MapData> read = MapDataManager::ReadDefaultData(3);
    ASSERT_TRUE(read);
    // Comparing the JSON text covers every field that is written in one check.
    EXPECT_EQ(read->ToJson(), map.ToJson());
    EXPECT_FALSE(MapDataManager::ReadDefaultData(4)) << "no file for stage 4";

    // A number stands where the list of boundary elements belongs. The error has to name both the
    // file and the field.
    WriteData("MapDatasDefault/Map_5.json", R"({"MapElements_Boundary": 3})");
    const std::string error = ErrorOf([] { MapDataManager::ReadDefaultData(5); });
    EXPECT_NE(error.find("Map_5.json"), std::string::npos) << error;
    EXPECT_NE(error.find("MapElements_Boundary"), std::string::npos) << error;
}

TEST_F(MapLabTest, TheFreeMovingControllerIsForTheDeveloperAccountOnly) {
    // A map stands before the first attempt, so the refusal comes from the account and not from a
    // missing map.
    Build(Chosen(3));
    GameSession::nickName = "손님";
    EXPECT_FALSE(lab->StartFreeMovement());
    EXPECT_FALSE(GameObject::Find("LabWalker"));
    GameObject* someone = CreateGameObject("Someone");
    EXPECT_EQ(SimplePlayerController::Attach(someone), nullptr);
    // AddComponent goes round the check in Attach, so the component has to check the account for
    // itself and switch off.
    auto* forced = someone->AddComponent<SimplePlayerController>();  // put on by hand: it stays off
    EXPECT_FALSE(forced->enabled());

    GameSession::nickName = Configuration::developerNickName;
    ASSERT_TRUE(lab->StartFreeMovement());
    GameObject* walker = GameObject::Find("LabWalker");
    ASSERT_TRUE(walker);
    const float x = walker->transform().position().x;
    // The key stays down for ten frames, about 1/6 s, so moving more than 0.5 takes a speed above
    // 3 units a second. The frame after the release lets the camera reach the walker's last
    // position before the two are compared.
    Input::InjectKeyDown(KeyCode::RightArrow);
    Frames(10);
    Input::InjectKeyUp(KeyCode::RightArrow);
    Frames(1);
    EXPECT_GT(walker->transform().position().x, x + 0.5f) << "it moves through the map";
    EXPECT_FLOAT_EQ(camera->transform().position().x, walker->transform().position().x) << "the camera follows";
}
