#include "game/story/Story.h"

#include <initializer_list>
#include <set>

#include "engine/core/Json.h"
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
    static std::set<std::string> reported;
    return reported;
}
const StaticReset resetReported([] { Reported().clear(); });

// A member the reader does not know is a slip of the writer's (a misspelt key would otherwise
// silently drop a line): an error naming the file and the entry.
void OnlyKnown(const Json& node, std::initializer_list<const char*> known, const std::string& source, const std::string& where) {
    for (const auto& [key, value] : node.items()) {
        bool ok = false;
        for (const char* k : known) ok = ok || key == k;
        if (!ok) FailAuthored(source, where + "." + key, "unknown field");
    }
}

int32_t Int(const Json& node, const char* key, int32_t fallback, const std::string& source, const std::string& where) {
    const auto it = node.find(key);
    if (it == node.end() || it->is_null()) return fallback;
    if (!it->is_number_integer()) FailAuthored(source, where + "." + key, "expected a whole number");
    return it->get<int32_t>();
}

std::string Text(const Json& node, const char* key, const std::string& source, const std::string& where) {
    const auto it = node.find(key);
    if (it == node.end() || it->is_null()) return "";
    if (!it->is_string()) FailAuthored(source, where + "." + key, "expected a string");
    return it->get<std::string>();
}

std::vector<StoryLine> ReadLines(const Json& page, const std::string& source, const std::string& at) {
    std::vector<StoryLine> lines;
    const auto it = page.find("lines");
    if (it == page.end() || it->is_null()) return lines;
    if (!it->is_array()) FailAuthored(source, at + ".lines", "expected an array");
    for (size_t i = 0; i < it->size(); ++i) {
        const Json& l = (*it)[i];
        const std::string where = at + ".lines[" + std::to_string(i) + "]";
        if (!l.is_object()) FailAuthored(source, where, "expected an object");
        OnlyKnown(l, {"text", "chapter", "selected"}, source, where);
        StoryLine line{Text(l, "text", source, where), Int(l, "chapter", 0, source, where), Int(l, "selected", 0, source, where)};
        if (line.text.empty()) FailAuthored(source, where + ".text", "a line needs its words");
        if (line.chapter < 0 || line.chapter > 4) FailAuthored(source, where + ".chapter", "must be a chapter from 1 to 4 (0: always shown)");
        if (line.chapter > 0 ? line.selected != 1 && line.selected != 2 : line.selected != 0)
            FailAuthored(source, where + ".selected", line.chapter > 0 ? "must be 1 or 2, the option the line recalls" : "needs a chapter to recall");
        lines.push_back(std::move(line));
    }
    return lines;
}

std::vector<Story> ReadList(const Json& json, const char* key, const std::string& source) {
    std::vector<Story> list;
    const auto it = json.find(key);
    if (it == json.end() || it->is_null()) return list;
    if (!it->is_array()) FailAuthored(source, key, "expected an array");
    for (size_t i = 0; i < it->size(); ++i) {
        const Json& s = (*it)[i];
        const std::string where = std::string(key) + "[" + std::to_string(i) + "]";
        if (!s.is_object()) FailAuthored(source, where, "expected an object");
        OnlyKnown(s, {"name", "characterType", "showEffect", "hideEffect", "index", "pages", "popUp"}, source, where);
        Story story;
        story.name = Text(s, "name", source, where);
        story.characterType = static_cast<CharacterType>(Int(s, "characterType", 0, source, where));
        story.showEffect = static_cast<StoryEffectType>(Int(s, "showEffect", 0, source, where));
        story.hideEffect = static_cast<StoryEffectType>(Int(s, "hideEffect", 0, source, where));
        story.index = Int(s, "index", 0, source, where);
        story.popUp = Text(s, "popUp", source, where);
        const auto pages = s.find("pages");
        if (pages == s.end() || !pages->is_array() || pages->empty()) FailAuthored(source, where + ".pages", "a story needs at least one page");
        for (size_t p = 0; p < pages->size(); ++p) {
            const Json& page = (*pages)[p];
            const std::string at = where + ".pages[" + std::to_string(p) + "]";
            if (!page.is_object()) FailAuthored(source, at, "expected an object");
            OnlyKnown(page, {"sprite", "effectType", "narration", "lines"}, source, at);
            story.pages.push_back({Text(page, "sprite", source, at),
                                   static_cast<PageEffectType>(Int(page, "effectType", 0, source, at)),
                                   Text(page, "narration", source, at),
                                   ReadLines(page, source, at)});
        }
        list.push_back(std::move(story));
    }
    return list;
}
}  // namespace

int32_t OptionChosen(const std::vector<SelectionHistroy>& choices, int32_t chapter) {
    if (chapter < 0 || chapter >= static_cast<int32_t>(choices.size())) return 0;
    const SelectionHistroy& h = choices[size_t(chapter)];
    return h.selected1 ? 1 : h.selected2 ? 2
                                         : 0;
}

std::string StoryPage::NarrationFor(const std::vector<SelectionHistroy>* choices, const std::string& scene) const {
    std::string out = narration;
    for (const StoryLine& line : lines) {
        if (line.chapter > 0) {
            const int32_t chosen = choices ? OptionChosen(*choices, line.chapter) : 0;
            if (chosen == 0) {
                const std::string key = scene + "/" + line.text;
                if (Reported().insert(key).second)
                    Log::Warning(scene + ": a line recalls the choice of chapter " + std::to_string(line.chapter) +
                                 ", which was never made; it is left out (\"" + line.text + "\")");
                continue;
            }
            if (chosen != line.selected) continue;
        }
        if (!out.empty()) out += "\n";
        out += line.text;
    }
    return out;
}

std::unique_ptr<StoryAssets> StoryAssets::FromJson(const Json& json, const std::string& source) {
    if (!json.is_object()) FailAuthored(source, "top level", "expected an object");
    OnlyKnown(json, {"stories_Mice", "stories_Laila", "stories_DrillGgabijo", "stories_Eily"}, source, "top level");
    auto registry = std::make_unique<StoryAssets>();
    registry->stories_Mice = ReadList(json, "stories_Mice", source);
    registry->stories_Laila = ReadList(json, "stories_Laila", source);
    registry->stories_DrillGgabijo = ReadList(json, "stories_DrillGgabijo", source);
    registry->stories_Eily = ReadList(json, "stories_Eily", source);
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
    for (const Story& s : *list)
        if (s.characterType == type && s.index == index) return &s;
    return nullptr;
}

const Story* StoryAssets::GetStoryByName(const std::string& name) {
    StoryAssets& a = instance();
    for (const auto* list : {&a.stories_Mice, &a.stories_Laila, &a.stories_DrillGgabijo, &a.stories_Eily})
        for (const Story& s : *list)
            if (s.name == name) return &s;
    return nullptr;
}

const Story* StoryAssets::GetStageStory(CharacterType type, const std::string& name) {
    const std::vector<Story>* list = instance().ListOf(type);
    if (!list || name.empty()) return nullptr;
    const std::string own = std::string(ToString(type)) + "_" + name;
    for (const Story& s : *list)
        if (s.name == own) return &s;
    return nullptr;
}
