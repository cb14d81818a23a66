#include "game/items/ItemAssets.h"

#include <set>

#include "game/data/InventoryData.h"
#include "game/data/UpgradeInfoTable.h"

using namespace engine;

JISANG_COMPONENT(ItemAssets);

ItemAssets* ItemAssets::_instance = nullptr;

namespace {
constexpr const char* kResourcePath = "Assets/ItemAssets";

// The catalogue's names in catalogue order, for the developer account's inventory; none while
// the game has no catalogue yet.
std::vector<std::string> NamesFromItemAssets() {
    std::vector<std::string> names;
    if (!Resources::Exists("Assets/ItemAssets")) return names;
    for (const Item& item : ItemAssets::instance()->items) names.push_back(item.itemName);
    return names;
}

const bool listsNames = (InventoryDataManager::catalogueItemNames = NamesFromItemAssets, true);

const StaticReset resetItemAssets([] {
    ItemAssets::_instance = nullptr;
    InventoryDataManager::catalogueItemNames = NamesFromItemAssets;
});

// The upgrade table names its materials; the catalogue tells it which items they are. While the
// game has no catalogue the items stay unresolved: the costs and values stand without them.
const Item* UpgradeMaterial(const std::string& name) {
    return Resources::Exists("Assets/ItemAssets") ? ItemAssets::FindItem(name) : nullptr;
}

const bool upgradeMaterialsResolved = (UpgradeInfoTable::findItem = UpgradeMaterial, true);

// The item a world template's ItemController carries, read from the template's document so the
// catalogue can index its templates without building any of them.
std::string ItemNameOfTemplate(Fields& f, const std::string& templateName) {
    std::string item;
    if (const Json* fields = Templates::RootComponent(templateName, "ItemController")) {
        Fields controller(*fields, Templates::FileOf(templateName), templateName, "ItemController", nullptr);
        controller.Get("item", item);
    }
    if (item.empty())
        f.Fail("itemPrefabs", "template \"" + templateName + "\" (" + Templates::FileOf(templateName) +
                                  ") needs an ItemController with an \"item\" on its root object");
    return item;
}

// The catalogue's fields, shared by the resource loader and a catalogue placed in a scene.
void ReadCatalogue(Fields& f, std::vector<Item>& items, std::vector<std::string>& itemPrefabs,
                   std::vector<std::string>& prefabItemNames) {
    f.Get("items", items);
    f.GetTemplates("itemPrefabs", itemPrefabs);
    // Items are told apart by name alone (earned lines, inventory lines, upgrade costs), so a
    // second item of the same name could never be found.
    std::set<std::string> names;
    for (const Item& item : items)
        if (!names.insert(item.itemName).second) f.Fail("items", "two items are named \"" + item.itemName + "\"");
    prefabItemNames.clear();
    for (const std::string& t : itemPrefabs) {
        std::string name = ItemNameOfTemplate(f, t);
        if (!names.count(name))
            f.Fail("itemPrefabs",
                   "template \"" + t + "\" carries the item \"" + name + "\", which the catalogue does not list");
        prefabItemNames.push_back(std::move(name));
    }
}
}  // namespace

void ItemAssets::Read(Fields& f) { ReadCatalogue(f, items, itemPrefabs, prefabItemNames_); }

void ItemAssets::Awake() {
    if (_instance) return;
    _instance = this;
    DontDestroyOnLoad(gameObject());
}

void ItemAssets::OnDestroy() {
    if (_instance == this) _instance = nullptr;
}

ItemAssets* ItemAssets::instance() {
    if (_instance) return _instance;
    const std::string file = Resources::PathOf(std::string(kResourcePath) + ".json");
    // Everything is read and checked before the catalogue object exists, so a bad file leaves
    // no half-filled catalogue registered behind it.
    std::vector<Item> items;
    std::vector<std::string> prefabs;
    std::vector<std::string> prefabItemNames;
    Fields f(Resources::LoadJson(kResourcePath), file);
    ReadCatalogue(f, items, prefabs, prefabItemNames);
    f.CheckAllUsed();

    GameObject* go = CreateGameObject("ItemAssets");
    ItemAssets* assets = go->AddComponent<ItemAssets>();  // registers itself (Awake)
    assets->items = std::move(items);
    assets->itemPrefabs = std::move(prefabs);
    assets->prefabItemNames_ = std::move(prefabItemNames);
    _instance = assets;
    DontDestroyOnLoad(go);
    return _instance;
}

const Item* ItemAssets::GetItemByName(const std::string& itemName) {
    for (const Item& item : instance()->items) {
        Log::Info("아이템 리소스 검색중 : " + item.itemName + " ? " + itemName);
        if (item.itemName == itemName) return &item;
    }
    return nullptr;
}

std::string ItemAssets::GetItemPrefabByName(const std::string& itemName) {
    const ItemAssets* assets = instance();
    std::string found;
    for (size_t i = 0; i < assets->itemPrefabs.size(); ++i)
        if (assets->prefabItemNames_[i] == itemName) found = assets->itemPrefabs[i];
    return found;
}

const Item* ItemAssets::FindItem(const std::string& itemName) {
    for (const Item& item : instance()->items)
        if (item.itemName == itemName) return &item;
    return nullptr;
}
