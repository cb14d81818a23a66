// What a frame looks like: the off-screen renderer that screenshots use, checked pixel by pixel.
#include "RenderTestSupport.h"
#include "engine/render/Draw.h"
#include "engine/render/ImageFile.h"
#include "engine/render/SceneRenderer.h"
#include "engine/render/Screen.h"
#include "engine/render/Screenshot.h"
#include "engine/render/SoftwareRasterizer.h"
#include "engine/render/TextureStore.h"
#include "support/EngineFixture.h"

using namespace engine;
using rendertest::MakeCamera;
using rendertest::MakeSprite;

namespace {
// The default 540 x 960 frame with a camera of size 5 at the origin: 96 pixels per world unit,
// the world's origin at pixel (270, 480). A one-unit sprite there covers 222..317 x 432..527.
class FrameRenderTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        rendertest::BuildTestAtlas();
        camera = MakeCamera({0, 0, -10}, 5.0f, Color{0.0f, 0.0f, 0.0f, 1.0f});
    }
    void TearDown() override {
        for (int id : passes) Draw::RemoveOverlayPass(id);
        EngineTest::TearDown();
    }
    uint32_t At(int x, int y) {
        if (frame.width != Screen::width() || frame.height != Screen::height() || stale) {
            frame = Screenshot::Render();
            stale = false;
        }
        const uint8_t* p = &frame.rgba[(static_cast<size_t>(y) * frame.width + x) * 4];
        return (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2];
    }
    void Redraw() { stale = true; }

    Camera* camera = nullptr;
    SpriteImage frame;
    bool stale = true;
    std::vector<int> passes;
};
constexpr uint32_t kRed = 0xFF0000, kGreen = 0x00FF00, kBlue = 0x0000FF, kWhite = 0xFFFFFF, kBlack = 0x000000;
}  // namespace

TEST_F(FrameRenderTest, AHeadlessScreenshotIsAPngOfTheFrame) {
    camera->backgroundColor = {0.0f, 0.0f, 1.0f, 1.0f};
    MakeSprite("box", "red", {0, 0, 0});
    const std::string path = DataPath("shots/frame.png");
    ASSERT_TRUE(Screenshot::Capture(path));
    const SpriteImage png = ImageFile::Load(path);
    EXPECT_EQ(png.width, 540);
    EXPECT_EQ(png.height, 960);
    int red = 0, blue = 0;
    for (size_t i = 0; i < png.rgba.size(); i += 4) {
        red += png.rgba[i] == 255 && png.rgba[i + 2] == 0;
        blue += png.rgba[i] == 0 && png.rgba[i + 2] == 255;
    }
    EXPECT_EQ(red, 96 * 96);  // the sprite and nothing else
    EXPECT_EQ(blue, 540 * 960 - 96 * 96);

    Screenshot::SetDirectory(DataPath("named"));
    EXPECT_EQ(Screenshot::PathFor("title"), DataPath("named") + "/title.png");
    EXPECT_FALSE(Screenshot::Capture("/proc/no/such/place.png"));
}

TEST_F(FrameRenderTest, SpritesLandWhereTheCameraSaysAndInOrder) {
    MakeSprite("box", "red", {0, 0, 0});
    EXPECT_EQ(At(222, 432), kRed);
    EXPECT_EQ(At(317, 527), kRed);
    EXPECT_EQ(At(221, 480), kBlack);
    EXPECT_EQ(At(318, 480), kBlack);
    EXPECT_EQ(At(270, 431), kBlack);
    EXPECT_EQ(At(270, 528), kBlack);

    // World y is up: a sprite one unit higher is 96 pixels higher on screen.
    MakeSprite("up", "blue", {0, 1, 0});
    Redraw();
    EXPECT_EQ(At(270, 480 - 96), kBlue);

    // Higher sortingOrder draws over; equal order goes by z, then by creation.
    MakeSprite("cover", "green", {0, 0, 0}, 1);
    MakeSprite("under", "blue", {0, 0, 0}, 0);
    Redraw();
    EXPECT_EQ(At(270, 480), kGreen);
    GameObject::Find("cover")->GetComponent<SpriteRenderer>()->sortingOrder = -1;
    Redraw();
    EXPECT_EQ(At(270, 480), kBlue);                                 // created after "box"
    GameObject::Find("under")->transform().SetPosition({0, 0, 1});  // behind "box" now
    Redraw();
    EXPECT_EQ(At(270, 480), kRed);
}

TEST_F(FrameRenderTest, MirroringScaleRotationAndTint) {
    // "half" is clear on its left half and white on its right.
    SpriteRenderer* r = MakeSprite("half", "half", {0, 0, 0});
    EXPECT_EQ(At(300, 480), kWhite);
    EXPECT_EQ(At(240, 480), kBlack);
    r->transform().SetLocalEulerAngles({0, 180, 0});
    Redraw();
    EXPECT_EQ(At(300, 480), kBlack);
    EXPECT_EQ(At(240, 480), kWhite);
    r->flipX = true;  // mirrored twice
    Redraw();
    EXPECT_EQ(At(300, 480), kWhite);

    r->flipX = false;
    r->transform().SetLocalEulerAngles({0, 0, 90});  // the white half turns to the top
    Redraw();
    EXPECT_EQ(At(270, 450), kWhite);
    EXPECT_EQ(At(270, 510), kBlack);

    r->transform().SetLocalEulerAngles({0, 0, 0});
    r->transform().SetLocalScale({2, 1, 1});
    r->color = {1.0f, 0.0f, 0.0f, 0.5f};
    Redraw();
    EXPECT_EQ(At(360, 480), 0x800000u);  // half-transparent red over black, twice as wide
    EXPECT_EQ(At(180, 480), kBlack);
}

TEST_F(FrameRenderTest, OutlinesHugTheSilhouette) {
    SpriteRenderer* r = MakeSprite("hero", "red", {0, 0, 0});
    r->SetOutlineColor(Color{0, 0, 1, 1});
    r->SetOutlineThickness(4);        // 4 sprite pixels = 24 frame pixels
    EXPECT_EQ(At(330, 480), kBlack);  // no outline yet
    r->SetOutline(true);
    Redraw();
    EXPECT_EQ(At(330, 480), kBlue);
    EXPECT_EQ(At(340, 480), kBlue);
    EXPECT_EQ(At(343, 480), kBlack);  // past 24 pixels
    EXPECT_EQ(At(270, 480), kRed);    // the sprite stays on top
    // The pen is round: the corner diagonal reaches less far than the sides.
    EXPECT_EQ(At(318 + 20, 431 - 20), kBlack);
    r->SetOutlineThickness(0);
    Redraw();
    EXPECT_EQ(At(330, 480), kBlack);
}

TEST_F(FrameRenderTest, TheCanvasIsLetterboxedAndOverlaysDrawOnTop) {
    camera->backgroundColor = {0, 1, 0, 1};
    // Wider than 9:16: bars left and right, black; the canvas 540 wide from x = 230.
    Screen::SetSize(1000, 960);
    EXPECT_EQ(At(100, 480), kBlack);
    EXPECT_EQ(At(229, 480), kBlack);
    EXPECT_EQ(At(231, 480), kGreen);
    EXPECT_EQ(At(900, 480), kBlack);

    // Overlays draw in canvas pixels: this fills the canvas's top-left quarter, clipped to a
    // square of 100 canvas pixels (50 frame pixels).
    passes.push_back(Draw::AddOverlayPass(100, [] {
        Draw::PushClip({0, 0, 100, 100});
        Draw::FillRect({0, 0, 540, 960}, Color{1, 0, 0, 1});
        Draw::PopClip();
    }));
    passes.push_back(Draw::AddOverlayPass(200, [] { Draw::FillRect({0, 0, 20, 20}, Color{0, 0, 1, 1}); }));
    Redraw();
    EXPECT_EQ(At(230 + 5, 5), kBlue);  // the later pass wins
    EXPECT_EQ(At(230 + 30, 30), kRed);
    EXPECT_EQ(At(230 + 60, 30), kGreen);  // clipped
    EXPECT_EQ(At(200, 30), kBlack);       // never in the bars
}

TEST_F(FrameRenderTest, AFilledFrameCarriesTheWorldAndTheBackdropsIntoTheBars) {
    camera->backgroundColor = {0, 1, 0, 1};
    // Taller than 9:16 (a phone): bars of 170 pixels above and below the canvas. A sprite one
    // unit above the camera's view lands in the top bar, 74 pixels down.
    Screen::SetSize(540, 1300);
    MakeSprite("above", "red", {0, 6, 0});
    EXPECT_EQ(At(270, 74), kBlack);  // letterboxed: the bars are black
    passes.push_back(Draw::AddOverlayPass(100, [] {
        Draw::FillRect({0, 0, 100, 100}, Color{1, 1, 1, 1});
        Draw::BackdropBeyondCanvas(nullptr, Color{0, 0, 1, 1});
    }));
    Redraw();
    EXPECT_EQ(At(270, 74), kBlack);
    EXPECT_EQ(At(10, 1290), kBlack);

    Screen::SetFillsFrame(true);
    Redraw();
    EXPECT_EQ(At(10, 1290), kBlue);  // the backdrop covers the whole screen
    Draw::RemoveOverlayPass(passes[0]);
    passes.erase(passes.begin());
    Redraw();
    EXPECT_EQ(At(270, 74), kRed);     // the world goes on past the canvas
    EXPECT_EQ(At(10, 1290), kGreen);  // in the camera's own colour
    EXPECT_EQ(At(10, 171), kGreen);
    Screen::SetFillsFrame(false);
}

// The canvas keeps clear of a phone's notch and home bar: centred while the bars are deep enough,
// moved or made smaller when they are not.
TEST(CanvasFitTest, TheCanvasKeepsToTheSafeArea) {
    struct Case {
        int width, height;
        SafeInsets insets;
        float scale, offsetX, offsetY;
    };
    const Case cases[] = {
        {1080, 1920, {}, 1.0f, 0, 0},                         // 9:16, nothing to keep clear of
        {1170, 2532, {0, 141, 0, 102}, 1.0833f, 0, 226},      // deep bars: centred
        {1170, 2340, {0, 141, 0, 102}, 1.0833f, 0, 141},      // the top bar too thin: moved down
        {1170, 2340, {0, 200, 0, 200}, 1.0104f, 39.5f, 200},  // both too thin: smaller
        {2532, 1170, {141, 0, 141, 63}, 0.5766f, 954.7f, 0},  // sideways: the canvas shrinks to the height left
    };
    for (const Case& c : cases) {
        const CanvasFit fit = CanvasFit::For(c.width, c.height, c.insets);
        EXPECT_NEAR(fit.scale, c.scale, 1e-3f) << c.width << " x " << c.height;
        EXPECT_NEAR(fit.offsetX, c.offsetX, 0.6f) << c.width << " x " << c.height;
        EXPECT_NEAR(fit.offsetY, c.offsetY, 0.6f) << c.width << " x " << c.height;
    }
}

// Drawing in bands on several threads gives the same picture as one thread.
TEST_F(FrameRenderTest, BandsOnThreadsDrawTheSamePicture) {
    for (int i = 0; i < 200; ++i) {
        SpriteRenderer* r = MakeSprite("s", i % 3 ? "half" : "wide", {(i % 13) * 0.4f - 2.5f, (i / 13) * 0.6f - 4.5f, 0},
                                       i % 5);
        r->transform().SetLocalEulerAngles({0, i % 2 ? 180.0f : 0.0f, i * 7.0f});
        r->color = {1, 1, 1, 0.3f + (i % 7) * 0.1f};
    }
    render::DrawList list;
    render::BuildFrame(list, 540, 960);
    std::vector<uint32_t> one(540 * 960, 0), many(540 * 960, 0);
    render::Rasterize(list, {one.data(), 540, 960, 540}, 1);
    render::Rasterize(list, {many.data(), 540, 960, 540}, 6);
    EXPECT_TRUE(one == many);
}

TEST_F(FrameRenderTest, DrawnOnTheCpuAloneASmoothTextureLetsItsStraightPixelsGo) {
    std::vector<uint8_t> rgba(64 * 32 * 4);
    for (size_t i = 0; i < rgba.size(); i += 4) {
        rgba[i] = static_cast<uint8_t>(i % 251), rgba[i + 1] = 90, rgba[i + 2] = 200;
        rgba[i + 3] = (i / 4) % 3 ? 255 : 128;
    }
    const Draw::TextureId texture = Draw::CreateTexture(64, 32, rgba.data());
    passes.push_back(Draw::AddOverlayPass(100, [texture] { Draw::Texture(texture, {}, {100, 100, 400, 200}, Color::white()); }));
    const SpriteImage kept = Screenshot::Render();
    render::TextureStore::SetKeepRgba(false);
    render::TextureStore::SetSmooth(texture.id, false);
    render::TextureStore::SetSmooth(texture.id, true);  // its levels are built afresh: the pixels go
    EXPECT_EQ(Screenshot::Render().rgba, kept.rgba);
    EXPECT_TRUE(render::TextureStore::Find(texture.id)->rgba.empty());
    render::TextureStore::SetSmooth(texture.id, false);  // and come back from the first level
    const SpriteImage nearest = Screenshot::Render();
    render::TextureStore::SetSmooth(texture.id, true);
    const SpriteImage again = Screenshot::Render();
    render::TextureStore::SetKeepRgba(true);
    EXPECT_EQ(again.rgba, kept.rgba);
    EXPECT_NE(nearest.rgba, kept.rgba);
    Draw::DestroyTexture(texture);
}

TEST_F(FrameRenderTest, ATranslucentFillBlendsEveryPixelAlike) {
    // Something of every colour under the fill, then the fill: each pixel is the one "over" gives.
    auto draw = [](bool fill) {
        render::DrawList list;
        list.Reset(64, 8);
        for (int x = 0; x < 64; ++x)
            list.Fill({static_cast<float>(x), 0, 1, 8}, Color{x / 63.0f, 1.0f - x / 63.0f, (x % 7) / 6.0f, 1.0f}, 0);
        if (fill) list.Fill({3, 0, 37, 8}, Color{0.05f, 0.04f, 0.03f, 0.55f}, 0);  // an odd width: four at a time and the rest
        std::vector<uint32_t> px(64 * 8, 0xFF000000u);
        render::Rasterize(list, {px.data(), 64, 8, 64}, 1);
        return px;
    };
    const std::vector<uint32_t> under = draw(false), over = draw(true);
    const uint32_t a = 140, src = (a << 24) | (((13 * a + 127) / 255) << 16) | (((10 * a + 127) / 255) << 8) | ((8 * a + 127) / 255);
    const uint32_t keep = 256 - (a + (a >> 7));
    for (int x = 0; x < 64; ++x) {
        const uint32_t d = under[static_cast<size_t>(3 * 64 + x)];
        uint32_t want = d;
        if (x >= 3 && x < 40) {
            want = src;
            for (int c = 0; c < 32; c += 8) want += (((d >> c) & 0xFF) * keep >> 8) << c;
        }
        EXPECT_EQ(over[static_cast<size_t>(3 * 64 + x)], want) << "column " << x;
    }
}
