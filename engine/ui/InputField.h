#pragma once
#include <string>

#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"

namespace engine {

class Text;

/// A one-line text field. A press focuses it (the phone keyboard opens, the input method is
/// on); typed text goes in at the caret, and a Korean input method's syllable in composition
/// shows underlined at the caret until it is committed. Backspace, Delete, the arrows, Home and
/// End edit; Return ends editing; Escape ends it and puts the text back as it was. A press
/// elsewhere ends editing too. characterLimit counts characters (code points), 0 for none.
class InputField : public Selectable, public IPointerClickHandler, public ISelectHandler, public IDeselectHandler {
public:
    Text* textComponent = nullptr;
    /// Shown while the field is empty (a hint such as "닉네임을 입력하세요").
    Graphic* placeholder = nullptr;
    int characterLimit = 0;
    Color caretColor{0.1f, 0.1f, 0.1f, 1.0f};
    float caretWidth = 4.0f;
    UIEvent<std::string> onValueChanged;
    UIEvent<std::string> onEndEdit;

    void Read(Fields& f) override;
    void Awake() override;
    void Update() override;
    void LateUpdate() override;
    void OnDisable() override;
    void OnPointerClick(const PointerEvent& e) override;
    void OnSelect() override;
    void OnDeselect() override;

    const std::string& text() const { return text_; }
    /// Replaces the text (cut to the limit); notifies when it changed.
    void SetText(const std::string& utf8);
    void SetTextWithoutNotify(const std::string& utf8);
    bool isFocused() const { return focused_; }
    void ActivateInputField();
    void DeactivateInputField();
    /// Caret position in characters.
    int caretPosition() const { return caret_; }
    /// The text with the composition at the caret.
    std::string DisplayText() const;
    /// What the text widget shows: the part of DisplayText that fits the field's width, moved
    /// along with the caret, so a long text never runs past the field's edge.
    std::string VisibleText();
    /// The first character of DisplayText that VisibleText shows.
    int firstVisible() const { return firstVisible_; }

private:
    friend class InputCaret;
    void Insert(const std::string& utf8);
    std::string Limit(const std::string& utf8) const;
    std::string text_;
    std::string original_;  // the text when editing began (Escape restores it)
    int caret_ = 0;
    bool focused_ = false;
    float blinkStart_ = 0.0f;
    int firstVisible_ = 0;
};

/// Draws an input field's caret and the underline of the text in composition (made by the field).
class InputCaret : public Graphic {
public:
    InputField* field = nullptr;
    InputCaret() { raycastTarget = false; }
    void DrawGraphic(float groupAlpha) override;
    bool HitTest(Vector2) const override { return false; }
};

}  // namespace engine
