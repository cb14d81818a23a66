/*
 * Turns the story JSON into four per-character lists of scenes and answers lookups over them. The
 * registry is built whole on the first call to instance(): FromJson runs ReadList for each list,
 * and a malformed entry aborts the load. The lookups are linear scans that return pointers into
 * the registry's own vectors, so a Story pointer is good only while the registry stands and its
 * lists are unchanged.
 */
#include "game/story/Story.h"

#include "engine/core/Resources.h"
#include "engine/core/StaticReset.h"
#include "game/common/AuthoredFields.h"

using namespace engine;

namespace {
constexpr const char* kResourcePath = "Assets/StoryAssets";

// A function-local static is constructed on the first call, so the slot is ready even if another
// static's initialiser reaches it early.
std::unique_ptr<StoryAssets>& Instance() {
    static std::unique_ptr<StoryAssets> registry;
    return registry;
}
// Destroys the registry: Story pointers taken earlier dangle afterwards, and the next instance()
// loads again.
const StaticReset resetStories([] { Instance().reset(); });

// A missing key and an explicit null both give the fallback; a value of another type is an error,
// not a silent default.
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

// A missing or null list is an empty one, so a character without scenes needs no entry in the
// file.
std::vector<Story> ReadList(const Json& json, const char* key, const std::string& source) {
    std::vector<Story> list;
    const auto it = json.find(key);
    if (it == json.end() || it->is_null()) return list;
    if (!it->is_array()) FailAuthored(source, key, "expected an array");
    for (size_t i = 0; i < it->size(); ++i) {
        const Json& s = (*it)[i];
        // The path grows as the reader descends: a bad sprite on the first page of the third Laila
        // scene is reported at stories_Laila[2].pages[0].sprite.
        const std::string where = std::string(key) + "[" + std::to_string(i) + "]";
        if (!s.is_object()) FailAuthored(source, where, "expected an object");
        Story story;
        story.name = Text(s, "name", source, where);
        story.characterType = static_cast<CharacterType>(Int(s, "characterType", 0, source, where));
        story.showEffect = static_cast<StoryEffectType>(Int(s, "showEffect", 0, source, where));
        story.hideEffect = static_cast<StoryEffectType>(Int(s, "hideEffect", 0, source, where));
        story.index = Int(s, "index", 0, source, where);
        story.popUp = Text(s, "popUp", source, where);
        const auto pages = s.find("pages");
        // Required, unlike the other fields, because StoryPlayer opens on page 0 and takes size()
        // - 1 as the last page.
        if (pages == s.end() || !pages->is_array() || pages->empty()) FailAuthored(source, where + ".pages", "a story needs at least one page");
        for (size_t p = 0; p < pages->size(); ++p) {
            const Json& page = (*pages)[p];
            const std::string at = where + ".pages[" + std::to_string(p) + "]";
            if (!page.is_object()) FailAuthored(source, at, "expected an object");
            story.pages.push_back({Text(page, "sprite", source, at),
                                   static_cast<PageEffectType>(Int(page, "effectType", 0, source, at)),
                                   Text(page, "narration", source, at)});
        }
        list.push_back(std::move(story));
    }
    return list;
}
}  // namespace

std::unique_ptr<StoryAssets> StoryAssets::FromJson(const Json& json, const std::string& source) {
    if (!json.is_object()) FailAuthored(source, "top level", "expected an object");
    auto registry = std::make_unique<StoryAssets>();
    registry->stories_Mice = ReadList(json, "stories_Mice", source);
    registry->stories_Laila = ReadList(json, "stories_Laila", source);
    registry->stories_DrillGgabijo = ReadList(json, "stories_DrillGgabijo", source);
    registry->stories_Eily = ReadList(json, "stories_Eily", source);
    return registry;
}

StoryAssets& StoryAssets::instance() {
    // The slot is filled only after the load succeeds, so a failed load leaves it empty and the
    // next call tries again.
    if (!Instance())
        Instance() = LoadCatalogue<StoryAssets>(kResourcePath);
    return *Instance();
}

const std::vector<Story>* StoryAssets::ListOf(CharacterType type) const {
    switch (type) {
        case CharacterType::Mice: return &stories_Mice;
        case CharacterType::Laila: return &stories_Laila;
        case CharacterType::DrillGgabijo: return &stories_DrillGgabijo;
        // The enum says Ailey, but the field and the JSON key are both spelled Eily.
        case CharacterType::Ailey: return &stories_Eily;
        default: return nullptr;
    }
}

const Story* StoryAssets::GetStory(CharacterType type, int32_t index) {
    const std::vector<Story>* list = instance().ListOf(type);
    if (!list) return nullptr;
    // The scene's own characterType must match too: one filed in this list under another type is
    // passed over here, though the lookups by name still find it.
    for (const Story& s : *list)
        if (s.characterType == type && s.index == index) return &s;
    return nullptr;
}

const Story* StoryAssets::GetStoryByName(const std::string& name) {
    StoryAssets& a = instance();
    // On duplicate names the earliest list in this order wins. Text() reads a missing name as "",
    // so an empty search would match an unnamed scene; callers should rule it out first.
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
