#pragma once
// Story scenes: slide shows of full-screen pictures, authored in "Assets/StoryAssets".
#include <memory>
#include <string>
#include <vector>

#include "engine/core/JsonFwd.h"
#include "game/GameTypes.h"

struct SelectionHistroy;

enum class StoryEffectType : int32_t { None = 0,
                                       FadeIn = 1,
                                       FadeOut = 2,
                                       Dissolve = 3 };
enum class PageEffectType : int32_t { None = 0,
                                      Shake = 1,
                                      AutoNext = 2 };

/// One line of a page's narration. A line keyed on a chapter shows only when the character
/// took that option there: the scene remembers what was chosen.
struct StoryLine {
    std::string text;
    /// The chapter whose choice the line recalls (1 to 4), or 0 for a line always shown.
    int32_t chapter = 0;
    /// The option it recalls: 1 the first, 2 the second.
    int32_t selected = 0;
};

/// Which option the record shows for the chapter: 1, 2, or 0 when none was taken. An entry with
/// both flags counts as the first, as the ending card's count has it.
int32_t OptionChosen(const std::vector<SelectionHistroy>& choices, int32_t chapter);

struct StoryPage {
    /// Sprite name of the page picture.
    std::string sprite;
    PageEffectType effectType = PageEffectType::None;
    /// The few lines the page tells, set over the picture (may be empty for a wordless page).
    std::string narration;
    /// Lines told after `narration`, each shown or not by the choices made.
    std::vector<StoryLine> lines;

    /// The narration as this character's choices tell it: `narration`, then every line that is
    /// shown always or recalls an option taken, one per row. A line that recalls a chapter not
    /// yet chosen shows nothing; that is logged once per line (`scene` names it).
    std::string NarrationFor(const std::vector<SelectionHistroy>* choices, const std::string& scene) const;
};

struct Story {
    /// The asset's name (log lines only).
    std::string name;
    CharacterType characterType = CharacterType::None;
    StoryEffectType showEffect = StoryEffectType::None;
    StoryEffectType hideEffect = StoryEffectType::None;
    /// Number within the character's list; 0 is the prologue.
    int32_t index = 0;
    /// At least one page.
    std::vector<StoryPage> pages;
    /// Template of the pop-up shown at the end, or empty.
    std::string popUp;
};

/// The registry of story scenes, one list per character.
class StoryAssets {
    const std::vector<Story>* ListOf(CharacterType type) const;

public:
    /// Loaded from "Assets/StoryAssets" on first use and kept for the process. AssetError naming
    /// the file and the entry when the resource is missing or malformed.
    static StoryAssets& instance();
    /// The first scene of that character's list with that index, or null.
    static const Story* GetStory(CharacterType type, int32_t index);
    /// A scene by its asset name in any list, or null.
    static const Story* GetStoryByName(const std::string& name);
    /// The character's own telling of a scene the stage catalogue names: the scene called
    /// "<character>_<name>" (e.g. "Laila_Stage04_After") in that character's list, or null.
    static const Story* GetStageStory(CharacterType type, const std::string& name);

    static std::unique_ptr<StoryAssets> FromJson(const engine::Json& json, const std::string& source);

    std::vector<Story> stories_Mice;
    std::vector<Story> stories_Laila;
    std::vector<Story> stories_DrillGgabijo;
    std::vector<Story> stories_Eily;
};
