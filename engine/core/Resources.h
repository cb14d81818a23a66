#pragma once
#include <stdexcept>
#include <string>

#include "engine/core/Json.h"

namespace engine {

/// A missing or malformed authored asset: names the file and, where known, the object and field.
struct AssetError : std::runtime_error {
    explicit AssetError(const std::string& what) : std::runtime_error(what) {}
};

/// Authored data loaded by resource path from the assets folder.
namespace Resources {
/// The assets folder. Chosen at start-up: --assets-dir, else "assets" beside the binary, else
/// the source tree's assets folder.
const std::string& Root();
void SetRoot(const std::string& folder);
/// Absolute path of an asset-relative path ("scenes/Demo.json").
std::string PathOf(const std::string& relative);
/// Loads "<root>/<path>.json" ("Assets/MapInfoAssets" -> assets/Assets/MapInfoAssets.json).
/// Cached after the first load. Throws AssetError naming the file when missing or malformed.
const Json& LoadJson(const std::string& resourcePath);
/// True when the resource file exists.
bool Exists(const std::string& resourcePath);
/// Forgets cached documents (tests that rewrite fixtures, and garbage collection).
void ClearCache();
}  // namespace Resources

}  // namespace engine
