#pragma once
// The real game headless: project assets, the input and interface modules, a scratch data
// folder, offline play by default, and helpers to tap widgets by name and run until a condition.
// Rewarded ads, where a test asks for them, check a page on this machine for the connection.
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "game/common/Configuration.h"
#include "game/flow/GameManager.h"
#include "game/story/StoryPlayer.h"
#include "game/support/GameFixture.h"
#include "platform/Ads.h"
#include "platform/support/TestHttpServer.h"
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

    /// Rewarded ads for this test: the connectivity probe asks a page on this machine (connected)
    /// or an address where nothing listens; an ad loads in 0.1 s and plays for 1 s.
    void UseTestAds(bool connected = true) {
        if (!adsProbe_) adsProbe_ = std::make_unique<TestHttpServer>();
        adsProbe_->Set("/", {200, "<title>probe page</title>"});
        Configuration::probeAddress = connected ? adsProbe_->Url("/") : "http://127.0.0.1:1/";
        Configuration::probeMarker = "probe page";
        Configuration::probeTimeout = 0.5f;
        platform::Ads::SetTimings(0.0f, 0.1f, 1.0f);
    }
    /// Runs frames until the condition holds, leaving the probe's thread a moment each frame.
    bool RunUntilAd(const std::function<bool()>& done, int maxFrames = 900) {
        for (int i = 0; i < maxFrames; ++i) {
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::microseconds(500));
            Frames(1);
        }
        return done();
    }
    /// The rewarded ad playing now, if any.
    static platform::Ads::RewardedAd* AdPlaying() { return platform::Ads::RewardedAd::showing(); }
    /// Taps the offer and waits until its ad plays; true once it played to its end and closed.
    bool WatchAd(const std::string& offer) {
        TapWidget(offer);
        if (!RunUntilAd([] { return AdPlaying() != nullptr; })) return false;
        return RunUntilAd([] { return AdPlaying() == nullptr; });
    }

private:
    std::unique_ptr<TestHttpServer> adsProbe_;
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
