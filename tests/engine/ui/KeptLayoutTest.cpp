// The layout lays out again only the subtrees that changed: what it keeps must be what a layout
// of everything afresh gives, and a change in one panel leaves its sibling alone.
#include <functional>

#include "engine/render/Screen.h"
#include "engine/ui/Graphic.h"
#include "tests/engine/ui/UiFixture.h"

using namespace engine;

namespace {
// Pastes its arguments into the JSON unchecked, so each brings its own punctuation: rect holds
// bare properties and must not be empty, more starts with a comma because it follows the Image,
// and children is a comma-separated list with no comma at its end. An empty children gives an
// empty array.
std::string Box(const std::string& name, const std::string& rect, const std::string& children = "", const std::string& more = "") {
    return R"({"name": ")" + name + R"(", "components": [{"type": "RectTransform", )" + rect + R"(}, {"type": "Image"})" + more +
           R"(], "children": [)" + children + "]}";
}

// Two panels side by side, each with a corner, a fill and a row of three (with a group of its own).
std::string TwoPanels() {
    auto panel = [](const std::string& name, const char* anchors) {
        return Box(name, anchors,
                   Box("Corner", R"("anchor": [1, 1], "pivot": [1, 1], "sizeDelta": [50, 40])") + "," +
                       Box("Fill", R"("anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [-20, -20])",
                           Box("Dot", R"("anchor": [0.5, 0.5], "sizeDelta": [10, 10])")) +
                       "," +
                       Box("Row", R"("anchorMin": [0, 0], "anchorMax": [1, 0], "pivot": [0.5, 0], "sizeDelta": [0, 60])",
                           Box("R0", R"("anchor": [0, 0.5], "anchoredPosition": [40, 0], "sizeDelta": [60, 50])") + "," +
                               Box("R1", R"("anchor": [0.5, 0.5], "sizeDelta": [60, 50])") + "," +
                               Box("R2", R"("anchor": [1, 0.5], "anchoredPosition": [-40, 0], "sizeDelta": [60, 50])"),
                           R"(, {"type": "CanvasGroup"})"),
                   R"(, {"type": "CanvasGroup"}, {"type": "RectMask"})");
    };
    // The anchors give A the upper left quarter of the canvas and B the upper right, so the two
    // never share a parent below the canvas and a change in one has no reason to touch the other.
    return CanvasWith(panel("A", R"("anchorMin": [0, 0.5], "anchorMax": [0.5, 1], "sizeDelta": [-40, -40])") + "," +
                      panel("B", R"("anchorMin": [0.5, 0.5], "anchorMax": [1, 1], "sizeDelta": [-40, -40])"));
}

// Everything the layout decides, for comparing two layouts exactly.
struct Snapshot {
    // Held by value, so a snapshot outlasts the next layout. The pointers inside it do not own
    // their objects: compare before destroying the tree.
    std::vector<UI::LaidOutItem> items;
    std::vector<std::pair<RectTransform*, Rect>> rects;
    std::vector<std::pair<RectTransform*, Matrix2D>> maps;
};

// Visits a parent before its children, in sibling order, so two walks over an unchanged tree line
// up index by index. An object without a RectTransform adds nothing, but its children are still
// visited. Rects and maps grow together, so one index serves both.
void Collect(Transform& t, Snapshot& s) {
    if (auto* rt = t.gameObject()->GetComponent<RectTransform>()) {
        s.rects.push_back({rt, rt->rect()});
        s.maps.push_back({rt, rt->localToCanvas()});
    }
    for (Transform* child : t.children()) Collect(*child, s);
}

// Starts no layout of its own: call it after Layout or LayoutAfresh, whose results it is to
// record.
Snapshot Take(GameObject* root) {
    Snapshot s;
    s.items = UI::LaidOut();
    Collect(root->transform(), s);
    return s;
}

// Compares floats with ==, since a kept result should be the very same numbers and not merely
// close ones. A failed ASSERT leaves only this helper, so the calling test carries on with its
// next case.
void ExpectSame(const Snapshot& kept, const Snapshot& fresh, const std::string& what) {
    // The loop reads both lists by one index, so unequal lengths have to stop here.
    ASSERT_EQ(kept.items.size(), fresh.items.size()) << what;
    for (size_t i = 0; i < kept.items.size(); ++i) {
        const UI::LaidOutItem &a = kept.items[i], &b = fresh.items[i];
        EXPECT_EQ(a.graphic, b.graphic) << what << ", item " << i;
        EXPECT_EQ(a.alpha, b.alpha) << what << ", item " << i;
        EXPECT_EQ(a.clipped, b.clipped) << what << ", item " << i;
        EXPECT_TRUE(a.clip.x == b.clip.x && a.clip.y == b.clip.y && a.clip.width == b.clip.width && a.clip.height == b.clip.height)
            << what << ", item " << i;
        EXPECT_EQ(a.blocks, b.blocks) << what << ", item " << i;
    }
    ASSERT_EQ(kept.rects.size(), fresh.rects.size()) << what;
    for (size_t i = 0; i < kept.rects.size(); ++i) {
        const std::string who = what + ", " + kept.rects[i].first->gameObject()->name;
        const Rect &a = kept.rects[i].second, &b = fresh.rects[i].second;
        EXPECT_TRUE(a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height) << who;
        const Matrix2D &m = kept.maps[i].second, &n = fresh.maps[i].second;
        EXPECT_TRUE(m.a == n.a && m.b == n.b && m.c == n.c && m.d == n.d && m.tx == n.tx && m.ty == n.ty) << who;
    }
}
}  // namespace

TEST_F(UiTest, AChangeInOnePanelLaysOutThatPanelAloneAndLeavesItsSiblingAsItWas) {
    Build(TwoPanels());
    UI::Layout();
    // The counters keep running from one layout to the next, so the checks below compare
    // differences and not totals.
    const UI::LayoutCounts before = UI::layoutCounts();
    UI::Layout();  // nothing changed: both panels kept whole
    UI::LayoutCounts now = UI::layoutCounts();
    EXPECT_EQ(now.laidOut, before.laidOut);
    // A subtree kept whole counts once, at its top: 2 for the panels, not 16 for the objects in
    // them.
    EXPECT_EQ(now.kept, before.kept + 2);

    // One dot in panel A moves: A, its fill and the dot are laid out; A's corner and row and
    // the whole of panel B are kept.
    Find("UI/A/Fill/Dot")->GetComponent<RectTransform>()->SetAnchoredPosition({5, 5});
    UI::Layout();
    const UI::LayoutCounts after = UI::layoutCounts();
    EXPECT_EQ(after.laidOut, now.laidOut + 3);
    EXPECT_EQ(after.kept, now.kept + 3);
    // Must be taken before LayoutAfresh, which replaces the results being checked.
    const Snapshot kept = Take(Find("UI"));
    UI::LayoutAfresh();
    ExpectSame(kept, Take(Find("UI")), "a dot moved");
}

TEST_F(UiTest, AKeptLayoutIsTheLayoutOfEverythingAfresh) {
    // The change doubles as the label in failure messages, and make applies it to a newly built
    // tree.
    struct Case {
        const char* change;
        std::function<void()> make;
    };
    const Case cases[] = {
        {"a panel's size", [this] { Find("UI/A")->GetComponent<RectTransform>()->SetSizeDelta({-100, -10}); }},
        {"a transform moved by code", [this] { Find("UI/B/Row/R1")->transform().SetLocalPosition({30, -4, 0}); }},
        {"a panel turned and scaled", [this] {
             // The turn and the uneven scale alter the a, b, c and d terms of the map, which a
             // plain move would leave alone, and everything inside the panel inherits them.
             Find("UI/B")->transform().SetLocalEulerAngles({0, 0, 30});
             Find("UI/B")->transform().SetLocalScale({1.5f, 0.5f, 1});
         }},
        {"a group's alpha and blocking written", [this] {
             auto* group = Find("UI/A/Row")->GetComponent<CanvasGroup>();
             // Both values are assigned directly, with no Set call that could announce the change,
             // and the next Layout still has to take them in.
             group->alpha = 0.25f;
             group->blocksRaycasts = false;
         }},
        {"a mask switched off", [this] { Find("UI/B")->GetComponent<RectMask>()->SetEnabled(false); }},
        {"a child hidden", [this] { Find("UI/A/Row/R0")->SetActive(false); }},
        {"a graphic switched off", [this] { Find("UI/B/Corner")->GetComponent<Graphic>()->SetEnabled(false); }},
        {"a child moved to the other panel", [this] { Find("UI/A/Corner")->transform().SetParent(&Find("UI/B/Row")->transform(), false); }},
        {"children reordered", [this] { Find("UI/B/Row/R2")->transform().SetAsFirstSibling(); }},
        {"a child destroyed", [this] {
             Destroy(Find("UI/A/Fill"));
             // Destroy only marks the object; this removes it now, so that the next Layout already
             // works without it.
             World::ProcessDestroyed();
         }},
        {"a pressed look", [this] { Find("UI/B/Fill")->GetComponent<RectTransform>()->SetDisplayScale(0.9f); }},
        {"the window's shape", [] { Screen::SetSize(800, 600); }},
    };
    for (const Case& c : cases) {
        Build(TwoPanels());
        // Gives the second Layout something to keep. Without it everything would be laid out for
        // the first time, and the comparison would prove nothing about kept results.
        UI::Layout();
        c.make();
        UI::Layout();
        const Snapshot kept = Take(Find("UI"));
        UI::LayoutAfresh();
        ExpectSame(kept, Take(Find("UI")), c.change);
        // Clears the tree at once, so that Find("UI") in the next pass can only meet the new one.
        Destroy(Find("UI"));
        World::ProcessDestroyed();
        // Only the last case changes the size, but Screen is shared state, so it is set back after
        // each one and 800 by 600 does not carry over.
        Screen::SetSize(540, 960);
    }
}
