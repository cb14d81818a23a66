// References inside records of an array field resolve into the records themselves.
#include "support/EngineFixture.h"

using namespace engine;

namespace {
struct Link {
    GameObject* target = nullptr;
    std::string label;
    void Read(Fields& f) {
        f.GetRef("target", target);
        f.Get("label", label);
    }
};
struct Links : Component {
    std::vector<Link> links;
    void Read(Fields& f) override { f.Get("links", links); }
};
JISANG_COMPONENT(Links);
}  // namespace

TEST_F(EngineTest, ReferencesInArrayRecordsResolve) {
    // Each record is read where it stays; a reference queued for a temporary would dangle.
    WriteAsset("templates/Linked.json", R"({"components": [{"type": "Links", "links": [
        {"target": {"ref": "A"}, "label": "first"}, {"target": {"ref": "B"}, "label": "second"}, {"label": "none"}]}],
        "children": [{"name": "A"}, {"name": "B"}]})");
    GameObject* go = Instantiate("Linked");
    const auto& links = go->GetComponent<Links>()->links;
    ASSERT_EQ(links.size(), 3u);
    EXPECT_EQ(links[0].target, go->transform().Find("A")->gameObject());
    EXPECT_EQ(links[1].target, go->transform().Find("B")->gameObject());
    EXPECT_EQ(links[2].target, nullptr);
    EXPECT_EQ(links[1].label, "second");
}
