#pragma once
// The real lobby scene headless, as the game flow enters it: an account whose mouse has watched
// the prologue, the flow in OnLobby and the "Lobby" scene loaded. Helpers reach its screens,
// give the selected character materials and read the saved files.
#include <memory>
#include <string>

#include "engine/ui/Selectable.h"
#include "game/data/InventoryData.h"
#include "game/data/PlayerDataManager.h"
#include "game/flow/LoginManager.h"
#include "game/common/PlayStateManager.h"
#include "game/common/Settings.h"
#include "game/support/FlowFixture.h"

class LobbyTest : public FlowTest {
protected:
    static constexpr const char* kNick = "로비탐험가";

    void SetUp() override {
        FlowTest::SetUp();
        LoginManager::nickName = kNick;
        PlayerDataManager::CreateData(kNick);
        Record()->SetStageSaved(CharacterType::Mice, 1);  // the prologue was watched
        PlayerDataManager::SaveData();
        InventoryDataManager::LoadAll();
    }

    std::shared_ptr<PlayerData> Record() { return PlayerDataManager::data(); }
    std::shared_ptr<CharacterData> Character(CharacterType type) { return Record()->GetCharacterData(type); }

    /// The lobby as the flow leaves it: the selection cleared, the scene up for a few frames.
    void EnterLobby() {
        GameManager::SetGameState(GameState::OnLobby);
        PlayStateManager::instance().SetState(PlayState::Play);
        StartIn("Lobby");
        Frames(3);
    }

    /// Replaces the selected character's inventory with these lines (its file is written).
    void Hold(std::initializer_list<ItemData> lines) {
        const std::shared_ptr<InventoryData> inventory = InventoryDataManager::data();
        inventory->ClearData();
        for (const ItemData& line : lines) inventory->AddData(line);
    }
    int32_t Held(const std::string& name) {
        for (const ItemData& line : InventoryDataManager::data()->itemsData)
            if (line.itemName == name) return line.num;
        return 0;
    }

    /// An object by its path from a scene root ("LobbyUI/UpgradeUI"), shown or not.
    engine::GameObject* At(const std::string& path) {
        const size_t slash = path.find('/');
        engine::GameObject* root = engine::GameObject::Find(path.substr(0, slash));
        if (!root || slash == std::string::npos) return root;
        engine::Transform* t = root->transform().Find(path.substr(slash + 1));
        return t ? t->gameObject() : nullptr;
    }
    /// Taps the centre of a shown widget named by its path, as a finger would.
    void TapAt(const std::string& path) {
        engine::GameObject* go = At(path);
        ASSERT_TRUE(go && engine::UI::IsShown(go)) << path << " is not shown";
        engine::UI::Layout();
        engine::Rect r;
        ASSERT_TRUE(engine::UI::CanvasRectOf(go, r)) << path;
        Tap(r.center());
        Frames(1);
    }
    engine::Text* TextAt(const std::string& path) {
        engine::GameObject* go = At(path);
        return go ? go->GetComponent<engine::Text>() : nullptr;
    }
    /// Whether a shown widget can be pressed.
    bool Pressable(const std::string& path) {
        engine::GameObject* go = At(path);
        if (!go || !engine::UI::IsShown(go)) return false;
        auto* s = go->GetComponent<engine::Selectable>();
        return s && s->interactable;
    }
};
