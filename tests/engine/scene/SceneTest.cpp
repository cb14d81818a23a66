// Scenes and templates: switching, what survives, callback order, and errors that name the place.
#include "support/EngineFixture.h"

using namespace engine;

namespace {
// Component hooks and scene callbacks write to this one list, so a test can compare their order
// with each other. SetUp empties it for each test.
std::vector<std::string> events;

struct Marker : Component {
    std::string label;
    GameObject* partner = nullptr;
    std::vector<std::string> list;
    Color tint;
    Vector2 spot;
    // Runs before Awake, which is why the Awake entry already carries the label from the JSON.
    void Read(Fields& f) override {
        f.Get("label", label);
        // The JSON holds a name or a path such as Inner/Deep; the field receives a pointer to the
        // object found there.
        f.GetRef("partner", partner);
        f.Get("list", list);
        f.Get("tint", tint);
        f.Get("spot", spot);
    }
    void Awake() override { events.push_back(label + ".Awake"); }
    void Start() override { events.push_back(label + ".Start"); }
    void OnDestroy() override { events.push_back(label + ".OnDestroy"); }
};
JISANG_COMPONENT(Marker);

class SceneTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        events.clear();
        WriteAsset("scenes/One.json", R"({"objects": [
            {"name": "Keeper", "components": [{"type": "Marker", "label": "keeper"}]},
            {"name": "Local", "components": [{"type": "Marker", "label": "one", "partner": {"ref": "Keeper"}}]}]})");
        WriteAsset("scenes/Two.json", R"({"objects": [{"name": "Here", "components": [{"type": "Marker", "label": "two"}]}]})");
    }
    // LoadScene only records the request; the frame that follows carries out the switch.
    void Switch(const std::string& scene) {
        World::LoadScene(scene);
        Frames(1);
    }
};
}  // namespace

TEST_F(SceneTest, SwitchReplacesTheSceneButKeepsSurvivors) {
    Switch("One");
    ASSERT_NE(GameObject::Find("Local"), nullptr);
    // The reference points at the very object in the scene, not at a copy of it.
    EXPECT_EQ(GameObject::Find("Local")->GetComponent<Marker>()->partner, GameObject::Find("Keeper"));
    DontDestroyOnLoad(GameObject::Find("Keeper"));
    Frames(1);
    Switch("Two");
    EXPECT_EQ(World::ActiveSceneName(), "Two");
    EXPECT_NE(GameObject::Find("Keeper"), nullptr);
    EXPECT_EQ(GameObject::Find("Local"), nullptr);
    EXPECT_NE(GameObject::Find("Here"), nullptr);
    // Survival is checked through the hooks as well as by lookup: the local object was told of its
    // end, the keeper was not.
    EXPECT_NE(std::find(events.begin(), events.end(), "one.OnDestroy"), events.end());
    EXPECT_EQ(std::find(events.begin(), events.end(), "keeper.OnDestroy"), events.end());
}

TEST_F(SceneTest, KeepingAChildAcrossScenesKeepsTheWholeTreeItStandsIn) {
    Switch("One");
    GameObject* box = CreateGameObject("Box");
    GameObject* lid = CreateGameObject("Lid", &box->transform());
    CreateGameObject("Hinge", &lid->transform());
    // Only the innermost object is passed, two levels below the root. Keeping it alone would leave
    // it without its parents, so Box and Lid have to stay too.
    DontDestroyOnLoad(GameObject::Find("Hinge"));
    Frames(1);
    Switch("Two");
    EXPECT_NE(GameObject::Find("Box"), nullptr);
    EXPECT_NE(GameObject::Find("Lid"), nullptr);
    EXPECT_NE(GameObject::Find("Hinge"), nullptr);
    // An unmarked object of the old scene is gone, which shows that the switch did happen.
    EXPECT_EQ(GameObject::Find("Local"), nullptr);
}

TEST_F(SceneTest, LoadTakesEffectAtTheSwitchAndLoadedCallbacksRunBeforeStart) {
    World::AddSceneUnloaded([](const std::string& s) { events.push_back("unloaded " + s); });
    World::AddSceneLoaded([](const std::string& s) { events.push_back("loaded " + s); });
    Switch("One");
    Frames(1);  // the scene's Starts
    // Drops the entries from loading One, so that the comparison below starts at the request for
    // Two.
    events.clear();
    World::LoadScene("Two");
    EXPECT_EQ(World::ActiveSceneName(), "One");  // not inside the call
    EXPECT_NE(GameObject::Find("Local"), nullptr);
    Frames(1);
    // The old objects go first, in file order, and only then is the scene reported unloaded. The
    // new objects wake before the loaded callback. No two.Start appears, because Start waits for
    // the next frame.
    const std::vector<std::string> expected = {"keeper.OnDestroy", "one.OnDestroy", "unloaded One", "two.Awake",
                                               "loaded Two"};
    EXPECT_EQ(events, expected);
    Frames(1);
    EXPECT_EQ(events.back(), "two.Start");
}

TEST_F(SceneTest, AMissingSceneLeavesTheRunningOneInPlace) {
    Switch("One");
    // A missing scene does not throw here or in the next frame, and the old scene is not torn down
    // before the new one is found.
    World::LoadScene("Nowhere");
    Frames(1);
    EXPECT_EQ(World::ActiveSceneName(), "One");
    EXPECT_NE(GameObject::Find("Local"), nullptr);
}

TEST_F(SceneTest, TemplateFieldsOfEveryKindAreRead) {
    WriteAsset("templates/Full.json", R"({"tag": "Untagged", "position": [1, 2], "rotation": 90, "scale": [2, 2],
        "components": [{"type": "Marker", "label": "full", "list": ["a", "b"], "tint": "#FF000080", "spot": [3, 4],
                        "partner": {"ref": "Inner/Deep"}}],
        "children": [{"name": "Inner", "children": [{"name": "Deep"}]}]})");
    // The holder stands at the origin, unrotated and unscaled, so the local values from the
    // template are also the world values checked below.
    GameObject* go = Instantiate("Full", &CreateGameObject("Holder")->transform());
    auto* m = go->GetComponent<Marker>();
    EXPECT_EQ(m->list, (std::vector<std::string>{"a", "b"}));
    EXPECT_NEAR(m->tint.r, 1.0f, 1e-6f);
    // The last two hex digits are alpha: 80 is 128 out of 255.
    EXPECT_NEAR(m->tint.a, 128 / 255.0f, 1e-6f);
    EXPECT_EQ(m->spot, (Vector2{3, 4}));
    ASSERT_NE(m->partner, nullptr);
    EXPECT_EQ(m->partner->name, "Deep");
    // A position of two numbers leaves z at 0.
    EXPECT_EQ(go->transform().localPosition(), (Vector3{1, 2, 0}));
    // Rotated a quarter turn and doubled: local x maps to world +y, twice as long.
    const Vector2 p = go->transform().TransformPoint({1, 0});
    // Scale comes first, then rotation, then position: (1, 0) becomes (2, 0), then (0, 2), and
    // with (1, 2) added (1, 4).
    EXPECT_NEAR(p.x, 1.0f, 1e-5f);
    EXPECT_NEAR(p.y, 4.0f, 1e-5f);
}

TEST_F(SceneTest, NestedTemplatesTakeOverrides) {
    WriteAsset("templates/Leaf.json", R"({"components": [{"type": "Marker", "label": "leaf"}]})");
    // Overrides are keyed by component type and then by field. The second child gives neither a
    // name nor overrides, so it shows what comes from Leaf itself.
    WriteAsset("templates/Tree.json", R"({"children": [
        {"template": "Leaf", "name": "Left", "position": [-1, 0], "overrides": {"Marker": {"label": "left"}}},
        {"template": "Leaf", "position": [1, 0]}]})");
    GameObject* tree = Instantiate("Tree", Vector3{10, 0, 0});
    ASSERT_EQ(tree->transform().childCount(), 2);
    EXPECT_EQ(tree->transform().GetChild(0)->gameObject()->GetComponent<Marker>()->label, "left");
    EXPECT_EQ(tree->transform().GetChild(1)->gameObject()->name, "Leaf");
    // The tree's x of 10 plus the child's local 1.
    EXPECT_NEAR(tree->transform().GetChild(1)->position().x, 11.0f, 1e-5f);
}

TEST_F(SceneTest, TemplateErrorsNameTheFileTheObjectAndTheField) {
    struct Case {
        std::string json;
        // Each of these must occur somewhere in the error text; the order and the wording around
        // them are left free.
        std::vector<std::string> mentions;
    };
    // Brackets opened and never closed: the depth alone must stop the reader, before it recurses
    // that far.
    const std::string deep(100000, '[');
    const Case cases[] = {
        {R"({"children": [{"name": "Kid", "components": [{"type": "Nope"}]}]})", {"Bad.json", "Bad/Kid", "Nope"}},
        {R"({"components": [{"type": "Marker", "lable": "x"}]})", {"Bad.json", "Marker", "lable"}},
        {R"({"components": [{"type": "Marker", "label": 3}]})", {"Bad.json", "Marker.label", "string"}},
        {R"({"components": [{"type": "Marker", "spot": [1]}]})", {"Bad.json", "Marker.spot", "[x, y]"}},
        {R"({"components": [{"type": "Marker", "partner": {"ref": "Ghost"}}]})", {"Bad.json", "Marker.partner", "Ghost"}},
        {R"({"components": [{"type": "Marker", "tint": "red"}]})", {"Bad.json", "Marker.tint", "red"}},
        {R"({"layer": "NoSuchLayer"})", {"Bad.json", "NoSuchLayer"}},
        {R"({"children": [{"template": "Missing"}]})", {"Bad.json", "Missing"}},
        {R"({"components": [{"type": "Marker"}], "colour": 1})", {"Bad.json", "colour"}},
        {R"({"components": [)", {"Bad.json", "byte"}},
        // Nesting a copy of the document would overflow the stack on: refused as it is read.
        {R"({"components": [{"type": "Marker", "label": )" + deep + "}]}", {"Bad.json", "nested deeper"}},
    };
    for (const Case& c : cases) {
        // Each pass overwrites the same file, so Instantiate has to work from the new text and not
        // from an earlier read.
        WriteAsset("templates/Bad.json", c.json);
        // Some cases fail after part of the tree may have been built, so the object count has to
        // be back at this value once the error is caught.
        const size_t before = World::AllObjects().size();
        try {
            Instantiate("Bad");
            // Cut to 80 characters because the deep case is over 100000 long.
            ADD_FAILURE() << "no error for " << c.json.substr(0, 80);
        } catch (const AssetError& e) {
            const std::string what = e.what();
            for (const auto& m : c.mentions) EXPECT_NE(what.find(m), std::string::npos) << what << " lacks " << m;
        }
        EXPECT_EQ(World::AllObjects().size(), before) << "half-built objects left by " << c.json.substr(0, 80);
    }
    // A template with no file at all reports the same exception type as a broken one.
    EXPECT_THROW(Instantiate("NeverWritten"), AssetError);
}
