/*
 * Finds the assets folder and serves parsed JSON documents from it. The root starts beside the
 * binary and changes through SetRoot, which ChooseRoot calls once its candidate has passed the
 * folder check. LoadJson turns a resource path into a file path under the root, parses the file on
 * first use and keeps the result in a cache shared by all callers.
 */
#include "engine/core/Resources.h"

#include <cstdlib>
#include <filesystem>
#include <unordered_map>

#include "engine/core/Files.h"
#include "engine/core/Json.h"
#include "engine/core/StaticReset.h"

namespace fs = std::filesystem;

namespace engine {
namespace {
std::string BesideTheBinary() {
    std::error_code ec;
    // The link names the running executable on Linux; where it cannot be read, the current
    // directory is used instead.
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ((ec ? fs::current_path(ec) : exe.parent_path()) / "assets").string();
}
std::string& RootRef() {
    static std::string root = BesideTheBinary();
    return root;
}
std::unordered_map<std::string, Json>& Cache() {
    static std::unordered_map<std::string, Json> cache;
    return cache;
}
const StaticReset resetCache([] { Cache().clear(); });
}  // namespace

namespace Resources {
const std::string& Root() { return RootRef(); }
void SetRoot(const std::string& folder) {
    RootRef() = folder;
    // Cache keys are resource paths without the root, so documents from the old folder would
    // otherwise be served for the new one.
    Cache().clear();
}
std::string ChooseRoot(const std::string& flagFolder) {
    std::string folder;
    std::string how;
    if (!flagFolder.empty()) {
        folder = flagFolder;
        how = "--assets-dir";
    } else if (const char* named = std::getenv(kAssetsDirVariable); named && *named) {
        folder = named;
        how = std::string("$") + kAssetsDirVariable;
    } else {
        folder = BesideTheBinary();
        how = "beside the binary";
    }
    std::error_code ec;
    // Either subfolder is enough; the folder is refused only when both are missing.
    if (!fs::is_directory(fs::path(folder) / "templates", ec) && !fs::is_directory(fs::path(folder) / "scenes", ec)) {
        const std::string problem = fs::exists(folder, ec) ? "holds no game data (expected scenes/ and templates/)" : "does not exist";
        throw AssetError("the assets folder " + folder + " (" + how + ") " + problem + "; name one with --assets-dir DIR or $" +
                         kAssetsDirVariable);
    }
    SetRoot(folder);
    return "assets folder " + folder + " (" + how + ")";
}

std::string PathOf(const std::string& relative) { return Files::Join(RootRef(), relative); }

bool Exists(const std::string& resourcePath) { return Files::Exists(PathOf(resourcePath + ".json")); }

const Json& LoadJson(const std::string& resourcePath) {
    auto& cache = Cache();
    if (const auto it = cache.find(resourcePath); it != cache.end()) return it->second;
    const std::string path = PathOf(resourcePath + ".json");
    std::optional<std::string> text;
    try {
        text = Files::ReadAllText(path);
    } catch (const FileError& e) {
        throw AssetError(e.what());
    }
    if (!text) throw AssetError("missing asset " + path + " (resource \"" + resourcePath + "\")");
    try {
        // The reference stays valid while the map grows, but ends when the cache is cleared by
        // SetRoot, ClearCache or a static reset. Failures are not stored, so a later call tries
        // the file again.
        return cache.emplace(resourcePath, ParseJson(*text, path)).first->second;
    } catch (const JsonError& e) {
        throw AssetError(e.what());
    }
}

void ClearCache() { Cache().clear(); }
}  // namespace Resources

}  // namespace engine
