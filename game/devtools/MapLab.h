#pragma once
// The map lab (scene "MapLab", from the developer lobby or --scene MapLab): builds a stage's map
// with a chosen seed, automaton passes, map size and camera size, shows it with the way the bot's
// path search finds from the start to the exit, and writes the map as the stage's default map
// data file. Beside it, a panel that tries the game-services calls (sign-in, cloud save, load,
// delete) against the platform's stand-in, and the free-moving controller for looking round the
// map (developer account only).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/Core.h"
#include "game/bot/BotPlanner.h"
#include "game/data/MapData.h"
#include "game/map/MapInfo.h"

namespace engine {
class Text;
class Camera;
}  // namespace engine
class MapCreater;

/// What the lab builds with.
struct MapLabSettings {
    int32_t stage = 1;
    uint64_t seed = 1;
    int32_t passes = 0;  ///< automaton passes over the random grid
    int32_t width = 0;   ///< cells across and up
    int32_t height = 0;
    float cameraSize = 11.0f;  ///< the camera's half height in world units
};

class MapLab : public engine::Component {
public:
    enum class Phase { Idle,
                       Clearing,
                       Building,
                       Ready,
                       Failed };

    /// The settings the next Rebuild uses (the stage's own description when first woken).
    MapLabSettings settings;
    /// Builds the UI of the scene (off for the tests, which drive the lab from code).
    bool buildControls = true;

    /// Takes a stage's authored values into the settings (passes, size) and keeps seed and
    /// camera.
    void LoadStage(int32_t stage);
    /// Throws the standing map away and builds one with the settings; the build runs over the
    /// next frames (phase() turns Ready, or Failed with a message).
    void Rebuild();
    Phase phase() const { return phase_; }
    const std::string& message() const { return message_; }

    /// The description the last build used (the stage's, with the lab's values in it).
    const std::optional<MapInfo>& built() const { return built_; }
    /// The standing map's cells and the start and exit cells.
    int mapWidth() const { return mapWidth_; }
    int mapHeight() const { return mapHeight_; }
    coordIndex start() const { return start_; }
    coordIndex exit() const { return exit_; }
    /// The way the path search finds through the standing map, and what it needs.
    const Plan& route() const { return route_; }

    /// The standing map as lists of placed elements (the default map data).
    MapData CurrentMapData() const;
    /// Writes the standing map as the stage's default map file; false (and message()) when no
    /// map stands or the file cannot be written.
    bool WriteDefaultMap();

    /// Adds the free-moving controller to a walker at the start (developer account only); false
    /// and a message when refused.
    bool StartFreeMovement();

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    void BuildControls();
    void StartBuild();
    void FinishBuild();
    void ClearMap();
    void FindRoute();
    void ShowRoute();
    void PlaceCamera();
    void RefreshLabels();
    void Step(int& value, int delta, int lo, int hi);
    void ServicesCall(const std::string& what);

    Phase phase_ = Phase::Idle;
    std::string message_;
    std::optional<MapInfo> built_;
    std::optional<MapInfo> authored_;  // the registry's entry while a build has the lab's values in it
    std::vector<engine::WeakRef<engine::GameObject>> mapObjects_, routeMarks_;
    std::vector<const engine::GameObject*> ownObjects_;
    engine::WeakRef<engine::GameObject> walker_;
    MapCreater* builder_ = nullptr;
    engine::WeakRef<engine::GameObject> builderObject_;
    int mapWidth_ = 0, mapHeight_ = 0;
    coordIndex start_{}, exit_{};
    Plan route_;
    engine::Text* settingsText_ = nullptr;
    engine::Text* statusText_ = nullptr;
    engine::Text* servicesText_ = nullptr;
    int waitFrames_ = 0;
};

/// The lobby's way into the map lab: shown on the developer account (or with --developer-tools)
/// only, it opens the lab when pressed.
class DeveloperLabButton : public engine::Component {
public:
    void Awake() override;
    void OnEnable() override;
};
