// References: inside records of an array field they resolve into the records themselves; one
// that names an object without the component asked for is reported, naming the field.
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
struct Needs : Component {
    Links* links = nullptr;
    std::vector<Links*> more;
    void Read(Fields& f) override {
        f.GetRef("links", links);
        f.GetRefs("more", more);
    }
};
JISANG_COMPONENT(Needs);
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

TEST_F(EngineTest, AReferenceToAnObjectWithoutTheComponentIsReportedWithItsField) {
    for (const char* field : {R"("links": {"ref": "Plain"})", R"("more": [{"ref": "Plain"}])"}) {
        WriteAsset("templates/Needy.json", std::string(R"({"components": [{"type": "Needs", )") + field +
                                               R"(}], "children": [{"name": "Plain"}]})");
        try {
            Instantiate("Needy");
            ADD_FAILURE() << "no error for " << field;
        } catch (const AssetError& e) {
            const std::string what = e.what();
            EXPECT_NE(what.find("Needy.json"), std::string::npos) << what;
            EXPECT_NE(what.find("Needs."), std::string::npos) << what;
            EXPECT_NE(what.find("reference \"Plain\" has no such component"), std::string::npos) << what;
        }
        Engine::ResetAll();
    }
}
