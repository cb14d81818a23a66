#pragma once
// The inventory screen of the lobby: what the selected character holds, one list per tab (one
// chapter tag and one category each) of slots with icon, name and count; touching a slot opens
// a panel with the item's picture, name and description.
#include <string>
#include <vector>

#include "engine/Core.h"
#include "engine/ui/PointerEvents.h"
#include "game/GameTypes.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

/// Opens the inventory screen (bound to its button with the authored call "OnClick").
class InventoryButton : public engine::Component {
public:
    engine::GameObject* inventoryUI = nullptr;
    void OnClick();
    void Read(engine::Fields& f) override;
};

class InventoryView : public engine::Component {
public:
    static InventoryView* instance;

    engine::GameObject* itemInfoPanel = nullptr;
    engine::Image* bg = nullptr;
    std::string bg_mice, bg_laila, bg_drillggabijo, bg_eily;

    void ActiveInfoPanel(const std::string& icon, const std::string& name, const std::string& discription);

    void Read(engine::Fields& f) override;
    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;
};

class InventoryItemsView : public engine::Component {
public:
    ItemTag tag = ItemTag::None;
    ItemType type = ItemType::None;
    engine::GameObject* itemContent = nullptr;
    std::string slotPrefab;
    std::vector<engine::WeakRef<engine::GameObject>> slots;
    /// Slots per row and the gap between them, canvas pixels; the content grows downward with
    /// the rows, so its scroll view can reach the last one.
    int columns = 4;
    float spacing = 20.0f;
    /// Optional: shown while the list has no slot.
    engine::GameObject* emptyText = nullptr;

    /// Rebuilds the slots: one per held line of this list's tag and category.
    void RefreshItemList();

    void Read(engine::Fields& f) override;
    void OnEnable() override;

private:
    void PlaceInGrid(engine::GameObject* slot, size_t index);
};

class InventorySlot : public engine::Component, public engine::IPointerClickHandler {
public:
    engine::Image* _icon = nullptr;
    engine::Text* _name = nullptr;
    engine::Text* _num = nullptr;
    std::string _discription;

    void SetInfo(const std::string& icon, const std::string& name, int32_t num, const std::string& discription);
    void OnPointerClick(const engine::PointerEvent& e) override;

    void Read(engine::Fields& f) override;
};

class InventoryItemInfoPanel : public engine::Component {
public:
    engine::Image* _icon = nullptr;
    engine::Text* _title = nullptr;
    engine::Text* _discription = nullptr;

    void Setup(const std::string& icon, const std::string& title, const std::string& discription);
    void Read(engine::Fields& f) override;
};
