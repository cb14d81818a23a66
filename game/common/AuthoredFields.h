#pragma once
// What the authored-data loaders share on top of the one record reader (engine::Fields): layer
// masks written as lists of layer names, registries loaded by resource path, and the template
// that keeps the one loaded copy of a plain catalogue.
#include <memory>
#include <string>
#include <vector>

#include "engine/Core.h"

/// A layer mask authored as layer names, ["MapTile", "MapTileDestroyable"]; an unknown name is an
/// error naming the field.
inline bool ReadLayerMask(engine::Fields& f, const char* key, int& mask) {
    std::vector<std::string> names;
    if (!f.Get(key, names)) return false;
    int m = 0;
    for (const std::string& n : names) {
        const int layer = engine::Layers::NameToLayer(n);
        if (layer < 0) f.Fail(key, "unknown layer \"" + n + "\"");
        m |= 1 << layer;
    }
    mask = m;
    return true;
}

/// Creates a registry from the resource at resourcePath ("Assets/MapInfoAssets" is
/// assets/Assets/MapInfoAssets.json, an object node carrying the registry component), keeps it
/// across scene changes and returns its component. A missing file, a malformed one or one
/// without the component is an AssetError naming the file.
template <class T>
T* LoadRegistry(const std::string& resourcePath, const char* typeName) {
    const std::string file = engine::Resources::PathOf(resourcePath + ".json");
    const engine::Json& doc = engine::Resources::LoadJson(resourcePath);
    engine::GameObject* go = engine::Templates::BuildFromJson(doc, file);
    T* registry = go->GetComponent<T>();
    if (!registry) {
        engine::Destroy(go);
        throw engine::AssetError(file + ": the registry needs a " + typeName + " component");
    }
    engine::DontDestroyOnLoad(go);
    return registry;
}

/// Reads a plain catalogue (no scene object) from the resource at resourcePath ("Assets/StageInfoAssets"
/// is assets/Assets/StageInfoAssets.json) with T::FromJson(json, file). A missing or malformed file
/// is an AssetError naming it.
template <class T>
std::unique_ptr<T> LoadCatalogue(const std::string& resourcePath) {
    return T::FromJson(engine::Resources::LoadJson(resourcePath), engine::Resources::PathOf(resourcePath + ".json"));
}

/// The one loaded copy of a plain catalogue: read with LoadCatalogue on first use, replaceable by
/// tests (Use), dropped by Engine::ResetAll. Declare one at namespace scope in the catalogue's
/// .cpp: `Catalogue<StageInfoAssets> catalogue("Assets/StageInfoAssets");`. With `missing`
/// ("the ad units"), a file that is not there is reported as "FILE: the ad units are missing".
template <class T>
class Catalogue {
public:
    explicit Catalogue(const char* resourcePath, const char* missing = nullptr)
        : path_(resourcePath), missing_(missing), reset_([this] { loaded_.reset(); }) {}
    T& Get() {
        if (!loaded_) {
            if (missing_ && !engine::Resources::Exists(path_)) throw engine::AssetError(FileName() + ": " + missing_ + " are missing");
            loaded_ = LoadCatalogue<T>(path_);
        }
        return *loaded_;
    }
    void Use(std::unique_ptr<T> catalogue) { loaded_ = std::move(catalogue); }
    std::string FileName() const { return engine::Resources::PathOf(std::string(path_) + ".json"); }

private:
    const char* path_;
    const char* missing_;
    std::unique_ptr<T> loaded_;
    engine::StaticReset reset_;
};
