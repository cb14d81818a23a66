#include "engine/scene/Layers.h"

#include <array>
#include <set>

#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/StaticReset.h"

namespace engine {
namespace {
struct LayerTable {
    bool loaded = false;
    bool missing = false;  // no settings/Layers.json in the assets
    std::array<std::string, Layers::kCount> names{};
    std::array<uint32_t, Layers::kCount> collides{};
    std::set<std::string> tags;
};
LayerTable& T() {
    static LayerTable t;
    return t;
}
const StaticReset resetLayers([] { T() = LayerTable{}; });

void Load() {
    LayerTable& t = T();
    if (t.loaded) return;
    t.loaded = true;
    t.names.fill("");
    t.names[0] = "Default";
    t.collides.fill(0xFFFFFFFFu);
    t.tags = {"Untagged"};
    if (!Resources::Exists("settings/Layers")) {
        t.missing = true;
        return;
    }
    const Json& doc = Resources::LoadJson("settings/Layers");
    const std::string file = Resources::PathOf("settings/Layers.json");
    if (const auto it = doc.find("layers"); it != doc.end()) {
        if (!it->is_array() || it->size() > Layers::kCount)
            throw AssetError(file + ": \"layers\" must be an array of at most 32 names");
        for (size_t i = 0; i < it->size(); ++i) t.names[i] = (*it)[i].get<std::string>();
    }
    if (const auto it = doc.find("tags"); it != doc.end())
        for (const Json& tag : *it) t.tags.insert(tag.get<std::string>());
    if (const auto it = doc.find("ignoreCollisions"); it != doc.end()) {
        for (const Json& pair : *it) {
            if (!pair.is_array() || pair.size() != 2)
                throw AssetError(file + ": \"ignoreCollisions\" entries are pairs of layer names");
            const int a = Layers::NameToLayer(pair[0].get<std::string>());
            const int b = Layers::NameToLayer(pair[1].get<std::string>());
            if (a < 0 || b < 0) throw AssetError(file + ": unknown layer in \"ignoreCollisions\": " + pair.dump());
            Layers::SetCollide(a, b, false);
        }
    }
}
}  // namespace

namespace Layers {
int NameToLayer(const std::string& name) {
    Load();
    if (name.empty()) return -1;
    for (int i = 0; i < kCount; ++i)
        if (T().names[static_cast<size_t>(i)] == name) return i;
    return -1;
}
std::string MissingTable() {
    Load();
    return T().missing ? Resources::PathOf("settings/Layers.json") : std::string();
}
std::string LayerToName(int layer) {
    Load();
    return layer >= 0 && layer < kCount ? T().names[static_cast<size_t>(layer)] : std::string();
}
int GetMask(std::initializer_list<std::string> names) { return GetMask(std::vector<std::string>(names)); }
int GetMask(const std::vector<std::string>& names) {
    uint32_t mask = 0;
    for (const std::string& n : names) {
        const int l = NameToLayer(n);
        if (l >= 0) mask |= 1u << l;
    }
    return static_cast<int>(mask);
}
bool IsTag(const std::string& tag) {
    Load();
    return T().tags.size() <= 1 || T().tags.count(tag) != 0;
}
bool Collide(int a, int b) {
    Load();
    if (a < 0 || b < 0 || a >= kCount || b >= kCount) return false;
    return (T().collides[static_cast<size_t>(a)] >> b) & 1u;
}
void SetCollide(int a, int b, bool collide) {
    Load();
    auto set = [](uint32_t& row, int bit, bool on) { row = on ? (row | (1u << bit)) : (row & ~(1u << bit)); };
    set(T().collides[static_cast<size_t>(a)], b, collide);
    set(T().collides[static_cast<size_t>(b)], a, collide);
}
void SetName(int layer, const std::string& name) {
    Load();
    if (layer >= 0 && layer < kCount) T().names[static_cast<size_t>(layer)] = name;
}
void Reload() {
    T() = LayerTable{};
    Load();
}
}  // namespace Layers

}  // namespace engine
