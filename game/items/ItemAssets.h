#pragma once
// The item catalogue: every kind of item and the world templates that carry them. Loaded from
// "Assets/ItemAssets" on first use and kept across scene changes.
//
// The resource is one record (assets/Assets/ItemAssets.json):
//   {"items": [{"itemName": "석탄", "description": "...", "icon": "item_coal", "num": 1,
//               "tag": "None", "type": "Resources"}, ...],
//    "itemPrefabs": ["Item_Coal", ...]}
// Each world template carries an ItemController whose "item" names a catalogue item.
#include <string>
#include <vector>

#include "engine/Core.h"
#include "game/items/Item.h"

class ItemAssets : public engine::Component {
public:
    /// The registered catalogue (the first one wins).
    static ItemAssets* _instance;
    /// The catalogue, loading "Assets/ItemAssets" when none is live. A missing or malformed
    /// resource is an AssetError naming the file and the field.
    static ItemAssets* instance();

    /// Every kind of item, in catalogue order.
    std::vector<Item> items;
    /// The world item templates, each with an ItemController.
    std::vector<std::string> itemPrefabs;

    /// The first item so named, or null; logs each item it compares on the way.
    static const Item* GetItemByName(const std::string& itemName);
    /// The last world template whose ItemController carries the item so named, or "".
    static std::string GetItemPrefabByName(const std::string& itemName);
    /// The item so named, or null, without the search log (for resolving authored references).
    static const Item* FindItem(const std::string& itemName);

    void Read(engine::Fields& f) override;
    void Awake() override;
    void OnDestroy() override;

private:
    /// The item name each entry of itemPrefabs carries, read from the template when the
    /// catalogue is read.
    std::vector<std::string> prefabItemNames_;
};
