/*
 * Creates the listed templates at start-up in a chain of asynchronous steps. Once GameManager
 * exists, each template is requested; its completion makes a copy and requests an accessory, and
 * the accessory's completion adds to the list that isLoaded measures. Callbacks hold weak
 * references because the loader or a copy may be destroyed while a request is pending.
 */
#include "game/flow/AssetsLoader.h"

#include "engine/scene/AssetLoader.h"
#include "game/flow/GameManager.h"

using namespace engine;

JISANG_COMPONENT(AssetsLoader);

AssetsLoader* AssetsLoader::instance = nullptr;

namespace {
const StaticReset resetLoader([] { AssetsLoader::instance = nullptr; });
}

void AssetsLoader::Read(Fields& f) {
    f.GetTemplates("assetsToLoad", assetsToLoad);
    if (f.Has("accessoryObjectToLoad")) f.GetTemplate("accessoryObjectToLoad", accessoryObjectToLoad);
}

// Set in Awake, ahead of Start, because isLoaded reads a null instance as nothing to wait for.
void AssetsLoader::Awake() { instance = this; }

void AssetsLoader::Start() { LoadAllAssets(); }

void AssetsLoader::OnDestroy() {
    if (instance == this) instance = nullptr;
}

bool AssetsLoader::isLoaded() {
    if (!instance) return true;
    // Accessories are the last step of the chain, so they are what is counted: with three
    // templates, two accessories give false and three give true.
    return instance->instantiatedAccessoryObjects.size() == instance->assetsToLoad.size();
}

// Owned by the loader, so the wait ends with it if the boot scene goes first.
void AssetsLoader::LoadAllAssets() { StartCoroutine(E_LoadAllAssets()); }

Routine AssetsLoader::E_LoadAllAssets() {
    co_await WaitUntil{[] { return GameManager::instance != nullptr; }};
    WeakRef<AssetsLoader> self(this);
    // Every request goes out at once; they complete in any order.
    for (const std::string& name : assetsToLoad) {
        AssetLoader::InstantiateAsync({name}, [self, name](const std::vector<GameObject*>& created) {
            if (AssetsLoader* loader = self.get()) loader->ObjectLoadDone(created, name);
        });
    }
}

void AssetsLoader::ObjectLoadDone(const std::vector<GameObject*>& created, const std::string& templateName) {
    if (created.empty()) return;
    GameObject* loaded = created.front();
    Log::Info(Format("오브젝트 로드 완료 {0}", {loaded->name}));
    GameObject* copy = Instantiate(templateName);
    instantiatedObject = copy;
    Log::Info(Format("오브젝트 인스턴스화 완료 {0}", {loaded->name}));
    if (accessoryObjectToLoad.empty()) return;
    WeakRef<AssetsLoader> self(this);
    // The copy can disappear before its accessory arrives, so it is looked up again in the
    // callback.
    WeakRef<GameObject> parent(copy);
    AssetLoader::InstantiateAsync({accessoryObjectToLoad}, [self, parent](const std::vector<GameObject*>& made) {
        AssetsLoader* loader = self.get();
        GameObject* into = parent.get();
        if (!loader || made.empty()) return;
        if (into) made.front()->transform().SetParent(&into->transform(), false);
        // Counted even when the copy is gone and the accessory has no parent, so the total can
        // still reach the number of templates.
        loader->instantiatedAccessoryObjects.emplace_back(made.front());
        Log::Info("Accessory Object 로드와 생성 완료");
    });
}
