// Keys and a controller on the interface: the main and back buttons of what is on top, the focus
// the arrows move, and the keys a text field keeps.
#include "engine/ui/InputField.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "tests/engine/ui/UiFixture.h"

using namespace engine;

namespace {
std::string ButtonAt(const std::string& name, int x, int y, const std::string& extra = "", int w = 200, int h = 100) {
    return R"({"name": ")" + name + R"(", "components": [{"type": "RectTransform", "anchoredPosition": [)" + std::to_string(x) + ", " +
           std::to_string(y) + R"(], "sizeDelta": [)" + std::to_string(w) + ", " + std::to_string(h) +
           R"(]}, {"type": "Image"}, {"type": "Button")" + extra + "}]}";
}
const std::string kSubmit = R"(, "keyRole": "Submit")";
const std::string kCancel = R"(, "keyRole": "Cancel")";
const std::string kClose = R"(, "keyRole": "Close")";

class KeyNavigationTest : public UiTest {
protected:
    /// Counts the presses of every button under the root, by name.
    void Count(GameObject* root) {
        for (Button* b : root->GetComponentsInChildren<Button>(true)) {
            const std::string name = b->gameObject()->name;
            b->onClick.AddListener([this, name] { ++pressed[name]; });
        }
    }
    void Key(KeyCode k) {
        Input::InjectKey(k);
        Frames(2);
    }
    void Pad(GamepadButton b) {
        Input::InjectGamepadButton(b, true);
        Frames(1);
        Input::InjectGamepadButton(b, false);
        Frames(1);
    }
    std::string FocusName() { return UI::keyFocus() ? UI::keyFocus()->name : "none"; }
    std::map<std::string, int> pressed;
};

/// A component that reads a key the way game code does, after the interface had its turn.
struct KeyReader : Component {
    static int escapes, spaces;
    void Update() override {
        escapes += Input::GetKeyDown(KeyCode::Escape) ? 1 : 0;
        spaces += Input::GetKeyDown(KeyCode::Space) ? 1 : 0;
    }
};
int KeyReader::escapes = 0;
int KeyReader::spaces = 0;
JISANG_COMPONENT(KeyReader);
}  // namespace

TEST_F(KeyNavigationTest, TheMainAndBackKeysPressTheTopmostButtonsOfTheirRole) {
    // A screen with its main and back buttons, and a pop-up above it with its own. The pop-up's
    // dim covers the screen, so only its buttons are within reach.
    GameObject* screen = Build(CanvasWith(ButtonAt("Start", 0, -300, kSubmit) + "," + ButtonAt("Back", 0, 300, kCancel), 0, "Screen"));
    Count(screen);
    for (KeyCode k : {KeyCode::Return, KeyCode::Space}) Key(k);
    Pad(GamepadButton::South);
    EXPECT_EQ(pressed["Start"], 3);
    Key(KeyCode::Escape);
    Pad(GamepadButton::East);
    EXPECT_EQ(pressed["Back"], 2);

    GameObject* popUp = Build(CanvasWith(R"({"name": "Dim", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1],
                                           "sizeDelta": [0, 0]}, {"type": "Image"}]},)" +
                                             ButtonAt("Close", 0, 0, kClose),
                                         5, "PopUp"));
    Count(popUp);
    Key(KeyCode::Return);
    Key(KeyCode::Escape);
    EXPECT_EQ(pressed["Close"], 2);  // a lone 닫기 answers both
    EXPECT_EQ(pressed["Start"], 3);
    EXPECT_EQ(pressed["Back"], 2);
    // Hidden, the pop-up takes nothing; unusable buttons are passed over.
    popUp->SetActive(false);
    Find("Screen/Start")->GetComponent<Button>()->SetInteractable(false);
    Key(KeyCode::Return);
    Key(KeyCode::Escape);
    EXPECT_EQ(pressed["Start"], 3);
    EXPECT_EQ(pressed["Back"], 3);
}

TEST_F(KeyNavigationTest, AKeyThatPressedAButtonIsNotSeenBehindIt) {
    Build(CanvasWith(ButtonAt("Back", 0, 300, kCancel)));
    GameObject* reader = Build(R"({"name": "Reader", "components": [{"type": "KeyReader"}]})");
    KeyReader::escapes = KeyReader::spaces = 0;
    Key(KeyCode::Escape);
    EXPECT_EQ(KeyReader::escapes, 0);  // the back button took it
    Key(KeyCode::Space);
    EXPECT_EQ(KeyReader::spaces, 1);  // no main button here: Space is the game's
    Find("UI/Back")->SetActive(false);
    Key(KeyCode::Escape);
    EXPECT_EQ(KeyReader::escapes, 1);
    Destroy(reader);
}

TEST_F(KeyNavigationTest, TheArrowsMoveAVisibleFocusThatTheMainKeyPresses) {
    // Three in a row and one below the middle; a play control the arrows must leave alone.
    GameObject* root = Build(CanvasWith(ButtonAt("Left", -300, 0) + "," + ButtonAt("Middle", 0, 0, kSubmit) + "," +
                                        ButtonAt("Right", 300, 0) + "," + ButtonAt("Below", 20, -300) + "," +
                                        ButtonAt("Stick", 300, -600, R"(, "navigable": false)")));
    Count(root);
    EXPECT_EQ(FocusName(), "none");
    Key(KeyCode::LeftArrow);  // the first arrow shows the focus on the main button
    EXPECT_EQ(FocusName(), "Middle");
    Key(KeyCode::LeftArrow);
    EXPECT_EQ(FocusName(), "Left");
    Key(KeyCode::LeftArrow);  // nothing further that way: it stays
    EXPECT_EQ(FocusName(), "Left");
    Pad(GamepadButton::DPadRight);
    Pad(GamepadButton::DPadRight);
    EXPECT_EQ(FocusName(), "Right");
    Key(KeyCode::DownArrow);  // below and to the side: the nearest straight on wins
    EXPECT_EQ(FocusName(), "Below");
    Key(KeyCode::DownArrow);
    EXPECT_EQ(FocusName(), "Below");  // never the play control
    Key(KeyCode::Return);
    EXPECT_EQ(pressed["Below"], 1);
    EXPECT_EQ(pressed["Middle"], 0);
    // A touch takes the focus away; the main key is the main button's again.
    Tap({540, 300});
    EXPECT_EQ(FocusName(), "none");
    Key(KeyCode::Return);
    EXPECT_EQ(pressed["Middle"], 1);
    // A pop-up over the focus hides it; once the pop-up has gone the focus is back where it was.
    Key(KeyCode::RightArrow);
    Key(KeyCode::RightArrow);
    EXPECT_EQ(FocusName(), "Right");
    GameObject* dim = Build(CanvasWith(R"({"name": "Dim", "components": [{"type": "RectTransform", "anchorMin": [0, 0],
        "anchorMax": [1, 1], "sizeDelta": [0, 0]}, {"type": "Image"}]},)" +
                                           ButtonAt("Ok", 0, 0, kClose),
                                       5, "PopUp"));
    Frames(1);
    EXPECT_EQ(FocusName(), "none");
    Key(KeyCode::UpArrow);
    EXPECT_EQ(FocusName(), "Ok");
    dim->SetActive(false);
    Frames(2);
    EXPECT_EQ(FocusName(), "Right");
    // A focused button that goes away takes the focus with it.
    Key(KeyCode::LeftArrow);
    EXPECT_EQ(FocusName(), "Middle");
    Find("UI/Middle")->SetActive(false);
    Frames(1);
    EXPECT_EQ(FocusName(), "none");
}

TEST_F(KeyNavigationTest, WithNothingToFocusTheArrowsAreLeftToTheGame) {
    Build(CanvasWith(ButtonAt("Stick", 0, 0, R"(, "navigable": false)")));
    Input::InjectKeyDown(KeyCode::UpArrow);
    Frames(1);
    EXPECT_EQ(FocusName(), "none");
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::UpArrow));
    Input::InjectKeyUp(KeyCode::UpArrow);
    Frames(1);
}

TEST_F(KeyNavigationTest, AFocusedFieldTakesTypingAndKeepsSpaceEscapeAndTheSideArrows) {
    GameObject* root = Build(CanvasWith(R"({"name": "Field", "components": [{"type": "RectTransform", "anchoredPosition": [0, 300],
        "sizeDelta": [600, 100]}, {"type": "Image"}, {"type": "InputField", "textComponent": {"ref": "UI/Field/Text"}}],
        "children": [{"name": "Text", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1]},
        {"type": "Text", "fontSize": 40}]}]},)" +
                                        ButtonAt("Login", 0, 0, kSubmit) + "," + ButtonAt("Back", 0, -300, kCancel)));
    Count(root);
    auto* field = Find("UI/Field")->GetComponent<InputField>();
    // The arrows bring the focus onto the field, which then takes the keys.
    Key(KeyCode::UpArrow);
    EXPECT_EQ(FocusName(), "Login");
    Key(KeyCode::UpArrow);
    EXPECT_EQ(FocusName(), "Field");
    EXPECT_TRUE(field->isFocused());
    Input::InjectText("a b");
    Key(KeyCode::Space);
    Key(KeyCode::LeftArrow);
    Key(KeyCode::Escape);  // the field's own: editing ends, nothing is pressed
    EXPECT_EQ(pressed["Login"], 0);
    EXPECT_EQ(pressed["Back"], 0);
    EXPECT_EQ(FocusName(), "Field");
    // Enter in the field is the screen's main button.
    UI::SetSelected(Find("UI/Field"));
    Frames(1);
    Input::InjectText("c");
    Frames(1);
    Key(KeyCode::Return);
    EXPECT_EQ(pressed["Login"], 1);
    EXPECT_EQ(field->text(), "c");
}

TEST_F(KeyNavigationTest, TheFocusScrollsAListToBringItsItemIntoView) {
    // A window 300 high on a column of eight buttons, 150 apart.
    std::string items;
    for (int i = 0; i < 8; ++i)
        items += std::string(i ? "," : "") + R"({"name": "Item)" + std::to_string(i) +
                 R"(", "components": [{"type": "RectTransform", "anchor": [0.5, 1], "pivot": [0.5, 1], "anchoredPosition": [0, )" +
                 std::to_string(-150 * i) + R"(], "sizeDelta": [300, 120]}, {"type": "Image"}, {"type": "Button"}]})";
    Build(CanvasWith(R"({"name": "List", "components": [{"type": "RectTransform", "sizeDelta": [400, 300]}, {"type": "Image"},
        {"type": "ScrollView", "content": {"ref": "UI/List/Content"}}], "children": [{"name": "Content", "components": [
        {"type": "RectTransform", "anchor": [0.5, 1], "pivot": [0.5, 1], "sizeDelta": [400, 1200]}], "children": [)" +
                     items + "]}]}"));
    Frames(1);
    const Rect view = RectOf("UI/List");
    UI::SetKeyFocus(Find("UI/List/Content/Item0"));
    for (int i = 1; i < 8; ++i) {
        Key(KeyCode::DownArrow);
        ASSERT_EQ(FocusName(), "Item" + std::to_string(i));
        const Rect r = RectOf("UI/List/Content/Item" + std::to_string(i));
        EXPECT_GE(r.y, view.y - 0.5f) << i;
        EXPECT_LE(r.yMax(), view.yMax() + 0.5f) << i;
    }
}

TEST_F(KeyNavigationTest, OnKeysOrPadTheMainButtonIsShownAsTheFocusAmongSeveral) {
    // A question with its back button left of its main one: a player on keys or a controller sees
    // at once which of the two the main key presses, and the first arrow moves on from it.
    Build(CanvasWith(ButtonAt("Stay", -300, 0, kCancel) + "," + ButtonAt("Go", 300, 0, kSubmit)));
    auto shown = [] { return UI::keyFocusShown() ? UI::keyFocusShown()->name : "none"; };
    Tap({540, 1800});
    EXPECT_EQ(shown(), "none");  // a finger sees no focus
    for (bool pad : {false, true}) {
        SCOPED_TRACE(pad ? "pad" : "keys");
        Tap({540, 1800});
        pad ? Pad(GamepadButton::West) : Key(KeyCode::A);
        EXPECT_EQ(shown(), "Go");
        EXPECT_EQ(FocusName(), "none");
        pad ? Pad(GamepadButton::DPadLeft) : Key(KeyCode::LeftArrow);
        EXPECT_EQ(FocusName(), "Stay");
        EXPECT_EQ(shown(), "Stay");
    }
    // An arrow with nowhere to go keeps the shown button as the focus.
    Tap({540, 1800});
    Key(KeyCode::RightArrow);
    EXPECT_EQ(FocusName(), "Go");
    // A lone button needs no showing.
    Find("UI/Stay")->SetActive(false);
    Tap({540, 1800});
    Key(KeyCode::A);
    EXPECT_EQ(shown(), "none");
}

TEST_F(KeyNavigationTest, TheLastDeviceTouchedIsKnown) {
    Build(CanvasWith(ButtonAt("B", 0, 0)));
    EXPECT_EQ(Input::lastDevice(), InputDevice::None);
    Key(KeyCode::A);
    EXPECT_EQ(Input::lastDevice(), InputDevice::Keyboard);
    Tap({540, 960});
    EXPECT_EQ(Input::lastDevice(), InputDevice::Pointer);
    Input::InjectGamepadAxis(GamepadAxis::LeftX, 0.2f);  // a resting stick is no choice
    Frames(1);
    EXPECT_EQ(Input::lastDevice(), InputDevice::Pointer);
    Pad(GamepadButton::West);
    EXPECT_EQ(Input::lastDevice(), InputDevice::Gamepad);
}

TEST_F(KeyNavigationTest, AnArrowGoesTheWayItPointsBeforeAnythingCloseButAside) {
    // The lobby's top rows: a button just below and a hair to the right is nearer than the one far
    // along the same row, but the right arrow means the one on the row.
    Build(CanvasWith(ButtonAt("LogOut", -400, 800) + "," + ButtonAt("Settings", 400, 800) + "," + ButtonAt("Diary", -390, 650)));
    UI::SetKeyFocus(Find("UI/LogOut"));
    Key(KeyCode::RightArrow);
    EXPECT_EQ(FocusName(), "Settings");
    Key(KeyCode::LeftArrow);
    Key(KeyCode::DownArrow);
    EXPECT_EQ(FocusName(), "Diary");
    Key(KeyCode::RightArrow);  // nothing within the arrow's cone: the nearest that way
    EXPECT_EQ(FocusName(), "Settings");
}
