#include "game/items/Item.h"

#include <iterator>

using namespace engine;

void Item::Read(Fields& f) {
    f.GetEnum("tag", tag,
              {{"None", ItemTag::None},
               {"Chapter1", ItemTag::Chapter1},
               {"Chapter2", ItemTag::Chapter2},
               {"Chapter3", ItemTag::Chapter3},
               {"Chapter4", ItemTag::Chapter4}});
    f.GetEnum("type", type,
              {{"None", ItemType::None},
               {"Special", ItemType::Special},
               {"Resources", ItemType::Resources},
               {"ETC", ItemType::ETC}});
    f.Get("itemName", itemName);
    f.Get("description", description);
    f.Get("num", num);
    f.Get("icon", icon);
    // An item is found by its name and shown by its icon; without either it could be earned
    // but never displayed, so the catalogue refuses it where it is written.
    if (itemName.empty()) f.Fail("itemName", "every item needs a name (the key of earned and saved counts)");
    if (icon.empty()) f.Fail("icon", "item \"" + itemName + "\" needs an icon sprite");
    if (num < 1) f.Fail("num", "item \"" + itemName + "\" must grant at least 1 per pick-up");
}

const char* ToString(ItemType type) {
    static const char* const names[] = {"None", "Special", "Resources", "ETC"};
    const int i = static_cast<int>(type);
    return i >= 0 && i < static_cast<int>(std::size(names)) ? names[i] : "Unknown";
}

const char* ToString(ItemTag tag) {
    static const char* const names[] = {"None", "Chapter1", "Chapter2", "Chapter3", "Chapter4"};
    const int i = static_cast<int>(tag);
    return i >= 0 && i < static_cast<int>(std::size(names)) ? names[i] : "Unknown";
}
