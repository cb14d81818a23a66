// The calling rules the game relies on: who gets which hook, in what order, and when not.
#include "support/EngineFixture.h"

using namespace engine;

namespace {
std::vector<std::string> calls;

struct Recorder : Component {
    std::string label = "?";
    void Read(Fields& f) override { f.Get("label", label); }
    void Awake() override { calls.push_back(label + ".Awake"); }
    void OnEnable() override { calls.push_back(label + ".OnEnable"); }
    void Start() override { calls.push_back(label + ".Start"); }
    void Update() override { calls.push_back(label + ".Update"); }
    void FixedUpdate() override { calls.push_back(label + ".FixedUpdate"); }
    void LateUpdate() override { calls.push_back(label + ".LateUpdate"); }
    void OnDisable() override { calls.push_back(label + ".OnDisable"); }
    void OnDestroy() override { calls.push_back(label + ".OnDestroy"); }
};
JISANG_COMPONENT(Recorder);

// Keeps only the lines that mention one label.
std::vector<std::string> Of(const std::string& label) {
    std::vector<std::string> out;
    for (const auto& c : calls)
        if (c.rfind(label + ".", 0) == 0) out.push_back(c.substr(label.size() + 1));
    return out;
}
using Calls = std::vector<std::string>;

class LifecycleTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        calls.clear();
        WriteAsset("templates/Pair.json", R"({
          "components": [{"type": "Recorder", "label": "root"}],
          "children": [
            {"name": "Sleeping", "active": false, "components": [{"type": "Recorder", "label": "sleeping"}]},
            {"name": "Off", "components": [{"type": "Recorder", "label": "off", "enabled": false}]}
          ]})");
    }
};
}  // namespace

TEST_F(LifecycleTest, InstantiateWakesAtOnceAndStartsBeforeTheFirstUpdate) {
    GameObject* go = Instantiate("Pair");
    EXPECT_EQ(Of("root"), (Calls{"Awake", "OnEnable"}));
    Frames(1);
    const Calls frame = Of("root");
    ASSERT_GE(frame.size(), 4u);
    EXPECT_EQ(frame[2], "Start");
    EXPECT_EQ(frame.back(), "LateUpdate");
    EXPECT_NE(std::find(frame.begin(), frame.end(), "Update"), frame.end());
    EXPECT_EQ(go->name, "Pair");
}

TEST_F(LifecycleTest, InactiveChildSleepsUntilActivated) {
    GameObject* go = Instantiate("Pair");
    Frames(2);
    EXPECT_TRUE(Of("sleeping").empty());
    go->transform().Find("Sleeping")->gameObject()->SetActive(true);
    EXPECT_EQ(Of("sleeping"), (Calls{"Awake", "OnEnable"}));
}

TEST_F(LifecycleTest, DisabledComponentWakesButGetsNoOtherHooks) {
    GameObject* go = Instantiate("Pair");
    Frames(3);
    EXPECT_EQ(Of("off"), (Calls{"Awake"}));
    auto* off = go->transform().Find("Off")->gameObject()->GetComponent<Recorder>();
    off->SetEnabled(true);
    Frames(1);
    const Calls after = Of("off");
    ASSERT_GE(after.size(), 3u);
    EXPECT_EQ(after[1], "OnEnable");
    EXPECT_EQ(after[2], "Start");
}

TEST_F(LifecycleTest, DeactivationDisablesTheWholeTreeAndReactivationDoesNotWakeAgain) {
    GameObject* go = Instantiate("Pair");
    Frames(1);
    calls.clear();
    go->SetActive(false);
    EXPECT_EQ(Of("root"), (Calls{"OnDisable"}));
    EXPECT_TRUE(Of("off").empty());  // it was never enabled
    Frames(2);
    EXPECT_EQ(Of("root"), (Calls{"OnDisable"}));  // no frame hooks while inactive
    calls.clear();
    go->SetActive(true);
    EXPECT_EQ(Of("root"), (Calls{"OnEnable"}));
    Frames(1);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "root.Start"), 0);  // Start only once
}

// The pool switches what it makes on and off again before any frame runs: those objects start
// once, on the frame after they are next switched on, however often that happened before.
TEST_F(LifecycleTest, SwitchedOffBeforeItsStartItStartsOnceWhenNextOn) {
    GameObject* go = Instantiate("Pair");
    for (int i = 0; i < 3; ++i) {
        go->SetActive(false);
        go->SetActive(true);
    }
    go->SetActive(false);
    Frames(2);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "root.Start"), 0);
    go->SetActive(true);
    go->SetActive(false);
    go->SetActive(true);
    Frames(2);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "root.Start"), 1);
    const Calls root = Of("root");
    const auto start = std::find(root.begin(), root.end(), "Start");
    EXPECT_EQ(std::find(root.begin(), start, "Update"), start);  // before its first Update
}

TEST_F(LifecycleTest, DestroyTakesEffectAtTheEndOfTheFrame) {
    struct Killer : Component {
        WeakRef<GameObject> target;
        bool stillThere = false;
        void Update() override {
            if (GameObject* t = target.get()) {
                Destroy(t);
                stillThere = t->GetComponent<Recorder>() != nullptr && !World::AllObjects().empty();
            }
        }
    };
    GameObject* go = Instantiate("Pair");
    const size_t before = World::AllObjects().size();
    GameObject* killerObject = CreateGameObject("Killer");
    auto* killer = killerObject->AddComponent<Killer>();
    killer->target = go;
    WeakRef<GameObject> ref(go);
    Frames(1);
    EXPECT_TRUE(killer->stillThere);
    EXPECT_FALSE(ref);
    EXPECT_EQ(World::AllObjects().size(), before + 1 - 3);  // the tree of three went, the killer stayed
    EXPECT_EQ(Of("root").back(), "OnDestroy");
    EXPECT_EQ(Of("sleeping"), (Calls{}));  // never woke, so no OnDestroy either
}

// A few objects destroyed among many (a tile dug out of a map) leave the object list and every
// hook list, whether they had started or not, and the rest keep their order.
TEST_F(LifecycleTest, AFewDestroyedAmongManyLeaveEveryListAndTheRestKeepTheirOrder) {
    std::vector<GameObject*> all;
    auto make = [&all](int i) {
        GameObject* go = CreateGameObject("r" + std::to_string(i));
        go->AddComponent<Recorder>()->label = "r" + std::to_string(i);
        all.push_back(go);
    };
    for (int i = 0; i < 40; ++i) make(i);
    Frames(1);
    make(40);  // not started yet when it goes
    const size_t before = World::AllObjects().size();
    for (int i : {3, 17, 40}) Destroy(all[static_cast<size_t>(i)]);
    Frames(1);
    EXPECT_EQ(World::AllObjects().size(), before - 3);
    // New ones take the memory the three left: a list still holding one of those would call a
    // newcomer out of turn.
    for (int i = 41; i < 44; ++i) make(i);
    Frames(1);
    calls.clear();
    Frames(1);
    std::vector<std::string> updates, expected;
    for (const std::string& c : calls)
        if (c.size() > 7 && c.compare(c.size() - 7, 7, ".Update") == 0) updates.push_back(c.substr(0, c.size() - 7));
    for (int i = 0; i < 44; ++i)
        if (i != 3 && i != 17 && i != 40) expected.push_back("r" + std::to_string(i));
    EXPECT_EQ(updates, expected);
}

TEST_F(LifecycleTest, AddComponentOnActiveObjectWakesImmediately) {
    GameObject* go = CreateGameObject("Loose");
    auto* r = go->AddComponent<Recorder>();
    r->label = "late";  // set after Awake ran; Awake logged "?"
    EXPECT_EQ(Of("?"), (Calls{"Awake", "OnEnable"}));
}

TEST_F(LifecycleTest, ErrorInAHookIsLoggedAndTheFrameGoesOn) {
    struct Thrower : Component {
        int runs = 0;
        void Update() override {
            ++runs;
            throw std::runtime_error("boom");
        }
    };
    static std::vector<std::string> errors;
    errors.clear();
    Log::SetListener([](LogLevel level, std::string_view m, void*) {
        if (level == LogLevel::Error) errors.emplace_back(m);
    },
                     nullptr);
    auto* t = CreateGameObject("Thrower")->AddComponent<Thrower>();
    Instantiate("Pair");
    Frames(3);
    Log::SetListener(nullptr, nullptr);
    EXPECT_EQ(t->runs, 3);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "root.Update"), 3);
    ASSERT_FALSE(errors.empty());
    EXPECT_NE(errors.front().find("boom"), std::string::npos);
}

TEST_F(LifecycleTest, HooksThatSleepAreCalledAgainInTheirPlaceOnceWoken) {
    struct Caller : Component {
        std::string label;
        std::function<void()> then;  // once, after its own Update
        void Update() override {
            calls.push_back(label + ".Update");
            if (auto f = std::exchange(then, nullptr)) f();
        }
        void LateUpdate() override { calls.push_back(label + ".LateUpdate"); }
    };
    std::vector<Caller*> c;
    for (const char* label : {"a", "b", "c", "d"}) {
        c.push_back(CreateGameObject(label)->AddComponent<Caller>());
        c.back()->label = label;
    }
    Caller* b = c[1];
    const auto frame = [&] {
        calls.clear();
        Frames(1);
        std::string updates;
        for (const auto& line : calls)
            if (line.ends_with(".Update")) updates += line.substr(0, line.find('.'));
        return updates;
    };
    EXPECT_EQ(frame(), "abcd");
    b->SleepHooks(Component::kUpdate);
    EXPECT_EQ(frame(), "acd");
    EXPECT_NE(std::find(calls.begin(), calls.end(), "b.LateUpdate"), calls.end()) << "only Update sleeps";
    EXPECT_EQ(frame(), "acd");
    // Woken by one ahead of it in the same pass: the pass still comes to it.
    c[0]->then = [b] { b->WakeHooks(); };
    EXPECT_EQ(frame(), "abcd");
    b->SleepHooks(Component::kUpdate);
    EXPECT_EQ(frame(), "acd");
    // Woken by one behind it: its place has gone by; next frame it is back in it.
    c[3]->then = [b] { b->WakeHooks(); };
    EXPECT_EQ(frame(), "acd");
    EXPECT_EQ(frame(), "abcd");
    // Switched off while asleep and on again a frame later: it is awake, and joins at the end
    // like any component switched on.
    b->SleepHooks(Component::kUpdate);
    EXPECT_EQ(frame(), "acd");
    b->SetEnabled(false);
    EXPECT_EQ(frame(), "acd");
    b->SetEnabled(true);
    EXPECT_EQ(b->asleepHooks(), 0);
    EXPECT_EQ(frame(), "acdb");
}

namespace {
// Types that code adds and no template names: never registered.
struct MarkWithoutHooks : Component {};
struct MarkThatUpdates : Component {
    int updates = 0;
    void Update() override { ++updates; }
};
}  // namespace

TEST_F(LifecycleTest, TypesNeverRegisteredLearnTheirUnusedHooksEachOnItsOwn) {
    GameObject* first = CreateGameObject("first");
    first->AddComponent<MarkWithoutHooks>();
    auto* updating = CreateGameObject("updating")->AddComponent<MarkThatUpdates>();
    Frames(1);
    // The first mark showed its type leaves Update as the base does: the next one starts knowing.
    auto* later = CreateGameObject("later")->AddComponent<MarkWithoutHooks>();
    EXPECT_FALSE(later->mayWant(Component::kUpdate));
    EXPECT_FALSE(later->mayWant(Component::kLateUpdate));
    // What one type learned is not taken for another.
    EXPECT_TRUE(updating->mayWant(Component::kUpdate));
    EXPECT_EQ(later->typeName(), "Component");
    Frames(2);
    EXPECT_EQ(updating->updates, 3);
    auto* another = CreateGameObject("another")->AddComponent<MarkThatUpdates>();
    Frames(1);
    EXPECT_EQ(another->updates, 1);
}
