#pragma once
// The real character templates in a world where the game is playing: a player spawned from a
// template, diggable blocks and stand-in creatures placed where a test wants them.
#include <string>

#include "engine/Core.h"
#include "game/common/PlayStateManager.h"
#include "game/player/Player.h"
#include "game/player/PlayerHooks.h"
#include "game/player/PlayerModelManager.h"
#include "game/player/PlayerStateMachine.h"
#include "game/support/GameFixture.h"

class PlayerTest : public GameDataTest {
protected:
    void SetUp() override {
        GameDataTest::SetUp();
        savedHooks_ = {PlayerHooks::hitCreature, PlayerHooks::pickUpItem, PlayerHooks::pickUpTimeCapsule,
                       PlayerHooks::damagePopUp};
        PlayStateManager::instance().SetState(PlayState::Play);
    }
    void TearDown() override {
        PlayerHooks::hitCreature = savedHooks_.hitCreature;
        PlayerHooks::pickUpItem = savedHooks_.pickUpItem;
        PlayerHooks::pickUpTimeCapsule = savedHooks_.pickUpTimeCapsule;
        PlayerHooks::damagePopUp = savedHooks_.damagePopUp;
        GameDataTest::TearDown();
    }

    /// The hooks the game's own subsystems set, put back after each test.
    struct SavedHooks {
        decltype(PlayerHooks::hitCreature) hitCreature;
        decltype(PlayerHooks::pickUpItem) pickUpItem;
        decltype(PlayerHooks::pickUpTimeCapsule) pickUpTimeCapsule;
        decltype(PlayerHooks::damagePopUp) damagePopUp;
    } savedHooks_{};

    /// A character from its template, settled into Movement (its first frame).
    engine::GameObject* Spawn(engine::Vector2 at = {}, const std::string& character = "Mice") {
        engine::GameObject* go = engine::Instantiate(character, {at.x, at.y, 0.0f});
        Frames(1);
        return go;
    }
    PlayerStateMachineManager& M() { return *PlayerStateMachineManager::instance; }
    Player& P() { return *Player::instance; }
    PlayerModelManager& Model() { return *M().modelManager; }
    template <class T>
    T& Machine(PlayerState s) {
        return *static_cast<T*>(M().GetMachine(s));
    }
    /// Frames in a clip's length at 60 per second.
    static int FramesOf(float seconds) { return static_cast<int>(seconds * 60.0f + 0.5f); }

    /// A diggable block one cell big that never breaks in a test's time.
    engine::GameObject* Block(engine::Vector2 at, float hp = 100.0f) {
        engine::GameObject* go = engine::Templates::BuildFromJson(engine::ParseJson(R"({"name": "Block",
            "tag": "Destroyable", "layer": "MapTileDestroyable", "components": [
              {"type": "BoxCollider2D", "size": [1, 1]},
              {"type": "MapTile_Destroyable", "tileType": "Basic", "layer": ["MapTile", "MapTileDestroyable"],
               "hpMax": )" + std::to_string(hp) + "}]}",
                                                                                    "block"),
                                                                  "block.json");
        go->transform().SetPosition({at.x, at.y, 0.0f});
        return go;
    }
    /// A wall cell: solid, on the map layer, not diggable.
    engine::GameObject* Wall(engine::Vector2 at) {
        engine::GameObject* go = engine::CreateGameObject("Wall");
        go->layer = engine::Layers::NameToLayer("MapTile");
        go->tag = "Wall";
        go->AddComponent<engine::BoxCollider2D>();
        go->transform().SetPosition({at.x, at.y, 0.0f});
        return go;
    }
    /// A stand-in creature: a box on the creature layer.
    engine::GameObject* Creature(engine::Vector2 at, const std::string& name = "Creature") {
        engine::GameObject* go = engine::CreateGameObject(name);
        go->layer = engine::Layers::NameToLayer("Enemy");
        auto* box = go->AddComponent<engine::BoxCollider2D>();
        box->SetSize({0.5f, 0.5f});
        go->transform().SetPosition({at.x, at.y, 0.0f});
        return go;
    }
    /// Walks the player in Movement to face a direction, then stands still.
    void Face(engine::Vector2 dir) {
        M().SetDirection(dir);
        M().SetDirection(engine::Vector2::zero());
    }
};
