#pragma once
#include <stdexcept>
#include <string>

#include "engine/core/JsonFwd.h"

namespace engine {

/// A missing or malformed authored asset: names the file and, where known, the object and field.
struct AssetError : std::runtime_error {
    explicit AssetError(const std::string& what) : std::runtime_error(what) {}
};

/// Authored data loaded by resource path from the assets folder.
namespace Resources {
/// The environment variable that names the assets folder when no flag does.
inline constexpr const char* kAssetsDirVariable = "JISANG_ASSETS_DIR";

/// The assets folder: "assets" beside the binary until ChooseRoot or SetRoot says otherwise.
const std::string& Root();
void SetRoot(const std::string& folder);
/// Chooses the assets folder explicitly, in this order: flagFolder when not empty (the
/// --assets-dir flag), else the folder named by $JISANG_ASSETS_DIR when set, else "assets"
/// beside the binary. Returns a line for the log saying which folder and why. Throws AssetError
/// naming the folder and where it came from when it holds no game data (neither templates/
/// nor scenes/); the root is then left as it was. Never guesses another folder.
std::string ChooseRoot(const std::string& flagFolder);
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
