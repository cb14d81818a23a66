/*
 * Reads the stage catalogue out of JSON, checking each entry's numbers as they are read, and keeps
 * it in one holder, through which the shared access, the replacement and the lookup by stage
 * number all go.
 */
#include "game/stage/StageInfoAssets.h"

#include "engine/core/Resources.h"
#include "engine/core/StaticReset.h"
#include "game/common/AuthoredFields.h"

using namespace engine;

namespace {
Catalogue<StageInfoAssets> stages("Assets/StageInfoAssets");
}  // namespace

std::unique_ptr<StageInfoAssets> StageInfoAssets::FromJson(const Json& json, const std::string& source) {
    auto catalogue = std::make_unique<StageInfoAssets>();
    Fields doc(json, source);
    const bool listed = doc.GetEach("stageInfos", [&catalogue](Fields& f) {
        // Each rule stands beside the field it holds.
        StageInfo info;
        f.Get("chapter", info.chapter);
        // The bound follows the enum member while the message spells out 4, so the two change
        // together when a chapter is added.
        if (info.chapter < 0 || info.chapter > static_cast<int32_t>(Chapter::잔해더미)) f.Fail("chapter", "must be a chapter from 0 to 4");
        f.Get("stage", info.stage);
        if (info.stage < 1) f.Fail("stage", "stage numbers start at 1");
        f.Get("timeLimit", info.timeLimit);
        // The negated test also refuses NaN, which a plain <= 0 would let through.
        if (!(info.timeLimit > 0.0f)) f.Fail("timeLimit", "must be a positive number of seconds");
        f.Get("icon", info.icon);
        f.Get("dropItemList", info.dropItemList);
        f.Get("storyBeforeStage", info.storyBeforeStage);
        f.Get("storyAfterStage", info.storyAfterStage);
        catalogue->stageInfos.push_back(std::move(info));
    });
    if (!listed) doc.Fail("stageInfos", "expected an array");
    doc.CheckAllUsed();
    return catalogue;
}

StageInfoAssets& StageInfoAssets::instance() { return stages.Get(); }

void StageInfoAssets::Use(std::unique_ptr<StageInfoAssets> catalogue) { stages.Use(std::move(catalogue)); }

// The result points into the catalogue's own vector: don't use it after that catalogue is
// destroyed or its vector changes.
const StageInfo* StageInfoAssets::GetStageInfo(int32_t stage) {
    for (const StageInfo& info : instance().stageInfos)
        if (info.stage == stage) return &info;
    return nullptr;
}
