#pragma once
// Preloads objects at start-up from templates, each with an accessory object inside its copy.
// The game flow waits until every one exists.
#include <string>
#include <vector>

#include "engine/Core.h"

class AssetsLoader : public engine::Component {
public:
    static AssetsLoader* instance;

    /// Templates to create at start-up (set by the designer).
    std::vector<std::string> assetsToLoad;
    /// A template created inside each copy, or empty for none.
    std::string accessoryObjectToLoad;
    /// The most recent copy made.
    engine::WeakRef<engine::GameObject> instantiatedObject;
    /// Accessories created so far.
    std::vector<engine::WeakRef<engine::GameObject>> instantiatedAccessoryObjects;

    /// True once every preloaded object has been created, copied and given its accessory
    /// (true at once when there is no loader or nothing to load).
    static bool isLoaded();

    void Read(engine::Fields& f) override;
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void LoadAllAssets();

private:
    engine::Routine E_LoadAllAssets();
    void ObjectLoadDone(const std::vector<engine::GameObject*>& created, const std::string& templateName);
};
