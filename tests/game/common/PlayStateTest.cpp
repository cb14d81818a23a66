// The play state: listeners, the time scale, re-entrant changes, and the pause components.
#include "engine/input/Input.h"
#include "game/common/PlayStateManager.h"
#include "tests/engine/ui/UiFixture.h"

using namespace engine;

namespace {
class PlayStateTest : public UiTest {
protected:
    PlayStateManager& M() { return PlayStateManager::instance(); }
    /// A listener that records what it was told (and the time scale at that moment).
    struct Recorder {
        std::vector<PlayState> told;
        std::vector<float> timeScales;
        void On(PlayState s) {
            told.push_back(s);
            timeScales.push_back(Time::timeScale);
        }
        PlayStateChangeHandler Handler() { return PlayStateChangeHandler::Bind(this, &Recorder::On); }
    };
};

/// A component that listens while it exists (the way moving things do).
class ListeningComponent : public Component {
public:
    int calls = 0;
    void OnPlayState(PlayState) { ++calls; }
};
}  // namespace

TEST_F(PlayStateTest, TheTimeScaleFollowsTheStateWithOrWithoutListeners) {
    EXPECT_EQ(M().currentPlayState(), PlayState::Idle);
    const std::pair<PlayState, float> cases[] = {
        {PlayState::Paused, 0.0f}, {PlayState::Idle, 1.0f}, {PlayState::Paused, 0.0f}, {PlayState::Play, 1.0f}};
    for (const auto& [state, scale] : cases) {
        M().SetState(state);
        EXPECT_EQ(M().currentPlayState(), state);
        EXPECT_EQ(Time::timeScale, scale) << ToString(state);
    }
}

TEST_F(PlayStateTest, EveryCallTellsEveryListenerInOrderEvenWithoutAChange) {
    std::vector<int> order;
    M().OnPlayStateChanged.Add(PlayStateChangeHandler::Of(&order, [&](PlayState) { order.push_back(1); }));
    Recorder second;
    M().OnPlayStateChanged.Add(second.Handler());
    M().SetState(PlayState::Paused);
    M().SetState(PlayState::Paused);
    EXPECT_EQ(second.told, (std::vector<PlayState>{PlayState::Paused, PlayState::Paused}));
    EXPECT_EQ(order.size(), 2u);
    // Told before the time scale changes: the listener still sees the old one.
    EXPECT_EQ(second.timeScales, (std::vector<float>{1.0f, 0.0f}));

    M().OnPlayStateChanged.Remove(second.Handler());
    M().OnPlayStateChanged.Remove(second.Handler());  // not there any more: nothing
    M().SetState(PlayState::Play);
    EXPECT_EQ(second.told.size(), 2u);
    EXPECT_EQ(order.size(), 3u);
}

TEST_F(PlayStateTest, AListenerThatChangesTheStateAgainWins) {
    Recorder before, after;
    M().OnPlayStateChanged.Add(before.Handler());
    bool nested = false;
    M().OnPlayStateChanged.Add(PlayStateChangeHandler::Of(&nested, [&](PlayState s) {
        if (s == PlayState::Paused && !nested) {
            nested = true;
            M().SetState(PlayState::Play);
        }
    }));
    M().OnPlayStateChanged.Add(after.Handler());

    M().SetState(PlayState::Paused);
    EXPECT_EQ(M().currentPlayState(), PlayState::Play);
    EXPECT_EQ(Time::timeScale, 1.0f);
    // The nested call told everyone Play first; the outer call then went on with Paused.
    EXPECT_EQ(before.told, (std::vector<PlayState>{PlayState::Paused, PlayState::Play}));
    EXPECT_EQ(after.told, (std::vector<PlayState>{PlayState::Play, PlayState::Paused}));
}

TEST_F(PlayStateTest, ListenersAddedOrRemovedDuringATellingFollowTheSnapshot) {
    Recorder late, removed;
    PlayStateEvent& event = M().OnPlayStateChanged;
    event.Add(PlayStateChangeHandler::Of(&late, [&](PlayState) {
        event.Add(late.Handler());
        event.Remove(removed.Handler());
    }));
    event.Add(removed.Handler());

    M().SetState(PlayState::Paused);
    EXPECT_TRUE(late.told.empty());      // added during the telling: first told next time
    EXPECT_EQ(removed.told.size(), 1u);  // removed during it but later in the snapshot: still told
    M().SetState(PlayState::Play);
    EXPECT_EQ(late.told, std::vector<PlayState>{PlayState::Play});
    EXPECT_EQ(removed.told.size(), 1u);
}

TEST_F(PlayStateTest, ADestroyedComponentIsNeverCalled) {
    GameObject* go = CreateGameObject("Listener");
    auto* c = go->AddComponent<ListeningComponent>();
    M().OnPlayStateChanged.Add(PlayStateChangeHandler::Bind(c, &ListeningComponent::OnPlayState));
    M().SetState(PlayState::Play);
    EXPECT_EQ(c->calls, 1);
    Destroy(go);
    M().SetState(PlayState::Paused);  // marked for destruction already: skipped
    Frames(1);
    M().SetState(PlayState::Play);  // gone: skipped and dropped
    EXPECT_EQ(M().OnPlayStateChanged.size(), 0u);
}

TEST_F(PlayStateTest, TheBackKeyTogglesPlay) {
    CreateGameObject("Pause")->AddComponent<PauseController>();
    const std::pair<PlayState, PlayState> cases[] = {
        {PlayState::Idle, PlayState::Play}, {PlayState::Paused, PlayState::Play}, {PlayState::Play, PlayState::Paused}};
    for (const auto& [from, to] : cases) {
        M().SetState(from);
        Input::InjectKey(KeyCode::Escape);
        Frames(2);
        EXPECT_EQ(M().currentPlayState(), to) << "from " << ToString(from);
    }
}

TEST_F(PlayStateTest, TheGuardsPutThePauseBack) {
    GameObject* go = CreateGameObject("Guard");
    go->AddComponent<TimeScaleDoubleChecker>();
    M().SetState(PlayState::Paused);
    Time::timeScale = 0.5f;  // exactly half: left alone
    Frames(1);
    EXPECT_EQ(Time::timeScale, 0.5f);
    Time::timeScale = 1.0f;
    Frames(1);
    EXPECT_EQ(Time::timeScale, 0.0f);

    go->AddComponent<PausedDoubleChecker>();
    M().SetState(PlayState::Play);
    Frames(1);
    EXPECT_EQ(M().currentPlayState(), PlayState::Paused);
    EXPECT_EQ(Time::timeScale, 0.0f);
}
