#include "game/data/MapData.h"

#include "engine/core/Json.h"
#include "engine/Core.h"
#include "game/data/DataFile.h"

using namespace engine;

namespace {
bool managerExists = false;
const StaticReset resetMapData([] { managerExists = false; });

Json ElementJson(const MapElement& e) {
    Json coord = Json::object();
    coord["x"] = DataFile::FloatForJson(e.coord.x);
    coord["y"] = DataFile::FloatForJson(e.coord.y);
    Json j = Json::object();
    j["tag"] = e.tag;
    j["coord"] = std::move(coord);
    return j;
}

Json ListJson(const std::vector<MapElement>& list) {
    Json a = Json::array();
    for (const MapElement& e : list) a.push_back(ElementJson(e));
    return a;
}
}  // namespace

Json MapData::ToJson() const {
    Json j = Json::object();
    j["MapElements_Boundary"] = ListJson(MapElements_Boundary);
    j["MapElements_Basic"] = ListJson(MapElements_Basic);
    j["MapElements_FluidBundle"] = ListJson(MapElements_FluidBundle);
    j["MapElements_Event"] = ListJson(MapElements_Event);
    j["MapElement_Start"] = ElementJson(MapElement_Start);
    j["MapElement_End"] = ElementJson(MapElement_End);
    return j;
}

MapDataManager& MapDataManager::instance() {
    static MapDataManager manager;
    managerExists = true;
    return manager;
}

bool MapDataManager::exists() { return managerExists; }

std::string MapDataManager::FilePathOf(int32_t stage) {
    return Format("{0}/MapDatasDefault/Map_{1}.json", {Files::DataFolder(), std::to_string(stage)});
}

void MapDataManager::CreateDefaultData(int32_t stage, const MapData& mapData) {
    Files::CreateDirectory(Files::Join(Files::DataFolder(), "MapDatasDefault"));
    DataFile::Write(FilePathOf(stage), mapData.ToJson());
    Log::Info(Format("Map data of stage {0} is created as default", {std::to_string(stage)}));
}
