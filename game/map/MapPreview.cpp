/*
 * Runs the game's map builder by stepping engine frames by hand, then places a camera over the
 * finished map and saves the rendered image. Each stage depends on the one before: the description
 * must be found, the builder must report completion, and only then is the view measured and drawn.
 * Failures come back as a result with a message.
 */
#include "game/map/MapPreview.h"

#include <algorithm>
#include <cstdio>

#include "engine/Core.h"
#include "engine/render/Camera.h"
#include "engine/render/ImageFile.h"
#include "engine/render/Screenshot.h"
#include "game/common/PlayStateManager.h"
#include "game/map/MapCreater.h"
#include "game/map/MapInfo.h"

using namespace engine;

MapPreviewResult RunMapPreview(int32_t stage, uint64_t seed, const std::string& folder) {
    const MapInfo* info = nullptr;
    try {
        // An exception here means the descriptions could not be read, so it is reported without
        // noSuchStage; only a null result below sets that flag.
        info = MapInfoAssets::GetMapInfo(stage);
    } catch (const std::exception& e) {
        return {false, e.what()};
    }
    if (!info) return {false, "no map description for stage " + std::to_string(stage) + " (MapInfo_" + std::to_string(stage) + " in " + Resources::PathOf("Assets/MapInfoAssets.json") + ")", true};

    // As in a stage: nothing moves while the map is being built and shown.
    PlayStateManager::instance().SetState(PlayState::Idle);
    GameObject* builderObject = nullptr;
    try {
        builderObject = Instantiate("MapCreater");
    } catch (const std::exception& e) {
        return {false, e.what()};
    }
    auto* builder = builderObject->GetComponent<MapCreater>();
    if (!builder) return {false, Templates::FileOf("MapCreater") + ": the template needs a MapCreater component"};
    builder->CreateMap(stage);
    // Building may need several frames, so up to ten are stepped and the loop stops as soon as the
    // builder is done.
    for (int i = 0; i < 10 && !builder->isCreated; ++i) Engine::Frame(Time::kFrameOf60Hz);
    if (!builder->isCreated) return {false, info->name + ": the map builder stopped before the map was complete (see the log)"};
    // Let the drops settle and the animations pick their frames.
    for (int i = 0; i < 30; ++i) Engine::Frame(Time::kFrameOf60Hz);

    // Frame the map and one cell of its surroundings in the portrait view.
    const int W = static_cast<int>(info->size.x), H = static_cast<int>(info->size.y);
    const Vector3 first = MapCreater::CellPosition(0, 0, W, H), last = MapCreater::CellPosition(W - 1, H - 1, W, H);
    const Vector3 centre = (first + last) * 0.5f;
    GameObject* cameraObject = CreateGameObject("MapPreviewCamera");
    cameraObject->tag = "MainCamera";
    cameraObject->transform().SetPosition({centre.x, centre.y, -10.0f});
    auto* camera = cameraObject->AddComponent<Camera>();
    // The corner positions are cell centres, so their distance is one cell short of the map.
    // Adding three cells makes up that one and leaves a cell of margin on each side: 40 rows give
    // 39 + 3 = 42.
    const float height = (last.y - first.y) + MapCreater::sizeUnit.y * 3.0f;
    const float width = (last.x - first.x) + MapCreater::sizeUnit.x * 3.0f;
    // orthographicSize is half the view's height, so the width is converted through the aspect and
    // the larger need wins: 20 wide by 30 high at aspect 0.5625 compares 15 with about 17.8 and
    // takes 17.8.
    camera->orthographicSize = std::max(height * 0.5f, width * 0.5f / camera->aspect());
    camera->backgroundColor = Color{0.05f, 0.05f, 0.07f, 1.0f};
    Engine::Frame(Time::kFrameOf60Hz);

    const SpriteImage image = Screenshot::Render(1080, 1920);
    char name[96];
    // Stage 3 with seed 42 gives "map-stage-03-seed-42.png".
    std::snprintf(name, sizeof name, "map-stage-%02d-seed-%llu.png", stage, static_cast<unsigned long long>(seed));
    const std::string path = Files::Join(folder, name);
    std::string error;
    // An empty image skips the save and leaves error empty, hence the general message.
    if (image.width == 0 || !ImageFile::SavePng(path, image.width, image.height, image.rgba.data(), error))
        return {false, error.empty() ? "could not draw the map" : error};
    return {true, path};
}
