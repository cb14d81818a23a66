#pragma once
// The lobby's character screen: the selected character's name, its preview (locked or not), its
// stats and upgrade bonuses, a spoken line typed into a talk box and the stage it last played.
// Arrows move to the next or previous character; a locked one shows "???" for its numbers, the
// condition that makes it available and a start control that cannot be pressed.
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "engine/Core.h"
#include "game/GameTypes.h"
#include "game/data/PlayerData.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

/// The shown name ("마이스") and the unlock condition text of a character ("" for Mice and None).
const char* CharacterShownName(CharacterType type);
const char* CharacterConditionText(CharacterType type);

class CharacterStatsUI : public engine::Component {
public:
    /// Whether a story piece is of the Heroic rarity (worth 0.25 of hit points instead of
    /// 0.125). Filled in from the story pieces' catalogue when the lobby's code starts; while it
    /// is unset no piece counts as Heroic.
    static inline bool (*isHeroicPiece)(int32_t piece) = nullptr;

    engine::Text* hp = nullptr;
    engine::Text* moveSpeed = nullptr;
    engine::Text* coldResistance = nullptr;
    engine::Text* mentality = nullptr;

    /// "3 ( + 0.375 )" for hit points (with the story pieces' bonus), "3 ( + 0 )" for the rest.
    void Refresh();
    void Clear();
    void Read(engine::Fields& f) override;
};

class CharacterUpgradeInfoUI : public engine::Component {
public:
    engine::Text* diggingForce = nullptr;
    engine::Text* attack = nullptr;
    engine::Text* speed = nullptr;
    engine::Text* luck = nullptr;

    /// "1 ( + 22 )": the bonus of the selected character's level of each upgrade.
    void Refresh();
    void Clear();
    void Read(engine::Fields& f) override;
};

class CharacterTalkBoxUI : public engine::Component {
public:
    /// Row = CharacterType value (row 0 is a placeholder), three lines per character.
    std::array<std::array<std::string, 3>, 5> characterScripts;
    engine::Text* _text = nullptr;
    /// Seconds of game time per letter.
    float typingDelay = 0.2f;
    engine::RoutineHandle typingRoutine;
    /// The line being shown.
    std::string target;

    /// A random line of the selected character, typed letter by letter.
    void Refresh();
    /// A tap on the box shows the whole line at once.
    void OnClick();
    void ShowOriginText();

    CharacterTalkBoxUI();
    void Read(engine::Fields& f) override;
    void OnEnable() override;

private:
    engine::Routine E_Typing();
};

/// The eight preview objects: each character's available and locked look.
struct CharacterPreviewModels {
    engine::GameObject* micePreviewModel = nullptr;
    engine::GameObject* lailaPreviewModel = nullptr;
    engine::GameObject* joePreviewModel = nullptr;
    engine::GameObject* aileyPreviewModel = nullptr;
    engine::GameObject* micePreviewModelNotAvailable = nullptr;
    engine::GameObject* lailaPreviewModelNotAvailable = nullptr;
    engine::GameObject* joePreviewModelNotAvailable = nullptr;
    engine::GameObject* aileyPreviewModelNotAvailable = nullptr;

    void Read(engine::Fields& f);
    void HideAll();
    /// Shows the character's available or locked look; nothing for None.
    void Show(CharacterType type, bool available);
};

class CharacterUIManager : public engine::Component {
public:
    CharacterStatsUI* characterStatsUI = nullptr;
    CharacterUpgradeInfoUI* characterUpgradeInfoUI = nullptr;
    CharacterTalkBoxUI* characterTalkBoxUI = nullptr;
    /// Child 1 holds the condition text.
    engine::GameObject* openConditionPanel = nullptr;
    engine::GameObject* startStageButton = nullptr;
    engine::GameObject* startStageButtonNotAvailable = nullptr;
    /// The controls that act on an available character only.
    engine::GameObject* resetButton = nullptr;
    engine::Text* nameText = nullptr;
    engine::Text* stagePreviewText = nullptr;
    engine::Image* stagePreivewIcon = nullptr;
    /// The last played stage's words for a character that has not played yet.
    std::string neverPlayedText = "기록 없음";
    CharacterPreviewModels previews;

    void Refresh();
    void Next();
    void Prev();

    void Read(engine::Fields& f) override;
    void OnEnable() override;
    void Update() override;

private:
    /// The levels the upgrade panel shows.
    ToolsLevel shownLevels_;
};

/// A preview that falls back to the highest available character at or below the selection.
class CharacterPreview : public engine::Component {
public:
    CharacterPreviewModels previews;
    void SwitchPreviewModel();
    void Read(engine::Fields& f) override;
    void OnEnable() override;
};
