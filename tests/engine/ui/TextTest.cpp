// Line breaking, the Korean font and what happens without it.
#include "engine/ui/Font.h"
#include "engine/ui/Text.h"
#include "engine/render/Screenshot.h"
#include "tests/engine/ui/UiFixture.h"

using namespace engine;

namespace {
// Every character 10 pixels wide, so breaks are easy to predict.
int TenEach(const std::string& s) { return 10 * Utf8::Length(s); }

// The log takes a plain function and a void pointer, so Listen is static and gets its object back
// through self. The Captured passed in must outlive the registration.
struct Captured {
    std::vector<std::string> errors;
    static void Listen(LogLevel level, std::string_view line, void* self) {
        if (level == LogLevel::Error) static_cast<Captured*>(self)->errors.emplace_back(line);
    }
};
}  // namespace

TEST(TextLines, BreakAtSpacesThenBetweenCharactersAndKeepLineBreaks) {
    struct Case {
        const char* text;
        float width;
        std::vector<std::string> lines;
    };
    // At 10 pixels a character the Korean phrase is 3 + 1 + 4 characters, 80 wide, so it breaks at
    // 60. A width of 0 turns wrapping off, but explicit line breaks still split.
    const Case cases[] = {
        {"지상을 보고싶어", 0, {"지상을 보고싶어"}},         // no wrapping
        {"지상을 보고싶어", 200, {"지상을 보고싶어"}},       // fits
        {"지상을 보고싶어", 60, {"지상을", "보고싶어"}},     // at the space
        {"가나다라마바사", 30, {"가나다", "라마바", "사"}},  // no space: between syllables
        {"one\ntwo three", 60, {"one", "two", "three"}},     // explicit break kept
        {"a\n\nb", 0, {"a", "", "b"}},                       // empty lines too
        {"abc defghijkl", 50, {"abc", "defgh", "ijkl"}},     // a long word split
    };
    for (const Case& c : cases) EXPECT_EQ(BreakLines(c.text, c.width, TenEach).lines, c.lines) << c.text << " in " << c.width;
    const TextLines t = BreakLines("지상을 보고싶어", 60, TenEach);
    // The space at the break belongs to neither line, so the widths are 30 and 40, not 40 and 40;
    // width is that of the widest line.
    EXPECT_EQ(t.widths, (std::vector<int>{30, 40}));
    EXPECT_EQ(t.width, 40);
}

TEST(TextLines, Utf8Helpers) {
    EXPECT_EQ(Utf8::Length("지상ab"), 4);
    EXPECT_EQ(Utf8::Left("지상ab", 1), "지");
    // An offset in bytes: each Hangul syllable takes three in UTF-8, so the third character starts
    // at byte 6.
    EXPECT_EQ(Utf8::Offset("지상ab", 2), 6u);
    EXPECT_TRUE(Utf8::Valid("지상"));
    // The first two bytes of a three-byte sequence, as a cut in the middle of a syllable leaves
    // them.
    EXPECT_FALSE(Utf8::Valid(std::string("\xEC\xA7", 2)));
}

TEST_F(UiTest, KoreanTextIsMeasuredWithNanumGothicAndWrapsToItsRectangle) {
    std::string error;
    ASSERT_TRUE(Fonts::Check(Fonts::DefaultPath(), error)) << error;
    Build(CanvasWith(R"({"name": "Label", "components": [{"type": "RectTransform", "sizeDelta": [300, 200]},
        {"type": "Text", "text": "지상을 보고싶어 지상을 보고싶어", "fontSize": 40}]})"));
    Text* t = Find("UI/Label")->GetComponent<Text>();
    const float one = t->Measure("지");
    EXPECT_GT(one, 20.0f);
    EXPECT_LT(one, 60.0f);
    const TextLines lines = t->Lines();
    EXPECT_GE(lines.lines.size(), 2u);
    for (int w : lines.widths) EXPECT_LE(w, 300);
    EXPECT_GT(t->PreferredSize().y, t->LineHeight() * 1.5f);
}

TEST_F(UiTest, AMissingFontIsAnErrorNamingTheFile) {
    Captured captured;
    Log::SetListener(&Captured::Listen, &captured);
    const std::string missing = DataPath("NoSuchFont.ttf");
    std::string error;
    EXPECT_FALSE(Fonts::Check(missing, error));
    EXPECT_NE(error.find(missing), std::string::npos) << error;
    Fonts::SetDefaultPath(missing);
    Build(CanvasWith(R"({"name": "Label", "components": [{"type": "RectTransform"}, {"type": "Text", "text": "안녕"}]})"));
    Text* t = Find("UI/Label")->GetComponent<Text>();
    EXPECT_EQ(t->Measure("안녕"), 0.0f);
    t->DrawGraphic(1.0f);  // draws nothing, and says why once
    t->DrawGraphic(1.0f);
    // Must come before the ASSERT below: captured is a local, and an early return would leave the
    // log with a dangling pointer to it.
    Log::SetListener(nullptr, nullptr);
    ASSERT_EQ(captured.errors.size(), 1u);
    EXPECT_NE(captured.errors[0].find(missing), std::string::npos) << captured.errors[0];
}

TEST_F(UiTest, TextPicturesAreSharedByContentAndDroppedWhenUnused) {
    std::string labels;
    for (int i = 0; i < 3; ++i)
        labels += (i ? "," : "") + std::string(R"({"name": "L)") + std::to_string(i) +
                  R"(", "components": [{"type": "RectTransform", "sizeDelta": [400, 80]}, {"type": "Text", "text": "같은 글"}]})";
    Build(CanvasWith(labels));
    TextCache::Clear();
    UI::DrawAll();
    // Three labels with the same text, size and style need only one picture.
    EXPECT_EQ(TextCache::size(), 1);
    Find("UI/L1")->GetComponent<Text>()->text = "다른 글";
    UI::DrawAll();
    // L0 and L2 still share the first picture; L1's new text needs its own.
    EXPECT_EQ(TextCache::size(), 2);
    Frames(3);
    // No DrawAll is called during the three frames, so both pictures have gone unseen for longer
    // than the one frame allowed.
    TextCache::Sweep(1);
    EXPECT_EQ(TextCache::size(), 0);
}

TEST_F(UiTest, NarrationTypedLetterByLetterKeepsTheTextPicturesWithinTheirBudget) {
    Build(CanvasWith(R"({"name": "Narration", "components": [{"type": "RectTransform", "sizeDelta": [900, 300]},
                        {"type": "Text", "text": "", "fontSize": 44}]})"));
    TextCache::Clear();
    Text* narration = Find("UI/Narration")->GetComponent<Text>();
    const std::string line = "땅 밑 깊은 곳, 작은 생쥐 한 마리가 위를 올려다보았다. 지상을 보고싶어.";
    size_t most = 0;
    for (int letters = 1; letters <= Utf8::Length(line); ++letters) {
        narration->text = Utf8::Left(line, letters);
        Screenshot::Render();  // drawn as a frame draws it
        Frames(1);
        most = std::max(most, TextCache::pixels());
    }
    // Some forty letters' pictures would hold three times the budget; the interface trims them at
    // the end of every frame, the longest unseen first.
    EXPECT_GT(TextCache::size(), 4);
    Screenshot::Render();
    TextCache::Trim(0);
    ASSERT_EQ(TextCache::size(), 1) << "the picture drawn in this frame stays";
    const size_t onePicture = TextCache::pixels();
    // The picture drawn in the current frame is not dropped, so the peak may pass the budget by up
    // to one picture; the full line's picture is the measure for that.
    EXPECT_LE(most, TextCache::kPixelBudget + onePicture);
    // Guards the test itself: with partial lines averaging about half the full picture, keeping
    // all of them would exceed the budget, so the bound above holds only if trimming took place.
    EXPECT_GT(static_cast<size_t>(Utf8::Length(line)) * onePicture / 2, TextCache::kPixelBudget);
}
