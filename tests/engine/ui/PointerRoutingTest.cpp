// Pointer events from press to release: who gets them, in what order, and what widgets do.
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/WorldFollower.h"
#include "tests/engine/ui/UiFixture.h"

using namespace engine;

namespace {
/// Writes down every pointer event it gets, as "Name:Event".
struct PointerProbe : Component, IPointerDownHandler, IPointerUpHandler, IPointerClickHandler, IBeginDragHandler, IDragHandler, IEndDragHandler {
    // Static, because the components are created from authored JSON and the tests read the log
    // without holding an instance. All probes append to the one list, so it also gives the order
    // of events across objects.
    static std::vector<std::string> log;
    static std::vector<Vector2> dragPositions;
    void Note(const char* what) { log.push_back(name() + ":" + what); }
    void OnPointerDown(const PointerEvent&) override { Note("Down"); }
    void OnPointerUp(const PointerEvent&) override { Note("Up"); }
    void OnPointerClick(const PointerEvent&) override { Note("Click"); }
    void OnBeginDrag(const PointerEvent&) override { Note("BeginDrag"); }
    void OnDrag(const PointerEvent& e) override {
        Note("Drag");
        dragPositions.push_back(e.position);
    }
    void OnEndDrag(const PointerEvent&) override { Note("EndDrag"); }
};
std::vector<std::string> PointerProbe::log;
std::vector<Vector2> PointerProbe::dragPositions;
JISANG_COMPONENT(PointerProbe);

/// Takes authored calls with one argument of each kind, and writes down what came.
struct ArgProbe : Component {
    static std::vector<std::string> got;
    void SetInt(int v) { got.push_back("int " + std::to_string(v)); }
    // std::to_string prints six decimals, so an authored 2 comes out as "float 2.000000".
    void SetFloat(float v) { got.push_back("float " + std::to_string(v)); }
    void SetText(std::string v) { got.push_back("text " + v); }
    void SetFlag(bool v) { got.push_back(v ? "flag true" : "flag false"); }
};
std::vector<std::string> ArgProbe::got;
JISANG_COMPONENT(ArgProbe);
JISANG_UI_METHOD(ArgProbe, SetInt);
JISANG_UI_METHOD(ArgProbe, SetFloat);
JISANG_UI_METHOD(ArgProbe, SetText);
JISANG_UI_METHOD(ArgProbe, SetFlag);

/// A button whose clicks are counted by a listener.
std::string ButtonNode(const std::string& name, const std::string& rect, const std::string& extra = "") {
    // Both pieces are pasted into the JSON as they are. rect follows a comma, so it must hold at
    // least one field; extra follows the "Button" type directly, so it must bring its own leading
    // comma.
    return R"({"name": ")" + name + R"(", "components": [{"type": "RectTransform", )" + rect +
           R"(}, {"type": "Image"}, {"type": "Button")" + extra + "}]}";
}

class PointerTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        // The lists are static and outlive a test, so without this the events of one test would
        // show up in the expectations of the next.
        PointerProbe::log.clear();
        PointerProbe::dragPositions.clear();
    }
    // Call it after Build, since the button at path must already exist. The returned number is an
    // index into counters_ and is what Clicks takes.
    int Listen(const std::string& path) {
        // The listener captures this raw pointer, so the int lives on the heap: it stays at its
        // address when counters_ grows and moves its unique_ptrs.
        auto* counter = new int(0);
        counters_.emplace_back(counter);
        Find(path)->GetComponent<Button>()->onClick.AddListener([counter] { ++*counter; });
        return static_cast<int>(counters_.size()) - 1;
    }
    int Clicks(int listener) const { return *counters_[static_cast<size_t>(listener)]; }
    std::vector<std::unique_ptr<int>> counters_;
};
}  // namespace

// Back covers x 240 to 840, Front 390 to 690 and Over 740 to 840. The taps at x 540, 710 and 790
// therefore each have a different widget on top, and one click per counter proves the order.
TEST_F(PointerTest, TheTopmostTargetTakesThePress) {
    // Back and Front overlap in the middle; Front comes later in the hierarchy, so it is on top.
    // Overlay is a second canvas with a higher sorting order over the right part.
    Build(CanvasWith(ButtonNode("Back", R"("sizeDelta": [600, 600])") + "," + ButtonNode("Front", R"("sizeDelta": [300, 300])")));
    Build(CanvasWith(ButtonNode("Over", R"("anchoredPosition": [250, 0], "sizeDelta": [100, 100])"), 5, "Top"));
    // A label above everything that does not take pointers.
    Build(CanvasWith(R"({"name": "Label", "components": [{"type": "RectTransform", "sizeDelta": [1000, 1000]},
                         {"type": "Text", "text": "안내", "raycastTarget": false}]})",
                     10, "Labels"));
    const int back = Listen("UI/Back"), front = Listen("UI/Front"), over = Listen("Top/Over");
    Frames(1);
    // Label's canvas has the highest order, 10, and covers this point, yet it is passed over
    // because its raycastTarget is false.
    EXPECT_EQ(UI::Raycast({540, 960}), Find("UI/Front"));

    Tap({540, 960});        // Front over Back
    Tap({540 + 170, 960});  // only Back there
    Tap({540 + 250, 960});  // Over (higher canvas) over Back
    EXPECT_EQ(Clicks(front), 1);
    EXPECT_EQ(Clicks(back), 1);
    EXPECT_EQ(Clicks(over), 1);

    // A canvas group that does not block lets the press through to what is behind.
    Find("Top")->AddComponent<CanvasGroup>()->blocksRaycasts = false;
    Tap({540 + 250, 960});
    EXPECT_EQ(Clicks(over), 1);
    EXPECT_EQ(Clicks(back), 2);
}

// Only Card has handlers, while only Picture has a graphic to hit. The press lands on Picture and
// climbs to Card, which is why the log names Card.
TEST_F(PointerTest, EventsBubbleToTheNearestParentThatWantsThem) {
    Build(CanvasWith(R"({"name": "Card", "components": [{"type": "RectTransform", "sizeDelta": [400, 400]}, {"type": "PointerProbe"}],
        "children": [{"name": "Picture", "components": [{"type": "RectTransform", "sizeDelta": [200, 200]}, {"type": "Image"}]}]})"));
    Tap({540, 960});
    EXPECT_EQ(PointerProbe::log, (std::vector<std::string>{"Card:Down", "Card:Up", "Card:Click"}));
    // Outside the picture nothing is hit (the card itself draws nothing).
    PointerProbe::log.clear();
    Tap({540 + 150, 960});
    EXPECT_TRUE(PointerProbe::log.empty());
}

TEST_F(PointerTest, ADisabledButtonGetsNoClickAndStillCoversWhatIsBehind) {
    Build(CanvasWith(ButtonNode("Behind", R"("sizeDelta": [600, 600])") + "," +
                     ButtonNode("Off", R"("sizeDelta": [300, 300])", R"(, "interactable": false)")));
    const int behind = Listen("UI/Behind"), off = Listen("UI/Off");
    Tap({540, 960});
    EXPECT_EQ(Clicks(off), 0);
    EXPECT_EQ(Clicks(behind), 0);
    EXPECT_EQ(Find("UI/Off")->GetComponent<Image>()->stateTint, Find("UI/Off")->GetComponent<Button>()->disabledColor);

    // Switched on, it clicks; under a group that forbids interaction, it does not.
    Find("UI/Off")->GetComponent<Button>()->SetInteractable(true);
    Tap({540, 960});
    EXPECT_EQ(Clicks(off), 1);
    // The group sits on the canvas root and reaches Off as an ancestor; Off's own interactable
    // flag is still true.
    Find("UI")->AddComponent<CanvasGroup>()->interactable = false;
    Tap({540, 960});
    EXPECT_EQ(Clicks(off), 1);
}

// A is centred at x 340 and B at x 740. A loses its click because the release falls elsewhere, and
// B gets none because it was never pressed.
TEST_F(PointerTest, AClickNeedsTheReleaseOnTheSameWidgetAndShowsThePress) {
    Build(CanvasWith(ButtonNode("A", R"("anchoredPosition": [-200, 0], "sizeDelta": [200, 200])", R"(, "pressedScale": 0.9)") + "," +
                     ButtonNode("B", R"("anchoredPosition": [200, 0], "sizeDelta": [200, 200])")));
    const int a = Listen("UI/A"), b = Listen("UI/B");
    Input::InjectPointerDown({340, 960});
    Frames(1);
    EXPECT_TRUE(Find("UI/A")->GetComponent<Button>()->isPressed());
    EXPECT_NEAR(RectOf("UI/A").width, 180, 0.01f);  // press feedback: scaled to 0.9
    Input::InjectPointerUp({740, 960});             // released over B
    Frames(1);
    EXPECT_EQ(Clicks(a), 0);
    EXPECT_EQ(Clicks(b), 0);
    EXPECT_FALSE(Find("UI/A")->GetComponent<Button>()->isPressed());
    EXPECT_NEAR(RectOf("UI/A").width, 200, 0.01f);
}

TEST_F(PointerTest, DragsBeginPastTheThresholdAndFollowThePointer) {
    Build(CanvasWith(R"({"name": "Pad", "components": [{"type": "RectTransform", "sizeDelta": [800, 800]}, {"type": "Image"},
        {"type": "PointerProbe"}]})"));
    const Vector2 start{540, 960};
    Input::InjectPointerDown(start);
    Frames(1);
    Input::InjectPointerMove(start + Vector2{4, 0});  // under the threshold: no drag yet
    Frames(1);
    EXPECT_EQ(PointerProbe::log, (std::vector<std::string>{"Pad:Down"}));
    for (int i = 1; i <= 3; ++i) {
        Input::InjectPointerMove(start + Vector2{30.0f * i, -10.0f * i});
        Frames(1);
    }
    Input::InjectPointerUp(start + Vector2{90, -30});
    Frames(1);
    // The first move past the threshold yields both BeginDrag and Drag, so three moves give three
    // Drags; the release repeats the last position and adds no fourth. Click still follows a drag
    // here, because the pointer comes up on the Pad it went down on, and EndDrag comes after both
    // Up and Click.
    EXPECT_EQ(PointerProbe::log, (std::vector<std::string>{"Pad:Down", "Pad:BeginDrag", "Pad:Drag", "Pad:Drag", "Pad:Drag",
                                                           "Pad:Up", "Pad:Click", "Pad:EndDrag"}));
    ASSERT_EQ(PointerProbe::dragPositions.size(), 3u);
    EXPECT_EQ(PointerProbe::dragPositions.back(), (start + Vector2{90, -30}));
}

TEST_F(PointerTest, ADraggedKnobKeepsTheGrabPointUnderThePointer) {
    Build(CanvasWith(R"({"name": "Area", "components": [{"type": "RectTransform", "sizeDelta": [600, 600]}, {"type": "Image"}],
        "children": [{"name": "Knob", "components": [{"type": "RectTransform", "sizeDelta": [100, 100]}, {"type": "Image"},
        {"type": "Draggable"}]}]})"));
    Frames(1);
    // Grab the knob 20 pixels right of its centre and drag up and to the left.
    Drag({560, 960}, {460, 1100});
    // The grab was 20 right of the centre at 540, so with the pointer at 460 the centre stands at
    // 440. The offset is measured from the starting centre: 440 - 540 = -100 and 1100 - 960 = 140.
    EXPECT_EQ(Find("UI/Area/Knob")->GetComponent<RectTransform>()->position(), Vector2(440, 1100));
    EXPECT_EQ(Find("UI/Area/Knob")->GetComponent<Draggable>()->offset(), Vector2(-100, 140));
    // Past the area's edge it stops at the edge (clampToParent).
    Drag({440, 1100}, {440, 1900});
    // Area is 600 high around y 960, so its top is 1260; the knob, 100 high, stops with its centre
    // at 1210 although the pointer went on to 1900.
    EXPECT_NEAR(RectOf("UI/Area/Knob").yMax(), 960 + 300, 0.01f);
}

// The list window covers y 760 to 1160. Content hangs from its top edge and Item fills the top 200
// of that, y 960 to 1160, so the press at 1100 starts on the button. Inertia is off so that the
// content rests where the drag leaves it and the offsets are exact.
TEST_F(PointerTest, ScrollingAListCancelsThePressOnTheButtonUnderTheFinger) {
    Build(CanvasWith(R"({"name": "List", "components": [{"type": "RectTransform", "sizeDelta": [600, 400]}, {"type": "Image"},
        {"type": "ScrollView", "content": {"ref": "List/Content"}, "inertia": false}],
        "children": [{"name": "Content", "components": [{"type": "RectTransform", "anchor": [0.5, 1], "pivot": [0.5, 1],
        "sizeDelta": [600, 1000]}], "children": [)" +
                     ButtonNode("Item", R"("anchor": [0.5, 1], "pivot": [0.5, 1], "sizeDelta": [600, 200])") + "]}]}"));
    Frames(1);
    const int item = Listen("UI/List/Content/Item");
    const float top = RectOf("UI/List/Content").yMax();
    Drag({540, 1100}, {540, 1250});
    EXPECT_EQ(Clicks(item), 0);
    EXPECT_FALSE(Find("UI/List/Content/Item")->GetComponent<Button>()->isPressed());
    EXPECT_NEAR(RectOf("UI/List/Content").yMax(), top + 150, 0.01f);
    // It stops at the end of the content: 1000 high in a 400 window scrolls at most 600.
    Drag({540, 900}, {540, 1800});
    // 150 was already scrolled and this drag asks for 900 more; the sum of 1050 is held at 1000 -
    // 400 = 600.
    EXPECT_NEAR(RectOf("UI/List/Content").yMax(), top + 600, 0.01f);
    // The item is now above the window: clipped, pointers there miss it.
    ASSERT_GT(RectOf("UI/List/Content/Item").y, 1160.0f);
    // At full scroll Item covers y 1560 to 1760. Its centre at 1660 is also beyond the List's own
    // image, so nothing else is there to hit.
    EXPECT_EQ(UI::Raycast(RectOf("UI/List/Content/Item").center()), nullptr);
    // Back to the top (and no further), where a plain tap on the item clicks it.
    Drag({540, 1100}, {540, 200});
    EXPECT_NEAR(RectOf("UI/List/Content").yMax(), top, 0.01f);
    Tap({540, 1060});
    EXPECT_EQ(Clicks(item), 1);
}

// The track runs from x 40 to 1040, so a pointer at x maps to 10 + 10 * (x - 40) / 1000 before
// rounding. The value is held to the range whether it comes from the pointer or from SetValue.
TEST_F(PointerTest, SlidersTakeTheValueFromThePointerWithinTheirRange) {
    Build(CanvasWith(R"({"name": "S", "components": [{"type": "RectTransform", "sizeDelta": [1000, 100]}, {"type": "Image"},
        {"type": "Slider", "minValue": 10, "maxValue": 20, "wholeNumbers": true, "value": 12,
         "fillRect": {"ref": "S/Fill"}, "handleRect": {"ref": "S/Area/Handle"}}],
        "children": [{"name": "Fill", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}]},
                     {"name": "Area", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}],
                      "children": [{"name": "Handle", "components": [{"type": "RectTransform", "sizeDelta": [40, 0]}, {"type": "Image"}]}]}]})"));
    Frames(1);
    auto* slider = Find("UI/S")->GetComponent<Slider>();
    std::vector<float> seen;
    slider->onValueChanged.AddListener([&](float v) { seen.push_back(v); });
    EXPECT_EQ(slider->value(), 12);
    // (12 - 10) / (20 - 10) = 0.2 of the 1000 pixel track.
    EXPECT_NEAR(RectOf("UI/S/Fill").width, 200, 0.01f);

    Tap({40 + 740, 960});  // 74% along: 17.4, rounded
    EXPECT_EQ(slider->value(), 17);
    Drag({40 + 740, 960}, {2000, 960});  // dragged past the end: held at the maximum
    EXPECT_EQ(slider->value(), 20);
    EXPECT_NEAR(RectOf("UI/S/Area/Handle").center().x, 1040, 0.01f);
    EXPECT_NEAR(RectOf("UI/S/Fill").width, 1000, 0.01f);
    EXPECT_EQ(seen.front(), 17);
    EXPECT_EQ(seen.back(), 20);
    slider->SetValue(-5);
    EXPECT_EQ(slider->value(), 10);
}

TEST_F(PointerTest, TogglesInAGroupWorkAsTabs) {
    std::string tabs;
    for (int i = 0; i < 3; ++i) {
        const std::string n = std::to_string(i);
        // The tabs stand at x 240, 540 and 840, 600 above the centre. Each is followed by its
        // page, a sibling that the tab names as its panel.
        tabs += (i ? "," : "") + std::string(R"({"name": "Tab)") + n +
                R"(", "components": [{"type": "RectTransform", "anchoredPosition": [)" + std::to_string(-300 + 300 * i) +
                R"(, 600], "sizeDelta": [200, 100]}, {"type": "Image"}, {"type": "Toggle", "group": {"ref": "UI"}, "panel": {"ref": "UI/Page)" +
                n + R"("}}]}, {"name": "Page)" + n + R"(", "components": [{"type": "RectTransform"}]})";
    }
    Build(R"({"name": "UI", "components": [{"type": "Canvas"}, {"type": "ToggleGroup"}], "children": [)" + tabs + "]}");
    Frames(1);
    auto* group = Find("UI")->GetComponent<ToggleGroup>();
    ASSERT_EQ(group->toggles().size(), 3u);
    EXPECT_EQ(group->ActiveToggle(), Find("UI/Tab0")->GetComponent<Toggle>());  // one must be on
    Tap({540 + 300, 960 + 600});
    EXPECT_EQ(group->ActiveToggle(), Find("UI/Tab2")->GetComponent<Toggle>());
    EXPECT_TRUE(Find("UI/Page2")->activeSelf());
    EXPECT_FALSE(Find("UI/Page0")->activeSelf());
    Tap({540 + 300, 960 + 600});  // the tab that is on stays on
    EXPECT_TRUE(Find("UI/Tab2")->GetComponent<Toggle>()->isOn);
    // Selecting from code switches the pages just as a tap does, and at once: no frame runs before
    // the checks.
    group->Select(1);
    EXPECT_TRUE(Find("UI/Page1")->activeSelf());
    EXPECT_FALSE(Find("UI/Page2")->activeSelf());
}

// The last argument of the Input and Tap calls is the pointer id. Each id keeps its own press, so
// the tap by pointer 1 does not end the drag of pointer 0.
TEST_F(PointerTest, TwoFingersPressTwoWidgetsAtOnce) {
    Build(CanvasWith(R"({"name": "Stick", "components": [{"type": "RectTransform", "anchoredPosition": [-300, 0], "sizeDelta": [300, 300]},
        {"type": "Image"}, {"type": "PointerProbe"}]},)" +
                     ButtonNode("Attack", R"("anchoredPosition": [300, 0], "sizeDelta": [200, 200])")));
    const int attack = Listen("UI/Attack");
    Input::InjectPointerDown({240, 960}, 0);  // a thumb on the stick
    Frames(1);
    Input::InjectPointerMove({240, 1060}, 0);
    Tap({840, 960}, 1);  // the other thumb taps attack meanwhile
    Input::InjectPointerUp({240, 1060}, 0);
    Frames(1);
    EXPECT_EQ(Clicks(attack), 1);
    // One move gives one Drag, and the tap by pointer 1 adds nothing to the stick's log. The
    // release at y 1060 is still inside the stick, which reaches up to 1110, so it counts as a
    // click.
    EXPECT_EQ(PointerProbe::log, (std::vector<std::string>{"Stick:Down", "Stick:BeginDrag", "Stick:Drag", "Stick:Up", "Stick:Click",
                                                           "Stick:EndDrag"}));
}

TEST_F(PointerTest, AuthoredArgumentsConvertAsTheDataReadsAndAMismatchIsNamed) {
    struct Case {
        const char* method;
        const char* arg;
        const char* got;  // "" when the call cannot be made
    };
    // Conversion is not symmetric: true becomes int 1, but 1 is refused as a bool. A fraction is
    // cut rather than rounded (2.7 gives 2), null reads as 0 for an int, and a quoted "3" is text
    // that is not parsed as a number.
    const Case cases[] = {
        {"SetFloat", "2", "float 2.000000"},
        {"SetInt", "2.7", "int 2"},
        {"SetInt", "true", "int 1"},
        {"SetText", R"("다음")", "text 다음"},
        {"SetFlag", "false", "flag false"},
        {"SetInt", "null", "int 0"},
        {"SetFlag", "1", ""},
        {"SetText", "3", ""},
        {"SetInt", R"("3")", ""},
    };
    int canvases = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.method) + " " + c.arg);
        ArgProbe::got.clear();
        // The listener is a lambda without captures, which can still reach a static local. Static
        // also means it is built once, hence the clear on each pass.
        static std::vector<std::string> errors;
        errors.clear();
        Log::SetListener([](LogLevel level, std::string_view m, void*) {
            if (level == LogLevel::Error) errors.emplace_back(m);
        },
                         nullptr);
        // Each case on a canvas of its own, drawn over the last one's.
        const std::string canvas = "UI" + std::to_string(++canvases);
        // The canvas number serves twice: in the name, so that the reference finds this case's
        // Probe, and as the sorting order, so that the tap lands on the newest Go button. arg is
        // pasted in raw, so the text in the table is the JSON value itself.
        Build(CanvasWith(R"({"name": "Probe", "components": [{"type": "RectTransform"}, {"type": "ArgProbe"}]},)" +
                             ButtonNode("Go", R"("sizeDelta": [200, 200])",
                                        R"(, "onClick": [{"target": {"ref": ")" + canvas + R"(/Probe"}, "method": ")" +
                                            c.method + R"(", "arg": )" + c.arg + "}]"),
                         canvases, canvas));
        Tap({540, 960});
        // Taken off before the checks, because a failing ASSERT returns from the test and would
        // leave the listener installed.
        Log::SetListener(nullptr, nullptr);
        if (*c.got) {
            EXPECT_EQ(ArgProbe::got, std::vector<std::string>{c.got});
            EXPECT_TRUE(errors.empty());
        } else {
            EXPECT_TRUE(ArgProbe::got.empty());
            ASSERT_EQ(errors.size(), 1u);
            EXPECT_NE(errors[0].find(std::string(c.method) + " cannot take the argument " + c.arg), std::string::npos) << errors[0];
        }
    }
}

TEST_F(PointerTest, AuthoredClicksCallRegisteredMethodsOnTheirTarget) {
    // The Toggle's SetIsOn is callable from events; a button wired to it switches the toggle on.
    Build(CanvasWith(R"({"name": "Check", "components": [{"type": "RectTransform", "anchoredPosition": [0, 400]}, {"type": "Image"},
        {"type": "Toggle"}]},)" +
                     ButtonNode("Go", R"("sizeDelta": [200, 200])",
                                R"(, "onClick": [{"target": {"ref": "UI/Check"}, "method": "SetIsOn", "arg": true},
                                                 {"target": {"ref": "UI/Gone"}, "method": "SetActive", "arg": false}])") +
                     R"(, {"name": "Gone", "components": [{"type": "RectTransform"}]})"));
    Tap({540, 960});
    EXPECT_TRUE(Find("UI/Check")->GetComponent<Toggle>()->isOn);
    // The same click runs the second entry too. Gone stands after Go in the JSON, so a reference
    // may point to an object authored later.
    EXPECT_FALSE(Find("UI/Gone")->activeSelf());
}
