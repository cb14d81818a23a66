#pragma once
// Story scenes: slide shows of full-screen pictures, authored in "Assets/StoryAssets".
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Json.h"
#include "game/GameTypes.h"

enum class StoryEffectType : int32_t { None = 0, FadeIn = 1, FadeOut = 2, Dissolve = 3 };
enum class PageEffectType : int32_t { None = 0, Shake = 1, AutoNext = 2 };

struct StoryPage {
    /// Sprite name of the page picture.
    std::string sprite;
    PageEffectType effectType = PageEffectType::None;
    /// The few lines the page tells, set over the picture (may be empty for a wordless page).
    std::string narration;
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
