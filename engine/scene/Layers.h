#pragma once
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace engine {

/// The 32 named physics layers and the known tags, from assets/settings/Layers.json.
namespace Layers {
constexpr int kCount = 32;
/// The layer's number, or -1 for an unknown name.
int NameToLayer(const std::string& name);
/// The layer table's path when the assets have none (every name but "Default" is then unknown);
/// "" when it was read.
std::string MissingTable();
/// The layer's name ("" for unnamed).
std::string LayerToName(int layer);
/// The layer's bit in a mask; nothing for -1 (an unknown name's layer).
constexpr uint32_t Bit(int layer) { return layer >= 0 && layer < kCount ? 1u << layer : 0u; }
/// A bit mask of the named layers; unknown names add nothing.
int GetMask(std::initializer_list<std::string> names);
int GetMask(const std::vector<std::string>& names);
/// Whether a tag is declared (an empty tag list accepts every tag).
bool IsTag(const std::string& tag);
/// Whether two layers collide (the collision matrix).
bool Collide(int layerA, int layerB);
void SetCollide(int layerA, int layerB, bool collide);
/// Sets a layer's name at run time (tests).
void SetName(int layer, const std::string& name);
void Reload();
}  // namespace Layers

}  // namespace engine
