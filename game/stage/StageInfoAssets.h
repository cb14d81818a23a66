#pragma once
// The stage catalogue: one entry per stage number with its chapter, time limit, preview and the
// stories around it. Loaded from "Assets/StageInfoAssets" on first use and kept for the process.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/JsonFwd.h"
#include "game/GameTypes.h"

struct StageInfo {
    /// A Chapter value; its member name is the title shown.
    int32_t chapter = 0;
    /// The stage number, from 1: the key of the catalogue, the map descriptions and the saves.
    int32_t stage = 0;
    /// Seconds.
    float timeLimit = 0.0f;
    /// Sprite name of the preview picture.
    std::string icon;
    /// Item names shown as this stage's possible drops (display only).
    std::vector<std::string> dropItemList;
    /// Story names played before the stage and after a clear; empty for none.
    std::string storyBeforeStage;
    std::string storyAfterStage;
};

class StageInfoAssets {
public:
    /// The catalogue, loaded from "Assets/StageInfoAssets" on first use. Throws AssetError naming
    /// the file and the entry when the resource is missing or malformed.
    static StageInfoAssets& instance();
    /// The first entry for this stage number, or null.
    static const StageInfo* GetStageInfo(int32_t stage);

    /// Puts a catalogue in place of the loaded one (tools and tests); null loads the resource
    /// again at the next use.
    static void Use(std::unique_ptr<StageInfoAssets> catalogue);

    /// Builds a catalogue from its JSON form; source names the file in errors. A chapter outside
    /// the Chapter values, a stage number below 1 or a time limit that is not positive is an
    /// error naming the entry.
    static std::unique_ptr<StageInfoAssets> FromJson(const engine::Json& json, const std::string& source);

    std::vector<StageInfo> stageInfos;
};
