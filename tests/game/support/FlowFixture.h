#pragma once
// The real game headless: project assets, the input and interface modules, a scratch data
// folder, offline play by default, and helpers to tap widgets by name and run until a condition.
#include <functional>
#include <string>

#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "game/common/Configuration.h"
#include "game/flow/GameManager.h"
#include "game/story/StoryPlayer.h"
#include "game/support/GameFixture.h"
#include "tests/engine/ui/UiFixture.h"

class FlowTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        engine::Resources::SetRoot(JISANG_ASSETS_DIR);
        engine::Templates::ClearCache();
        engine::Resources::ClearCache();
        Configuration::offline = true;
    }
    /// Loads a scene as the game's start does.
    void StartIn(const std::string& scene) {
        engine::World::LoadScene(scene);
        engine::World::SwitchPendingScene();
    }
    /// Runs frames until the condition holds; false when it did not within maxFrames.
    bool RunUntil(const std::function<bool()>& done, int maxFrames = 3000) {
        for (int i = 0; i < maxFrames; ++i) {
            if (done()) return true;
            Frames(1);
        }
        return done();
    }
    bool RunUntilState(GameState state, int maxFrames = 3000) {
        return RunUntil([state] { return GameManager::gameState() == state; }, maxFrames);
    }
    /// The first active object so named.
    engine::GameObject* Named(const std::string& name) { return engine::GameObject::Find(name); }
    /// Taps the centre of a shown widget, as a finger would.
    void TapWidget(const std::string& name) {
        engine::GameObject* go = Named(name);
        ASSERT_NE(go, nullptr) << name << " is not shown";
        engine::UI::Layout();
        engine::Rect r;
        ASSERT_TRUE(engine::UI::CanvasRectOf(go, r)) << name;
        Tap(r.center());
    }
    /// Focuses a text field by tapping it and types into it.
    void TypeInto(const std::string& field, const std::string& text) {
        TapWidget(field);
        engine::Input::InjectText(text);
        Frames(1);
    }
    std::string TextOf(const std::string& name) {
        engine::GameObject* go = Named(name);
        auto* t = go ? go->GetComponent<engine::Text>() : nullptr;
        return t ? t->text : "<no text " + name + ">";
    }
    /// Presses the story's next control until the story ends.
    bool WatchStoryToTheEnd(int maxPages = 50);
};

inline bool FlowTest::WatchStoryToTheEnd(int maxPages) {
    for (int page = 0; page < maxPages; ++page) {
        if (!RunUntil([this] { return engine::UI::IsShown(Named("NextButton")) || StoryPlayer::isStoryFinished(); }, 600)) return false;
        if (StoryPlayer::isStoryFinished()) return true;
        TapWidget("NextButton");
        Frames(1);
    }
    return StoryPlayer::isStoryFinished();
}
