#pragma once
// The real character with the stage's buff manager: the buff components by kind and touching
// objects that the player stands in.
#include <vector>

#include "engine/Core.h"
#include "game/buffs/Buff.h"
#include "game/buffs/BuffManager.h"
#include "tests/game/player/PlayerFixture.h"

class BuffTest : public PlayerTest {
protected:
    void SetUp() override {
        PlayerTest::SetUp();
        engine::Instantiate("BuffManager");
        Spawn();
    }
    template <class T>
    T* BuffOf(BuffType kind) {
        for (Buff* b : BuffManager::instance->buffs)
            if (b->type == kind) return dynamic_cast<T*>(b);
        return nullptr;
    }
    /// Seconds of play at which the player lost hit points, over `seconds`.
    std::vector<float> HitTimes(float seconds) {
        std::vector<float> at;
        float hp = P().hp();
        for (int i = 0; i < FramesOf(seconds); ++i) {
            Frames(1);
            if (P().hp() < hp) at.push_back((i + 1) / 60.0f);
            hp = P().hp();
        }
        return at;
    }
    /// A trigger on the player's layer mask that the player stands in.
    template <class T>
    T* Toucher(engine::Vector2 at = {}) {
        engine::GameObject* go = engine::CreateGameObject("Toucher");
        auto* box = go->AddComponent<engine::BoxCollider2D>();
        box->SetSize({1, 1});
        box->isTrigger = true;
        go->transform().SetPosition({at.x, at.y, 0});
        T* t = go->AddComponent<T>();
        t->targetLayer = engine::Layers::GetMask({"Player"});
        return t;
    }
    template <class T>
    T* Toucher(BuffType kind, engine::Vector2 at = {}) {
        T* t = Toucher<T>(at);
        t->buffType = kind;
        return t;
    }
};
