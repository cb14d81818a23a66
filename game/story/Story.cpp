/*
 * Loads the characters' stories from JSON and finds one by character and index, by name, or by
 * stage name. Reading goes from list to story to page to line, each reader filling an element just
 * added to its parent. NarrationFor then builds a page's words from its fixed narration and the
 * lines that fit the player's recorded choices, as OptionChosen reads them. The lookups return
 * pointers into the catalogue, or null when nothing matches.
 */
#include "game/story/Story.h"

#include <set>

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/StaticReset.h"
#include "game/common/AuthoredFields.h"
#include "game/data/PlayerData.h"

using namespace engine;

namespace {
Catalogue<StoryAssets> stories("Assets/StoryAssets");

// The callback lines already reported as keyed on a choice never made.
std::set<std::string>& Reported() {
    // Made on the first call, so users of the set do not depend on the order in which statics are
    // initialised.
    static std::set<std::string> reported;
    return reported;
}
const StaticReset resetReported([] { Reported().clear(); });

void ReadLine(Fields& f, StoryLine& line) {
    f.Get("text", line.text);
    f.Get("chapter", line.chapter);
    f.Get("selected", line.selected);
    if (line.text.empty()) f.Fail("text", "a line needs its words");
    if (line.chapter < 0 || line.chapter > 4) f.Fail("chapter", "must be a chapter from 1 to 4 (0: always shown)");
    // The two fields must agree: chapter 2 with selected 1 passes, chapter 2 with selected 0
    // fails, and chapter 0 passes only with selected 0.
    if (line.chapter > 0 ? line.selected != 1 && line.selected != 2 : line.selected != 0)
        f.Fail("selected", line.chapter > 0 ? "must be 1 or 2, the option the line recalls" : "needs a chapter to recall");
}

void ReadPage(Fields& f, StoryPage& page) {
    int32_t effect = 0;
    f.Get("sprite", page.sprite);
    f.Get("effectType", effect);
    f.Get("narration", page.narration);
    f.GetEach("lines", [&page](Fields& l) { ReadLine(l, page.lines.emplace_back()); });
    page.effectType = static_cast<PageEffectType>(effect);
}

void ReadStory(Fields& f, Story& story) {
    int32_t characterType = 0, showEffect = 0, hideEffect = 0;
    f.Get("name", story.name);
    f.Get("characterType", characterType);
    f.Get("showEffect", showEffect);
    f.Get("hideEffect", hideEffect);
    f.Get("index", story.index);
    f.Get("popUp", story.popUp);
    // An absent array and an empty one fail alike, so a story that loads has a first page.
    if (!f.GetEach("pages", [&story](Fields& p) { ReadPage(p, story.pages.emplace_back()); }) || story.pages.empty())
        f.Fail("pages", "a story needs at least one page");
    story.characterType = static_cast<CharacterType>(characterType);
    story.showEffect = static_cast<StoryEffectType>(showEffect);
    story.hideEffect = static_cast<StoryEffectType>(hideEffect);
}

std::vector<Story> ReadList(Fields& doc, const char* key) {
    std::vector<Story> list;
    // The result is not checked, so a character without a list gets an empty one, unlike a story
    // without pages.
    doc.GetEach(key, [&list](Fields& s) { ReadStory(s, list.emplace_back()); });
    return list;
}
}  // namespace

int32_t OptionChosen(const std::vector<SelectionHistroy>& choices, int32_t chapter) {
    // The chapter number is itself the position in the list; one outside it reads as a choice
    // never made.
    if (chapter < 0 || chapter >= static_cast<int32_t>(choices.size())) return 0;
    const SelectionHistroy& h = choices[size_t(chapter)];
    // The first option wins if both flags are set.
    return h.selected1 ? 1 : h.selected2 ? 2
                                         : 0;
}

std::string StoryPage::NarrationFor(const std::vector<SelectionHistroy>* choices, const std::string& scene) const {
    std::string out = narration;
    for (const StoryLine& line : lines) {
        if (line.chapter > 0) {
            // A null list of choices is treated as no choice made, so only the lines with chapter
            // 0 remain.
            const int32_t chosen = choices ? OptionChosen(*choices, line.chapter) : 0;
            if (chosen == 0) {
                const std::string key = scene + "/" + line.text;
                // The insert succeeds only the first time, which keeps a page built repeatedly
                // from logging the same line again. The scene is part of the key, so the same
                // words elsewhere get their own warning.
                if (Reported().insert(key).second)
                    Log::Warning(scene + ": a line recalls the choice of chapter " + std::to_string(line.chapter) +
                                 ", which was never made; it is left out (\"" + line.text + "\")");
                continue;
            }
            // A line for chapter 3, option 2 stays when option 2 was chosen there and is left out
            // after option 1.
            if (chosen != line.selected) continue;
        }
        // The break goes only between parts, so a page without narration does not start with an
        // empty line.
        if (!out.empty()) out += "\n";
        out += line.text;
    }
    return out;
}

std::unique_ptr<StoryAssets> StoryAssets::FromJson(const Json& json, const std::string& source) {
    auto registry = std::make_unique<StoryAssets>();
    Fields doc(json, source);
    registry->stories_Mice = ReadList(doc, "stories_Mice");
    registry->stories_Laila = ReadList(doc, "stories_Laila");
    registry->stories_DrillGgabijo = ReadList(doc, "stories_DrillGgabijo");
    registry->stories_Eily = ReadList(doc, "stories_Eily");
    // A member the reader does not know is a slip of the writer's (a misspelt key would
    // otherwise silently drop a line): an error naming the file and the entry.
    doc.CheckAllUsed();
    return registry;
}

StoryAssets& StoryAssets::instance() { return stories.Get(); }

const std::vector<Story>* StoryAssets::ListOf(CharacterType type) const {
    switch (type) {
        case CharacterType::Mice: return &stories_Mice;
        case CharacterType::Laila: return &stories_Laila;
        case CharacterType::DrillGgabijo: return &stories_DrillGgabijo;
        case CharacterType::Ailey: return &stories_Eily;
        default: return nullptr;
    }
}

const Story* StoryAssets::GetStory(CharacterType type, int32_t index) {
    const std::vector<Story>* list = instance().ListOf(type);
    if (!list) return nullptr;
    // Both the character and the index must match, so a story filed in this list under another
    // character is passed over.
    for (const Story& s : *list)
        if (s.characterType == type && s.index == index) return &s;
    return nullptr;
}

const Story* StoryAssets::GetStoryByName(const std::string& name) {
    StoryAssets& a = instance();
    // The lists are searched in this order, and the first story with the name wins.
    for (const auto* list : {&a.stories_Mice, &a.stories_Laila, &a.stories_DrillGgabijo, &a.stories_Eily})
        for (const Story& s : *list)
            if (s.name == name) return &s;
    return nullptr;
}

const Story* StoryAssets::GetStageStory(CharacterType type, const std::string& name) {
    const std::vector<Story>* list = instance().ListOf(type);
    if (!list || name.empty()) return nullptr;
    // The stage's name is prefixed with the character's: where ToString gives "Laila", the name
    // "Boss" looks for "Laila_Boss".
    const std::string own = std::string(ToString(type)) + "_" + name;
    for (const Story& s : *list)
        if (s.name == own) return &s;
    return nullptr;
}
