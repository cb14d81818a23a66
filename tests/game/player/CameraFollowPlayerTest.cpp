// The stage camera: the share of the way it closes per physics step, the edges it never shows
// past, and the bounds taken from the map being played.
#include "game/flow/GameManager.h"
#include "game/world/MapGrid.h"
#include "game/player/CameraFollowPlayer.h"
#include "tests/game/player/PlayerFixture.h"

using namespace engine;

namespace {
class CameraFollowPlayerTest : public PlayerTest {
protected:
    /// A camera 5 units half-height (view 10 x 5.625) at `at`, following with smoothness 5.
    CameraFollowPlayer* MakeCamera(Vector3 at, GameObject* bounds = nullptr) {
        GameObject* go = CreateGameObject("StageCamera");
        go->tag = "MainCamera";
        go->transform().SetPosition(at);
        go->AddComponent<Camera>()->orthographicSize = 5.0f;
        auto* follow = go->AddComponent<CameraFollowPlayer>();
        follow->smoothness = 5.0f;
        if (bounds) follow->boundingShape = bounds->GetComponent<BoxCollider2D>();
        return follow;
    }
    /// A trigger box on a layer no query of the map looks at.
    GameObject* Area(Vector2 centre, Vector2 size, Vector2 offset = {}) {
        GameObject* go = CreateGameObject("CameraBounds");
        go->layer = Layers::NameToLayer("Ignore Raycast");
        auto* box = go->AddComponent<BoxCollider2D>();
        box->SetTrigger(true);
        box->SetSize(size);
        box->SetOffset(offset);
        go->transform().SetPosition({centre.x, centre.y, 0.0f});
        return go;
    }
    /// A player without a body, placed exactly.
    void PlayerAt(Vector2 p) {
        GameObject* go = CreateGameObject("Player");
        go->transform().SetPosition({p.x, p.y, 0.0f});
        go->AddComponent<Player>();
    }
};
}  // namespace

TEST_F(CameraFollowPlayerTest, EachStepClosesTheSmoothnessShareOfTheWayIncludingAlongZ) {
    PlayerAt({4.0f, 2.0f});
    CameraFollowPlayer* cam = MakeCamera({0.0f, 0.0f, -10.0f});
    cam->offset = {0.0f, 1.0f, 2.0f};
    Frames(1);  // Start: unbounded without an area
    const Vector3 before = cam->transform().position();
    cam->Follow();
    const float t = 5.0f * Time::fixedDeltaTime;
    const Vector3 after = cam->transform().position();
    EXPECT_NEAR(after.x - before.x, (4.0f - before.x) * t, 1e-4f);
    EXPECT_NEAR(after.y - before.y, (3.0f - before.y) * t, 1e-4f);
    EXPECT_NEAR(after.z - before.z, 2.0f * t, 1e-4f) << "z moves by offset.z times t on every step";

    // With a smoothness this high the share is held at 1: the camera lands on the target.
    cam->smoothness = 1000.0f;
    cam->Follow();
    EXPECT_NEAR(cam->transform().position().x, 4.0f, 1e-4f);
    EXPECT_NEAR(cam->transform().position().y, 3.0f, 1e-4f);
}

TEST_F(CameraFollowPlayerTest, TheViewStaysInsideTheAreaAndAWiderViewIsPinnedToTheLeftEdge) {
    // Area 20 x 40 centred at (1, 1) with an offset of (0, 2): edges x -9..11, y -17..23.
    GameObject* area = Area({1.0f, 1.0f}, {20.0f, 40.0f}, {0.0f, 2.0f});
    CameraFollowPlayer* cam = MakeCamera({0.0f, 0.0f, -10.0f}, area);
    cam->smoothness = 1000.0f;
    PlayerAt({-30.0f, 100.0f});
    Frames(1);
    EXPECT_FLOAT_EQ(cam->leftEdge, -9.0f);
    EXPECT_FLOAT_EQ(cam->rightEdge, 11.0f);
    EXPECT_FLOAT_EQ(cam->bottomEdge, -17.0f);
    EXPECT_FLOAT_EQ(cam->topEdge, 23.0f);
    const float w = 5.0f * 9.0f / 16.0f;
    cam->Follow();
    EXPECT_NEAR(cam->transform().position().x, -9.0f + w, 1e-4f);
    EXPECT_NEAR(cam->transform().position().y, 23.0f - 5.0f, 1e-4f);

    Player::instance->transform().SetPosition({30.0f, -100.0f, 0.0f});
    cam->Follow();
    EXPECT_NEAR(cam->transform().position().x, 11.0f - w, 1e-4f);
    EXPECT_NEAR(cam->transform().position().y, -17.0f + 5.0f, 1e-4f);

    // Narrower than the view, with the player anywhere in it: the left edge wins.
    cam->SetBounds({-1.0f, -50.0f, 2.0f, 100.0f});
    Player::instance->transform().SetPosition({1.0f, 0.0f, 0.0f});
    cam->Follow();
    EXPECT_NEAR(cam->transform().position().x, -1.0f + w, 1e-4f);
}

TEST_F(CameraFollowPlayerTest, TheMapAreaCoversEveryCellTheBuilderPlaces) {
    for (const Vector2Int size : {Vector2Int{14, 28}, Vector2Int{15, 31}}) {
        const Rect area = CameraFollowPlayer::MapArea(size.x, size.y, MapGrid::sizeUnit);
        const Vector3 first = MapGrid::CellPosition(0, 0, size.x, size.y);
        const Vector3 last = MapGrid::CellPosition(size.x - 1, size.y - 1, size.x, size.y);
        EXPECT_FLOAT_EQ(area.x, first.x - 0.5f) << size.x;
        EXPECT_FLOAT_EQ(area.y, first.y - 0.5f) << size.y;
        EXPECT_FLOAT_EQ(area.x + area.width, last.x + 0.5f) << size.x;
        EXPECT_FLOAT_EQ(area.y + area.height, last.y + 0.5f) << size.y;
    }
}

TEST_F(CameraFollowPlayerTest, FittingToTheMapWaitsForTheBuildAndTakesTheStagesSize) {
    GameObject* area = Area({0.0f, 0.0f}, {1.0f, 1.0f});
    CameraFollowPlayer* cam = MakeCamera({0.0f, 0.0f, -10.0f}, area);
    cam->fitToMap = true;
    PlayerAt({0.0f, 0.0f});
    Frames(2);
    EXPECT_FLOAT_EQ(cam->rightEdge, 0.5f) << "no map yet";

    // The builder reports a finished 9 x 40 map.
    MapGrid::width = 9;
    MapGrid::height = 40;
    Frames(2);
    const Rect expected = CameraFollowPlayer::MapArea(9, 40, MapGrid::sizeUnit);
    EXPECT_FLOAT_EQ(cam->leftEdge, expected.x);
    EXPECT_FLOAT_EQ(cam->rightEdge, expected.x + expected.width);
    EXPECT_FLOAT_EQ(cam->bottomEdge, expected.y);
    EXPECT_FLOAT_EQ(cam->topEdge, expected.y + expected.height);
    EXPECT_EQ(area->GetComponent<BoxCollider2D>()->size, Vector2(expected.width, expected.height));
}

TEST_F(CameraFollowPlayerTest, AShakeMovesOnlyWhatIsDrawnAndDiesAway) {
    PlayerAt({0.0f, 0.0f});
    CameraFollowPlayer* cam = MakeCamera({0.0f, 0.0f, -10.0f});
    Frames(30);  // settled on the player
    const Vector3 rest = cam->transform().position();
    // As a window run; headless again at the end whatever happens, as every other test runs.
    struct Windowed {
        Windowed() { Engine::SetHeadless(false); }
        ~Windowed() { Engine::SetHeadless(true); }
    } windowed;
    CameraFollowPlayer::Shake(0.1f, 0.2f);
    float widest = 0.0f;
    for (int i = 0; i < 12; ++i) {
        Frames(1);
        const Vector3 p = cam->transform().position();
        widest = std::max(widest, std::max(std::abs(p.x - rest.x), std::abs(p.y - rest.y)));
        EXPECT_LE(std::abs(p.x - rest.x), 0.1f + 1e-4f);
    }
    EXPECT_GT(widest, 0.02f);
    Frames(10);
    EXPECT_NEAR(cam->transform().position().x, rest.x, 1e-4f);  // back where following keeps it
    EXPECT_NEAR(cam->transform().position().y, rest.y, 1e-4f);

    // Headless runs, whose frames the tests and the bot read, never shake.
    Engine::SetHeadless(true);
    CameraFollowPlayer::Shake(0.1f, 0.2f);
    Frames(3);
    EXPECT_NEAR(cam->transform().position().x, rest.x, 1e-4f);
}

TEST_F(CameraFollowPlayerTest, UnderTheMapTheViewStopsBelowMapMarginDownSoTheStartStandsAboveTheControls) {
    GameObject* area = Area({0.0f, 0.0f}, {1.0f, 1.0f});
    CameraFollowPlayer* cam = MakeCamera({0.0f, 0.0f, -10.0f}, area);
    cam->fitToMap = true;
    cam->belowMapMargin = 3.0f;
    cam->smoothness = 1000.0f;
    cam->offset = {0.0f, -1.0f, 0.0f};
    MapGrid::width = 9;
    MapGrid::height = 40;
    const Rect map = CameraFollowPlayer::MapArea(9, 40, MapGrid::sizeUnit);
    // The start: the bottom row's centre, half a cell above the map's lower edge.
    PlayerAt({0.0f, map.y + 0.5f});
    Frames(2);
    EXPECT_FLOAT_EQ(cam->bottomEdge, map.y - 3.0f) << "the margin reaches below the map";
    EXPECT_FLOAT_EQ(cam->topEdge, map.y + map.height) << "and nowhere else";
    cam->Follow();
    const float viewBottom = cam->transform().position().y - 5.0f;
    EXPECT_NEAR(viewBottom, map.y - 3.0f, 1e-4f) << "held at the margin, not at the map's edge";
    // The character stands 3.5 of the view's 10 units up: clear of a bottom quarter of controls.
    EXPECT_GT(Player::instance->transform().position().y - viewBottom, 0.25f * 10.0f);

    // Further down than the margin is never shown, wherever the player is.
    Player::instance->transform().SetPosition({0.0f, map.y - 20.0f, 0.0f});
    cam->Follow();
    EXPECT_NEAR(cam->transform().position().y - 5.0f, map.y - 3.0f, 1e-4f);
}

TEST_F(CameraFollowPlayerTest, ClimbingLeadsTheViewUpwardByLookAheadAndStandingStillLetsItFade) {
    CameraFollowPlayer* cam = MakeCamera({0.0f, 0.0f, -10.0f});
    cam->smoothness = 1000.0f;
    cam->lookAhead = 2.0f;
    cam->lookAheadRate = 4.0f;
    cam->climbSpeed = 0.3f;
    cam->climbWindow = 0.5f;
    PlayerAt({0.0f, 0.0f});
    Frames(1);
    // Walking sideways is no climb.
    for (int i = 0; i < 50; ++i) {
        Player::instance->transform().SetPosition({0.05f * static_cast<float>(i), 0.0f, 0.0f});
        cam->Follow();
    }
    EXPECT_FLOAT_EQ(cam->lead, 0.0f);
    EXPECT_NEAR(cam->transform().position().y, 0.0f, 1e-4f);

    // Rising at 2 units a second, with a pause now and then as a dig would make, for 2 seconds.
    float y = 0.0f;
    for (int i = 0; i < 100; ++i) {
        if (i % 10 < 7) y += 2.0f * Time::fixedDeltaTime;
        Player::instance->transform().SetPosition({0.0f, y, 0.0f});
        cam->Follow();
    }
    EXPECT_FLOAT_EQ(cam->lead, 2.0f) << "the whole lead while climbing";
    EXPECT_NEAR(cam->transform().position().y, y + 2.0f, 1e-3f) << "the view above the character";

    // Standing still: the lead fades at lookAheadRate, not at once.
    cam->Follow();
    EXPECT_GT(cam->lead, 1.5f);
    for (int i = 0; i < 100; ++i) cam->Follow();
    EXPECT_FLOAT_EQ(cam->lead, 0.0f);
    EXPECT_NEAR(cam->transform().position().y, y, 1e-3f);

    // A respawn's jump back to the start is no climb (nor a fall that shakes the lead).
    Player::instance->transform().SetPosition({0.0f, y + 10.0f, 0.0f});
    cam->Follow();
    EXPECT_FLOAT_EQ(cam->lead, 0.0f);
}

TEST_F(CameraFollowPlayerTest, WithHudStripsTheMapsEdgesMeetThePlayfieldAndTheCharactersCellIsNeverUnderAStrip) {
    GameObject* area = Area({0.0f, 0.0f}, {1.0f, 1.0f});
    CameraFollowPlayer* cam = MakeCamera({0.0f, 0.0f, -10.0f}, area);
    cam->fitToMap = true;
    cam->smoothness = 1000.0f;
    // A quarter of the height on top, an eighth below, an eighth on the right.
    cam->reservedTop = 480.0f;
    cam->reservedBottom = 240.0f;
    cam->reservedRight = 135.0f;
    cam->aboveMapMargin = 1.0f;
    MapGrid::width = 9;
    MapGrid::height = 40;
    const Rect map = CameraFollowPlayer::MapArea(9, 40, MapGrid::sizeUnit);
    PlayerAt({map.xMax() - 0.5f, map.yMax() - 0.5f});  // the top right cell
    Frames(2);
    cam->Follow();
    Rect field = cam->PlayfieldWorldRect();
    EXPECT_NEAR(field.yMax(), map.yMax() + 1.0f, 1e-4f) << "the top row shows under the top strip, a row of margin over it";
    EXPECT_NEAR(field.xMax(), map.xMax(), 1e-4f) << "the right column shows left of the right strip";
    EXPECT_NEAR(field.height, 10.0f * (1920.0f - 720.0f) / 1920.0f, 1e-4f);

    // A camera that lags far behind still has the character's cell inside the playfield.
    cam->smoothness = 0.001f;
    Player::instance->transform().SetPosition({map.xMin() + 0.5f, map.yMin() + 0.5f, 0.0f});
    cam->Follow();
    field = cam->PlayfieldWorldRect();
    const Vector3 p = Player::instance->transform().position();
    EXPECT_GE(p.y - 0.5f, field.yMin() - 1e-4f);
    EXPECT_LE(p.x + 0.5f, field.xMax() + 1e-4f);
    EXPECT_GE(p.x - 0.5f, field.xMin() - 1e-4f);
}
