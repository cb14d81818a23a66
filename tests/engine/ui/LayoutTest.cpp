// Anchored rectangles on the reference canvas, their transforms, and where they land in windows
// of different shapes.
#include "engine/render/Draw.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/WorldFollower.h"
#include "tests/engine/ui/UiFixture.h"

using namespace engine;

namespace {
std::string Box(const std::string& name, const std::string& rect, const std::string& children = "") {
    return R"({"name": ")" + name + R"(", "components": [{"type": "RectTransform", )" + rect +
           R"(}, {"type": "Image"}], "children": [)" + children + "]}";
}

void ExpectRect(const Rect& r, float x, float y, float w, float h, const std::string& what) {
    EXPECT_NEAR(r.x, x, 0.01f) << what;
    EXPECT_NEAR(r.y, y, 0.01f) << what;
    EXPECT_NEAR(r.width, w, 0.01f) << what;
    EXPECT_NEAR(r.height, h, 0.01f) << what;
}
}  // namespace

TEST_F(UiTest, AnchorsPivotAndSizePlaceRectanglesOnTheCanvas) {
    struct Case {
        const char* rect;
        Rect expected;  // canvas pixels, lower-left corner, y up
    };
    const Case cases[] = {
        // A point anchor at the centre: the size is sizeDelta, the pivot sits at the anchor.
        {R"("sizeDelta": [200, 100])", {440, 910, 200, 100}},
        // Top-right corner, pivot at the rectangle's top right, pushed in by (20, 30).
        {R"("anchor": [1, 1], "pivot": [1, 1], "anchoredPosition": [-20, -30], "sizeDelta": [200, 100])", {860, 1790, 200, 100}},
        // Stretched over the whole canvas less 20 pixels on every side.
        {R"("anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [-40, -40])", {20, 20, 1040, 1880}},
        // A bottom strip: stretched across, 300 high, standing 40 above the bottom.
        {R"("anchorMin": [0, 0], "anchorMax": [1, 0], "pivot": [0.5, 0], "anchoredPosition": [0, 40], "sizeDelta": [-80, 300])",
         {40, 40, 1000, 300}},
        // Anchors spanning the left half, pivot at the lower left and an offset.
        {R"("anchorMin": [0, 0], "anchorMax": [0.5, 1], "pivot": [0, 0], "anchoredPosition": [10, 5], "sizeDelta": [-20, -10])",
         {10, 5, 520, 1910}},
    };
    int i = 0;
    std::string children;
    for (const Case& c : cases) {
        if (i) children += ",";
        children += Box("B" + std::to_string(i), c.rect);
        ++i;
    }
    Build(CanvasWith(children));
    Frames(1);
    for (int k = 0; k < i; ++k) {
        const Case& c = cases[k];
        ExpectRect(RectOf("UI/B" + std::to_string(k)), c.expected.x, c.expected.y, c.expected.width, c.expected.height, c.rect);
    }
}

TEST_F(UiTest, ChildrenAreLaidOutInsideTheirParentAndFollowItsScale) {
    Build(CanvasWith(Box("Panel", R"("anchor": [0, 0], "pivot": [0, 0], "anchoredPosition": [100, 200], "sizeDelta": [400, 300])",
                         Box("Corner", R"("anchor": [1, 1], "pivot": [1, 1], "sizeDelta": [50, 40])") + "," +
                             Box("Fill", R"("anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [-20, -20])"))));
    Frames(1);
    ExpectRect(RectOf("UI/Panel/Corner"), 450, 460, 50, 40, "corner of the panel");
    ExpectRect(RectOf("UI/Panel/Fill"), 110, 210, 380, 280, "inset fill");

    // Scaling the panel about its pivot (lower left) scales the children with it.
    Find("UI/Panel")->transform().SetLocalScale({2, 2, 1});
    Frames(1);
    ExpectRect(RectOf("UI/Panel/Corner"), 100 + 700, 200 + 520, 100, 80, "corner after scale 2");

    // A parent that grows moves anchored children along.
    Find("UI/Panel")->transform().SetLocalScale({1, 1, 1});
    Find("UI/Panel")->GetComponent<RectTransform>()->SetSizeDelta({600, 300});
    ExpectRect(RectOf("UI/Panel/Corner"), 650, 460, 50, 40, "corner after the panel grew");
}

TEST_F(UiTest, TransformPositionIsTheCanvasPositionAndMovesTheRectangle) {
    Build(CanvasWith(Box("Knob", R"("anchor": [0.5, 0.5], "sizeDelta": [100, 100])")));
    Frames(1);
    GameObject* knob = Find("UI/Knob");
    // Under a screen canvas at the root, world position = canvas position of the pivot.
    EXPECT_EQ(Vector2(knob->transform().position()), Vector2(540, 960));
    EXPECT_EQ(Vector2(knob->transform().localPosition()), Vector2(0, 0));

    // Game code moves the transform (a joystick lever put under the finger): the rectangle follows.
    knob->transform().SetPosition({700, 1000, 0});
    Frames(1);
    ExpectRect(RectOf("UI/Knob"), 650, 950, 100, 100, "moved by its transform");
    EXPECT_EQ(knob->GetComponent<RectTransform>()->anchoredPosition, Vector2(160, 40));

    // And the rectangle's own setter moves the transform at once.
    knob->GetComponent<RectTransform>()->SetPosition({100, 100});
    EXPECT_EQ(Vector2(knob->transform().position()), Vector2(100, 100));
}

TEST_F(UiTest, TheCanvasKeepsItsPlaceInWindowsOfTwoShapes) {
    // A button in the top-right corner of the canvas.
    Build(CanvasWith(R"({"name": "Corner", "components": [
        {"type": "RectTransform", "anchor": [1, 1], "pivot": [1, 1], "sizeDelta": [216, 192]},
        {"type": "Image"}, {"type": "Button"}]})"));
    struct Window {
        int w, h;
        Rect expected;  // window pixels: top-left corner, y down
    };
    const Window windows[] = {
        {540, 960, {432, 0, 108, 96}},            // the canvas at half size fills the window
        {1000, 1000, {668.75f, 0, 112.5f, 100}},  // pillarboxed: 562.5 wide from x = 218.75
    };
    for (const Window& w : windows) {
        Screen::SetSize(w.w, w.h);
        Frames(1);
        const Rect r = RectOf("UI/Corner");
        const Vector2 tl = Draw::CanvasToWindow(CanvasSpace::ToDrawCanvas({r.x, r.yMax()}));
        const Vector2 br = Draw::CanvasToWindow(CanvasSpace::ToDrawCanvas({r.xMax(), r.y}));
        const std::string what = std::to_string(w.w) + "x" + std::to_string(w.h);
        ExpectRect({tl.x, tl.y, br.x - tl.x, br.y - tl.y}, w.expected.x, w.expected.y, w.expected.width, w.expected.height, what);
        // A click in the middle of it, in window pixels, lands on it through the same mapping.
        const Vector2 middle{w.expected.x + w.expected.width / 2, w.expected.y + w.expected.height / 2};
        EXPECT_EQ(UI::Raycast(CanvasSpace::FromDrawCanvas(Draw::WindowToCanvas(middle))), Find("UI/Corner")) << what;
        // The bar beside a pillarboxed canvas is no part of it.
        EXPECT_EQ(UI::Raycast(CanvasSpace::FromDrawCanvas(Draw::WindowToCanvas({w.expected.xMax() + 5, 10}))), nullptr) << what;
    }
}

TEST_F(UiTest, ObjectsInstantiatedAtAPointUnderACanvasKeepThatPoint) {
    WriteAsset("templates/Popup.json", R"({"components": [{"type": "RectTransform", "sizeDelta": [400, 300]}, {"type": "Image"}]})");
    GameObject* canvas = Build(CanvasWith(""));
    GameObject* popup = Instantiate("Popup", Vector3{680, 960, 0}, {}, &canvas->transform());
    Frames(1);
    ExpectRect(RectOf("UI/Popup"), 480, 810, 400, 300, "instantiated at (680, 960)");
    EXPECT_EQ(Vector2(popup->transform().position()), Vector2(680, 960));
}

TEST_F(UiTest, ShownFollowsActivationCanvasesAndGroups) {
    Build(CanvasWith(R"({"name": "Group", "components": [{"type": "RectTransform"}, {"type": "CanvasGroup", "alpha": 1}],
                         "children": [{"name": "Item", "components": [{"type": "RectTransform"}, {"type": "Image"}]}]})"));
    GameObject* item = Find("UI/Group/Item");
    EXPECT_TRUE(UI::IsShown(item));
    Find("UI/Group")->GetComponent<CanvasGroup>()->alpha = 0;
    EXPECT_FALSE(UI::IsShown(item));
    Find("UI/Group")->GetComponent<CanvasGroup>()->alpha = 1;
    Find("UI")->GetComponent<Canvas>()->SetEnabled(false);
    EXPECT_FALSE(UI::IsShown(item));
    Find("UI")->GetComponent<Canvas>()->SetEnabled(true);
    Find("UI/Group")->SetActive(false);
    EXPECT_FALSE(UI::IsShown(item));
}

TEST_F(UiTest, WorldWidgetsFollowTheirObjectsOnScreen) {
    // A 10-unit-high view: 192 canvas pixels per world unit, the camera at the origin.
    Build(R"({"name": "Cam", "components": [{"type": "Camera", "orthographicSize": 5}]})");
    // A creature with its bar as a world canvas, 1 unit above it, mirrored like a creature
    // facing left (the bar must not mirror).
    Build(R"({"name": "Mole", "position": [2, 1], "rotation": [0, 180, 0], "children": [
        {"name": "Bar", "components": [{"type": "Canvas", "renderMode": "WorldSpace", "worldOffset": [0, 1]},
                                       {"type": "RectTransform", "sizeDelta": [120, 20]}],
         "children": [{"name": "Fill", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0.25, 1],
                                                       "pivot": [0, 0.5], "sizeDelta": [0, 0]}, {"type": "Image"}]}]}]})");
    Build(CanvasWith(R"({"name": "Tag", "components": [{"type": "RectTransform", "sizeDelta": [50, 50]}, {"type": "Image"},
        {"type": "WorldFollower", "targetName": "Mole", "canvasOffset": [0, -100]}]})"));
    Frames(1);
    ExpectRect(RectOf("Mole/Bar/Fill"), 540 + 384 - 60, 960 + 384 - 10, 30, 20, "the bar's fill, a quarter from the left");
    ExpectRect(RectOf("UI/Tag"), 540 + 384 - 25, 960 + 192 - 100 - 25, 50, 50, "the tag under the creature");
    // The creature walks; both follow at the next frame.
    GameObject::Find("Mole")->transform().SetPosition({-1, 1, 0});
    Frames(1);
    EXPECT_NEAR(RectOf("Mole/Bar/Fill").x, 540 - 192 - 60, 0.01f);
    EXPECT_NEAR(RectOf("UI/Tag").center().x, 540 - 192, 0.01f);
}
