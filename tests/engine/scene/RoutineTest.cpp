// Timed routines, delayed calls and tasks, resumed by the frame loop on game time.
#include <functional>

#include "support/EngineFixture.h"

using namespace engine;

namespace {
// Each routine here writes to log at the points it reaches, so the tests read order and timing
// straight from that list.
struct Host : Component {
    std::vector<std::string> log;
    // Waits after every tick, the last included, so "done" comes a frame after the final tick:
    // Ticks(3) logs tick0 on starting, tick1 and tick2 in frames 1 and 2, and "done" in frame 3.
    Routine Ticks(int n) {
        for (int i = 0; i < n; ++i) {
            log.push_back("tick" + std::to_string(i));
            co_await NextFrame{};
        }
        log.push_back("done");
    }
    Routine Sleeper(float seconds) {
        co_await WaitForSeconds{seconds};
        log.push_back("woke");
    }
    // Reads the flag through the pointer at each test, so the caller's bool has to outlive the
    // routine.
    Routine Waiter(const bool* flag) {
        co_await WaitUntil{[flag] { return *flag; }};
        log.push_back("flag");
    }
    Routine Child() {
        co_await WaitForSeconds{0.1f};
        log.push_back("child");
    }
    Routine Parent() {
        log.push_back("parent-start");
        co_await Child();
        log.push_back("parent-end");
    }
};

class RoutineTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The object's name matters: the error-log test looks for 'Host' in the logged line.
        host = CreateGameObject("Host")->AddComponent<Host>();
    }
    Host* host = nullptr;
};
}  // namespace

TEST_F(RoutineTest, RunsAtOnceUpToItsFirstWaitThenOncePerFrame) {
    host->StartCoroutine(host->Ticks(3));
    EXPECT_EQ(host->log, (std::vector<std::string>{"tick0"}));
    Frames(1);
    EXPECT_EQ(host->log.back(), "tick1");
    Frames(2);
    EXPECT_EQ(host->log.back(), "done");
    EXPECT_EQ(Routines::Count(), 0u);
}

TEST_F(RoutineTest, ScaledWaitDoesNotAdvanceWhileTimeScaleIsZero) {
    host->StartCoroutine(host->Sleeper(0.5f));
    Time::timeScale = 0.0f;
    // At 1/60 s a frame this would be 2 s, four times the wait, had the time scale stayed at 1.
    Frames(120);
    EXPECT_TRUE(host->log.empty());
    Time::timeScale = 1.0f;
    // 29 frames make 0.483 s, just short of 0.5, and two more make 0.517 s. Staying a frame clear
    // of the exact 30 on either side keeps float rounding from deciding the result.
    Frames(29);
    EXPECT_TRUE(host->log.empty());
    Frames(2);
    EXPECT_EQ(host->log, (std::vector<std::string>{"woke"}));
}

TEST_F(RoutineTest, DeactivationAndDestructionEndRoutines) {
    host->StartCoroutine(host->Ticks(100));
    Frames(2);
    host->gameObject()->SetActive(false);
    // No frame has run since SetActive, so the routines must end inside that call.
    EXPECT_EQ(Routines::Count(), 0u);
    host->gameObject()->SetActive(true);
    const size_t logged = host->log.size();
    Frames(3);
    EXPECT_EQ(host->log.size(), logged);  // a reactivated object does not resume old routines

    host->StartCoroutine(host->Ticks(100));
    Destroy(host->gameObject());
    Frames(1);
    EXPECT_EQ(Routines::Count(), 0u);
}

TEST_F(RoutineTest, HandlesStopOneRoutineAndDeactivatedObjectsCannotStartAny) {
    RoutineHandle a = host->StartCoroutine(host->Ticks(100));
    host->StartCoroutine(host->Sleeper(0.05f));
    host->StopCoroutine(a);
    EXPECT_FALSE(a);
    // The 0.05 s sleep needs 3 frames, so 5 are enough. Ticks logged tick0 when it started; the
    // absence of tick1 is what shows that it was stopped.
    Frames(5);
    EXPECT_EQ(std::count(host->log.begin(), host->log.end(), "woke"), 1);
    EXPECT_EQ(std::count(host->log.begin(), host->log.end(), "tick1"), 0);
    host->gameObject()->SetActive(false);
    EXPECT_FALSE(host->StartCoroutine(host->Ticks(1)));
}

TEST_F(RoutineTest, WaitUntilIsTestedOncePerFrameAndNestedRoutinesAreAwaited) {
    bool flag = false;
    host->StartCoroutine(host->Waiter(&flag));
    Frames(3);
    EXPECT_TRUE(host->log.empty());
    flag = true;
    Frames(1);
    EXPECT_EQ(host->log, (std::vector<std::string>{"flag"}));

    host->log.clear();
    host->StartCoroutine(host->Parent());
    // The child's 0.1 s takes 6 frames: 3 are too few, and 8 in all leave room for the parent to
    // resume after the child has ended.
    Frames(3);
    EXPECT_EQ(host->log, (std::vector<std::string>{"parent-start"}));
    Frames(5);
    EXPECT_EQ(host->log, (std::vector<std::string>{"parent-start", "child", "parent-end"}));
}

TEST_F(RoutineTest, DelayedCallsByNameAndByCallable) {
    struct Named : Component {
        int hits = 0;
        void Awake() override {
            // Invoke finds the callable by this string, so it must be registered before the first
            // Invoke("Hit"), which follows straight after AddComponent.
            RegisterMethod("Hit", [this] { ++hits; });
        }
    };
    auto* n = host->gameObject()->AddComponent<Named>();
    int lambdaHits = 0;
    n->Invoke("Hit", 0.1f);
    n->Invoke([&] { ++lambdaHits; }, 0.2f);
    // Runs beside the single call of the same name, so hits counts both: 1 at 0.1 s, 2 at 0.5 s, 3
    // at 0.75 s.
    n->InvokeRepeating("Hit", 0.5f, 0.25f);
    EXPECT_TRUE(n->IsInvoking("Hit"));
    Frames(7);  // 0.117 s
    EXPECT_EQ(n->hits, 1);
    EXPECT_EQ(lambdaHits, 0);
    Frames(6);  // 0.217 s
    EXPECT_EQ(lambdaHits, 1);
    Frames(30);  // 0.717 s: repeating at 0.5, then 0.75 not yet
    EXPECT_EQ(n->hits, 2);
    Frames(16);  // 0.983 s: 0.75
    EXPECT_EQ(n->hits, 3);
    n->CancelInvoke("Hit");
    // The next repeat was due at 1.0 s; these frames reach 1.983 s, by which time four more calls
    // would have come.
    Frames(60);
    EXPECT_EQ(n->hits, 3);
    EXPECT_FALSE(n->IsInvoking("Hit"));
}

TEST_F(RoutineTest, TasksRunWithoutAnOwnerUntilTheirConditionHolds) {
    int stage = 0;
    bool go = false;
    // The pointers are parameters, not captures. A coroutine copies its parameters into its own
    // frame, but captures stay in the lambda object, a temporary that is gone after this
    // statement, while the routine runs on for several frames.
    Tasks::Run([](int* s, bool* g) -> Routine {
        *s = 1;
        co_await Tasks::Until([g] { return *g; });
        *s = 2;
        co_await Tasks::Delay(0.1f);
        *s = 3;
    }(&stage, &go));
    EXPECT_EQ(stage, 1);
    Frames(2);
    EXPECT_EQ(stage, 1);
    go = true;
    Frames(1);
    EXPECT_EQ(stage, 2);
    Frames(7);
    EXPECT_EQ(stage, 3);
}

TEST_F(RoutineTest, AnErrorInsideARoutineEndsOnlyThatRoutine) {
    host->StartCoroutine([]() -> Routine {
        co_await NextFrame{};
        throw std::runtime_error("broken routine");
    }());
    host->StartCoroutine(host->Ticks(3));
    Frames(4);
    EXPECT_EQ(host->log.back(), "done");
    EXPECT_EQ(Routines::Count(), 0u);
}

// Whoever waits for a routine's result hears of the error that ended it, at once or frames
// later, and the log names the component and the object that owned it; an awaited child's error
// goes on in its parent and is reported once.
TEST_F(RoutineTest, AnErrorThatEndsARoutineIsLoggedWithItsOwnerAndHandedToTheStarter) {
    struct Case {
        const char* name;
        // Makes the routine only when its case runs, so that the error falls while that case is
        // listening.
        std::function<Routine()> make;
        int framesBeforeError;
    };
    // The co_await makes this a coroutine even when waitFirst is false, so the throw goes to the
    // routine's promise, not straight to the caller as from a plain function.
    const auto failing = [](bool waitFirst) -> Routine {
        if (waitFirst) co_await NextFrame{};
        throw std::runtime_error("no cell left");
    };
    const std::vector<Case> cases = {
        {"before its first wait", [&] { return failing(false); }, 0},
        {"after a wait", [&] { return failing(true); }, 1},
        {"in an awaited child", [&]() -> Routine {
             // The child's factory is passed by value and so lives in the parent's frame; what it
             // refers to, failing, lasts as long as the test.
             return [](std::function<Routine()> child) -> Routine { co_await child(); }([&] { return failing(true); });
         },
         2},  // the parent looks at its child the frame after it ends
    };
    for (const Case& c : cases) {
        std::vector<std::string> errors;
        Log::SetListener([](LogLevel level, std::string_view line, void* user) {
            if (level == LogLevel::Error) static_cast<std::vector<std::string>*>(user)->emplace_back(line);
        },
                         &errors);
        std::vector<std::string> heard;
        host->StartCoroutine(c.make(), [&heard](const std::string& why) { heard.push_back(why); });
        Frames(c.framesBeforeError);
        // Taken off before the checks, because a failed ASSERT leaves the test at once and the
        // listener would keep a pointer to errors, which lives for one pass only.
        Log::SetListener(nullptr, nullptr);
        EXPECT_EQ(heard, (std::vector<std::string>{"no cell left"})) << c.name;
        // Guards the errors[0] reads below, and shows that an error passing from child to parent
        // is not logged twice.
        ASSERT_EQ(errors.size(), 1u) << c.name;
        EXPECT_NE(errors[0].find("Component on 'Host'"), std::string::npos) << c.name << ": " << errors[0];
        EXPECT_NE(errors[0].find("no cell left"), std::string::npos) << c.name << ": " << errors[0];
        EXPECT_EQ(Routines::Count(), 0u) << c.name;
    }
}

TEST_F(RoutineTest, AParentCanCatchTheErrorOfTheChildItAwaits) {
    host->StartCoroutine([](Host* h) -> Routine {
        try {
            // The child throws in frame 1; in frame 2 the parent resumes and the co_await throws
            // the same error inside the try. Nothing waits after the catch, so the last two log
            // entries come in that one frame.
            co_await [](Host* h2) -> Routine {
                co_await NextFrame{};
                h2->log.push_back("child");
                throw std::runtime_error("child broke");
            }(h);
        } catch (const std::runtime_error& e) {
            h->log.push_back(std::string("caught ") + e.what());
        }
        h->log.push_back("parent goes on");
    }(host));
    Frames(2);
    EXPECT_EQ(host->log, (std::vector<std::string>{"child", "caught child broke", "parent goes on"}));
}

TEST_F(RoutineTest, AssetLoaderBuildsOverTheFollowingFramesThenReports) {
    WriteAsset("templates/Rock.json", R"({"components": []})");
    std::vector<GameObject*> result;
    bool finished = false;
    // The closing 2 is the number of names handled per frame, failures included: "Rock" and
    // "Missing" in the first, the other two in the second.
    AssetLoader::InstantiateAsync(
        {"Rock", "Missing", "Rock", "Rock"}, [&](const std::vector<GameObject*>& made) {
            result = made;
            finished = true;
        },
        2);
    auto rocks = [] {
        int n = 0;
        for (GameObject* go : World::AllObjects()) n += go->name == "Rock";
        return n;
    };
    EXPECT_EQ(rocks(), 0);  // nothing in the calling frame
    Frames(1);
    EXPECT_EQ(rocks(), 1);  // "Rock" and the failing "Missing"
    EXPECT_FALSE(finished);
    Frames(1);
    EXPECT_EQ(rocks(), 3);
    EXPECT_TRUE(finished);
    // Four names give three objects: a failed one leaves no gap, so places in the result need not
    // match places in the request.
    EXPECT_EQ(result.size(), 3u);
}
