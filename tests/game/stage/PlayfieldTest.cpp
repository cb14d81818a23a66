// The goal in sight and a HUD that never covers play: climbing the last rows of a floor, the exit
// row is inside the playfield (under the top bar, over the stick), the arrow points to an exit
// out of the playfield's width, and no HUD element's rectangle lies on the character's cell, at
// phone sizes and in a landscape window.
#include <cmath>
#include <string>
#include <tuple>
#include <vector>

#include "engine/render/Camera.h"
#include "engine/render/Draw.h"
#include "engine/render/Screen.h"
#include "engine/ui/Graphic.h"
#include "game/player/CameraFollowPlayer.h"
#include "game/stage/PlayCues.h"
#include "game/story/PieceOfStory.h"
#include "tests/game/stage/StageFixture.h"

using namespace engine;

namespace {
struct Size {
    int w, h;
};
constexpr Size kSizes[] = {{540, 960}, {1080, 1920}, {1920, 1080}};

class PlayfieldTest : public StageTest {
protected:
    void TearDown() override {
        Screen::SetSize(Screen::kDefaultWidth, Screen::kDefaultHeight);
        StageTest::TearDown();
    }

    /// Every HUD graphic drawn now on the stage screen's canvas, the exit arrow included.
    static void HudGraphics(Transform* t, std::vector<GameObject*>& out) {
        GameObject* go = t->gameObject();
        if (!go->activeInHierarchy()) return;
        if (auto* g = go->GetComponent<Graphic>(); g && g->enabled() && g->color.a > 0.01f && UI::IsShown(go))
            out.push_back(go);
        for (Transform* child : t->children()) HudGraphics(child, out);
    }

    /// A world rectangle on the reference canvas (pixels, y up).
    static Rect OnCanvas(const Rect& world) {
        const Camera* cam = Camera::main();
        const Vector3 lo = cam->WorldToViewportPoint({world.xMin(), world.yMin(), 0.0f});
        const Vector3 hi = cam->WorldToViewportPoint({world.xMax(), world.yMax(), 0.0f});
        return {lo.x * Draw::kCanvasWidth, lo.y * Draw::kCanvasHeight, (hi.x - lo.x) * Draw::kCanvasWidth,
                (hi.y - lo.y) * Draw::kCanvasHeight};
    }
    /// On the window: the canvas letterboxed into it (y down).
    static Rect OnScreen(const Rect& canvas) {
        const CanvasFit fit = Screen::canvasFit();
        const Vector2 a = fit.ToFrame({canvas.xMin(), Draw::kCanvasHeight - canvas.yMax()});
        return {a.x, a.y, canvas.width * fit.scale, canvas.height * fit.scale};
    }
    static bool Overlap(const Rect& a, const Rect& b) {
        const float slack = 0.5f;
        return a.xMin() < b.xMax() - slack && b.xMin() < a.xMax() - slack && a.yMin() < b.yMax() - slack &&
               b.yMin() < a.yMax() - slack;
    }

    /// No HUD rectangle (of those under `root`, the whole stage screen by default) on the
    /// character's cell, at every window size.
    void ExpectCharacterClear(const std::string& where, Transform* root = nullptr) {
        const Vector3 p = Player::instance->transform().position();
        const Vector2 cell = MapCreater::sizeUnit;
        const Rect character = OnCanvas({p.x - cell.x * 0.5f, p.y - cell.y * 0.5f, cell.x, cell.y});
        std::vector<GameObject*> hud;
        HudGraphics(root ? root : &GameObject::Find("StageUI")->transform(), hud);
        ASSERT_FALSE(hud.empty());
        for (const Size s : kSizes) {
            Screen::SetSize(s.w, s.h);
            for (GameObject* go : hud) {
                Rect r;
                if (!UI::CanvasRectOf(go, r)) continue;
                EXPECT_FALSE(Overlap(OnScreen(r), OnScreen(character)))
                    << go->name << " covers the character at " << s.w << " x " << s.h << ", " << where;
            }
        }
        Screen::SetSize(Screen::kDefaultWidth, Screen::kDefaultHeight);
    }

    /// Climbs the character from 8 rows under the exit's row to the row under it, in the column
    /// `dx` cells beside the exit's, at 5 cells a second (faster than any walk, a boost included),
    /// checking every frame within five rows of the top.
    void ClimbToTheTop(int dx, const std::string& where) {
        const Vector2 cell = MapCreater::sizeUnit;
        const Vector3 exit = ExitTile();
        const float x = exit.x + static_cast<float>(dx) * cell.x;
        float y = exit.y - 8.0f * cell.y;
        int checked = 0;
        while (y <= exit.y - cell.y) {
            Teleport({x, y, 0.0f});
            Frames(1);
            y += 5.0f * cell.y / 60.0f;
            const Vector3 p = Player::instance->transform().position();
            ASSERT_EQ(PlayStateManager::instance().currentPlayState(), PlayState::Play) << where;
            if ((exit.y - p.y) / cell.y > 5.0f) continue;
            ++checked;
            const Rect field = CameraFollowPlayer::instance->PlayfieldWorldRect();
            const float eps = 1e-3f;
            ASSERT_LE(exit.y + cell.y * 0.5f, field.yMax() + eps)
                << "the exit row is under the top bar, " << where << ", character at " << p.y << ", exit at " << exit.y;
            ASSERT_GE(exit.y - cell.y * 0.5f, field.yMin() - eps) << where;
            auto* pointer = FindObjectOfType<ExitPointer>();
            ASSERT_NE(pointer, nullptr);
            if (ExitPointer::ExitInPlayfield()) {
                EXPECT_FALSE(pointer->pointing()) << where;
            } else {
                EXPECT_TRUE(pointer->pointing()) << "an exit out of sight is pointed at, " << where;
                EXPECT_GT(pointer->direction().x * static_cast<float>(-dx), 0.0f) << "towards it, " << where;
            }
            if (checked % 10 == 1) ExpectCharacterClear(where);
            if (HasFailure()) return;
        }
        EXPECT_GT(checked, 0) << where;
    }

    void ClimbEveryWay(int stage, uint64_t seed) {
        Random::InitState(seed);
        Record()->SetStageSaved(CharacterType::Mice, 16);
        Enter(stage);
        Load();
        PlayIn();
        Frames(2);
        const std::string where = "stage " + std::to_string(stage) + ", seed " + std::to_string(seed);
        // A capsule touched on the way up would pause the game for its story piece.
        for (TimeCapsuleController* capsule : FindObjectsOfType<TimeCapsuleController>(true)) Destroy(capsule->gameObject());
        Frames(1);
        ExpectCharacterClear(where + ", at the start");
        // Under the exit, then in the column farthest from it (inside the side walls).
        ClimbToTheTop(0, where + ", under the exit");
        const int ex = static_cast<int>(std::lround(ExitTile().x / MapCreater::sizeUnit.x)) + MapGrid::width / 2;
        const int far = ex < MapGrid::width / 2 ? MapGrid::width - 2 - ex : 1 - ex;
        ClimbToTheTop(far, where + ", " + std::to_string(far) + " columns aside");
    }
};
}  // namespace

TEST_F(PlayfieldTest, OnTheFirstFloorTheExitRowShowsUnderTheTopBarAndNothingCoversTheCharacter) {
    ClimbEveryWay(1, 3);
}

TEST_F(PlayfieldTest, RisingFasterThanTheCameraTheCharacterIsNeverUnderTheExitArrow) {
    // Far below the exit and then shot up under it (at a speed nothing in play reaches), the
    // character runs ahead of the camera to the playfield's top edge, where the arrow to the exit
    // above stands: the arrow makes way.
    Random::InitState(3);
    Enter(1);
    Load();
    PlayIn();
    for (TimeCapsuleController* capsule : FindObjectsOfType<TimeCapsuleController>(true)) Destroy(capsule->gameObject());
    const Vector2 cell = MapCreater::sizeUnit;
    const Vector3 exit = ExitTile();
    Teleport({exit.x, exit.y - 24.0f * cell.y, 0.0f});
    Frames(120);
    int pointed = 0;
    // Half a row a frame: 30 rows a second, faster than any walk and than the camera follows.
    for (float rows = 24.0f; rows > 5.0f; rows -= 0.5f) {
        Teleport({exit.x, exit.y - rows * cell.y, 0.0f});
        Frames(1);
        ExitPointer* pointer = FindObjectOfType<ExitPointer>();
        if (!pointer->pointing()) continue;
        ++pointed;
        ExpectCharacterClear(std::to_string(rows) + " rows under the exit", &pointer->transform());
        // The badge and its arrowhead stay on the playfield, off the HUD's strips.
        const Rect field = CameraFollowPlayer::instance->PlayfieldCanvasRect();
        std::vector<GameObject*> parts;
        HudGraphics(&pointer->transform(), parts);
        for (GameObject* go : parts) {
            Rect r;
            ASSERT_TRUE(UI::CanvasRectOf(go, r));
            EXPECT_TRUE(r.xMin() >= field.xMin() - 1.0f && r.xMax() <= field.xMax() + 1.0f && r.yMin() >= field.yMin() - 1.0f &&
                        r.yMax() <= field.yMax() + 1.0f)
                << go->name << " leaves the playfield " << rows << " rows under the exit";
        }
        if (HasFailure()) return;
    }
    EXPECT_GT(pointed, 0);
}

TEST(ExitPointerTest, TheArrowSlidesAlongItsEdgeOffTheCharacterOrHides) {
    // A playfield centred on (500, 800), the arrow's edges 400 and 600 from the centre; the
    // arrow keeps 150 each way from the character's centre.
    const Vector2 centre{500.0f, 800.0f}, half{400.0f, 600.0f}, keepOff{150.0f, 150.0f};
    struct Case {
        const char* what;
        Vector2 at;
        bool onSide;
        Vector2 character;
        bool shown;
        Vector2 after;
    } cases[] = {
        {"clear of the character: stays", {100.0f, 900.0f}, true, {400.0f, 900.0f}, true, {100.0f, 900.0f}},
        {"on a side edge, over it: the nearer way along y", {100.0f, 900.0f}, true, {120.0f, 950.0f}, true, {100.0f, 800.0f}},
        {"at the top of a side edge: down", {100.0f, 1400.0f}, true, {100.0f, 1350.0f}, true, {100.0f, 1200.0f}},
        {"on the top edge, over it: along x", {880.0f, 1400.0f}, false, {850.0f, 1380.0f}, true, {700.0f, 1400.0f}},
        {"at the top edge's left end: right", {100.0f, 1400.0f}, false, {150.0f, 1400.0f}, true, {300.0f, 1400.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Vector2 at = c.at;
        EXPECT_EQ(ExitPointer::SlideClear(at, c.onSide, c.character, keepOff, centre, half), c.shown);
        EXPECT_FLOAT_EQ(at.x, c.after.x);
        EXPECT_FLOAT_EQ(at.y, c.after.y);
    }
    // No room either way along a short edge: hidden.
    Vector2 at{100.0f, 800.0f};
    EXPECT_FALSE(ExitPointer::SlideClear(at, true, {100.0f, 800.0f}, {150.0f, 150.0f}, centre, {400.0f, 100.0f}));
}

// Every stage, several seeds (slow: in the full run).
class PlayfieldSweepTest : public PlayfieldTest, public ::testing::WithParamInterface<std::tuple<int, int>> {};

TEST_P(PlayfieldSweepTest, TheExitRowShowsNearTheTopAndNothingCoversTheCharacter) {
    ClimbEveryWay(std::get<0>(GetParam()), static_cast<uint64_t>(std::get<1>(GetParam())));
}

INSTANTIATE_TEST_SUITE_P(EveryStage, PlayfieldSweepTest, ::testing::Combine(::testing::Range(1, 17), ::testing::Values(1, 2, 3)));
