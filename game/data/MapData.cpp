/*
 * Turns a MapData into JSON and back, and keeps a default map file per stage number.
 * CreateDefaultData goes through ToJson to DataFile::Write; ReadDefaultData goes through ParseJson
 * to FromJson, whose helpers check the shape before they build an element. A helper's error names
 * the faulty member, and ReadDefaultData puts the file path in front. Both directions must use the
 * same member names, since reading refuses a map that lacks one.
 */
#include "game/data/MapData.h"

#include "engine/core/Json.h"
#include "engine/Core.h"
#include "game/data/DataFile.h"

using namespace engine;

namespace {
bool managerExists = false;
// Clears just the flag. The manager in instance() is a function-local static and lives on, so
// exists() answers false until instance() is called again.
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

MapElement ElementFrom(const Json& j, const std::string& where) {
    // The order of the tests matters: a member is indexed after it is known to exist and its
    // parent is known to be an object.
    if (!j.is_object() || !j.contains("tag") || !j["tag"].is_string() || !j.contains("coord") ||
        !j["coord"].is_object() || !j["coord"].contains("x") || !j["coord"]["x"].is_number() ||
        !j["coord"].contains("y") || !j["coord"]["y"].is_number())
        throw std::runtime_error(where + " is not an element {\"tag\", \"coord\": {\"x\", \"y\"}}");
    return {j["tag"].get<std::string>(), {j["coord"]["x"].get<float>(), j["coord"]["y"].get<float>()}};
}

std::vector<MapElement> ListFrom(const Json& j, const char* name) {
    if (!j.contains(name) || !j[name].is_array()) throw std::runtime_error(std::string(name) + " is missing or not a list");
    std::vector<MapElement> out;
    // The position counts from 0, so a fault in the third basic element is reported as
    // "MapElements_Basic[2]".
    for (size_t i = 0; i < j[name].size(); ++i) out.push_back(ElementFrom(j[name][i], std::string(name) + "[" + std::to_string(i) + "]"));
    return out;
}

Json ListJson(const std::vector<MapElement>& list) {
    Json a = Json::array();
    for (const MapElement& e : list) a.push_back(ElementJson(e));
    return a;
}
}  // namespace

// Empty lists are written too, because FromJson refuses a map without them.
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

MapData MapData::FromJson(const Json& j) {
    if (!j.is_object()) throw std::runtime_error("the map is not a JSON object");
    MapData m;
    m.MapElements_Boundary = ListFrom(j, "MapElements_Boundary");
    m.MapElements_Basic = ListFrom(j, "MapElements_Basic");
    m.MapElements_FluidBundle = ListFrom(j, "MapElements_FluidBundle");
    m.MapElements_Event = ListFrom(j, "MapElements_Event");
    // A missing member is passed on as a null Json, which fails ElementFrom's object test, so
    // missing and mistyped elements end in the same error.
    m.MapElement_Start = ElementFrom(j.contains("MapElement_Start") ? j["MapElement_Start"] : Json(), "MapElement_Start");
    m.MapElement_End = ElementFrom(j.contains("MapElement_End") ? j["MapElement_End"] : Json(), "MapElement_End");
    return m;
}

std::optional<MapData> MapDataManager::ReadDefaultData(int32_t stage) {
    const std::string path = FilePathOf(stage);
    const std::optional<std::string> text = Files::ReadAllText(path);
    if (!text) return std::nullopt;
    try {
        return MapData::FromJson(ParseJson(*text, path));
    } catch (const std::exception& e) {
        throw std::runtime_error(path + ": " + e.what());
    }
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
    // On a fresh data folder this subfolder need not exist yet, so it is made before the file is
    // written.
    Files::CreateDirectory(Files::Join(Files::DataFolder(), "MapDatasDefault"));
    DataFile::Write(FilePathOf(stage), mapData.ToJson());
    Log::Info(Format("Map data of stage {0} is created as default", {std::to_string(stage)}));
}
