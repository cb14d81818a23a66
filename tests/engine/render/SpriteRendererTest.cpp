/*
 * Checks sprite renderers against a small test atlas: which ones a camera collects, in what order,
 * what world rectangle they cover, and how their outline, JSON fields and sprite name are
 * resolved. The fixture builds the atlas before a test makes its sprites, and Visible turns the
 * collected renderers into names, so culling and draw order are compared as lists of strings. The
 * geometry tests need no camera and read bounds() directly. Two tests build a further atlas of
 * their own after that setup.
 */
#include "engine/render/SpriteRenderer.h"

#include "RenderTestSupport.h"
#include "engine/render/SceneRenderer.h"
#include "support/EngineFixture.h"

using namespace engine;
using rendertest::MakeCamera;
using rendertest::MakeSprite;

namespace {
class SpriteRendererTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        rendertest::BuildTestAtlas();
    }
    // Keeps the order in which CollectVisible returned the renderers, which the draw order test
    // relies on.
    std::vector<std::string> Visible(const Camera& cam) {
        std::vector<SpriteRenderer*> out;
        render::CollectVisible(cam, out);
        std::vector<std::string> names;
        for (SpriteRenderer* r : out) names.push_back(r->gameObject()->name);
        return names;
    }
};
}  // namespace

// The camera at the origin with size 5 sees x from -2.8125 to 2.8125; a red sprite is one unit.
TEST_F(SpriteRendererTest, CullingKeepsWhatTouchesTheView) {
    Camera* cam = MakeCamera({0, 0, -10}, 5.0f);
    MakeSprite("centre", "red", {0, 0, 0});
    MakeSprite("edge", "red", {3.2f, 0, 0});   // 2.7 .. 3.7 reaches in
    MakeSprite("out", "red", {3.4f, 0, 0});    // 2.9 .. 3.9 stays out
    // The view spans y from -5 to 5, so this one tests the vertical limit.
    MakeSprite("above", "red", {0, 5.6f, 0});  // 5.1 .. 6.1
    // Same place as "out", but at twice the size it covers 2.4 .. 4.4 and crosses the edge.
    MakeSprite("scaled", "red", {3.4f, 0, 0})->transform().SetLocalScale({2, 2, 1});
    // Half the diagonal of a unit square is about 0.707, so the corner reaches 3.5 - 0.707;
    // unturned, the sprite would start at 3.0 and be culled.
    MakeSprite("turned", "red", {3.5f, 0, 0})->transform().SetLocalEulerAngles({0, 0, 45});  // reaches 2.79
    SpriteRenderer* outlined = MakeSprite("outlined", "red", {3.4f, 0, 0});
    outlined->SetOutline(true);
    // The sprite alone starts at 2.9; the outline brings that to 2.4, so it is kept only if
    // culling counts the outline.
    outlined->SetOutlineThickness(8);  // half a unit around it
    // This sprite and the next two stand in full view, so only their alpha, enabled flag or active
    // state can keep them out.
    MakeSprite("clear", "red", {0, 0, 0})->color.a = 0.0f;
    MakeSprite("disabled", "red", {0, 0, 0})->SetEnabled(false);
    MakeSprite("inactive", "red", {0, 0, 0})->gameObject()->SetActive(false);
    MakeSprite("nothing", "", {0, 0, 0});

    std::vector<std::string> names = Visible(*cam);
    // Only membership matters here, so draw order is sorted away; the expected names are
    // alphabetical.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"centre", "edge", "outlined", "scaled", "turned"}));

    // Moving the camera changes what it sees.
    cam->transform().SetPosition({3.4f, 0, -10});
    // The view now spans x from 0.5875 to 6.2125: "out" at 2.9 .. 3.9 is inside, while "centre"
    // ends at 0.5, just short of it.
    names = Visible(*cam);
    EXPECT_EQ(std::count(names.begin(), names.end(), "out"), 1);
    EXPECT_EQ(std::count(names.begin(), names.end(), "centre"), 0);
}

TEST_F(SpriteRendererTest, DrawOrderIsSortingOrderThenFartherZThenCreation) {
    Camera* cam = MakeCamera({0, 0, -10}, 5.0f);
    MakeSprite("front2", "red", {0, 0, 0}, 2);
    MakeSprite("back", "red", {0, 0, 0}, -1);
    MakeSprite("a", "red", {0, 0, 0}, 0);
    // The camera looks from z -10, so a larger z is farther away and is drawn earlier within the
    // same sorting order.
    MakeSprite("far", "red", {0, 0, 5}, 0);
    MakeSprite("near", "red", {0, 0, -5}, 0);
    MakeSprite("b", "red", {0, 0, 0}, 0);
    MakeSprite("front1", "red", {0, 0, 0}, 1);
    EXPECT_EQ(Visible(*cam), (std::vector<std::string>{"back", "far", "a", "b", "near", "front1", "front2"}));

    // Order changes take effect on the next frame drawn; re-enabling does not lose the creation rank.
    GameObject* a = GameObject::Find("a");
    // "a" and "b" tie on order and z, so only creation rank separates them; a new rank on
    // re-enabling would put "a" after "b".
    a->SetActive(false);
    a->SetActive(true);
    EXPECT_EQ(Visible(*cam), (std::vector<std::string>{"back", "far", "a", "b", "near", "front1", "front2"}));
}

// A sprite with its pivot on its left edge covers 0..1 in x; mirrored it covers -1..0.
TEST_F(SpriteRendererTest, MirroringByTurnFlipOrNegativeScale) {
    SpriteImage img = rendertest::Solid("left_pivot", 16, 16, 0xFFFFFFFF);
    img.pivotX = 0.0f;
    SpriteAtlas::Build({img}, "");
    struct Case {
        const char* what;
        Vector3 euler, scale;
        bool flipX;
        float xMin;
    };
    // Each mirroring moves 0..1 to -1..0, and two of them cancel, as in the turned and flipped
    // case. The scale of -2 mirrors and doubles, giving -2..0. A quarter turn about z swaps the
    // axes, so the sprite's height, centred on the pivot, becomes its x range of -0.5..0.5.
    const Case cases[] = {
        {"plain", {0, 0, 0}, {1, 1, 1}, false, 0.0f},
        {"turned 180 about y", {0, 180, 0}, {1, 1, 1}, false, -1.0f},
        {"flipX", {0, 0, 0}, {1, 1, 1}, true, -1.0f},
        {"turned and flipped", {0, 180, 0}, {1, 1, 1}, true, 0.0f},
        {"negative x scale", {0, 0, 0}, {-2, 1, 1}, false, -2.0f},
        {"turned 90 about z", {0, 0, 90}, {1, 1, 1}, false, -0.5f},
    };
    for (const Case& c : cases) {
        SpriteRenderer* r = MakeSprite(c.what, "left_pivot", {0, 0, 0});
        r->transform().SetLocalEulerAngles(c.euler);
        r->transform().SetLocalScale(c.scale);
        r->flipX = c.flipX;
        // The tolerance absorbs float rounding in the rotations.
        EXPECT_NEAR(r->bounds().xMin(), c.xMin, 1e-4f) << c.what;
    }
    // A mirrored parent mirrors its children.
    GameObject* parent = CreateGameObject("parent");
    parent->transform().SetLocalEulerAngles({0, 180, 0});
    SpriteRenderer* child = MakeSprite("child", "left_pivot", {0, 0, 0});
    // The child must keep its own unturned local rotation; one adjusted to preserve its world pose
    // would cancel the parent's mirroring.
    child->transform().SetParent(&parent->transform(), false);
    child->transform().SetLocalPosition({1, 0, 0});
    // Local x 1 becomes world x -1 under the turned parent, and the picture extends one unit
    // further left from there, hence -2 .. -1.
    EXPECT_NEAR(child->bounds().xMin(), -2.0f, 1e-4f);
    EXPECT_NEAR(child->bounds().xMax(), -1.0f, 1e-4f);
}

TEST_F(SpriteRendererTest, SlicedRenderersUseTheirSize) {
    SpriteRenderer* r = MakeSprite("panel", "wide", {1, 1, 0});
    r->drawMode = SpriteDrawMode::Sliced;
    // In Sliced mode the size in world units replaces the one derived from the picture; centred on
    // x 1, a width of 4 covers -1 .. 3.
    r->size = {4, 3};
    const Rect b = r->bounds();
    EXPECT_FLOAT_EQ(b.width, 4.0f);
    EXPECT_FLOAT_EQ(b.height, 3.0f);
    EXPECT_FLOAT_EQ(b.center().x, 1.0f);
}

TEST_F(SpriteRendererTest, OutlinePropertiesByCallOrByBlock) {
    SpriteRenderer* r = MakeSprite("hero", "red", {0, 0, 0});
    EXPECT_FALSE(r->outline());
    MaterialPropertyBlock block;
    // Starts from the renderer's current properties, so the edits below are made on top of them
    // before the block is written back.
    r->GetPropertyBlock(block);
    block.SetFloat("_Outline", 1.0f);
    block.SetColor("_OutlineColor", Color::red());
    block.SetFloat("_OutlineSize", 16.0f);
    block.SetFloat("_Glow", 0.25f);  // not the renderer's, but kept
    r->SetPropertyBlock(block);
    EXPECT_TRUE(r->outline());
    EXPECT_EQ(r->outlineColor(), Color::red());
    EXPECT_FLOAT_EQ(r->outlineThickness(), 16.0f);

    r->SetOutline(false);
    r->SetOutlineThickness(2.0f);
    MaterialPropertyBlock back;
    r->GetPropertyBlock(back);
    // The fallback of -1 tells a stored 0 from a property that is absent.
    EXPECT_FLOAT_EQ(back.GetFloat("_Outline", -1.0f), 0.0f);
    EXPECT_FLOAT_EQ(back.GetFloat("_OutlineSize"), 2.0f);
    // Colour and glow were set only through the block, so they show that the setter calls change
    // their own property and leave the others.
    EXPECT_EQ(back.GetColor("_OutlineColor"), Color::red());
    EXPECT_FLOAT_EQ(back.GetFloat("_Glow"), 0.25f);
}

TEST_F(SpriteRendererTest, ReadsEveryAuthoredField) {
    WriteAsset("templates/Thing.json", R"({"components":[{"type":"SpriteRenderer","sprite":"green",
        "color":[1,0.5,0.25,0.5],"sortingOrder":7,"flipX":true,"outline":true,"outlineColor":"#FF0000",
        "outlineThickness":3,"drawMode":"Sliced","size":[2,3]}]})");
    auto* r = Instantiate("Thing")->GetComponent<SpriteRenderer>();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->sprite(), Sprites::Find("green"));
    EXPECT_EQ(r->spriteName(), "green");
    EXPECT_FLOAT_EQ(r->color.g, 0.5f);
    EXPECT_FLOAT_EQ(r->color.a, 0.5f);
    EXPECT_EQ(r->sortingOrder, 7);
    EXPECT_TRUE(r->flipX);
    EXPECT_TRUE(r->outline());
    EXPECT_EQ(r->outlineColor(), Color::red());
    EXPECT_FLOAT_EQ(r->outlineThickness(), 3.0f);
    EXPECT_EQ(r->drawMode, SpriteDrawMode::Sliced);
    EXPECT_EQ(r->size, Vector2(2, 3));

    WriteAsset("templates/Bad.json", R"({"components":[{"type":"SpriteRenderer","drawMode":"Tiled"}]})");
    // The load must fail with an AssetError whose text names the field; FAIL reports the case
    // where Instantiate returns normally.
    try {
        Instantiate("Bad");
        FAIL() << "an unknown draw mode was accepted";
    } catch (const AssetError& e) {
        EXPECT_NE(std::string(e.what()).find("drawMode"), std::string::npos) << e.what();
    }
}

// A renderer made before the atlas holds its sprite's name and shows the picture once it exists.
TEST_F(SpriteRendererTest, RenderersFindSpritesAddedByALaterBuild) {
    SpriteRenderer* r = MakeSprite("early", "late_arrival", {0, 0, 0});
    // Until the name can be resolved, the renderer shows the "missing" sprite instead of a null
    // one.
    EXPECT_EQ(r->sprite(), Sprites::Find("missing"));
    SpriteAtlas::Build({rendertest::Solid("late_arrival", 8, 8, 0xFFFFFFFF)}, "");
    // Without this check, the comparison below could also pass with null on both sides.
    ASSERT_NE(Sprites::Find("late_arrival"), nullptr);
    EXPECT_EQ(r->sprite(), Sprites::Find("late_arrival"));
    EXPECT_EQ(r->sprite()->width, 8);
}
