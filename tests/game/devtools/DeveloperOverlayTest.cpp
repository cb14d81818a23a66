// The developer's overlay reads the engine's and the game's own counters, and only the developer
// account or --developer-tools can show it.
#include <gtest/gtest.h>

#include "engine/Core.h"
#include "engine/input/Input.h"
#include "engine/input/InputModule.h"
#include "engine/render/Camera.h"
#include "engine/ui/UI.h"
#include "game/common/GameSession.h"
#include "game/common/PlayStateManager.h"
#include "game/common/StatusLine.h"
#include "game/devtools/DeveloperOverlay.h"
#include "game/devtools/MapLab.h"
#include "game/flow/GameManager.h"
#include "game/map/MapCreater.h"
#include "game/stage/StageManager.h"
#include "game/world/ObjectPool.h"
#include "tests/game/support/GameFixture.h"

using namespace engine;

namespace {
// Runs the developer overlay through headless frames and compares what it shows with the counters
// it reads. The fixture holds the input module and the overlay as members, but SetUp registers
// only the input: each test adds the overlay to the engine at the moment it should begin to see
// frames. The tests cover who may show it, whether Collect agrees with the engine, physics, pool
// and state values, and where its panel stands with and without the map lab.
class DeveloperOverlayTest : public GameDataTest {
protected:
    void SetUp() override {
        GameDataTest::SetUp();
        Engine::AddModule(&input);
    }
    void TearDown() override {
        // Both modules are members of the fixture, so the engine has to let go of them before they
        // are destroyed. This also runs when a failed ASSERT ended the test before the overlay was
        // added.
        Engine::RemoveModule(&overlay);
        Engine::RemoveModule(&input);
        GameDataTest::TearDown();
    }
    InputModule input;
    DeveloperOverlay overlay;
};
}  // namespace

TEST_F(DeveloperOverlayTest, ItShowsOnlyOnTheDeveloperAccountOrWithTheFlag) {
    GameSession::nickName = "손님";
    // SetShown answers whether the overlay may be shown, so a refusal is seen in its result as
    // well as in shown().
    EXPECT_FALSE(overlay.SetShown(true));
    EXPECT_FALSE(overlay.shown());
    Input::InjectKey(KeyCode::F3);
    Engine::AddModule(&overlay);
    Frames(2);
    EXPECT_FALSE(overlay.shown()) << "F3 on a player's account";

    // Changing the nickname is enough, with no new sign-in or SetShown call: the overlay checks
    // the account while it runs.
    GameSession::nickName = Configuration::developerNickName;
    Input::InjectKey(KeyCode::F3);
    Frames(1);
    EXPECT_TRUE(overlay.shown()) << "F3 on the developer account";
    EXPECT_TRUE(GameObject::Find("DeveloperOverlay") && GameObject::Find("DeveloperOverlay")->activeSelf());
    GameSession::nickName = "손님";  // signed out: the overlay goes
    Frames(1);
    EXPECT_FALSE(overlay.shown());

    // The nickname is still the player's here, so only the flag can be what lets the overlay show.
    Configuration::developerTools = true;
    EXPECT_TRUE(overlay.SetShown(true));
}

TEST_F(DeveloperOverlayTest, TheFiguresAreTheEnginesOwnCounters) {
    PlayStateManager::instance().SetState(PlayState::Idle);
    auto* builder = Instantiate("MapCreater")->GetComponent<MapCreater>();
    builder->CreateMap(3);
    // The map is created over several frames. The limit of ten keeps a stuck build from looping
    // for ever, and the ASSERT below reports it.
    for (int i = 0; i < 10 && !builder->isCreated; ++i) Frames(1);
    ASSERT_TRUE(builder->isCreated);
    StatusLine::Show("Loading the map");
    Frames(1);
    // The list starts with the frame before the overlay joins, because that is the first one the
    // overlay enters. With the 29 from the loop it holds 30 frames, at indices 0 to 29.
    std::vector<Engine::FrameTimes> frames{Engine::LastFrameTimes()};
    Engine::AddModule(&overlay);
    for (int i = 0; i < 29; ++i) {
        Frames(1);
        frames.push_back(Engine::LastFrameTimes());
    }
    // The overlay enters frames[29] at the start of this extra frame. The times of the extra frame
    // itself are not in the graph yet, but they are what Collect reports.
    Frames(1);
    const OverlayFigures f = overlay.Collect();
    const Engine::FrameTimes& last = Engine::LastFrameTimes();
    // No frame runs between Collect and these reads, so timings can be compared for exact
    // equality.
    EXPECT_EQ(f.frame.total, last.total);
    EXPECT_EQ(f.frame.physics, last.physics);
    EXPECT_EQ(f.frame.uiLayout, last.uiLayout);
    EXPECT_EQ(f.frame.render, last.render);
    EXPECT_GT(f.frame.total, 0.0);
    EXPECT_LE(f.frame.physics + f.frame.uiLayout + f.frame.render, f.frame.total);
    // The graph holds the frames as the engine timed them, each entered at the next frame's start.
    ASSERT_EQ(overlay.historySize(), 30);
    // The newest entry is at index 29 of 30, so the graph has not wrapped round and can be
    // compared with frames index by index.
    ASSERT_EQ(overlay.historyNewest(), 29);
    for (int i = 0; i < 30; ++i) EXPECT_EQ(overlay.history()[static_cast<size_t>(i)].total, frames[static_cast<size_t>(i)].total);
    EXPECT_NEAR(f.fps, 60.0, 0.01);  // headless frames are 1/60 s each

    EXPECT_EQ(f.objects, static_cast<int>(World::AllObjects().size()));
    EXPECT_EQ(f.bodies, Physics2D::BodyCount());
    EXPECT_GT(f.bodies, 0);
    EXPECT_EQ(f.contacts, Physics2D::Counts().contacts);
    EXPECT_EQ(f.touching, Physics2D::Counts().touching);
    ObjectPool* pool = ObjectPool::current();
    ASSERT_TRUE(pool);
    EXPECT_EQ(f.poolObjects, static_cast<int>(pool->spawnedObjects.size()));
    int inUse = 0;
    // Spawned objects include those waiting for reuse. The negated flag adds 1 for an object in
    // use and 0 for a waiting one.
    for (GameObject* go : pool->spawnedObjects) inUse += !pool->IsWaiting(go);
    EXPECT_EQ(f.poolInUse, inUse);
    EXPECT_GT(f.poolInUse, 0);
    EXPECT_EQ(f.flowState, ToString(GameManager::gameState()));
    EXPECT_EQ(f.stageState, ToString(StageManager::state));
    EXPECT_EQ(f.playState, "Idle");
    EXPECT_EQ(f.status, "Loading the map");
    const std::string text = DeveloperOverlay::Describe(f);
    EXPECT_NE(text.find("bodies " + std::to_string(f.bodies)), std::string::npos) << text;
    EXPECT_NE(text.find("status: Loading the map"), std::string::npos) << text;
}

// The map lab's values and status line sit at the top of its screen: the overlay stands below them
// while the lab is open (and clear of its walking pad and service buttons), and goes back to its
// place under the stage's clock when the lab goes.
TEST_F(DeveloperOverlayTest, InTheMapLabItStandsBelowTheLabsPanelAndGoesBackAfter) {
    Configuration::developerTools = true;
    ASSERT_TRUE(overlay.SetShown(true));
    Engine::AddModule(&overlay);
    // Lays the UI out before measuring, so the rectangle belongs to the current frame's placement.
    // It uses EXPECT because ASSERT returns without a value, which a lambda returning a Rect can't
    // do; without a panel, r comes back unfilled.
    auto panelRect = [] {
        Rect r;
        GameObject* root = GameObject::Find("DeveloperOverlay");
        Transform* panel = root ? root->transform().Find("Panel") : nullptr;
        UI::Layout();
        EXPECT_TRUE(panel && UI::CanvasRectOf(panel->gameObject(), r));
        return r;
    };
    Frames(1);
    const Rect usual = panelRect();

    GameObject* cam = CreateGameObject("Main Camera");
    cam->tag = "MainCamera";
    cam->AddComponent<Camera>();
    GameObject* labObject = CreateGameObject("MapLab");
    labObject->AddComponent<MapLab>();
    // The lab's UI has to exist and the overlay has to have moved before the panel is measured
    // again.
    Frames(2);
    const Rect placed = panelRect();
    GameObject* labUi = GameObject::Find("MapLabUI");
    ASSERT_TRUE(labUi);
    for (const char* part : {"Settings", "Status", "WalkPad", "GameServicesPanel"}) {
        Rect r;
        Transform* t = labUi->transform().Find(part);
        ASSERT_TRUE(t && UI::CanvasRectOf(t->gameObject(), r)) << part;
        EXPECT_FALSE(placed.Overlaps(r)) << part;
    }
    // Standing below the lab's panel must not push the overlay past the edge of the canvas.
    EXPECT_LE(placed.yMax(), CanvasSpace::kHeight);

    Destroy(labObject);
    Frames(2);
    const Rect after = panelRect();
    EXPECT_EQ(after.yMin(), usual.yMin());
    EXPECT_EQ(after.xMin(), usual.xMin());
}
