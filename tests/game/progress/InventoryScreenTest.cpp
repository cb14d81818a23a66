// The inventory screen in the real lobby: one list per chapter tag and category.
#include <gtest/gtest.h>

#include "engine/ui/Text.h"
#include "game/progress/InventoryView.h"
#include "game/progress/LobbyFixture.h"

using namespace engine;

// Fills the selected character's inventory, opens the inventory screen by tapping and reads back
// which item names each list shows. A list belongs to one chapter tag and one category, and its
// object path is built from those two words. ShowTab brings a list up and Listed reads it, so a
// test calls them in that order with the same pair.
class InventoryScreenTest : public LobbyTest {
protected:
    std::vector<std::string> Listed(const std::string& tag, const std::string& type) {
        auto* list = At("LobbyUI/InventoryUI/Pages/Page" + tag + "/List" + type)->GetComponent<InventoryItemsView>();
        std::vector<std::string> names;
        // Entries without an object are skipped; the names keep the order of the slots.
        for (auto& slot : list->slots)
            if (GameObject* go = slot.get()) names.push_back(go->GetComponent<InventorySlot>()->_name->text);
        return names;
    }
    void ShowTab(const std::string& tag, const std::string& type) {
        // The chapter comes first: the category tab sits inside that chapter's page, and TapAt
        // fails on a widget that is not shown.
        TapAt("LobbyUI/InventoryUI/ChapterTabs/Tab" + tag);
        TapAt("LobbyUI/InventoryUI/Pages/Page" + tag + "/Tab" + type);
    }
};

TEST_F(InventoryScreenTest, EachListShowsTheHeldItemsOfItsTagAndCategory) {
    EnterLobby();
    // One item for each list checked, plus a name that no list is expected to show and a line that
    // is removed again.
    Hold({{"석탄", 4}, {"현무암조각", 2}, {"없는재료", 9}, {"부싯돌", 1}, {"오래된동전", 1}, {"질긴해초끈", 5}});
    InventoryDataManager::data()->RemoveData({"부싯돌", 1});  // a line that reaches 0 is gone
    TapAt("LobbyUI/CharacterUI/AvailableOnly/InventoryOpenButton");
    ASSERT_TRUE(At("LobbyUI/InventoryUI")->activeInHierarchy());
    // This list is read without tapping a tab, as it is the one the screen opens on.
    EXPECT_EQ(Listed("None", "Resources"), (std::vector<std::string>{"석탄"}));
    ShowTab("None", "ETC");
    EXPECT_EQ(Listed("None", "ETC"), (std::vector<std::string>{"오래된동전"}));
    ShowTab("Chapter1", "Resources");
    EXPECT_EQ(Listed("Chapter1", "Resources"), (std::vector<std::string>{"현무암조각"}));
    ShowTab("Chapter2", "Resources");
    EXPECT_EQ(Listed("Chapter2", "Resources"), (std::vector<std::string>{"질긴해초끈"}));
    ShowTab("Chapter2", "Special");
    EXPECT_TRUE(Listed("Chapter2", "Special").empty());
    EXPECT_TRUE(At("LobbyUI/InventoryUI/Pages/PageChapter2/ListSpecial/EmptyHint")->activeInHierarchy());

    // Reopening rebuilds the list without doubling a slot.
    ShowTab("Chapter1", "Resources");
    ShowTab("Chapter2", "Resources");
    ShowTab("Chapter1", "Resources");
    Frames(1);
    EXPECT_EQ(Listed("Chapter1", "Resources"), (std::vector<std::string>{"현무암조각"}));
    // The names above come from the list's own slots, while this counts the objects under the
    // content. A leftover slot object would show up here even if the list had dropped it.
    EXPECT_EQ(At("LobbyUI/InventoryUI/Pages/PageChapter1/ListResources/Viewport/Content")->transform().children().size(), 1u);
}

TEST_F(InventoryScreenTest, TouchingASlotOpensTheItemsInformation) {
    EnterLobby();
    Hold({{"석탄", 4}});
    TapAt("LobbyUI/CharacterUI/AvailableOnly/InventoryOpenButton");
    auto* list = At("LobbyUI/InventoryUI/Pages/PageNone/ListResources")->GetComponent<InventoryItemsView>();
    ASSERT_EQ(list->slots.size(), 1u);
    EXPECT_EQ(list->slots[0]->GetComponent<InventorySlot>()->_num->text, "4");
    // The slot is created at run time and is reached through the list, not by path. Layout runs
    // first so that its rectangle is up to date for the tap.
    UI::Layout();
    Rect r;
    ASSERT_TRUE(UI::CanvasRectOf(list->slots[0].get(), r));
    Tap(r.center());
    Frames(1);
    ASSERT_TRUE(At("LobbyUI/InventoryUI/ItemInfoPanel")->activeInHierarchy());
    EXPECT_EQ(TextAt("LobbyUI/InventoryUI/ItemInfoPanel/Title")->text, "석탄");
    // rfind with position 0 can match only at the start, so a result of 0 means the description
    // begins with this word.
    EXPECT_EQ(TextAt("LobbyUI/InventoryUI/ItemInfoPanel/Description")->text.rfind("땅속", 0), 0u);
    Input::InjectKey(KeyCode::Escape);
    Frames(3);
    // One Escape closes the panel on top and leaves the inventory open beneath it.
    EXPECT_FALSE(At("LobbyUI/InventoryUI/ItemInfoPanel")->activeSelf());
    EXPECT_TRUE(At("LobbyUI/InventoryUI")->activeSelf());
}
