/*
 * Checks the generated sprites against fixed rules and against the names written in
 * SpriteCatalogue.md. The tests share one set, generated on first use and kept until the program
 * ends, and look sprites up in it by name; the repeatability test generates a second set to
 * compare. The catalogue is read as plain text, and its back-quoted identifiers are matched with
 * the painted names in both directions. Further tests assemble expected names from parts such as
 * character, view, animation and frame, so the naming scheme itself is under test.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "content/art/SpriteArt.h"

namespace {

using Sprites = std::vector<engine::SpriteImage>;

// Returned by reference so that the pointers Find hands out refer to the one lasting set and not
// to a copy.
const Sprites& All() {
    static const Sprites sprites = content::GenerateSprites();
    return sprites;
}

const engine::SpriteImage* Find(const std::string& name) {
    for (const auto& s : All())
        if (s.name == name) return &s;
    return nullptr;
}

// Alpha is the fourth byte of each pixel, hence the start at 3 and the step of 4. Any alpha above
// 0 counts, so translucent pixels are included.
int SolidPixels(const engine::SpriteImage& s) {
    int n = 0;
    for (size_t i = 3; i < s.rgba.size(); i += 4) n += s.rgba[i] > 0;
    return n;
}

std::string CatalogueText() {
    const std::string path = std::string(JISANG_SOURCE_DIR) + "/content/art/SpriteCatalogue.md";
    std::ifstream in(path);
    // EXPECT, because ASSERT can only be used in functions returning void. After a failed open the
    // text comes back empty.
    EXPECT_TRUE(in.good()) << "cannot open " << path;
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

/// Every `name` in backticks that is a plain identifier is a sprite name in the catalogue.
std::set<std::string> CatalogueNames() {
    const std::string text = CatalogueText();
    std::set<std::string> names;
    // The group leaves out the back-quotes: `crack_01` yields crack_01. Quoted text with a dot,
    // slash or space inside does not match, so file names are passed over.
    const std::regex quoted("`([A-Za-z0-9_]+)`");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), quoted); it != std::sregex_iterator(); ++it)
        names.insert((*it)[1]);
    return names;
}

TEST(SpriteArt, NamesAreUniqueAndWellFormed) {
    std::set<std::string> seen;
    for (const auto& s : All()) {
        EXPECT_TRUE(seen.insert(s.name).second) << "duplicate sprite " << s.name;
        // Allows the same characters as the pattern in CatalogueNames; a name with a hyphen, say,
        // could never be found in the catalogue.
        EXPECT_TRUE(std::regex_match(s.name, std::regex("[A-Za-z0-9_]+"))) << "bad name '" << s.name << "'";
    }
    // The set must contain a sprite literally called "missing"; this is not a test of a failed
    // lookup.
    EXPECT_NE(Find("missing"), nullptr);
}

TEST(SpriteArt, SizesPivotsAndBordersAreSane) {
    for (const auto& s : All()) {
        SCOPED_TRACE(s.name);
        ASSERT_GT(s.width, 0);
        ASSERT_GT(s.height, 0);
        EXPECT_LE(s.width, 256);
        EXPECT_LE(s.height, 256);
        // Four bytes per pixel, so 16 by 16 needs 1024. SolidPixels and the bottom-row check index
        // the buffer on this basis.
        ASSERT_EQ(s.rgba.size(), size_t(s.width) * s.height * 4);
        EXPECT_GE(s.pivotX, 0.0f);
        EXPECT_LE(s.pivotX, 1.0f);
        EXPECT_GE(s.pivotY, 0.0f);
        EXPECT_LE(s.pivotY, 1.0f);
        EXPECT_GT(s.pixelsPerUnit, 0.0f);
        EXPECT_GE(s.borderLeft, 0);
        EXPECT_GE(s.borderRight, 0);
        EXPECT_GE(s.borderTop, 0);
        EXPECT_GE(s.borderBottom, 0);
        // Strictly less, so at least one column remains between the borders to stretch: at width
        // 16, borders of 8 and 7 pass but 8 and 8 fail.
        EXPECT_LT(s.borderLeft + s.borderRight, s.width);
        EXPECT_LT(s.borderBottom + s.borderTop, s.height);
    }
}

TEST(SpriteArt, NoSpriteIsFullyTransparent) {
    for (const auto& s : All()) EXPECT_GT(SolidPixels(s), 0) << s.name << " has no visible pixel";
}

TEST(SpriteArt, SameResultOnEveryCall) {
    const Sprites again = content::GenerateSprites();
    ASSERT_EQ(again.size(), All().size());
    for (size_t i = 0; i < again.size(); ++i) {
        SCOPED_TRACE(again[i].name);
        EXPECT_EQ(again[i].name, All()[i].name);
        EXPECT_EQ(again[i].rgba, All()[i].rgba);
        EXPECT_EQ(again[i].pivotX, All()[i].pivotX);
        EXPECT_EQ(again[i].pivotY, All()[i].pivotY);
    }
}

TEST(SpriteArt, CatalogueAndGeneratorAgree) {
    const std::set<std::string> listed = CatalogueNames();
    // An empty list would let the first loop below pass without checking anything.
    ASSERT_FALSE(listed.empty());
    std::set<std::string> painted;
    for (const auto& s : All()) painted.insert(s.name);
    // Any back-quoted identifier in the document counts as a sprite name, so quoting some other
    // single word there fails here.
    for (const auto& n : listed) EXPECT_TRUE(painted.count(n)) << "catalogue lists '" << n << "' but nothing paints it";
    for (const auto& n : painted) EXPECT_TRUE(listed.count(n)) << "'" << n << "' is painted but missing from the catalogue";
}

TEST(SpriteArt, CatalogueMapsEveryUpgradeMaterial) {
    // The upgrade costs name these items; each needs an icon row in the catalogue's item table.
    const std::string text = CatalogueText();
    for (const char* item : {"석탄", "부싯돌", "현무암조각", "두개골", "도마뱀각막", "골렘코어", "질긴해초끈", "예티가죽", "박쥐날개",
                             "폐어비늘", "전선피복", "납조각", "끈적이는액체", "코냥끼리상아", "깨진벽돌", "페트병뚜껑", "천쪼가리", "땅벌침"}) {
        // Matches a row that has the item in double quotes and then its icon in back-quotes, and
        // captures the icon name. The icon pattern takes lower-case letters and underscores only,
        // so a digit in the name would break the match.
        const std::regex row(std::string("\\| \"") + item + "\" \\| `(item_[a-z_]+)`");
        std::smatch m;
        ASSERT_TRUE(std::regex_search(text, m, row)) << "no catalogue row for " << item;
        EXPECT_NE(Find(m[1]), nullptr) << item << " maps to " << m[1] << ", which is not painted";
    }
}

TEST(SpriteArt, EveryCharacterHasEveryViewAndFrame) {
    // Exact frame counts, numbered from 0: walk needs frames 0 to 3, and the check after the inner
    // loop requires that frame 4 does not exist. A change in an animation's length must be
    // repeated here.
    const std::map<std::string, int> frames = {{"idle", 2}, {"walk", 4}, {"dig", 4}, {"attack", 4}, {"hurt", 2}, {"die", 4}};
    for (const char* who : {"Mice", "Laila", "DrillGgabijo", "Ailey"})
        for (const char* view : {"front", "back", "side"})
            for (const auto& [anim, count] : frames) {
                for (int f = 0; f < count; ++f) {
                    const std::string name = std::string(who) + "_" + view + "_" + anim + "_" + std::to_string(f);
                    const auto* s = Find(name);
                    ASSERT_NE(s, nullptr) << name;
                    // Standing frames touch the floor row the pivot sits on, or the character would float.
                    if (anim != "die") {
                        int bottom = 0;
                        // Rows are stored from the top, so height - 1 is the lowest one; the + 3
                        // picks each pixel's alpha.
                        for (int x = 0; x < s->width; ++x) bottom += s->rgba[(size_t(s->height - 1) * s->width + x) * 4 + 3] > 0;
                        EXPECT_GT(bottom, 0) << name << " does not stand on its bottom row";
                        // The pivot lies one pixel above the lower edge: 1/32 = 0.03125 for a
                        // sprite 32 rows high.
                        EXPECT_FLOAT_EQ(s->pivotY, 1.0f / s->height) << name;
                    }
                }
                EXPECT_EQ(Find(std::string(who) + "_" + view + "_" + anim + "_" + std::to_string(count)), nullptr)
                    << who << " " << view << " " << anim << " has more frames than its animation";
            }
}

TEST(SpriteArt, EveryChapterHasItsTiles) {
    for (const char* ch : {"volcano", "crystal", "lab", "rubble"})
        for (const char* kind : {"wall_0", "wall_1", "ground_0", "ground_1", "ground_2", "start", "exit", "frame", "back", "obstacle_0"}) {
            const std::string name = std::string("tile_") + ch + "_" + kind;
            const auto* s = Find(name);
            ASSERT_NE(s, nullptr) << name;
            EXPECT_EQ(s->width, 16) << name;
            EXPECT_EQ(s->height, 16) << name;
            // Sixteen pixels at 16 per unit make each tile exactly one unit wide and high.
            EXPECT_EQ(s->pixelsPerUnit, 16.0f) << name;
        }
}

TEST(SpriteArt, CracksAreOverlaysThatGrowWithDamage) {
    // Starting at 0 also makes the first crack level show at least one pixel.
    int previous = 0;
    for (const char* name : {"crack_01", "crack_02", "crack_03"}) {
        const auto* s = Find(name);
        ASSERT_NE(s, nullptr) << name;
        const int solid = SolidPixels(*s);
        // For a 16 by 16 sprite this allows at most 127 visible pixels.
        EXPECT_LT(solid, s->width * s->height / 2) << name << " should leave most of the tile visible";
        EXPECT_GT(solid, previous) << name << " should show more cracks than the level before";
        previous = solid;
    }
}

TEST(SpriteArt, StretchingInterfacePiecesHaveNineSliceBorders) {
    for (const char* name : {"ui_panel", "ui_popup_frame", "ui_button_normal", "ui_button_pressed", "ui_hpbar_frame",
                             "ui_gauge_frame", "ui_timer_frame", "ui_slider_track", "ui_speech_bubble"}) {
        const auto* s = Find(name);
        ASSERT_NE(s, nullptr) << name;
        // With no border on a side, the frame's edge there would be stretched along with the
        // middle.
        EXPECT_GT(s->borderLeft, 0) << name;
        EXPECT_GT(s->borderTop, 0) << name;
    }
}

}  // namespace
