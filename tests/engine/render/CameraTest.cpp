#include "engine/render/Camera.h"

#include "engine/render/Draw.h"
#include "engine/render/Screen.h"
#include "RenderTestSupport.h"
#include "support/EngineFixture.h"

using namespace engine;
using rendertest::MakeCamera;

namespace {
void ExpectNear(Vector3 got, Vector3 want) {
    EXPECT_NEAR(got.x, want.x, 1e-4f);
    EXPECT_NEAR(got.y, want.y, 1e-4f);
    EXPECT_NEAR(got.z, want.z, 1e-4f);
}
}  // namespace

// A camera at (2, 3) with size 5 sees 10 units up and 10 * 9/16 = 5.625 across.
TEST_F(EngineTest, CameraViewportAndWorldAgree) {
    Camera* cam = MakeCamera({2, 3, -10}, 5.0f);
    const Rect r = cam->worldRect();
    EXPECT_FLOAT_EQ(r.width, 5.625f);
    EXPECT_FLOAT_EQ(r.height, 10.0f);
    EXPECT_FLOAT_EQ(r.x, 2.0f - 2.8125f);
    EXPECT_FLOAT_EQ(r.y, -2.0f);

    struct Case {
        Vector3 viewport, world;
    };
    const Case cases[] = {
        {{0, 0, 0}, {-0.8125f, -2, -10}},
        {{1, 1, 0}, {4.8125f, 8, -10}},
        {{0.5f, 0.5f, 10}, {2, 3, 0}},
        {{0.25f, 1.5f, 0}, {-0.8125f + 5.625f * 0.25f, 13, -10}},  // outside the view still maps
    };
    for (const Case& c : cases) {
        ExpectNear(cam->ViewportToWorldPoint(c.viewport), c.world);
        ExpectNear(cam->WorldToViewportPoint(c.world), c.viewport);
    }
    // Moving the camera moves the view with it.
    cam->transform().SetPosition({-2, 3, -10});
    ExpectNear(cam->ViewportToWorldPoint({0.5f, 0.5f, 0}), {-2, 3, -10});
    cam->orthographicSize = 10.0f;
    EXPECT_FLOAT_EQ(cam->ViewportToWorldPoint({1, 1, 0}).y - cam->ViewportToWorldPoint({0, 0, 0}).y, 20.0f);
}

TEST_F(EngineTest, CameraCanvasAndScreenPointsFollowTheLetterbox) {
    Camera* cam = MakeCamera({2, 3, -10}, 5.0f);
    // Canvas pixels: top-left origin, y down.
    const Vector2 centre = cam->WorldToCanvasPoint({2, 3, 0});
    EXPECT_NEAR(centre.x, 540.0f, 1e-3f);
    EXPECT_NEAR(centre.y, 960.0f, 1e-3f);
    const Vector2 topLeft = cam->WorldToCanvasPoint({-0.8125f, 8, 0});
    EXPECT_NEAR(topLeft.x, 0.0f, 1e-3f);
    EXPECT_NEAR(topLeft.y, 0.0f, 1e-3f);
    ExpectNear(cam->CanvasToWorldPoint({1080, 1920}), {4.8125f, -2, -10});

    // The default window shows the canvas at half size.
    Screen::SetSize(540, 960);
    ExpectNear(cam->ScreenToWorldPoint({270, 480, 10}), {2, 3, 0});
    // A wide window puts bars left and right: the canvas is 540 wide from x = 230.
    Screen::SetSize(1000, 960);
    ExpectNear(cam->ScreenToWorldPoint({230, 0, 0}), {-0.8125f, 8, -10});
    ExpectNear(cam->ScreenToWorldPoint({770, 960, 0}), {4.8125f, -2, -10});
    const Vector3 s = cam->WorldToScreenPoint({2, 3, 0});
    EXPECT_NEAR(s.x, 500.0f, 1e-3f);
    EXPECT_NEAR(s.y, 480.0f, 1e-3f);
}

TEST_F(EngineTest, CameraMainPrefersTheTaggedEnabledCamera) {
    EXPECT_EQ(Camera::main(), nullptr);
    Camera* first = MakeCamera({0, 0, -10}, 5.0f);
    EXPECT_EQ(Camera::main(), first);
    Camera* tagged = MakeCamera({0, 0, -10}, 5.0f);
    tagged->gameObject()->tag = "MainCamera";
    EXPECT_EQ(Camera::main(), tagged);
    tagged->SetEnabled(false);
    EXPECT_EQ(Camera::main(), first);
    tagged->SetEnabled(true);
    tagged->gameObject()->SetActive(false);
    EXPECT_EQ(Camera::main(), first);
    Destroy(first->gameObject());
    Frames(1);
    EXPECT_EQ(Camera::main(), nullptr);
}

TEST_F(EngineTest, CameraReadsItsFieldsAndRejectsAZeroSize) {
    WriteAsset("templates/Cam.json",
               R"({"components":[{"type":"Camera","orthographicSize":7.5,"backgroundColor":"#102030"}]})");
    GameObject* go = Instantiate("Cam");
    auto* cam = go->GetComponent<Camera>();
    ASSERT_NE(cam, nullptr);
    EXPECT_FLOAT_EQ(cam->orthographicSize, 7.5f);
    EXPECT_NEAR(cam->backgroundColor.g, 0x20 / 255.0f, 1e-5f);

    WriteAsset("templates/BadCam.json", R"({"components":[{"type":"Camera","orthographicSize":0}]})");
    try {
        Instantiate("BadCam");
        FAIL() << "a camera of size 0 was accepted";
    } catch (const AssetError& e) {
        EXPECT_NE(std::string(e.what()).find("orthographicSize"), std::string::npos) << e.what();
    }
}

// Window pixels to canvas pixels at two window sizes: the canvas keeps its 9:16 shape and
// sits in the middle; bars take the rest.
TEST_F(EngineTest, CanvasLetterboxMapsWindowPixelsBothWays) {
    struct Case {
        int w, h;
        Vector2 window, canvas;
    };
    const Case cases[] = {
        {540, 960, {0, 0}, {0, 0}},
        {540, 960, {540, 960}, {1080, 1920}},
        {540, 960, {135, 240}, {270, 480}},
        // Wider than 9:16: scale 960/1920, canvas 540 wide, centred from x = 330.
        {1200, 960, {330, 0}, {0, 0}},
        {1200, 960, {600, 480}, {540, 960}},
        {1200, 960, {870, 960}, {1080, 1920}},
        {1200, 960, {0, 0}, {-660, 0}},  // in the left bar: off the canvas
        // Taller than 9:16: scale 1080/1080, canvas 1920 high, centred from y = 40.
        {1080, 2000, {0, 40}, {0, 0}},
        {1080, 2000, {1080, 1960}, {1080, 1920}},
    };
    for (const Case& c : cases) {
        Screen::SetSize(c.w, c.h);
        const Vector2 canvas = Draw::WindowToCanvas(c.window);
        EXPECT_NEAR(canvas.x, c.canvas.x, 1e-3f) << c.w << "x" << c.h;
        EXPECT_NEAR(canvas.y, c.canvas.y, 1e-3f) << c.w << "x" << c.h;
        const Vector2 back = Draw::CanvasToWindow(c.canvas);
        EXPECT_NEAR(back.x, c.window.x, 1e-3f) << c.w << "x" << c.h;
        EXPECT_NEAR(back.y, c.window.y, 1e-3f) << c.w << "x" << c.h;
    }
    Screen::SetSize(1200, 960);
    EXPECT_FLOAT_EQ(Draw::CanvasScale(), 0.5f);
}
