#pragma once
// A map as lists of placed elements, written per stage to
// <data folder>/MapDatasDefault/Map_<stage>.json by the developer tools (the map lab), which
// also reads them back to check what was written.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/JsonFwd.h"
#include "engine/core/Math.h"

struct MapElement {
    /// The name of a map element template.
    std::string tag;
    engine::Vector2 coord;
};

struct MapData {
    std::vector<MapElement> MapElements_Boundary;
    std::vector<MapElement> MapElements_Basic;
    std::vector<MapElement> MapElements_FluidBundle;
    std::vector<MapElement> MapElements_Event;
    MapElement MapElement_Start;
    MapElement MapElement_End;

    engine::Json ToJson() const;
    /// The map from the writer's JSON; a missing or mistyped member is an error naming it.
    static MapData FromJson(const engine::Json& j);
};

class MapDataManager {
public:
    static MapDataManager& instance();
    static bool exists();

    /// Writes the map as the stage's default map file, replacing an older one.
    static void CreateDefaultData(int32_t stage, const MapData& mapData);
    static std::string FilePathOf(int32_t stage);
    /// The stage's default map file as written, or none when there is no file. A file that is
    /// not such a map is an error naming the file and what is wrong.
    static std::optional<MapData> ReadDefaultData(int32_t stage);
};
