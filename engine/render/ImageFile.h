#pragma once
#include <cstdint>
#include <string>

#include "engine/render/SpriteImage.h"

namespace engine {

/// Picture files on disk (SDL2_image): sprite sheets in, screenshots out.
namespace ImageFile {
/// Reads a PNG (or any format SDL2_image knows) as straight RGBA; the name is the file's stem.
/// Throws AssetError naming the file when it is missing or not a picture.
SpriteImage Load(const std::string& path);
/// Writes straight RGBA pixels (row 0 at the top) as a PNG, creating missing folders. On failure
/// returns false and sets error to a message naming the path.
bool SavePng(const std::string& path, int width, int height, const uint8_t* rgba, std::string& error);
}  // namespace ImageFile

}  // namespace engine
