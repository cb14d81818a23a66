#pragma once
#include <functional>
#include <string>
#include <vector>

namespace engine {

class GameObject;

/// What one document's build collects: the references to resolve once its tree exists.
struct BuildContext {
    struct PendingRef {
        std::string path;
        std::string key;
        std::string file;
        std::string objectPath;
        std::string componentType;
        std::function<void(GameObject*, const std::string&)> assign;
    };
    std::string file;
    bool isScene = false;
    /// The document is a cached template's: its nodes may be kept prepared across builds.
    bool keepPrepared = false;
    std::vector<GameObject*> roots;  // the template's root, or the scene's top-level objects
    std::vector<PendingRef> refs;
};

}  // namespace engine
