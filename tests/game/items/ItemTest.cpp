// Items: picking one up in a stage (counted once, flight and fade), the catalogue's lookups and
// errors, and the project's own catalogue and world item templates.
#include <filesystem>
#include <set>

#include "content/art/SpriteArt.h"
#include "engine/render/SpriteRenderer.h"
#include "game/data/InventoryData.h"
#include "game/flow/GameManager.h"
#include "game/flow/LoginManager.h"
#include "game/items/ItemAssets.h"
#include "game/items/ItemController.h"
#include "game/player/Player.h"
#include "game/stage/StageManager.h"
#include "game/support/GameFixture.h"

using namespace engine;

// Earned lines read as (name, count) in failure messages.
static void PrintTo(const ItemData& line, std::ostream* os) { *os << "(" << line.itemName << ", " << line.num << ")"; }

namespace {
using Lines = std::vector<ItemData>;

// Counts the physics steps in which the player touches an item (the player itself does the
// picking up).
class TouchProbe : public Component {
public:
    // Tests check this for at least 3, to prove that the contact lasted several steps; otherwise
    // "counted once" would also hold for a single touch.
    int touches = 0;
    void OnTriggerStay2D(Collider2D* other) override {
        GameObject* go = other ? other->gameObject() : nullptr;
        if (go && go->layer == Layers::NameToLayer("Item")) ++touches;
    }
};
// SpawnPlayer names TouchProbe as a component type in its JSON, so the type has to be registered
// under that name.
JISANG_COMPONENT(TouchProbe);

// A stage reduced to what a pick-up needs: a StageManager whose earnedItems collects the lines, a
// chosen character and the project's own item templates. An item is picked up either by physics
// contact with a touching player or by a direct PickUp call, which leaves the flight to be watched
// without any contact.
class PickUpTest : public GameDataTest {
protected:
    void SetUp() override {
        GameDataTest::SetUp();
        // The player's JSON and TouchProbe both look layers up by name, so the names must be
        // loaded before a test spawns anything.
        Layers::Reload();
        LoginManager::nickName = "tester";
        GameManager::characterSelected = CharacterType::Mice;
        stage = CreateGameObject("StageManager")->AddComponent<StageManager>();
    }
    /// A player standing still at p; with a body and collider it touches what overlaps it.
    Player* SpawnPlayer(Vector2 p, bool touching) {
        // Only a touching player gets a body, a collider of radius 0.4 and the probe. Without them
        // nothing overlaps the item, and it lies still until the test calls PickUp. The text
        // begins with a comma because it continues the component list after the Player entry.
        const std::string body = touching ? R"(, {"type": "Rigidbody2D", "bodyType": "Kinematic"},
              {"type": "CircleCollider2D", "radius": 0.4}, {"type": "TouchProbe"})"
                                          : "";
        const std::string node =
            R"({"name": "Player", "layer": "Player", "components": [{"type": "Player", "hpMax": 100})" + body + "]}";
        GameObject* go = Templates::BuildFromJson(ParseJson(node, "test player"), "test player");
        go->transform().SetPosition({p.x, p.y, 0});
        return go->GetComponent<Player>();
    }
    ItemController* Drop(const std::string& templateName, Vector2 p) {
        return Instantiate(templateName, Vector3{p.x, p.y, 0}, Vector3{})->GetComponent<ItemController>();
    }
    StageManager* stage = nullptr;
};
}  // namespace

TEST_F(PickUpTest, TouchingAnItemForManyStepsCountsItOnceAndLeavesTheInventoryAlone) {
    // Beside the player, so that it stays in touch while it flies rather than arriving at once.
    Player* player = SpawnPlayer({0, 0}, true);
    // The item's centre is 0.65 away and the player's circle reaches 0.4, so the item's own
    // collider has to bridge the remaining 0.25.
    ItemController* coal = Drop("Item_Coal", {0.65f, 0});
    Frames(20);
    EXPECT_GE(player->gameObject()->GetComponent<TouchProbe>()->touches, 3);
    EXPECT_TRUE(coal->isPickedUp);
    // One line with the catalogue's num, however many steps the contact lasted.
    EXPECT_EQ(stage->earnedItems, (Lines{{"석탄", ItemAssets::FindItem("석탄")->num}}));
    // The pick-up loads the character's inventory, but the item reaches it only at the clear.
    ASSERT_TRUE(InventoryDataManager::dataDictionary.count(CharacterType::Mice));
    // at() throws on a missing key, so the check that the inventory was loaded has to come first.
    EXPECT_TRUE(InventoryDataManager::dataDictionary.at(CharacterType::Mice)->itemsData.empty());

    // A second pick-up of a kind adds to its line and moves it last.
    Drop("Item_Flint", {0.65f, 0});
    Frames(20);
    Drop("Item_Coal", {0.65f, 0});
    Frames(20);
    // The lines go from coal, to coal and flint, to flint and a doubled coal. The comparison
    // covers the order as well as the counts.
    EXPECT_EQ(stage->earnedItems,
              (Lines{{"부싯돌", ItemAssets::FindItem("부싯돌")->num}, {"석탄", 2 * ItemAssets::FindItem("석탄")->num}}));
}

TEST_F(PickUpTest, AnItemThatCannotBePickedUpIsNeverCountedAndStays) {
    Player* player = SpawnPlayer({0, 0}, true);
    ItemController* coal = Drop("Item_Coal", {0.65f, 0});
    // Switched off before the first frame, so no physics step sees the item while it can still be
    // picked up.
    coal->pickUpEnable = false;
    const WeakRef<ItemController> lying(coal);
    // 90 frames are 1.5 s, longer than the second within which a picked-up item is gone, so an
    // item still there was never taken.
    Frames(90);
    EXPECT_GE(player->gameObject()->GetComponent<TouchProbe>()->touches, 3);
    // The weak reference turns false once the item is destroyed; it must be checked before the raw
    // pointer is used again below.
    ASSERT_TRUE(lying);
    EXPECT_FALSE(coal->isPickedUp);
    EXPECT_TRUE(stage->earnedItems.empty());
    // Full opacity shows that the fade never began either.
    EXPECT_FLOAT_EQ(coal->spriteRenderer->color.a, 1.0f);
}

TEST_F(PickUpTest, TheFlyingItemIsGoneWithinOneSecondFullyFaded) {
    // Far enough away that the item cannot arrive within the second: only the timer ends it.
    Player* player = SpawnPlayer({3, 0}, false);
    ItemController* coal = Drop("Item_Coal", {0, 0});
    Frames(1);
    const WeakRef<ItemController> flying(coal);
    coal->PickUp(player);
    EXPECT_EQ(stage->earnedItems.size(), 1u);

    // The first pass of the loop runs before any frame has followed PickUp, yet it already expects
    // a lower alpha and a larger x. PickUp itself must therefore take the first step of the
    // flight.
    float lastAlpha = 1.0f;
    float lastX = 0.0f;
    int frames = 0;
    // The cap is twice the 60 frames allowed, so an item that never goes fails the checks below
    // instead of hanging the test.
    while (flying && frames < 120) {
        const float a = flying->spriteRenderer->color.a;
        EXPECT_LT(a, lastAlpha) << "frame " << frames;
        EXPECT_GT(flying->transform().position().x, lastX) << "closes in on the player, frame " << frames;
        // Kept from the last frame in which the item existed, because its renderer cannot be read
        // once it is gone.
        lastAlpha = a;
        lastX = flying->transform().position().x;
        Frames(1);
        ++frames;
    }
    EXPECT_FALSE(flying);
    EXPECT_LE(frames, 60) << "gone after at most 1 s of 1/60 s frames";
    EXPECT_LT(lastAlpha, 0.001f) << "fully faded before it goes";
    EXPECT_EQ(stage->earnedItems.size(), 1u) << "the flight never changes the count";
}

TEST_F(PickUpTest, AnItemOverThePlayersHeadGoesOnTheNextFrame) {
    // The item is 0.5 above the player's position and only 0.05 to the side. It counts as arrived
    // there, so the flight ends at a point over the head and not at the position itself.
    Player* player = SpawnPlayer({0, -0.5f}, false);
    ItemController* coal = Drop("Item_Coal", {0.05f, 0});
    Frames(1);
    const WeakRef<ItemController> flying(coal);
    coal->PickUp(player);
    // Two frames are far less than the one-second timer, so only the arrival can have removed the
    // item.
    Frames(2);
    EXPECT_FALSE(flying);
    EXPECT_EQ(stage->earnedItems, (Lines{{"석탄", ItemAssets::FindItem("석탄")->num}}));
}

// --- The catalogue ---------------------------------------------------------------------------

namespace {
// Global because the log listener is a plain function that cannot capture anything; each test that
// uses it has to clear it.
std::vector<std::string> g_searchLines;
void CollectSearchLines(LogLevel, std::string_view line, void*) {
    // rfind with position 0 tests only for the prefix, so other log lines are dropped. The line is
    // copied into a string because the view need not outlive the call.
    if (line.rfind("아이템 리소스 검색중 : ", 0) == 0) g_searchLines.emplace_back(line);
}

// Works on a small catalogue that each test writes itself, next to three world items: Item_A and
// Item_B both carry X, and Item_C carries Y. The shared X serves the test of which template wins,
// and Item_C serves the cases in which its item is not listed.
class CatalogueTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        WriteItemTemplate("Item_A", "X");
        WriteItemTemplate("Item_B", "X");
        WriteItemTemplate("Item_C", "Y");
    }
    void WriteItemTemplate(const std::string& name, const std::string& item) {
        WriteAsset("templates/" + name + ".json",
                   R"({"components": [{"type": "ItemController", "item": ")" + item + R"(", "pickUpEnable": true}]})");
    }
    // The extra fields are pasted in directly after the icon, so a non-empty text has to begin
    // with a comma. The icon is filled in here so that a case which is not about icons does not
    // fail for lack of one.
    static std::string Entry(const std::string& name, const std::string& more = "") {
        return R"({"itemName": ")" + name + R"(", "icon": "item_coal")" + more + "}";
    }
};
}  // namespace

TEST_F(CatalogueTest, LookupsByName) {
    const std::string entryX = Entry("X", R"(, "num": 3, "tag": "Chapter2", "type": "Resources")");
    WriteAsset("Assets/ItemAssets.json",
               "{\"items\": [" + entryX + ", " + Entry("Y") + R"(], "itemPrefabs": ["Item_A", "Item_B", "Item_C"]})");
    Log::SetListener(CollectSearchLines, nullptr);
    // Cleared before each lookup, so that each saved copy holds the lines of one search only.
    g_searchLines.clear();
    const Item* y = ItemAssets::GetItemByName("Y");
    const std::vector<std::string> searchY = g_searchLines;
    g_searchLines.clear();
    const Item* none = ItemAssets::GetItemByName("Z");
    const std::vector<std::string> searchZ = g_searchLines;
    // The listener is taken off before the checks, whose own lookups would otherwise add more
    // lines.
    Log::SetListener(nullptr, nullptr);

    ASSERT_NE(y, nullptr);
    EXPECT_EQ(y->itemName, "Y");
    // The search logs each comparison in catalogue order as "entry ? wanted". Y is the second
    // entry, so finding it takes two lines, the same number as the failed search for Z.
    EXPECT_EQ(searchY, (std::vector<std::string>{"아이템 리소스 검색중 : X ? Y", "아이템 리소스 검색중 : Y ? Y"}));
    EXPECT_EQ(none, nullptr);
    EXPECT_EQ(searchZ, (std::vector<std::string>{"아이템 리소스 검색중 : X ? Z", "아이템 리소스 검색중 : Y ? Z"}));
    const Item* x = ItemAssets::FindItem("X");
    ASSERT_NE(x, nullptr);
    EXPECT_EQ(x->num, 3);
    EXPECT_EQ(x->tag, ItemTag::Chapter2);
    EXPECT_EQ(x->type, ItemType::Resources);

    EXPECT_EQ(ItemAssets::GetItemPrefabByName("X"), "Item_B") << "the last template carrying the item";
    EXPECT_EQ(ItemAssets::GetItemPrefabByName("Y"), "Item_C");
    // An unknown item gives an empty template name here, whereas GetItemByName answers with a null
    // pointer.
    EXPECT_EQ(ItemAssets::GetItemPrefabByName("Z"), "");

    // A world item carries its catalogue entry.
    EXPECT_EQ(Instantiate("Item_A", Vector3{}, Vector3{})->GetComponent<ItemController>()->item, x);
}

TEST_F(CatalogueTest, BadCataloguesAndTemplatesNameTheProblem) {
    // Exists as a template but has no ItemController, which separates that error from the one for
    // a missing template.
    WriteAsset("templates/Item_Bare.json", R"({"components": []})");
    struct Case {
        const char* what;
        std::string catalogue;
        const char* message;
    };
    // Each catalogue breaks one rule and keeps the others, so the expected message can come only
    // from the fault named in the first column.
    const Case cases[] = {
        {"two items of one name", "{\"items\": [" + Entry("X") + ", " + Entry("X") + "]}", "two items are named \"X\""},
        {"no icon", R"({"items": [{"itemName": "X"}]})", "item \"X\" needs an icon sprite"},
        {"no name", R"({"items": [{"icon": "item_coal"}]})", "every item needs a name"},
        {"a count below 1", "{\"items\": [" + Entry("X", R"(, "num": 0)") + "]}", "must grant at least 1"},
        {"an unknown tag", "{\"items\": [" + Entry("X", R"(, "tag": "Chapter9")") + "]}", "unknown value \"Chapter9\""},
        {"an unknown field", "{\"items\": [" + Entry("X", R"(, "colour": 1)") + "]}", "ItemAssets.json: items[0].colour: unknown field"},
        {"a missing template", "{\"items\": [" + Entry("X") + R"(], "itemPrefabs": ["Item_None"]})",
         "no template named \"Item_None\""},
        {"a template without ItemController", "{\"items\": [" + Entry("X") + R"(], "itemPrefabs": ["Item_Bare"]})",
         "needs an ItemController"},
        {"a template of an unlisted item", "{\"items\": [" + Entry("X") + R"(], "itemPrefabs": ["Item_C"]})",
         "carries the item \"Y\", which the catalogue does not list"},
    };
    for (const Case& c : cases) {
        WriteAsset("Assets/ItemAssets.json", c.catalogue);
        // ErrorOf gives back the message of the error that the call raised, or an empty string
        // when there was none.
        const std::string error = ErrorOf([] { ItemAssets::instance(); });
        EXPECT_NE(error.find(c.message), std::string::npos) << c.what << ": " << error;
        EXPECT_NE(error.find("ItemAssets.json"), std::string::npos) << c.what << " names the file: " << error;
        // The next round depends on this: if a broken catalogue stayed registered, instance()
        // could return it instead of loading the new one.
        EXPECT_EQ(ItemAssets::_instance, nullptr) << c.what << " leaves no catalogue registered";
    }

    std::filesystem::remove(root_ / "assets" / "Assets" / "ItemAssets.json");
    // The file was deleted directly on disk, so the cache is emptied by hand; a cached copy could
    // otherwise still answer.
    Resources::ClearCache();
    EXPECT_NE(ErrorOf([] { ItemAssets::instance(); }).find("ItemAssets.json"), std::string::npos);

    // This catalogue is valid and lists no templates, so loading it succeeds. The unlisted Y comes
    // to light only when Item_C is instantiated, and the message must name both the template's
    // file and the item.
    WriteAsset("Assets/ItemAssets.json", "{\"items\": [" + Entry("X") + "]}");
    const std::string error = ErrorOf([] { Instantiate("Item_C", Vector3{}, Vector3{}); });
    EXPECT_NE(error.find("Item_C.json"), std::string::npos) << error;
    EXPECT_NE(error.find("no item named \"Y\" in the item catalogue"), std::string::npos) << error;
}

// --- The project's catalogue -----------------------------------------------------------------

namespace {
// Checks the shipped data against itself: catalogue entries against the sprites that the art code
// generates, template files against the catalogue's list, and tile drops against the same list. A
// new item therefore has to be added in all of these places together.
class ProjectItemsTest : public GameDataTest {
protected:
    void SetUp() override {
        GameDataTest::SetUp();
        Layers::Reload();
    }
    static const std::set<std::string>& PaintedSprites() {
        // Built on the first call and kept, because the tests ask for it once per item and
        // generating the sprites each time would be wasteful.
        static const std::set<std::string> names = [] {
            std::set<std::string> n;
            for (const SpriteImage& s : content::GenerateSprites()) n.insert(s.name);
            return n;
        }();
        return names;
    }
    static std::vector<std::string> ItemTemplates() {
        std::vector<std::string> names;
        // Lists the files on disk instead of asking the catalogue, so a template that was
        // forgotten in itemPrefabs is still found and reported. The name is the file name without
        // its extension, so Item_Coal.json becomes Item_Coal.
        const auto folder = std::filesystem::path(JISANG_ASSETS_DIR) / "templates" / "items";
        for (const auto& e : std::filesystem::directory_iterator(folder))
            if (e.path().extension() == ".json") names.push_back(e.path().stem().string());
        return names;
    }
};
}  // namespace

TEST_F(ProjectItemsTest, EveryUpgradeMaterialIsACatalogueItemWithAPaintedIcon) {
    const ItemAssets* assets = nullptr;
    ASSERT_EQ(ErrorOf([&] { assets = ItemAssets::instance(); }), "");
    ASSERT_NE(assets, nullptr);
    // The names are written out here independently of the catalogue, so renaming a material there
    // fails this test until the list is changed too.
    for (const char* name : {"석탄", "부싯돌", "현무암조각", "두개골", "도마뱀각막", "골렘코어", "질긴해초끈", "예티가죽", "박쥐날개",
                             "폐어비늘", "전선피복", "납조각", "끈적이는액체", "코냥끼리상아", "깨진벽돌", "페트병뚜껑", "천쪼가리", "땅벌침"}) {
        const Item* item = ItemAssets::FindItem(name);
        ASSERT_NE(item, nullptr) << name << " is an upgrade material";
        EXPECT_EQ(item->type, ItemType::Resources) << name;
    }
    // Gathers the tags of resource items only, so an item of another type cannot stand in for a
    // chapter that has no materials.
    std::set<ItemTag> chapters;
    for (const Item& item : assets->items) {
        EXPECT_TRUE(PaintedSprites().count(item.icon)) << item.itemName << ": icon " << item.icon << " is not painted";
        EXPECT_FALSE(item.description.empty()) << item.itemName;
        if (item.type == ItemType::Resources) chapters.insert(item.tag);
    }
    for (ItemTag tag : {ItemTag::Chapter1, ItemTag::Chapter2, ItemTag::Chapter3, ItemTag::Chapter4})
        EXPECT_TRUE(chapters.count(tag)) << "resources of " << ToString(tag);

    // The developer account's inventory lists the catalogue by reading the same resource.
    std::vector<std::string> names;
    for (const Item& item : assets->items) names.push_back(item.itemName);
    // Compares whole vectors, so the inventory must give the names in catalogue order, with none
    // missing or added.
    EXPECT_EQ(InventoryDataManager::catalogueItemNames(), names);
}

TEST_F(ProjectItemsTest, EveryWorldItemCarriesACatalogueItemAndEveryDropNamesOne) {
    const ItemAssets* assets = ItemAssets::instance();
    const std::set<std::string> listed(assets->itemPrefabs.begin(), assets->itemPrefabs.end());
    for (const std::string& name : ItemTemplates()) {
        GameObject* go = nullptr;
        // A template that cannot be built leaves go null, so the test has to stop here before go
        // is used.
        ASSERT_EQ(ErrorOf([&] { go = Instantiate(name, Vector3{}, Vector3{}); }), "") << name;
        const auto* c = go->GetComponent<ItemController>();
        ASSERT_NE(c, nullptr) << name;
        ASSERT_NE(c->item, nullptr) << name;
        EXPECT_TRUE(c->pickUpEnable) << name;
        EXPECT_EQ(go->layer, Layers::NameToLayer("Item")) << name;
        EXPECT_TRUE(listed.count(name)) << name << " is missing from itemPrefabs";
        // The lookup returns the last listed template carrying an item. If two carried the same
        // one, the earlier would get the other's name back and fail here.
        EXPECT_EQ(ItemAssets::GetItemPrefabByName(c->item->itemName), name) << "one template per item";
        ASSERT_NE(c->spriteRenderer, nullptr) << name;
        EXPECT_EQ(c->spriteRenderer->spriteName(), c->item->icon) << name << " looks like its icon";
    }
    // Broken tiles drop these templates by name.
    const auto tiles = std::filesystem::path(JISANG_ASSETS_DIR) / "templates" / "map";
    // Searches subfolders as well, unlike the item folder above, which is read at one level only.
    for (const auto& e : std::filesystem::recursive_directory_iterator(tiles)) {
        if (e.path().extension() != ".json") continue;
        const Json doc = ParseJson(*Files::ReadAllText(e.path().string()), e.path().string());
        // Components without a dropItems list fall back to an empty array and are passed over, so
        // only tiles that drop something are checked.
        for (const Json& comp : doc.value("components", Json::array()))
            for (const Json& drop : comp.value("dropItems", Json::array()))
                EXPECT_TRUE(listed.count(drop.value("itemPrefab", std::string())))
                    << e.path().filename() << " drops " << drop.value("itemPrefab", std::string());
    }
}
