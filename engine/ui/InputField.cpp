/*
 * Keeps one line of editable UTF-8 text and draws its caret. Selection drives focus: OnSelect
 * begins an edit and saves the text for Escape, Update applies the frame's typed text and then its
 * keys to text_ and caret_, and OnDeselect ends the edit and raises onEndEdit. LateUpdate then
 * copies the part that fits into the Text widget, and InputCaret places its bar from that widget's
 * text together with caret_ and firstVisible_. Those two count characters, not bytes, so they go
 * through Utf8::Offset before text_ is cut or spliced.
 */
#include "engine/ui/InputField.h"

#include <algorithm>

#include <cmath>

#include "engine/core/Time.h"
#include "engine/input/CanvasSpace.h"
#include "engine/input/Input.h"
#include "engine/render/Draw.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Fields.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Font.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UI.h"

namespace engine {

JISANG_COMPONENT(InputField);
JISANG_UI_METHOD(InputField, SetText);
JISANG_UI_METHOD(InputField, ActivateInputField);

void InputField::Read(Fields& f) {
    Selectable::Read(f);
    f.GetRef("textComponent", textComponent);
    f.GetRef("placeholder", placeholder);
    f.Get("characterLimit", characterLimit);
    f.Get("caretColor", caretColor);
    f.Get("caretWidth", caretWidth);
    f.Get("text", text_);
    f.Get("onValueChanged", onValueChanged.persistent);
    f.Get("onEndEdit", onEndEdit.persistent);
    if (characterLimit < 0) f.Fail("characterLimit", "must be 0 (no limit) or more");
    if (!Utf8::Valid(text_)) f.Fail("text", "is not valid UTF-8");
    // The limit has to be read before this cut, and the caret is set from the text that remains.
    text_ = Limit(text_);
    caret_ = Utf8::Length(text_);
}

void InputField::Awake() {
    Selectable::Awake();
    if (!textComponent) textComponent = gameObject()->GetComponentInChildren<Text>(true);
    // The caret draws over the text, so it lives on the text's object, after the text.
    if (textComponent) {
        GameObject* caret = CreateGameObject("Caret", &textComponent->transform());
        caret->AddComponent<InputCaret>()->field = this;
    }
    // Fills the widget and sets the placeholder at once, without waiting for the first frame's
    // LateUpdate.
    LateUpdate();
}

std::string InputField::Limit(const std::string& utf8) const {
    if (characterLimit <= 0 || Utf8::Length(utf8) <= characterLimit) return utf8;
    return Utf8::Left(utf8, characterLimit);
}

// Compares the text after the limit is applied, so with a limit of 3 and "abc" stored, setting
// "abcd" raises no event.
void InputField::SetText(const std::string& utf8) {
    const std::string before = text_;
    SetTextWithoutNotify(utf8);
    if (text_ != before) onValueChanged.Invoke(text_, name());
}

// Invalid UTF-8 empties the field. While focused, the caret stays where it was unless the new text
// is shorter (caret 5, three characters: it moves to 3); otherwise it goes to the end.
void InputField::SetTextWithoutNotify(const std::string& utf8) {
    text_ = Limit(Utf8::Valid(utf8) ? utf8 : std::string());
    caret_ = std::min(caret_, Utf8::Length(text_));
    if (!focused_) caret_ = Utf8::Length(text_);
}

// The bytes of a multi-byte character are all 0x80 or more, so the unsigned comparison keeps them;
// as a signed char they would be negative and be dropped. Only the room left is filled: with a
// limit of 10 and 8 characters stored, two go in. A full field changes nothing and raises no
// event.
void InputField::Insert(const std::string& utf8) {
    std::string piece;
    // Control characters never come as text, but injected text might carry line breaks.
    for (const char c : utf8)
        if (static_cast<unsigned char>(c) >= 0x20) piece += c;
    if (characterLimit > 0) piece = Utf8::Left(piece, std::max(0, characterLimit - Utf8::Length(text_)));
    if (piece.empty()) return;
    const size_t at = Utf8::Offset(text_, caret_);
    text_.insert(at, piece);
    caret_ += Utf8::Length(piece);
    onValueChanged.Invoke(text_, name());
}

void InputField::Update() {
    if (!focused_) return;
    if (!IsInteractable()) {
        DeactivateInputField();
        return;
    }
    if (textComponent) {
        // Repeated each frame while focused, so the input method is given the text's current
        // rectangle.
        if (RectTransform* rt = textComponent->rectTransform()) Input::StartTextInput(rt->canvasRect());
    }
    // Text typed this frame goes in before the keys act, so a Return right after typing keeps it.
    if (!Input::inputString().empty()) {
        Insert(Input::inputString());
        blinkStart_ = static_cast<float>(Time::unscaledTime);
    }
    const bool composing = !Input::compositionString().empty();
    for (const KeyCode key : Input::keyPresses()) {
        // While the input method composes, it owns the editing keys.
        if (composing) break;
        // Measured again for each key, because an earlier key in the same frame may have shortened
        // the text.
        const int length = Utf8::Length(text_);
        switch (key) {
            case KeyCode::Backspace:
                if (caret_ > 0) {
                    // Removes the whole character before the caret: with "가" and the caret at 1,
                    // the offsets are 0 and 3, so all three bytes go.
                    const size_t a = Utf8::Offset(text_, caret_ - 1), b = Utf8::Offset(text_, caret_);
                    text_.erase(a, b - a);
                    --caret_;
                    onValueChanged.Invoke(text_, name());
                }
                break;
            case KeyCode::Delete:
                if (caret_ < length) {
                    const size_t a = Utf8::Offset(text_, caret_), b = Utf8::Offset(text_, caret_ + 1);
                    text_.erase(a, b - a);
                    onValueChanged.Invoke(text_, name());
                }
                break;
            case KeyCode::LeftArrow: caret_ = std::max(0, caret_ - 1); break;
            case KeyCode::RightArrow: caret_ = std::min(length, caret_ + 1); break;
            case KeyCode::Home: caret_ = 0; break;
            case KeyCode::End: caret_ = length; break;
            case KeyCode::Return:
                // Clearing the selection leads to OnDeselect, which ends the edit; the frame's
                // remaining keys are then dropped.
                UI::SetSelected(nullptr);
                return;
            case KeyCode::Escape:
                // Restored before the selection is cleared, so that onEndEdit reports the original
                // text.
                text_ = original_;
                caret_ = Utf8::Length(text_);
                UI::SetSelected(nullptr);
                return;
            default: break;
        }
        blinkStart_ = static_cast<float>(Time::unscaledTime);
    }
}

// The composition is spliced into a copy only; text_ and caret_ don't include it until it arrives
// as typed text.
std::string InputField::DisplayText() const {
    if (!focused_ || Input::compositionString().empty()) return text_;
    std::string shown = text_;
    shown.insert(Utf8::Offset(shown, caret_), Input::compositionString());
    return shown;
}

std::string InputField::VisibleText() {
    const std::string all = DisplayText();
    const RectTransform* rt = textComponent ? textComponent->rectTransform() : nullptr;
    const float width = rt ? rt->rect().width : 0.0f;
    const int length = Utf8::Length(all);
    if (!rt || width <= 0.0f || textComponent->Measure(all) <= width) {
        firstVisible_ = 0;
        return all;
    }
    const auto piece = [&all](int from, int to) {
        const size_t a = Utf8::Offset(all, from);
        return all.substr(a, Utf8::Offset(all, to) - a);
    };
    const auto fits = [&](int from, int to) { return textComponent->Measure(piece(from, to)) <= width; };
    // The caret stays in view: the window starts no later than the caret and no earlier than
    // needed to reach it; then it takes in as much before it as fits.
    const int caretAt = focused_ ? caret_ + Utf8::Length(Input::compositionString()) : length;
    // Starting from the last window keeps the view still while the caret moves inside it. Say ten
    // equal characters fit and the text has 15: with the caret at the end the window is 5 to 15,
    // and Home makes it 0 to 10. Deleting the last character from the first window gives 4 to 14,
    // as the final loop refills the freed space from the left.
    firstVisible_ = std::clamp(firstVisible_, 0, std::min(caretAt, length));
    while (firstVisible_ < caretAt && !fits(firstVisible_, caretAt)) ++firstVisible_;
    int last = length;
    while (last > caretAt && !fits(firstVisible_, last)) --last;
    while (firstVisible_ > 0 && last == length && fits(firstVisible_ - 1, last)) --firstVisible_;
    return piece(firstVisible_, last);
}

void InputField::LateUpdate() {
    Selectable::LateUpdate();
    const std::string shown = VisibleText();
    if (textComponent && textComponent->text != shown) textComponent->text = shown;
    // Tests the shown text rather than text_, so the hint also hides while a first syllable is
    // still being composed.
    if (placeholder) placeholder->SetEnabled(shown.empty());
}

void InputField::OnDisable() {
    Selectable::OnDisable();
    if (focused_) DeactivateInputField();
}

void InputField::OnPointerClick(const PointerEvent&) {
    if (IsInteractable() && !focused_) ActivateInputField();
}

// The focused_ check keeps a second call from overwriting original_ in the middle of an edit.
void InputField::OnSelect() {
    if (!IsInteractable() || focused_) return;
    focused_ = true;
    original_ = text_;
    caret_ = Utf8::Length(text_);
    blinkStart_ = static_cast<float>(Time::unscaledTime);
    Rect r{};
    if (textComponent && textComponent->rectTransform()) r = textComponent->rectTransform()->canvasRect();
    Input::StartTextInput(r);
}

// focused_ is cleared before the refresh, so the composition disappears from the widget and the
// end of a long text shows; listeners run last and find the field already settled.
void InputField::OnDeselect() {
    if (!focused_) return;
    focused_ = false;
    Input::StopTextInput();
    LateUpdate();
    onEndEdit.Invoke(text_, name());
}

// The object can be selected without being focused, for instance when OnSelect refused because the
// field was not interactable, so in that case OnSelect is called directly.
void InputField::ActivateInputField() {
    if (UI::selected() != gameObject())
        UI::SetSelected(gameObject());
    else
        OnSelect();
}

void InputField::DeactivateInputField() {
    if (UI::selected() == gameObject())
        UI::SetSelected(nullptr);
    else
        OnDeselect();
}

void InputCaret::DrawGraphic(float groupAlpha) {
    if (!field || !field->focused_ || !field->textComponent) return;
    const Text* t = field->textComponent;
    const RectTransform* rt = t->rectTransform();
    if (!rt) return;
    const std::string shown = t->text;  // the visible part, set in the field's LateUpdate
    const std::string composition = Input::compositionString();
    // The caret sits after the composition, if any; the composition gets an underline.
    const int compLength = Utf8::Length(composition);
    // Turns the caret into an index within the visible part: caret 12 with the window starting at
    // 5 gives 7.
    const int caretAt = std::max(0, field->caret_ + compLength - field->firstVisible_);
    const float lineH = t->LineHeight() > 0 ? t->LineHeight() : t->fontSize;
    const TextLines lines = t->Lines();
    const Vector2 block{static_cast<float>(lines.width), lineH * static_cast<float>(std::max<size_t>(1, lines.lines.size()))};
    const Vector2 origin = t->BlockOrigin(block);
    // Find the line holding the caret by walking the shown text line by line.
    size_t searchFrom = 0;
    int lineIndex = 0, column = 0;
    const size_t caretByte = Utf8::Offset(shown, caretAt);
    for (size_t i = 0; i < lines.lines.size(); ++i) {
        const size_t start = lines.lines[i].empty() ? searchFrom : shown.find(lines.lines[i], searchFrom);
        if (start == std::string::npos) break;
        const size_t end = start + lines.lines[i].size();
        lineIndex = static_cast<int>(i);
        // Counts the characters of this line that lie before the caret. For a line over bytes 6 to
        // 11 and a caret at byte 8, that is the two bytes from 6; a caret before the line gives 0.
        column = Utf8::Length(shown.substr(start, std::min(caretByte, end) - std::min(caretByte, start)));
        if (caretByte <= end) break;
        searchFrom = end;
    }
    const std::string& line = lines.lines.empty() ? shown : lines.lines[static_cast<size_t>(lineIndex)];
    const int lineWidth = lines.widths.empty() ? 0 : lines.widths[static_cast<size_t>(lineIndex)];
    const int slot = static_cast<int>(t->alignment) % 3;
    const float lineX = slot == 0 ? 0.0f : slot == 1 ? (lines.width - lineWidth) * 0.5f
                                                     : static_cast<float>(lines.width - lineWidth);
    const float x = origin.x + lineX + t->Measure(Utf8::Left(line, column));
    const float top = origin.y - lineH * lineIndex;
    const Matrix2D& m = rt->localToCanvas();
    // Takes the smaller coordinates and absolute differences, so the size stays positive even if
    // the mapping swaps the corners.
    const auto toDraw = [&m](Vector2 a, Vector2 b) {
        const Vector2 p = m.Apply(a), q = m.Apply(b);
        return CanvasSpace::ToDrawRect({std::min(p.x, q.x), std::min(p.y, q.y), std::fabs(q.x - p.x), std::fabs(q.y - p.y)});
    };
    Color c = field->caretColor;
    c.a *= groupAlpha;
    if (compLength > 0) {
        const float w = t->Measure(composition);
        // x is already past the composition, so its underline runs back from there by the
        // composition's width.
        Draw::FillRect(toDraw({x - w, top - lineH + 2.0f}, {x, top - lineH + 6.0f}), c);
    }
    // Blinks twice a second, solid right after each keystroke.
    const float since = static_cast<float>(Time::unscaledTime) - field->blinkStart_;
    // Shown for the first half of each second since blinkStart_: drawn at 0.3, hidden at 0.7,
    // drawn again at 1.2.
    if (std::fmod(since, 1.0f) < 0.5f) Draw::FillRect(toDraw({x, top - lineH * 0.9f}, {x + field->caretWidth, top - lineH * 0.1f}), c);
}

}  // namespace engine
