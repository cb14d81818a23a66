// Pop-up placement and timers, the tab bar, the spinner and the growing panel.
#include "engine/ui/Graphic.h"
#include "game/ui/PopUpTool.h"
#include "game/ui/RotateAnimation.h"
#include "game/ui/ScaleInAnimation.h"
#include "game/ui/ToggleUITool.h"
#include "tests/engine/ui/UiFixture.h"

using namespace engine;

namespace {
using P = e_PopUpPositionType;

class UiToolsTest : public UiTest {
protected:
    void TearDown() override {
        // The time scale is a static that outlives the test. Left at 0 or 0.5, it would stop or
        // slow the timers of the tests that follow.
        Time::timeScale = 1.0f;
        UiTest::TearDown();
    }
    /// A 400 x 300 pop-up under a screen canvas, inactive until shown, authored at (100, 200).
    GameObject* PopUp(const std::string& tool) {
        // The tool text is spliced in as bare JSON members of the PopUpTool component, so callers
        // pass it without braces. Starting inactive lets the caller decide when placement and
        // timers begin.
        GameObject* canvas = Build(R"({"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
            {"name": "PopUp", "active": false, "components": [
                {"type": "RectTransform", "anchor": [0, 0], "anchoredPosition": [100, 200], "sizeDelta": [400, 300]},
                {"type": "PopUpTool", )" +
                                   tool + R"(}]}]})");
        Frames(1);
        return canvas->transform().Find("PopUp")->gameObject();
    }
    static Vector3 At(GameObject* go) { return go->transform().position(); }
};
}  // namespace

TEST_F(UiToolsTest, EachPositionTypeOnAPortraitScreen) {
    // 1080 x 1920 screen, 400 x 300 pop-up: the members named Top take h as y, Bottom H - h.
    const Vector3 awaken{12.0f, 34.0f, 5.0f};
    // Left takes the pop-up's width as x and Right the screen's width less it, 1080 - 400 = 680;
    // Bottm gives 1920 - 300 = 1620. Only AwakenPosition carries its own z through.
    const std::vector<std::pair<P, Vector3>> table = {
        {P::AwakenPosition, awaken}, {P::Middle, {540, 960, 0}}, {P::Top, {540, 300, 0}}, {P::Bottm, {540, 1620, 0}}, {P::Left, {400, 960, 0}}, {P::Right, {680, 960, 0}}, {P::TopLeft, {400, 300, 0}}, {P::TopRight, {680, 300, 0}}, {P::BottomLeft, {400, 1620, 0}}, {P::BottomRight, {680, 1620, 0}}};
    for (const auto& [type, expected] : table) {
        Vector3 p;
        ASSERT_TRUE(PopUpTool::Placement(type, 1080, 1920, 400, 300, awaken, p)) << static_cast<int>(type);
        EXPECT_EQ(p, expected) << static_cast<int>(type);
    }
    // Halves are whole pixels: an odd width rounds down.
    Vector3 p;
    PopUpTool::Placement(P::Middle, 1081, 1921, 0, 0, awaken, p);
    EXPECT_EQ(p, (Vector3{540, 960, 0}));
    // A value outside the enumeration places nothing.
    p = awaken;
    // An empty awaken position is passed while p holds a different value, so a write to p would
    // show.
    EXPECT_FALSE(PopUpTool::Placement(static_cast<P>(42), 1080, 1920, 400, 300, {}, p));
    EXPECT_EQ(p, awaken);
}

TEST_F(UiToolsTest, APopUpIsPlacedEachTimeItIsShownAndCanGoBackToWhereItWoke) {
    GameObject* go = PopUp(R"("popUpType": {"usePopUpPositionType": true, "popUpPositionType": "Right"})");
    go->SetActive(true);
    EXPECT_EQ(At(go), (Vector3{680, 960, 0}));
    auto* tool = go->GetComponent<PopUpTool>();
    // Read after the pop-up has been moved to the right, which proves the tool recorded its
    // authored place before placing itself.
    EXPECT_EQ(tool->awakenPosition.x, 100.0f);  // the authored place of its pivot
    EXPECT_EQ(tool->awakenPosition.y, 200.0f);

    go->SetActive(false);
    // The type is changed while hidden and takes effect at the next showing.
    tool->popUpType.popUpPositionType = P::AwakenPosition;
    go->SetActive(true);
    EXPECT_EQ(At(go), tool->awakenPosition);

    // Placement switched off: it stays wherever it is.
    go->SetActive(false);
    tool->popUpType.usePopUpPositionType = false;
    go->transform().SetPosition({1, 2, 0});
    go->SetActive(true);
    EXPECT_EQ(At(go), (Vector3{1, 2, 0}));
}

TEST_F(UiToolsTest, AutoCloseAndAutoDestroyCountGameTime) {
    // Closing first ends the destroy timer with the other routines: hidden, never destroyed.
    GameObject* closes = PopUp(R"("autoClose": true, "autoCloseDelayTime": 1, "autoDestroy": true, "autoDestroyTime": 2)");
    WeakRef<GameObject> closed(closes);
    Time::timeScale = 0.5f;  // game time runs at half speed: one second takes two
    closes->SetActive(true);
    // At half speed 90 frames are 0.75 s of game time, short of the 1 s delay; 40 more bring it to
    // 1.08 s.
    Frames(90);
    EXPECT_TRUE(closes->activeSelf());
    Frames(40);
    EXPECT_FALSE(closes->activeSelf());
    // This adds 2.5 s of game time, well past the 2 s destroy time, and the object must still
    // exist.
    Frames(300);
    EXPECT_TRUE(closed);

    // Destroying first: gone.
    Time::timeScale = 1.0f;
    GameObject* destroys = PopUp(R"("autoClose": true, "autoCloseDelayTime": 2, "autoDestroy": true, "autoDestroyTime": 1)");
    WeakRef<GameObject> destroyed(destroys);
    destroys->SetActive(true);
    // 70 frames pass the destroy time of 1 s but not the close time of 2 s.
    Frames(70);
    EXPECT_FALSE(destroyed);

    // Each showing starts the timer anew.
    closed->SetActive(true);
    // The first pop-up is used again, now at full speed. The two runs of 40 frames add up to 1.33
    // s, so a timer carried over from the first showing would have closed it. The last 30 frames
    // bring the second showing to 1.17 s.
    Frames(40);
    closed->SetActive(false);
    closed->SetActive(true);
    Frames(40);
    EXPECT_TRUE(closed->activeSelf());
    Frames(30);
    EXPECT_FALSE(closed->activeSelf());
}

TEST_F(UiToolsTest, SelectingATabGreysItsImageAndShowsOnlyItsObjects) {
    // The three lists run in parallel: index i picks one image and one object from each set.
    GameObject* bar = Build(R"({"name": "Bar", "components": [{"type": "Canvas"},
        {"type": "ToggleUITool", "images": [{"ref": "T0"}, {"ref": "T1"}, {"ref": "T2"}],
         "gameObjects1": [{"ref": "A0"}, {"ref": "A1"}, {"ref": "A2"}], "gameObjects2": [{"ref": "B0"}, {"ref": "B1"}, {"ref": "B2"}]}],
        "children": [{"name": "T0", "components": [{"type": "Image"}]}, {"name": "T1", "components": [{"type": "Image"}]},
                     {"name": "T2", "components": [{"type": "Image"}]}, {"name": "A0"}, {"name": "A1"}, {"name": "A2"},
                     {"name": "B0"}, {"name": "B1"}, {"name": "B2"}]})");
    // Looks the colour up afresh at each call, so the same helper serves before and after a
    // selection.
    auto image = [&](int i) { return bar->transform().Find("T" + std::to_string(i))->gameObject()->GetComponent<Image>()->color; };
    auto shown = [&](const char* set, int i) {
        return bar->transform().Find(set + std::to_string(i))->gameObject()->activeSelf();
    };
    const Color grey{0.5f, 0.5f, 0.5f, 1.0f};
    Frames(1);  // the first frame selects tab 0
    EXPECT_EQ(image(0), grey);
    EXPECT_TRUE(shown("A", 0));
    EXPECT_FALSE(shown("B", 1));

    bar->GetComponent<ToggleUITool>()->Select(2);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(image(i), i == 2 ? grey : Color::white()) << i;
        EXPECT_EQ(shown("A", i), i == 2) << i;
        EXPECT_EQ(shown("B", i), i == 2) << i;
    }
    // An index past the tabs selects none.
    bar->GetComponent<ToggleUITool>()->Select(3);
    // With no tab matching index 3, the tab selected before must lose its grey and its objects
    // too.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(image(i), Color::white()) << i;
        EXPECT_FALSE(shown("A", i)) << i;
    }
}

TEST_F(UiToolsTest, ASpinnerTurnsByItsSpeedPerSecondOfPhysicsSteps) {
    GameObject* spinner = Build(R"({"name": "Spinner", "components": [{"type": "RotateAnimation"}]})");
    EXPECT_EQ(spinner->GetComponent<RotateAnimation>()->rotateSpeed, 20.0f);
    // One second at 20 degrees a second. The slack of 0.5 degrees is one and a half frames of
    // turning, as physics steps need not line up with frames.
    Frames(60);
    EXPECT_NEAR(spinner->transform().localEulerAngles().z, 20.0f, 0.5f);
}

TEST_F(UiToolsTest, APanelGrowsIntoPlaceEvenWhileTheGameIsPaused) {
    GameObject* panel = Build(R"({"name": "Panel", "active": false, "scale": [2, 2],
        "components": [{"type": "ScaleInAnimation", "duration": 0.2, "fromScale": 0.5}]})");
    // With game time stopped, growth can only come from a clock that ignores the time scale.
    Time::timeScale = 0.0f;
    panel->SetActive(true);
    // The start is a fraction of the authored scale, 2 * 0.5 = 1, and is in place as soon as the
    // panel is shown, so it is not seen at full size first.
    EXPECT_NEAR(panel->transform().localScale().x, 1.0f, 1e-4f);
    // Six frames are 0.1 s, half the duration. The check asks only for a value between the ends,
    // whatever the curve.
    Frames(6);
    const float midway = panel->transform().localScale().x;
    EXPECT_GT(midway, 1.0f);
    EXPECT_LT(midway, 2.0f);
    Frames(10);
    EXPECT_NEAR(panel->transform().localScale().x, 2.0f, 1e-4f);
    // Hidden mid-growth, whole again.
    panel->SetActive(false);
    panel->SetActive(true);
    panel->SetActive(false);
    // Hiding cuts the growth off at its start, so the authored scale has to be put back then, or
    // the panel would be left at 1.
    EXPECT_NEAR(panel->transform().localScale().x, 2.0f, 1e-4f);
}
