#include "engine/core/Resources.h"

#include <filesystem>
#include <unordered_map>

#include "engine/core/Files.h"
#include "engine/core/StaticReset.h"

namespace fs = std::filesystem;

namespace engine {
namespace {
std::string DefaultRoot() {
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        for (fs::path dir = exe.parent_path(); !dir.empty(); dir = dir.parent_path()) {
            if (fs::is_directory(dir / "assets" / "templates")) return (dir / "assets").string();
            if (dir == dir.parent_path()) break;
        }
    }
    return JISANG_ASSETS_DIR;
}
std::string& RootRef() {
    static std::string root = DefaultRoot();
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
    Cache().clear();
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
        return cache.emplace(resourcePath, ParseJson(*text, path)).first->second;
    } catch (const JsonError& e) {
        throw AssetError(e.what());
    }
}

void ClearCache() { Cache().clear(); }
}  // namespace Resources

}  // namespace engine
