/*
 * Keeps one live registry of character template names and answers which template belongs to a
 * character type. A registry woken in a scene takes the static slot; otherwise the first lookup
 * loads the resource and builds a persistent object. Lookups go through that accessor, so no
 * caller has to set the registry up first.
 */
#include "game/player/CharacterAssets.h"

using namespace engine;

JISANG_COMPONENT(CharacterAssets);

CharacterAssets* CharacterAssets::_instance = nullptr;

namespace {
constexpr const char* kResourcePath = "Assets/CharacterAssets";
const StaticReset resetCharacterAssets([] { CharacterAssets::_instance = nullptr; });
}  // namespace

void CharacterAssets::Read(Fields& f) { f.GetTemplates("characterPrefabs", characterPrefabs); }

void CharacterAssets::Awake() {
    if (_instance) return;
    _instance = this;
    DontDestroyOnLoad(gameObject());
}

// A duplicate that lost out in Awake leaves the registered pointer alone when it goes.
void CharacterAssets::OnDestroy() {
    if (_instance == this) _instance = nullptr;
}

CharacterAssets* CharacterAssets::instance() {
    if (_instance) return _instance;
    const std::string file = Resources::PathOf(std::string(kResourcePath) + ".json");
    // Read and checked before the registry exists, so a bad file leaves nothing half made.
    std::vector<std::string> prefabs;
    Fields f(Resources::LoadJson(kResourcePath), file);
    f.GetTemplates("characterPrefabs", prefabs);
    f.CheckAllUsed();
    GameObject* go = CreateGameObject("CharacterAssets");
    CharacterAssets* assets = go->AddComponent<CharacterAssets>();
    assets->characterPrefabs = std::move(prefabs);
    // Set here too, so the next call finds this registry whether or not Awake has registered it by
    // now.
    _instance = assets;
    DontDestroyOnLoad(go);
    return _instance;
}

std::string CharacterAssets::GetCharacter(CharacterType type) {
    const std::string wanted = ToString(type);
    for (const std::string& name : instance()->characterPrefabs)
        if (name == wanted) return name;
    return "";
}
