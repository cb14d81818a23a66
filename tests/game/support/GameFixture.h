#pragma once
// Fixtures for the game's own tests: the project's real assets (default records, catalogues,
// scenes) over a scratch data folder, and helpers for reading what landed on disk.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/Core.h"
#include "game/common/Configuration.h"
#include "support/EngineFixture.h"

/// The real assets; saved files go to the test's scratch data folder.
class GameDataTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::Resources::SetRoot(JISANG_ASSETS_DIR);
        engine::Templates::ClearCache();
        engine::Resources::ClearCache();
    }
};

/// Destroys every root object of the scene (what a map build made) so the next build starts on
/// empty ground; registries kept across scenes stay.
inline void ClearSceneObjects() {
    for (engine::GameObject* go : std::vector<engine::GameObject*>(engine::World::AllObjects()))
        if (!go->transform().parent() && !go->keptAcrossScenes()) engine::Destroy(go);
    engine::World::ProcessDestroyed();
}

/// Runs the block and returns the message of the exception it throws ("" when none).
template <class F>
std::string ErrorOf(F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "";
}
