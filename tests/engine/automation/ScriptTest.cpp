// The automation driver: reading scripts, running them through the input path, and the real
// game driven headless by a script.
#include <array>
#include <cstdio>
#include <fstream>

#include "support/RunGame.h"
#include "engine/automation/Script.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/WorldFollower.h"
#include "tests/engine/ui/UiFixture.h"

using namespace engine;

namespace {
// Builds a canvas with a button, an inactive full-size cover and a text field, then runs scripts
// against it frame by frame. Run may be called several times in a test; the widgets and the click
// count carry over from one script to the next, and runner keeps the last one for the checks.
class ScriptTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        // Cover comes after Ok and is larger, so it hides the button once a test activates it.
        // While inactive it serves as an object that exists but is not shown.
        Build(CanvasWith(R"({"name": "Ok", "components": [{"type": "RectTransform", "sizeDelta": [300, 150]}, {"type": "Image"},
            {"type": "Button"}]},
            {"name": "Cover", "active": false, "components": [{"type": "RectTransform", "sizeDelta": [1080, 1920]}, {"type": "Image"}]},
            {"name": "Name", "components": [{"type": "RectTransform", "anchoredPosition": [0, 400], "sizeDelta": [600, 100]},
             {"type": "Image"}, {"type": "InputField"}],
             "children": [{"name": "Text", "components": [{"type": "RectTransform"}, {"type": "Text"}]}]})"));
        Find("UI/Ok")->GetComponent<Button>()->onClick.AddListener([this] { ++clicks; });
    }
    void TearDown() override {
        // The engine is given only a raw pointer, so the runner has to leave the module list
        // before the fixture destroys it.
        if (runner) Engine::RemoveModule(runner.get());
        UiTest::TearDown();
    }
    /// Runs a script until it finishes (or a frame limit), the way the game installs it.
    void Run(const std::string& text, int maxFrames = 600) {
        // The assignment below destroys the previous runner, which must not still be installed at
        // that moment.
        if (runner) Engine::RemoveModule(runner.get());
        runner = std::make_unique<ScriptRunner>(ScriptRunner::Parse(text, "test.script"), "test.script");
        // Modules are kept in the order they are added, so input and UI are taken out and put back
        // to come after the new runner.
        Engine::RemoveModule(&input_);
        Engine::RemoveModule(&ui_);
        Engine::AddModule(runner.get());  // before input, as in the game
        Engine::AddModule(&input_);
        Engine::AddModule(&ui_);
        for (int i = 0; i < maxFrames && !runner->finished(); ++i) Frames(1);
    }
    // Returns the message of the ScriptError, or an empty string when the script is accepted.
    std::string ParseError(const std::string& text) {
        try {
            ScriptRunner::Parse(text, "bad.script");
        } catch (const ScriptError& e) {
            return e.what();
        }
        return "";
    }
    std::unique_ptr<ScriptRunner> runner;
    int clicks = 0;
};

/// Runs the game binary; returns its exit status and what it printed.
int RunGame(const std::string& args, std::string& output) {
    // The leading :: is needed: inside this namespace the plain name finds only the two-argument
    // function being defined.
    GameRun run = ::RunGame(args);
    output = std::move(run.output);
    return run.status;
}
}  // namespace

TEST_F(ScriptTest, BadStepsAreRefusedNamingTheLine) {
    const std::pair<const char*, const char*> cases[] = {
        {"tap Ok\njump high", "bad.script:2: \"jump high\": unknown step \"jump\""},
        {"# fine\n\ntap", "bad.script:3: \"tap\": tap needs one object name"},
        {"drag Ok 10 x 1", "\"x\" is not a number"},
        {"key Hyper", "no key named \"Hyper\""},
        {"wait 3 weeks", "wait needs N frames, S seconds or until CONDITION"},
        {"wait until weather sunny", "no condition named \"weather\""},
        {"wait until count Ball ~ 3", "count needs NAME OP NUMBER"},
        {"quit soon", "quit takes an exit status"},
    };
    for (const auto& [script, message] : cases) {
        const std::string e = ParseError(script);
        EXPECT_NE(e.find(message), std::string::npos) << script << " gave: " << e;
    }
    // The comment yields no step, and spaces before or between words do not matter, which leaves
    // two steps.
    EXPECT_EQ(ScriptRunner::Parse("  # comment\n tap   Ok \nwait 2 frames\n", "x").size(), 2u);
}

// Each line is read once, at load, into its verb and values; the defaults are the documented ones.
TEST_F(ScriptTest, LinesAreReadOnceIntoTheirSteps) {
    const std::vector<ScriptStep> steps = ScriptRunner::Parse(
        "drag Top/Knob 200 -50 0.25\nwait until count Ball >= 3\nwait until shown Ok timeout 2\nwait 0.5 s\nwait 4 frame\n"
        "waitfor Ok\nkey Escape\ntype  두 단어\nquit\nquit 3\n",
        "x");
    ASSERT_EQ(steps.size(), 10u);
    EXPECT_EQ(steps[0].verb, ScriptVerb::Drag);
    EXPECT_EQ(steps[0].target, "Top/Knob");
    EXPECT_EQ(steps[0].delta, Vector2(200, -50));
    EXPECT_DOUBLE_EQ(steps[0].seconds, 0.25);
    EXPECT_EQ(steps[1].verb, ScriptVerb::WaitUntil);
    // The condition's name goes to target and only the words after it to conditionArgs.
    EXPECT_EQ(steps[1].target, "count");
    EXPECT_EQ(steps[1].conditionArgs, (std::vector<std::string>{"Ball", ">=", "3"}));
    // No timeout was written, so this is the default of 30 s; waitfor below falls back to 10 s.
    EXPECT_DOUBLE_EQ(steps[1].seconds, 30.0);
    // "timeout 2" is taken out of the arguments and becomes the step's seconds.
    EXPECT_EQ(steps[2].conditionArgs, (std::vector<std::string>{"Ok"}));
    EXPECT_DOUBLE_EQ(steps[2].seconds, 2.0);
    EXPECT_EQ(steps[3].verb, ScriptVerb::WaitSeconds);
    EXPECT_DOUBLE_EQ(steps[3].seconds, 0.5);
    EXPECT_EQ(steps[4].verb, ScriptVerb::WaitFrames);
    EXPECT_EQ(steps[4].count, 4);
    EXPECT_EQ(steps[5].verb, ScriptVerb::WaitFor);
    EXPECT_DOUBLE_EQ(steps[5].seconds, 10.0);
    EXPECT_EQ(steps[6].key, KeyCode::Escape);
    // The extra space before the text is dropped, but the one between its words is kept.
    EXPECT_EQ(steps[7].target, "두 단어");
    EXPECT_EQ(steps[8].count, 0);
    EXPECT_EQ(steps[9].count, 3);
    EXPECT_EQ(steps[9].line, 10);
    EXPECT_EQ(steps[9].text, "quit 3");
}

TEST_F(ScriptTest, StepsDriveWidgetsThroughTheInputPath) {
    // The button is named once by its bare name and once by its path. Tapping Name gives the field
    // focus, which the type step needs, and Return ends the editing, so the field is no longer
    // focused at the end.
    Run("tap Ok\ntap UI/Ok\nwait 2 frames\ntap Name\ntype 지상\nkey Return\nquit 3\n");
    EXPECT_FALSE(runner->failed()) << runner->error();
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(Find("UI/Name")->GetComponent<InputField>()->text(), "지상");
    EXPECT_FALSE(Find("UI/Name")->GetComponent<InputField>()->isFocused());
    // Quitting with a status other than 0 is a normal end: the engine reports 3 although the
    // runner has not failed.
    EXPECT_TRUE(Engine::QuitRequested());
    EXPECT_EQ(Engine::ExitStatus(), 3);
}

TEST_F(ScriptTest, WaitsCountFramesAndGameTime) {
    Run("wait 10 frames\nquit 0");
    // Ten frames of waiting and one more in which quit runs.
    EXPECT_EQ(Time::frameCount, 11);
    // The frame count runs on from the first script, so the second is measured as a difference:
    // 0.5 s at 60 frames a second is 30 frames.
    const int64_t before = Time::frameCount;
    Run("wait 0.5 seconds\nquit 0");
    EXPECT_NEAR(static_cast<double>(Time::frameCount - before), 30.0, 1.0);
}

TEST_F(ScriptTest, StepsThatCannotBeDoneStopTheScriptNamingTheStep) {
    const std::pair<const char*, const char*> cases[] = {
        {"tap Nowhere", "test.script:1: \"tap Nowhere\": no object named \"Nowhere\""},
        {"wait 1 frames\ntap Cover", "test.script:2: \"tap Cover\": \"Cover\" is not shown"},
        {"type hello", "no text field has focus"},
        {"release", "nothing is held"},
        {"waitfor Cover 0.2", "test.script:1: \"waitfor Cover 0.2\": \"Cover\" is not shown after 0 s"},
        {"wait until shown Cover timeout 0.1", "the condition did not hold within"},
    };
    for (const auto& [script, message] : cases) {
        Engine::ResetAll();
        // Every case gets its own engine state and canvas, so the failure and exit status of one
        // script cannot pass for those of the next.
        SetUp();
        Run(script);
        EXPECT_TRUE(runner->failed()) << script;
        EXPECT_NE(runner->error().find(message), std::string::npos) << script << " gave: " << runner->error();
        EXPECT_EQ(Engine::ExitStatus(), 1) << script;
        Engine::RemoveModule(runner.get());
        // Without this, the next Run would try to remove a runner that belonged to the engine
        // state before the reset.
        runner.reset();
        TearDown();
    }
    // The loop ended with a TearDown, and the test framework will call it once more, so the
    // fixture is set up again to match.
    SetUp();
}

TEST_F(ScriptTest, ACoveredWidgetIsNotPressedThroughWhatCoversIt) {
    Find("UI/Cover")->SetActive(true);
    // The tap must fail and name what is in the way; neither clicking through the cover nor
    // passing silently is accepted.
    Run("tap Ok");
    EXPECT_EQ(clicks, 0);
    EXPECT_NE(runner->error().find("covered by \"Cover\""), std::string::npos) << runner->error();
}

TEST_F(ScriptTest, GameCodeAddsItsOwnWaitConditions) {
    int ticks = 0;
    // The parser calls this factory with the words after the condition's name. It returns the
    // predicate to poll, or null with error filled in to refuse the step.
    WaitConditions::Register("ticks", [&ticks](const std::vector<std::string>& args, std::string& error) -> WaitConditions::Predicate {
        if (args.size() != 1) {
            error = "ticks needs a number";
            return nullptr;
        }
        const int n = std::stoi(args[0]);
        // Each poll counts up, so the total of exactly 5 below also shows that polling stops as
        // soon as the condition holds.
        return [&ticks, n] { return ++ticks >= n; };
    });
    Run("wait until ticks 5\nquit 0");
    EXPECT_FALSE(runner->failed()) << runner->error();
    EXPECT_EQ(ticks, 5);
    // Has to come before Unregister: afterwards the step would be refused for its unknown name,
    // not for the missing number.
    EXPECT_NE(ParseError("wait until ticks"), "");
    // The factory refers to the local ticks, so it must not stay registered after this test
    // returns.
    WaitConditions::Unregister("ticks");
}

TEST_F(ScriptTest, HoldAndReleaseAndDragPressLikeAFinger) {
    Build(CanvasWith(R"({"name": "Knob", "components": [{"type": "RectTransform", "anchoredPosition": [0, -600], "sizeDelta": [100, 100]},
        {"type": "Image"}, {"type": "Draggable", "clampToParent": false}]})",
                     1, "Top"));
    Run("hold Ok\nwait 3 frames\nrelease\ndrag Top/Knob 200 -50 0.25\nquit 0");
    EXPECT_FALSE(runner->failed()) << runner->error();
    // Pressing and letting go over the same button makes one click, even with frames in between.
    EXPECT_EQ(clicks, 1);
    // Compared exactly: however many frames 0.25 s is divided into, the movements must add up to
    // the whole distance.
    EXPECT_EQ(Find("Top/Knob")->GetComponent<Draggable>()->offset(), Vector2(200, -50));
}

// A script has one finger: a tap or a drag after a hold lifts the held press first, and then
// nothing is held any more, so a release after them is a mistake the script is told of.
TEST_F(ScriptTest, ATapOrADragAfterAHoldLetsGoOfTheHold) {
    Build(CanvasWith(R"({"name": "Knob", "components": [{"type": "RectTransform", "anchoredPosition": [0, -600], "sizeDelta": [100, 100]},
        {"type": "Image"}, {"type": "Draggable", "clampToParent": false}]})",
                     1, "Top"));
    Run("hold Ok\nwait 2 frames\ntap Ok\nwait 2 frames\nrelease");
    // The second tap first lifts the held press over Ok, which is one click, and then makes its
    // own.
    EXPECT_EQ(clicks, 2);
    EXPECT_TRUE(runner->failed());
    EXPECT_NE(runner->error().find(":5: \"release\": nothing is held"), std::string::npos) << runner->error();

    // The listener keeps counting across scripts, so the second one starts from zero.
    clicks = 0;
    Run("hold Ok\nwait 2 frames\ndrag Top/Knob 120 0 0.1\nwait 2 frames\nquit 0");
    EXPECT_FALSE(runner->failed()) << runner->error();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(Find("Top/Knob")->GetComponent<Draggable>()->offset(), Vector2(120, 0));
}

// The real game, headless: the demo's button drops circles. The spawner's own loop adds one
// every half second, so five more within a fifth of a second can only come from the button.
TEST(GameScript, TappingTheDemoButtonDropsCircles) {
    // The process id keeps test processes running side by side out of each other's folder.
    const std::string dir = ::testing::TempDir() + "jisang-script-" + std::to_string(::getpid());
    std::filesystem::create_directories(dir);
    const std::string good = dir + "/good.script", bad = dir + "/bad.script";
    // The temporary stream closes at the end of the statement, so the script is fully written
    // before the game reads it. Five circles from the button do not reach 6 alone; the count also
    // needs one from the spawner.
    std::ofstream(good) << "# the demo's button\nwait 5 frames\nwaitfor SpawnButton\ntap UI/Panel/SpawnButton\n"
                           "wait until count DemoBall >= 6 timeout 0.2\nquit 0\n";
    std::ofstream(bad) << "wait 5 frames\nwait until count DemoBall >= 6 timeout 0.2\nquit 0\n";
    std::string out;
    EXPECT_EQ(RunGame("--headless --scene Demo --seed 1 --data-dir " + dir + "/data --script " + good, out), 0) << out;
    EXPECT_NE(out.find("the button dropped 5 circles"), std::string::npos) << out;
    // Without the tap the same check fails, and says which line.
    EXPECT_EQ(RunGame("--headless --scene Demo --seed 1 --data-dir " + dir + "/data --script " + bad, out), 1) << out;
    EXPECT_NE(out.find(bad + ":2: \"wait until count DemoBall >= 6 timeout 0.2\": the condition did not hold"),
              std::string::npos)
        << out;
    std::filesystem::remove_all(dir);
}

TEST_F(ScriptTest, AWaitOfGameTimeWhileTheGameStandsStillFailsNamingTheStep) {
    const float scale = Time::timeScale;
    Time::timeScale = 0.0f;  // a story or a pop-up holding game time
    // The limit is raised to 2400 frames, 40 s at 60 a second, since the default could end the
    // loop before the step gives up. Game time stands still here, so the runner has to notice by
    // some other measure.
    Run("wait 1 seconds\nquit 0", 60 * 40);
    // The scale is global, so it is put back before the checks.
    Time::timeScale = scale;
    EXPECT_TRUE(runner->failed());
    EXPECT_NE(runner->error().find("test.script:1: \"wait 1 seconds\": game time did not run"), std::string::npos)
        << runner->error();
}

// A step that fails while the game runs exits 1; a script that cannot be read at all is a bad
// --script value and exits 2.
TEST(GameScript, ScriptErrorsNameTheStep) {
    const std::string dir = ::testing::TempDir() + "jisang-script-err-" + std::to_string(::getpid());
    std::filesystem::create_directories(dir);
    const std::string missing = dir + "/missing.script", unknown = dir + "/unknown.script";
    std::ofstream(missing) << "wait 2 frames\ntap NoSuchButton\nquit 0\n";
    // The first line is well formed and the second is not, so the script is refused at load, with
    // status 2, before any step runs.
    std::ofstream(unknown) << "tap UI\nfly away\n";
    std::string out;
    EXPECT_EQ(RunGame("--headless --scene Demo --data-dir " + dir + "/data --script " + missing, out), 1) << out;
    EXPECT_NE(out.find(missing + ":2: \"tap NoSuchButton\": no object named \"NoSuchButton\""), std::string::npos) << out;
    EXPECT_EQ(RunGame("--headless --scene Demo --data-dir " + dir + "/data --script " + unknown, out), 2) << out;
    EXPECT_NE(out.find(unknown + ":2: \"fly away\": unknown step \"fly\""), std::string::npos) << out;
    // This script is never created, so the path leads to nothing.
    EXPECT_EQ(RunGame("--headless --scene Demo --data-dir " + dir + "/data --script " + dir + "/none.script", out), 2) << out;
    EXPECT_NE(out.find("none.script\" not found"), std::string::npos) << out;
    // Here the path exists but is the folder itself, which gets a message of its own instead of
    // "not found".
    EXPECT_EQ(RunGame("--headless --scene Demo --data-dir " + dir + "/data --script " + dir, out), 2) << out;
    EXPECT_NE(out.find(dir + ": not a regular file (a folder)"), std::string::npos) << out;
    std::filesystem::remove_all(dir);
}
