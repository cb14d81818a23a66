// The record reader on a plain document (a catalogue or a settings file): every fault names the
// file and the field's path inside the document, and bounds hold at their edges.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Json.h"
#include "engine/scene/Fields.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {
struct Shelf {
    int count = 0;
    float delay = 0.0f;
    std::string title;
    std::vector<std::pair<int, std::string>> rows;
    std::map<std::string, std::string> offers;
};

// Reads the shelf document the way a catalogue loader does; the error text, or "" when it reads.
std::string Read(const std::string& text, Shelf& shelf) {
    const Json doc = ParseJson(text, "test");
    try {
        Fields f(doc, "Shelf.json");
        f.Require("title", shelf.title);
        f.GetBounded("count", shelf.count, 0, 10);
        f.GetBounded("delay", shelf.delay, 0, 2.5, "a number of seconds");
        f.GetEach("rows", [&shelf](Fields& row) {
            auto& [n, name] = shelf.rows.emplace_back();
            row.Require("n", n);
            row.Get("name", name);
            if (n < 1) row.Fail("n", "rows start at 1");
        });
        f.GetRecord("offers", [&shelf](Fields& offers) {
            for (const std::string& name : offers.Names()) offers.Get(name.c_str(), shelf.offers[name]);
        });
        f.CheckAllUsed();
    } catch (const AssetError& e) {
        return e.what();
    }
    return "";
}
}  // namespace

TEST(FieldsDocumentTest, AGoodDocumentReadsWithItsBoundsIncludedAndItsMembersInOrder) {
    Shelf shelf;
    ASSERT_EQ(Read(R"({"title": "t", "count": 10, "delay": 2.5, "rows": [{"n": 1, "name": "a"}, {"n": 2}],
                       "offers": {"z": "last", "a": "first"}})",
                   shelf),
              "");
    EXPECT_EQ(shelf.count, 10);
    EXPECT_EQ(shelf.delay, 2.5f);
    ASSERT_EQ(shelf.rows.size(), 2u);
    EXPECT_EQ(shelf.rows[0].second, "a");
    EXPECT_EQ(shelf.rows[1].first, 2);
    EXPECT_EQ(shelf.offers.at("z"), "last");

    Shelf untouched;
    untouched.count = 4;
    ASSERT_EQ(Read(R"({"title": "t", "count": 0, "delay": 0})", untouched), "");
    EXPECT_EQ(untouched.count, 0);  // the lower bound is a value, not an absence
}

TEST(FieldsDocumentTest, EveryFaultNamesTheFileAndTheFieldsPath) {
    const struct {
        const char* text;
        const char* says;
    } cases[] = {
        {"[]", "Shelf.json: top level: expected an object, found an array"},
        {R"({})", "Shelf.json: title: is missing"},
        {R"({"title": 3})", "Shelf.json: title: expected a string, found a whole number"},
        {R"({"title": "t", "count": 11})", "Shelf.json: count: expected a whole number from 0 to 10, not 11"},
        {R"({"title": "t", "count": -1})", "Shelf.json: count: expected a whole number from 0 to 10, not -1"},
        {R"({"title": "t", "count": 1.5})", "Shelf.json: count: expected a whole number from 0 to 10, not 1.5"},
        // Past int64 an unsigned number must not wrap into the range.
        {R"({"title": "t", "count": 18446744073709551615})", "Shelf.json: count: expected a whole number from 0 to 10"},
        {R"({"title": "t", "delay": 2.6})", "Shelf.json: delay: expected a number of seconds from 0 to 2.5, not 2.6"},
        {R"({"title": "t", "delay": "soon"})", "Shelf.json: delay: expected a number of seconds from 0 to 2.5, found a string"},
        {R"({"title": "t", "rows": {}})", "Shelf.json: rows: expected an array"},
        {R"({"title": "t", "rows": [{"n": 1}, 3]})", "Shelf.json: rows[1]: expected an object"},
        {R"({"title": "t", "rows": [{"n": 1}, {}]})", "Shelf.json: rows[1].n: is missing"},
        {R"({"title": "t", "rows": [{"n": 0}]})", "Shelf.json: rows[0].n: rows start at 1"},
        {R"({"title": "t", "rows": [{"n": 1, "nmae": "a", "x": 1}]})", "Shelf.json: rows[0].nmae: unknown field (and x)"},
        {R"({"title": "t", "offers": {"a": 1}})", "Shelf.json: offers.a: expected a string, found a whole number"},
        {R"({"title": "t", "offers": []})", "Shelf.json: offers: expected an object"},
        // A document has no component entry, so "type" is a field like any other.
        {R"({"title": "t", "type": "Shelf"})", "Shelf.json: type: unknown field"},
    };
    for (const auto& c : cases) {
        Shelf shelf;
        EXPECT_EQ(Read(c.text, shelf).rfind(c.says, 0), 0u) << c.text << "\n"
                                                            << Read(c.text, shelf);
    }
}

// The layer table is such a document too: a name of the wrong kind used to escape as the JSON
// library's own exception, past every handler that reports a bad asset.
TEST_F(EngineTest, ABadLayerTableNamesTheField) {
    const struct {
        const char* text;
        const char* says;
    } cases[] = {
        {R"({"layers": ["Default", 3]})", "Layers.json: layers: expected strings, found a whole number"},
        {R"({"tags": "Player"})", "Layers.json: tags: expected an array"},
        {R"({"layers": ["Default", "Item"], "ignoreCollisions": [["Item"]]})", "Layers.json: ignoreCollisions: entries are pairs of layer names"},
        {R"({"layers": ["Default", "Item"], "ignoreCollisions": [["Item", "Nope"]]})", "Layers.json: ignoreCollisions: unknown layer in [\"Item\", \"Nope\"]"},
        {R"({"layer": ["Default"]})", "Layers.json: layer: unknown field"},
    };
    for (const auto& c : cases) {
        WriteAsset("settings/Layers.json", c.text);
        Resources::ClearCache();
        std::string error;
        try {
            Layers::Reload();
        } catch (const AssetError& e) {
            error = e.what();
        }
        EXPECT_NE(error.find(c.says), std::string::npos) << c.text << "\n"
                                                         << error;
    }
}
