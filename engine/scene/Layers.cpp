/*
 * Keeps one shared table of layer names, collision bits and tags, filled from the settings file
 * when first needed. Queries go through Load before they touch the table, so callers need no
 * set-up step. Run-time changes land in the same table and are lost when it is reset or reloaded.
 */
#include "engine/scene/Layers.h"

#include <algorithm>
#include <array>
#include <set>

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/StaticReset.h"
#include "engine/scene/Fields.h"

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
    // Set before the work, because NameToLayer and SetCollide below call Load again; with the flag
    // still false they would recurse without end.
    t.loaded = true;
    t.names.fill("");
    t.names[0] = "Default";
    t.collides.fill(0xFFFFFFFFu);
    t.tags = {"Untagged"};
    if (!Resources::Exists("settings/Layers")) {
        t.missing = true;
        return;
    }
    Fields f(Resources::LoadJson("settings/Layers"), Resources::PathOf("settings/Layers.json"));
    std::vector<std::string> names, tags;
    std::vector<std::vector<std::string>> ignored;
    if (f.Get("layers", names)) {
        // Checked before the copy, which would otherwise run past the 32 slots. A shorter list
        // leaves the remaining names empty.
        if (names.size() > Layers::kCount) f.Fail("layers", "at most 32 names, not " + std::to_string(names.size()));
        std::copy(names.begin(), names.end(), t.names.begin());
    }
    if (f.Get("tags", tags)) t.tags.insert(tags.begin(), tags.end());
    f.Get("ignoreCollisions", ignored);
    f.CheckAllUsed();
    for (const std::vector<std::string>& pair : ignored) {
        if (pair.size() != 2) f.Fail("ignoreCollisions", "entries are pairs of layer names");
        const int a = Layers::NameToLayer(pair[0]);
        const int b = Layers::NameToLayer(pair[1]);
        if (a < 0 || b < 0) f.Fail("ignoreCollisions", "unknown layer in [\"" + pair[0] + "\", \"" + pair[1] + "\"]");
        Layers::SetCollide(a, b, false);
    }
}
}  // namespace

namespace Layers {
int NameToLayer(const std::string& name) {
    Load();
    // Unnamed layers hold an empty string, so without this an empty name would match the first
    // unnamed slot.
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
        // Names at layers 0 and 3 give 1 | 8 = 9. Layer 31 sets the top bit, which makes the
        // returned int negative.
        if (l >= 0) mask |= 1u << l;
    }
    return static_cast<int>(mask);
}
bool IsTag(const std::string& tag) {
    Load();
    // Load always puts in "Untagged", so a size of one means no other tag was declared.
    return T().tags.size() <= 1 || T().tags.count(tag) != 0;
}
bool Collide(int a, int b) {
    Load();
    if (a < 0 || b < 0 || a >= kCount || b >= kCount) return false;
    return (T().collides[static_cast<size_t>(a)] >> b) & 1u;
}
void SetCollide(int a, int b, bool collide) {
    Load();
    // For layers 2 and 5 this changes bit 5 of row 2 and bit 2 of row 5, so Collide answers the
    // same in either order.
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
