#include "game/stage/StageInfoAssets.h"

#include "engine/core/Json.h"
#include "engine/core/Resources.h"
#include "engine/core/StaticReset.h"
#include "game/common/AuthoredFields.h"

using namespace engine;

namespace {
Catalogue<StageInfoAssets> stages("Assets/StageInfoAssets");

template <class T>
void Read(const Json& entry, const char* key, T& out, const std::string& source, const std::string& where) {
    const auto it = entry.find(key);
    if (it == entry.end() || it->is_null()) return;
    try {
        out = it->get<T>();
    } catch (const nlohmann::json::exception&) {
        FailAuthored(source, where + "." + key, "has the wrong type");
    }
}
}  // namespace

std::unique_ptr<StageInfoAssets> StageInfoAssets::FromJson(const Json& json, const std::string& source) {
    auto catalogue = std::make_unique<StageInfoAssets>();
    const auto list = json.find("stageInfos");
    if (!json.is_object() || list == json.end() || !list->is_array()) FailAuthored(source, "stageInfos", "expected an array");
    for (size_t i = 0; i < list->size(); ++i) {
        const Json& entry = (*list)[i];
        const std::string where = "stageInfos[" + std::to_string(i) + "]";
        if (!entry.is_object()) FailAuthored(source, where, "expected an object");
        static const char* const kFields[] = {"chapter", "stage", "timeLimit", "icon", "dropItemList", "storyBeforeStage", "storyAfterStage"};
        for (const auto& [key, value] : entry.items()) {
            bool known = false;
            for (const char* k : kFields) known = known || key == k;
            if (!known) FailAuthored(source, where + "." + key, "is not a field of a stage entry");
        }
        StageInfo info;
        Read(entry, "chapter", info.chapter, source, where);
        Read(entry, "stage", info.stage, source, where);
        Read(entry, "timeLimit", info.timeLimit, source, where);
        Read(entry, "icon", info.icon, source, where);
        Read(entry, "dropItemList", info.dropItemList, source, where);
        Read(entry, "storyBeforeStage", info.storyBeforeStage, source, where);
        Read(entry, "storyAfterStage", info.storyAfterStage, source, where);
        if (info.chapter < 0 || info.chapter > static_cast<int32_t>(Chapter::잔해더미))
            FailAuthored(source, where + ".chapter", "must be a chapter from 0 to 4");
        if (info.stage < 1) FailAuthored(source, where + ".stage", "stage numbers start at 1");
        if (!(info.timeLimit > 0.0f)) FailAuthored(source, where + ".timeLimit", "must be a positive number of seconds");
        catalogue->stageInfos.push_back(std::move(info));
    }
    return catalogue;
}

StageInfoAssets& StageInfoAssets::instance() { return stages.Get(); }

void StageInfoAssets::Use(std::unique_ptr<StageInfoAssets> catalogue) { stages.Use(std::move(catalogue)); }

const StageInfo* StageInfoAssets::GetStageInfo(int32_t stage) {
    for (const StageInfo& info : instance().stageInfos)
        if (info.stage == stage) return &info;
    return nullptr;
}
