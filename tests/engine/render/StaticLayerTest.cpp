// The map's ground kept in tiles of the frame: whatever changes between frames, the picture is
// the one drawn from nothing.
#include <functional>

#include "RenderTestSupport.h"
#include "engine/render/SceneRenderer.h"
#include "engine/render/SoftwareRasterizer.h"
#include "engine/render/StaticLayer.h"
#include "support/EngineFixture.h"

using namespace engine;
using rendertest::MakeCamera;
using rendertest::MakeSprite;

namespace {
// With a camera size of 5 the frame is 10 units high, so 480 / 10 gives 48 pixels per unit and a
// width of 5.625 units.
constexpr int kW = 270, kH = 480;

// Builds and rasterizes one frame of the current scene. With a layer, the frame may use tiles kept
// from earlier calls; with null it takes the direct path.
std::vector<uint32_t> Picture(render::StaticLayer* layer) {
    render::DrawList list;
    render::BuildFrame(list, kW, kH, layer);
    std::vector<uint32_t> pixels(static_cast<size_t>(kW) * kH, 0xFF000000u);
    render::Rasterize(list, {pixels.data(), kW, kH, kW}, 1);
    return pixels;
}

// Counts the pixels that differ. Both pictures must have the same size, which holds for the
// results of Picture.
int Differences(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
    int n = 0;
    for (size_t i = 0; i < a.size(); ++i) n += a[i] != b[i];
    return n;
}

class StaticLayerTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        rendertest::BuildTestAtlas();
        // 48 pixels per unit: the world lands on whole pixels at quarter units.
        camera = MakeCamera({0, 0, -10}, 5.0f, Color{0.1f, 0.2f, 0.3f, 1.0f});
        // The grid is 10 by 16 tiles, stored row by row from the bottom left, so a tile's index is
        // (y + 8) * 10 + (x + 5). Adding 100 keeps the picture index from going negative: the
        // lowest sum is -15 - 40 + 100 = 45.
        const char* sprites[] = {"red", "green", "blue", "half"};
        for (int y = -8; y < 8; ++y)
            for (int x = -5; x < 5; ++x)
                ground.push_back(MakeSprite("Tile", sprites[(x * 3 + y * 5 + 100) % 4], {x + 0.5f, y + 0.5f, 0}, 0));
        MakeSprite("Back", "blue", {0, 0, 0}, -100)->color = {0.5f, 0.5f, 0.5f, 1.0f};
        player = MakeSprite("Player", "wide", {0.3f, 0.2f, 0}, 5);
    }

    // Lives as long as one test, so tiles built for one picture can be reused by the next.
    render::StaticLayer layer;
    Camera* camera = nullptr;
    std::vector<SpriteRenderer*> ground;
    SpriteRenderer* player = nullptr;
};
}  // namespace

TEST_F(StaticLayerTest, EveryChangeShowsAsInAFrameDrawnAfresh) {
    struct Step {
        const char* what;
        std::function<void()> change;
    };
    // Changes accumulate: each step starts from the scene the previous ones left. The first step
    // fills the layer, so later ones can reveal stale tiles. ground[42] is destroyed along the way
    // and must not be touched by a later step. The move to 0.37 is 17.76 pixels, which falls
    // between pixels, and the rise to 9.6 shows y from 4.6 to 14.6, past the top of the ground at
    // 8.
    const std::vector<Step> steps = {
        {"nothing", [] {}},
        {"a tile moves", [&] { ground[40]->transform().SetPosition({0.7f, -2.3f, 0}); }},
        {"a tile is switched off", [&] { ground[41]->gameObject()->SetActive(false); }},
        {"a tile is destroyed", [&] { Destroy(ground[42]->gameObject()); }},
        {"a tile changes picture", [&] { ground[43]->SetSprite("wide"); }},
        {"a tile fades", [&] { ground[44]->color = {1, 1, 1, 0.5f}; }},
        {"a tile gets an outline", [&] { ground[45]->SetOutline(true); }},
        {"a tile turns", [&] { ground[46]->transform().SetLocalEulerAngles({0, 0, 30}); }},
        {"the camera moves off whole pixels", [&] { camera->transform().SetPosition({0.37f, -1.13f, -10}); }},
        {"the camera rises above the map", [&] { camera->transform().SetPosition({0.1f, 9.6f, -10}); }},
        {"the camera comes back", [&] { camera->transform().SetPosition({-0.2f, 0.4f, -10}); }},
        {"a tile comes back", [&] { ground[41]->gameObject()->SetActive(true); }},
        {"the camera zooms", [&] { camera->orthographicSize = 4.0f; }},
        {"the background colour changes", [&] { camera->backgroundColor = {0.3f, 0.0f, 0.0f, 1.0f}; }},
        {"the player walks", [&] { player->transform().SetPosition({-1.0f, 1.0f, 0}); }},
    };
    for (const Step& step : steps) {
        step.change();
        // Destruction takes effect only at the end of a frame, so one has to run before the
        // pictures are taken.
        Frames(1);
        // An empty layer has nothing to reuse, so any difference comes from what the kept one held
        // on to.
        render::StaticLayer fresh;
        const std::vector<uint32_t> kept = Picture(&layer), drawn = Picture(&fresh);
        EXPECT_EQ(Differences(kept, drawn), 0) << step.what;
    }
}

TEST_F(StaticLayerTest, OnWholePixelsTheTilesDrawTheFrameOfTheDirectPath) {
    // At 48 pixels per unit these positions are whole pixels: 0.25 is 12, -0.5 is -24, -1.75 is
    // -84 and 3.0 is 144. The same layer serves all three, so tiles from one position are on hand
    // at the next.
    for (const Vector3 at : {Vector3{0, 0, -10}, Vector3{0.25f, -0.5f, -10}, Vector3{-1.75f, 3.0f, -10}}) {
        camera->transform().SetPosition(at);
        EXPECT_EQ(Differences(Picture(&layer), Picture(nullptr)), 0) << at.x << ", " << at.y;
    }
    // The switch is not tied to one layer, so it is turned back on before the checks and does not
    // stay off for later tests.
    render::SetStaticLayerCache(false);
    const std::vector<uint32_t> off = Picture(&layer);
    render::SetStaticLayerCache(true);
    EXPECT_EQ(layer.tilesHeld(), 0);  // switched off, the tiles go
    EXPECT_EQ(Differences(off, Picture(nullptr)), 0);
}
