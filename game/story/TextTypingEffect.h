#pragma once
// Types a text out letter by letter; a tap on the text shows it whole at once. The story pages
// type their narration with it.
#include <string>
#include <vector>

#include "engine/Core.h"
#include "engine/ui/PointerEvents.h"

namespace engine {
class Text;
}

class TextTypingEffect : public engine::Component, public engine::IPointerClickHandler {
public:
    /// The wait timer loses this much per displayed frame, so a delay of 0.1 lasts three frames.
    static constexpr float kFrameStep = 0.0333f;
    /// Typing ticks softly once every this many letters; a text shown whole at once is silent.
    static constexpr size_t kLettersPerTick = 3;

    /// The text being typed (default: the Text on the same object).
    engine::Text* UI_Text = nullptr;
    /// Wait per letter.
    float typingDelay = 0.05f;
    /// Switched when typing ends: each is set active exactly when toggleNormalON is false.
    std::vector<engine::GameObject*> gameObjectsForToggle;
    bool toggleNormalON = false;
    /// The full text.
    std::string originText;
    engine::RoutineHandle typingRoutine;

    /// Takes the current text as the full one and types it from the start (what enabling does).
    void Restart();
    /// Stops typing and shows the whole text, then runs the toggle.
    void ShowWhole();
    bool isTyping() const;

    void OnPointerClick(const engine::PointerEvent& e) override;
    void Read(engine::Fields& f) override;
    void Awake() override;
    void OnEnable() override;

    /// The first `units` 16-bit text units of a UTF-8 text, never splitting a letter.
    static std::string FirstUnits(const std::string& utf8, size_t units);
    /// The length of a UTF-8 text in 16-bit text units.
    static size_t UnitCount(const std::string& utf8);

private:
    void Toggle();
    engine::Routine E_Typing();
};
