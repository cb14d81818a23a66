/*
 * Types a label by rewriting it with ever longer beginnings of originText. Restart takes the
 * label's current text and starts E_Typing; ShowWhole, which a click also runs, cuts the typing
 * short, and both endings restore the full text and run Toggle. While typing runs the label holds
 * only a part, so new words must be put into it before Restart.
 */
#include "game/story/TextTypingEffect.h"

#include "engine/ui/Text.h"
#include "game/audio/AudioManager.h"
#include "game/audio/SFXAssets.h"

using namespace engine;

JISANG_COMPONENT(TextTypingEffect);

namespace {
constexpr float kStepRounding = 1e-3f;
}  // namespace

namespace {
/// Bytes of the UTF-8 letter that starts with this byte, and the 16-bit units it counts for.
void LetterAt(unsigned char lead, size_t& bytes, size_t& units) {
    // The high bits of the first byte give the length: 0xEC, which opens many Hangul letters,
    // matches the third case, 3 bytes and 1 unit.
    if (lead < 0x80)
        bytes = 1, units = 1;
    else if ((lead & 0xE0) == 0xC0)
        bytes = 2, units = 1;
    else if ((lead & 0xF0) == 0xE0)
        bytes = 3, units = 1;
    else if ((lead & 0xF8) == 0xF0)
        bytes = 4, units = 2;  // outside the basic plane: a surrogate pair
    else
        bytes = 1, units = 1;  // a stray byte counts as one
}
}  // namespace

size_t TextTypingEffect::UnitCount(const std::string& utf8) {
    size_t n = 0;
    for (size_t i = 0; i < utf8.size();) {
        size_t bytes, units;
        LetterAt(static_cast<unsigned char>(utf8[i]), bytes, units);
        i += bytes;
        n += units;
    }
    return n;
}

std::string TextTypingEffect::FirstUnits(const std::string& utf8, size_t count) {
    size_t i = 0, n = 0;
    while (i < utf8.size()) {
        size_t bytes, units;
        LetterAt(static_cast<unsigned char>(utf8[i]), bytes, units);
        // A two-unit letter is left out whole when only one unit fits: an emoji gives an empty
        // text for count 1 and all four bytes for count 2.
        if (n + units > count) break;
        i += bytes;
        n += units;
    }
    // A letter cut off at the end of the text can push i past its size, hence the min.
    return utf8.substr(0, std::min(i, utf8.size()));
}

void TextTypingEffect::Read(Fields& f) {
    f.GetRef("UI_Text", UI_Text);
    f.Get("typingDelay", typingDelay);
    f.GetRefs("gameObjectsForToggle", gameObjectsForToggle);
    f.Get("toggleNormalON", toggleNormalON);
}

void TextTypingEffect::Awake() {
    if (!UI_Text) UI_Text = gameObject()->GetComponent<Text>();
    if (UI_Text) originText = UI_Text->text;
}

void TextTypingEffect::OnEnable() { Restart(); }

void TextTypingEffect::Restart() {
    if (typingRoutine) StopCoroutine(typingRoutine);
    typingRoutine = {};
    if (!UI_Text) return;
    originText = UI_Text->text;
    if (gameObject()->activeInHierarchy()) typingRoutine = StartCoroutine(E_Typing());
}

bool TextTypingEffect::isTyping() const { return typingRoutine && Routines::IsRunning(typingRoutine); }

void TextTypingEffect::ShowWhole() {
    if (typingRoutine) StopCoroutine(typingRoutine);
    typingRoutine = {};
    if (UI_Text) UI_Text->text = originText;
    Toggle();
}

void TextTypingEffect::OnPointerClick(const PointerEvent&) { ShowWhole(); }

void TextTypingEffect::Toggle() {
    // Sets a fixed state rather than flipping it, so a click after typing has ended changes
    // nothing more.
    for (GameObject* go : gameObjectsForToggle)
        if (go) go->SetActive(!toggleNormalON);
}

Routine TextTypingEffect::E_Typing() {
    const size_t length = UnitCount(originText);
    for (size_t i = 0; i < length; ++i) {
        // Step 0 shows an empty label; the last letter appears only with the full text after the
        // loop.
        UI_Text->text = FirstUnits(originText, i);
        if (i % kLettersPerTick == 0) AudioManager::PlaySFX(SFXAssets::GetSFX("Story_Type"));
        // The default 0.05 lasts two frames, as 0.0167 is still left after the first.
        float wait = typingDelay;
        // The step stands for a thirtieth of a second: 0.1 is three steps, not three and a hair.
        while (wait > kStepRounding) {
            co_await NextFrame{};
            wait -= kFrameStep;
        }
    }
    UI_Text->text = originText;
    Toggle();
    typingRoutine = {};
}
