/*
 * Reads catalogue items, rejects records the game could not use, and decides whether a scenario
 * item works in a given chapter. ScenarioEffect::Read checks the effect on its own; Item::Read
 * then checks it against the item's type and tag. ActsIn tests that same combination during play.
 */
#include "game/items/Item.h"

#include "game/common/AuthoredFields.h"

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
    f.Get("scenario", scenario);
    // Runs after type, tag and scenario are all read, since it compares them. An effect against
    // Freeze passes on a Special item tagged Chapter2, but fails on a Resources item or with tag
    // None.
    if (scenario.against != BuffType::None && (type != ItemType::Special || tag == ItemTag::None))
        f.Fail("scenario", "item \"" + itemName + "\" acts in a chapter, so it must be Special and tagged with that chapter");
    // An item is found by its name and shown by its icon; without either it could be earned
    // but never displayed, so the catalogue refuses it where it is written.
    if (itemName.empty()) f.Fail("itemName", "every item needs a name (the key of earned and saved counts)");
    if (icon.empty()) f.Fail("icon", "item \"" + itemName + "\" needs an icon sprite");
    if (num < 1) f.Fail("num", "item \"" + itemName + "\" must grant at least 1 per pick-up");
}

void ScenarioEffect::Read(Fields& f) {
    f.GetEnum("against", against,
              {{"None", BuffType::None}, {"Burn", BuffType::Burn}, {"Freeze", BuffType::Freeze}, {"Shock", BuffType::Shock}, {"Despair", BuffType::Despair}, {"Poison", BuffType::Poison}, {"Stun", BuffType::Stun}, {"Blind", BuffType::Blind}});
    f.Get("factor", factor);
    f.Get("status", status);
    // Written as a negated range so that NaN, which fails every comparison, is refused too; 0 and
    // 1 themselves pass.
    if (!(factor >= 0.0f && factor <= 1.0f)) f.Fail("factor", "must lie between 0 (the effect gone) and 1 (no help)");
    if (against != BuffType::None && status.empty()) f.Fail("status", "a scenario item says on the status bar what it does");
}

bool Item::ActsIn(int32_t chapter) const {
    // Compares the tag's numeric value with the chapter, so ItemTag must keep Chapter1 at 1 and so
    // on. A Special item with an effect and tag Chapter3 gives true for 3 and false for 2.
    return type == ItemType::Special && scenario.against != BuffType::None && chapter >= 1 && static_cast<int32_t>(tag) == chapter;
}

const char* ToString(ItemType type) {
    // Indexed by the enum's value, so the order must match ItemType; a value outside the table,
    // such as 4, gives "Unknown".
    static const char* const names[] = {"None", "Special", "Resources", "ETC"};
    const int i = static_cast<int>(type);
    return i >= 0 && i < static_cast<int>(std::size(names)) ? names[i] : "Unknown";
}

const char* ToString(ItemTag tag) {
    // A new chapter tag needs an entry here and in the list in Item::Read.
    static const char* const names[] = {"None", "Chapter1", "Chapter2", "Chapter3", "Chapter4"};
    const int i = static_cast<int>(tag);
    return i >= 0 && i < static_cast<int>(std::size(names)) ? names[i] : "Unknown";
}
