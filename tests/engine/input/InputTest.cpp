// Keys, the primary pointer and touches through the injection queue the window also feeds.
#include "engine/input/Input.h"
#include "engine/input/InputModule.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {
// The module is a plain member and gtest builds a new fixture for each test, so each test
// registers its own InputModule with the engine.
class InputTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Engine::AddModule(&module_);
    }
    // The engine was handed a pointer to module_, so the module is removed before the base
    // teardown and before the fixture is destroyed.
    void TearDown() override {
        Engine::RemoveModule(&module_);
        EngineTest::TearDown();
    }
    InputModule module_;
};
}  // namespace

TEST_F(InputTest, KeysAreDownForOneFrameHeldUntilReleasedAndUpForOneFrame) {
    Input::InjectKeyDown(KeyCode::Escape);
    Frames(1);
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
    EXPECT_TRUE(Input::GetKey(KeyCode::Escape));
    EXPECT_TRUE(Input::anyKeyDown());
    Input::InjectKeyDown(KeyCode::Escape, true);  // a key repeat is no new press
    Frames(1);
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Escape));
    EXPECT_TRUE(Input::GetKey(KeyCode::Escape));
    // The repeat is still listed by keyPresses() in the frame where GetKeyDown stays false, so the
    // two answer different questions.
    EXPECT_EQ(Input::keyPresses(), std::vector<KeyCode>{KeyCode::Escape});
    Input::InjectKeyUp(KeyCode::Escape);
    Frames(1);
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::Escape));
    EXPECT_FALSE(Input::GetKey(KeyCode::Escape));
    // A frame with no new event ends the release: GetKeyUp holds for a single frame.
    Frames(1);
    EXPECT_FALSE(Input::GetKeyUp(KeyCode::Escape));

    // A press (InjectKey): down one frame, released the next.
    Input::InjectKey(KeyCode::Return);
    Frames(1);
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Return));
    Frames(1);
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::Return));
    EXPECT_FALSE(Input::GetKey(KeyCode::Return));
}

TEST_F(InputTest, TheFirstFingerDrivesTheMouseAndEveryFingerIsATouch) {
    Input::InjectPointerDown({100, 200}, 0);
    Frames(1);
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_EQ(Input::mousePosition(), Vector2(100, 200));
    // ASSERT, not EXPECT, because the next line indexes the touch.
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);

    Input::InjectPointerDown({900, 200}, 1);  // a second finger does not move the mouse
    Input::InjectPointerMove({120, 260}, 0);
    Frames(1);
    EXPECT_EQ(Input::mousePosition(), Vector2(120, 260));
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    // The delta is measured from the previous frame's position: (120 - 100, 260 - 200) = (20, 60).
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vector2(20, 60));
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Began);

    Input::InjectPointerUp({120, 260}, 0);
    Frames(1);
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_FALSE(Input::GetMouseButton(0));
    // A lifted finger stays listed for the frame of its release, so it is still index 0 and the
    // second finger index 1.
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Stationary);
    Frames(1);
    EXPECT_EQ(Input::touchCount(), 1);  // the lifted finger is gone
}

TEST_F(InputTest, KeyNamesAsScriptsWriteThem) {
    const std::pair<const char*, KeyCode> names[] = {{"Escape", KeyCode::Escape}, {"esc", KeyCode::Escape}, {"back", KeyCode::Escape}, {"Return", KeyCode::Return}, {"enter", KeyCode::Return}, {"a", KeyCode::A}, {"7", KeyCode::Alpha7}, {"F11", KeyCode::F11}, {"left", KeyCode::LeftArrow}, {"nope", KeyCode::None}};
    for (const auto& [name, key] : names) EXPECT_EQ(KeyCodeFromName(name), key) << name;
    EXPECT_EQ(KeyCodeName(KeyCode::Backspace), "Backspace");
}

TEST_F(InputTest, AFilterSeesEachFramesEventsAndMayPutOthersInTheirPlace) {
    // What a recorded run keeps, and how it is played back: the frame's events, in order, the
    // application's pauses among them; what the filter leaves is what the frame applies.
    std::vector<std::vector<Input::Event>> seen;
    std::vector<bool> pauses;
    Input::SetApplicationPauseHandler([&](bool paused) { pauses.push_back(paused); });
    Input::SetEventFilter([&](std::vector<Input::Event>& events) {
        seen.push_back(events);
        if (seen.size() == 2) {
            events.clear();  // the live ones taken away, a recorded one in their place
            Input::Event space;
            space.kind = Input::Event::KeyDown;
            space.key = KeyCode::Space;
            events.push_back(space);
        }
    });
    Input::InjectKeyDown(KeyCode::A);
    Input::InjectApplicationPause(true);
    Input::ProcessEvents();
    ASSERT_EQ(seen.size(), 1u);
    ASSERT_EQ(seen[0].size(), 2u);
    EXPECT_EQ(seen[0][0].key, KeyCode::A);
    EXPECT_EQ(seen[0][1].kind, Input::Event::AppPause);
    EXPECT_EQ(pauses, std::vector<bool>{true});
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::A));

    Input::InjectKeyDown(KeyCode::B);
    Input::ProcessEvents();
    EXPECT_FALSE(Input::GetKey(KeyCode::B)) << "the live key never reached the frame";
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Space));

    // What is held carries over to where a recorded run starts, without a "went down".
    const Input::Held held = Input::HeldNow();
    Input::SetEventFilter(nullptr);
    Input::Clear();
    Input::RestoreHeld(held);
    EXPECT_TRUE(Input::GetKey(KeyCode::A));
    EXPECT_TRUE(Input::GetKey(KeyCode::Space));
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Space));
    Input::SetApplicationPauseHandler([](bool paused) { Engine::SetApplicationPaused(paused); });  // as the module has it
}
