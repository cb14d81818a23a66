// Typing into a text field: focus, typed and composed Korean text, editing keys, the limit and
// the end of editing.
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "tests/engine/ui/UiFixture.h"

using namespace engine;

namespace {
class InputFieldTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        Build(CanvasWith(R"({"name": "Field", "components": [{"type": "RectTransform", "sizeDelta": [600, 100]}, {"type": "Image"},
            {"type": "InputField", "characterLimit": 6, "textComponent": {"ref": "UI/Field/Text"}, "placeholder": {"ref": "UI/Field/Hint"}}],
            "children": [{"name": "Text", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [-20, 0]},
                                                          {"type": "Text", "fontSize": 40, "alignment": "MiddleLeft"}]},
                         {"name": "Hint", "components": [{"type": "RectTransform"}, {"type": "Text", "text": "닉네임을 입력하세요"}]}]},
            {"name": "Elsewhere", "components": [{"type": "RectTransform", "anchoredPosition": [0, -500], "sizeDelta": [200, 200]},
                                                 {"type": "Image"}]})"));
        field = Find("UI/Field")->GetComponent<InputField>();
        field->onValueChanged.AddListener([this](const std::string& t) { changes.push_back(t); });
        field->onEndEdit.AddListener([this](const std::string& t) { ended.push_back(t); });
        Frames(1);
    }
    void Key(KeyCode k) {
        Input::InjectKey(k);
        Frames(2);
    }
    void Type(const std::string& t) {
        Input::InjectText(t);
        Frames(1);
    }
    std::string Shown() { return Find("UI/Field/Text")->GetComponent<Text>()->text; }

    InputField* field = nullptr;
    std::vector<std::string> changes, ended;
};
}  // namespace

TEST_F(InputFieldTest, ATapFocusesItAndTypedKoreanGoesIn) {
    EXPECT_FALSE(Input::textInputActive());
    Type("무시");  // not focused: nothing goes in
    EXPECT_EQ(field->text(), "");
    EXPECT_TRUE(Find("UI/Field/Hint")->GetComponent<Text>()->enabled());

    Tap({540, 960});
    EXPECT_TRUE(field->isFocused());
    EXPECT_TRUE(Input::textInputActive());  // the keyboard and the input method are asked for
    Type("지상");
    Type("ab");
    EXPECT_EQ(field->text(), "지상ab");
    EXPECT_EQ(Shown(), "지상ab");
    EXPECT_FALSE(Find("UI/Field/Hint")->GetComponent<Text>()->enabled());
    EXPECT_EQ(changes, (std::vector<std::string>{"지상", "지상ab"}));
}

TEST_F(InputFieldTest, CompositionShowsAtTheCaretUntilCommitted) {
    Tap({540, 960});
    Type("지");
    // The input method is assembling 상 (ㅅ, 사, 상): shown, but not yet part of the text.
    Input::InjectComposition("ㅅ");
    Frames(1);
    Input::InjectComposition("사");
    Frames(1);
    EXPECT_EQ(field->text(), "지");
    EXPECT_EQ(Shown(), "지사");
    // Backspace belongs to the input method while it composes.
    Key(KeyCode::Backspace);
    EXPECT_EQ(field->text(), "지");
    Input::InjectText("상");  // committed: the composition ends
    Frames(1);
    EXPECT_EQ(field->text(), "지상");
    EXPECT_EQ(Shown(), "지상");
}

TEST_F(InputFieldTest, EditingKeysWorkByCharacterAndTheLimitHolds) {
    Tap({540, 960});
    Type("가나다라마바사아");  // eight syllables, six fit
    EXPECT_EQ(field->text(), "가나다라마바");
    Key(KeyCode::Backspace);  // one syllable, three bytes
    EXPECT_EQ(field->text(), "가나다라마");
    Key(KeyCode::LeftArrow);
    Key(KeyCode::LeftArrow);
    Type("X");
    EXPECT_EQ(field->text(), "가나다X라마");
    EXPECT_EQ(field->caretPosition(), 4);
    Key(KeyCode::Home);
    Key(KeyCode::Delete);
    EXPECT_EQ(field->text(), "나다X라마");
    Type("12");  // only one more fits
    EXPECT_EQ(field->text(), "1나다X라마");
}

TEST_F(InputFieldTest, EditingEndsOnReturnOnEscapeAndOnAPressElsewhere) {
    Tap({540, 960});
    Type("mice");
    Key(KeyCode::Return);
    EXPECT_FALSE(field->isFocused());
    EXPECT_FALSE(Input::textInputActive());
    EXPECT_EQ(ended, (std::vector<std::string>{"mice"}));

    Tap({540, 960});
    Type("zz");
    Key(KeyCode::Escape);  // puts the text back as it was
    EXPECT_EQ(field->text(), "mice");
    EXPECT_EQ(ended.back(), "mice");

    Tap({540, 960});
    Type("!");
    Tap({540, 460});  // a press on something else
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(ended.back(), "mice!");
    EXPECT_EQ(ended.size(), 3u);
}

TEST_F(InputFieldTest, ANonInteractableFieldTakesNoFocus) {
    field->SetInteractable(false);
    Tap({540, 960});
    EXPECT_FALSE(field->isFocused());
    Type("x");
    EXPECT_EQ(field->text(), "");
}

TEST_F(InputFieldTest, ALongTextStaysInsideTheFieldAndFollowsTheCaret) {
    field->characterLimit = 0;
    Tap({540, 960});
    const std::string typed = "가나다라마바사아자차카타파하가나다라마바사아자차카타파하";
    Type(typed);
    EXPECT_EQ(field->text(), typed);
    const Text* shown = Find("UI/Field/Text")->GetComponent<Text>();
    const float width = shown->rectTransform()->rect().width;
    // The end, where the caret is, is in view; the start has moved out to the left.
    EXPECT_LE(shown->Measure(Shown()), width);
    EXPECT_GT(field->firstVisible(), 0);
    EXPECT_EQ(typed.substr(typed.size() - Shown().size()), Shown());
    Key(KeyCode::Home);
    EXPECT_EQ(field->firstVisible(), 0);
    EXPECT_EQ(typed.rfind(Shown(), 0), 0u);
    EXPECT_LE(shown->Measure(Shown()), width);
    EXPECT_LT(Shown().size(), typed.size());
}
