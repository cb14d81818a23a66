/*
 * Checks that pictures handed to SpriteAtlas::Build can be looked up by name through Sprites, with
 * their size, pivot, border and pixels intact. The atlas is reached through static calls, so a
 * test calls Build before any lookup, and a later Build changes what the same names show. Sheets
 * are written as a PNG plus a JSON index under the fixture's assets folder, then picked up by a
 * Build call without a second argument. Colours are compared as 0xRRGGBBAA, the layout Solid
 * takes.
 */
#include "engine/render/SpriteAtlas.h"

#include <set>

#include "RenderTestSupport.h"
#include "engine/render/ImageFile.h"
#include "engine/render/TextureStore.h"
#include "support/EngineFixture.h"

using namespace engine;
using rendertest::Solid;

namespace {
// Collects the warnings logged while it is in scope. The log holds its address, so it must stay
// where it was constructed and not be copied.
struct Warnings {
    std::vector<std::string> lines;
    // Static because the log takes a plain function; the object comes back through self. The text
    // is copied into a string, so it outlives the call.
    static void Listen(LogLevel level, std::string_view text, void* self) {
        if (level == LogLevel::Warning) static_cast<Warnings*>(self)->lines.emplace_back(text);
    }
    Warnings() { Log::SetListener(&Listen, this); }
    // Without this the log would keep a pointer to a dead object.
    ~Warnings() { Log::SetListener(nullptr, nullptr); }
};

uint32_t PixelOf(const SpriteImage& img, int x, int y) {
    const uint8_t* p = &img.rgba[(static_cast<size_t>(y) * img.width + x) * 4];
    // The casts come before the shifts because a byte promotes to signed int, where 255 << 24
    // would overflow.
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}
}  // namespace

TEST_F(EngineTest, SpritesAreFoundByNameWithTheirPicture) {
    SpriteImage tall = Solid("tall", 10, 30, 0x336699FF, 32.0f);
    tall.pivotY = 0.0f;
    tall.borderTop = 4;
    SpriteAtlas::Build({Solid("a", 16, 16, 0xFF0000FF), tall}, "");
    const Sprite* s = Sprites::Get("tall");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->name, "tall");
    EXPECT_EQ(s->width, 10);
    EXPECT_EQ(s->height, 30);
    EXPECT_FLOAT_EQ(s->pivotY, 0.0f);
    EXPECT_EQ(s->borderTop, 4);
    // 30 pixels at 32 pixels per unit is 0.9375 units.
    EXPECT_FLOAT_EQ(s->worldSize().y, 30.0f / 32.0f);
    EXPECT_EQ(Sprites::Find("a"), Sprites::Get("a"));
    EXPECT_TRUE(Sprites::Exists("a"));
    // The packed pixels are the picture's.
    const SpriteImage back = SpriteAtlas::Pixels(*s);
    EXPECT_EQ(PixelOf(back, 0, 0), 0x336699FFu);
    EXPECT_EQ(PixelOf(back, 9, 29), 0x336699FFu);
    // Built-in pictures are there too.
    for (const char* name : {"missing", "square", "circle"}) EXPECT_TRUE(Sprites::Exists(name)) << name;
}

TEST_F(EngineTest, AnUnknownSpriteFallsBackToMissingWithOneWarning) {
    SpriteAtlas::Build({Solid("a", 16, 16, 0xFF0000FF)}, "");
    Warnings w;
    EXPECT_EQ(Sprites::Find("nope"), nullptr);
    EXPECT_FALSE(Sprites::Exists("nope"));
    EXPECT_TRUE(w.lines.empty());  // Find is a question, not a mistake
    const Sprite* s = Sprites::Get("nope");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s, Sprites::Find("missing"));
    // A second request for the same name must not add to the list, hence the count of one below.
    Sprites::Get("nope");
    ASSERT_EQ(w.lines.size(), 1u);
    EXPECT_NE(w.lines[0].find("\"nope\""), std::string::npos) << w.lines[0];
}

TEST_F(EngineTest, PackingKeepsEverySpriteApartOnItsPage) {
    std::vector<SpriteImage> images;
    // Widths run from 8 to 47 and heights from 8 to 57. The index sits above the alpha byte,
    // spilling from blue into green past 255, so each picture has its own colour.
    for (int i = 0; i < 300; ++i) images.push_back(Solid("s" + std::to_string(i), 8 + i % 40, 8 + (i * 7) % 50, 0x000000FF | (uint32_t(i) << 8)));
    images.push_back(Solid("huge", SpriteAtlas::kPageSize + 10, 20, 0xFFFFFFFF));  // a page of its own
    SpriteAtlas::Build(images, "");
    std::vector<const Sprite*> sprites;
    // Find gives null for a lost sprite, where Get would hide the loss behind the "missing"
    // picture.
    for (const SpriteImage& img : images) sprites.push_back(Sprites::Find(img.name));
    for (size_t i = 0; i < sprites.size(); ++i) {
        ASSERT_NE(sprites[i], nullptr);
        EXPECT_EQ(sprites[i]->width, images[i].width);
        const Vector2Int page = Draw::TextureSize(SpriteAtlas::pageTexture(sprites[i]->page));
        EXPECT_LE(sprites[i]->x + sprites[i]->width, page.x);
        EXPECT_LE(sprites[i]->y + sprites[i]->height, page.y);
        for (size_t j = 0; j < i; ++j) {
            const Sprite* a = sprites[i];
            const Sprite* b = sprites[j];
            // Equal coordinates on different pages are no overlap.
            if (a->page != b->page) continue;
            // Right and bottom edges are exclusive, so sprites that merely touch count as apart.
            const bool apart = a->x + a->width <= b->x || b->x + b->width <= a->x || a->y + a->height <= b->y ||
                               b->y + b->height <= a->y;
            ASSERT_TRUE(apart) << a->name << " overlaps " << b->name;
        }
    }
    // 77 is 0x4D, which lands in the blue byte.
    EXPECT_EQ(PixelOf(SpriteAtlas::Pixels(*Sprites::Find("s77")), 3, 3), 0x00004DFFu);
}

TEST_F(EngineTest, APngSheetReplacesSpritesByName) {
    // A 4 x 2 sheet: left half red, right half blue.
    std::vector<uint8_t> sheet(4 * 2 * 4);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x) {
            uint8_t* p = &sheet[(y * 4 + x) * 4];
            p[0] = x < 2 ? 255 : 0, p[1] = 0, p[2] = x < 2 ? 0 : 255, p[3] = 255;
        }
    std::string error;
    ASSERT_TRUE(ImageFile::SavePng((root_ / "assets/sprites/sheet.png").string(), 4, 2, sheet.data(), error)) << error;
    WriteAsset("sprites/sheet.json", R"({"sprites": {
        "hero": {"rect": [2, 0, 2, 2], "pivot": [0.5, 0], "ppu": 2},
        "extra": {"rect": [0, 0, 2, 2]}}})");

    const Sprite* before = nullptr;
    SpriteAtlas::Build({Solid("hero", 16, 16, 0x00FF00FF), Solid("other", 16, 16, 0x00FF00FF)}, "");
    // Kept across the next Build to show that the record's address survives it.
    before = Sprites::Find("hero");
    SpriteAtlas::Build({Solid("hero", 16, 16, 0x00FF00FF), Solid("other", 16, 16, 0x00FF00FF)});  // sheets of assets/sprites

    const Sprite* hero = Sprites::Find("hero");
    ASSERT_NE(hero, nullptr);
    EXPECT_EQ(hero, before);  // the same record, now with the sheet's picture
    EXPECT_EQ(hero->width, 2);
    EXPECT_FLOAT_EQ(hero->pixelsPerUnit, 2.0f);
    EXPECT_FLOAT_EQ(hero->pivotY, 0.0f);
    // The rect starts at column 2, so the sprite's first pixel is blue; "extra" starts at column 0
    // and is red.
    EXPECT_EQ(PixelOf(SpriteAtlas::Pixels(*hero), 0, 0), 0x0000FFFFu);
    EXPECT_EQ(PixelOf(SpriteAtlas::Pixels(*Sprites::Find("extra")), 1, 1), 0xFF0000FFu);
    EXPECT_EQ(Sprites::Find("other")->width, 16);  // untouched
}

TEST_F(EngineTest, BadSheetsNameTheFileAndTheSprite) {
    std::vector<uint8_t> px(4 * 4 * 4, 255);
    std::string error;
    ASSERT_TRUE(ImageFile::SavePng((root_ / "assets/sprites/s.png").string(), 4, 4, px.data(), error)) << error;
    struct Case {
        const char* index;
        std::vector<std::string> mentions;
    };
    // The picture is 4 x 4, so the first rect, reaching 2 + 4 = 6, leaves it. The last index is
    // cut off and is not valid JSON.
    const Case cases[] = {
        {R"({"sprites": {"a": {"rect": [2, 2, 4, 4]}}})", {"s.json", "sprites.a", "rect", "not inside"}},
        {R"({"sprites": {"a": {"rect": [0, 0, 2]}}})", {"sprites.a", "rect"}},
        {R"({"sprites": {"a": {"rect": [0, 0, 2, 2], "ppu": 0}}})", {"sprites.a", "ppu"}},
        {R"({"sprites": {"a": {"rect": [0, 0, 2, 2], "pivto": [0, 0]}}})", {"sprites.a", "pivto"}},
        {R"({"sprites": {"a": {"rect": ["x", 0, 2, 2]}}})", {"sprites.a"}},
        {R"({"image": "gone.png", "sprites": {}})", {"gone.png"}},
        {R"({"sprites": [1, 2]})", {"s.json", "sprites"}},
        {R"({"sprites": {)", {"s.json"}},
    };
    for (const Case& c : cases) {
        // Each round overwrites the same index beside the unchanged picture, so only the index
        // differs between cases.
        WriteAsset("sprites/s.json", c.index);
        try {
            SpriteAtlas::Build({});
            // Unlike FAIL, this lets the remaining cases run.
            ADD_FAILURE() << "accepted " << c.index;
        } catch (const AssetError& e) {
            for (const std::string& m : c.mentions) EXPECT_NE(std::string(e.what()).find(m), std::string::npos) << e.what();
        }
    }
    // A picture that is not one.
    WriteAsset("sprites/s.png", "not a png");
    // The index is valid and lists nothing, which leaves the picture as the cause of the error.
    WriteAsset("sprites/s.json", R"({"sprites": {}})");
    EXPECT_THROW(SpriteAtlas::Build({}), AssetError);
}

TEST_F(EngineTest, OutlineMaskIsTheRingAroundTheSilhouette) {
    // A 4 x 4 picture with one opaque pixel at (1, 1).
    SpriteImage dot = Solid("dot", 4, 4, 0xFFFFFF00);
    // Alpha is the fourth byte of a pixel; every other pixel keeps alpha 0.
    dot.rgba[(1 * 4 + 1) * 4 + 3] = 255;
    SpriteAtlas::Build({dot}, "");
    const Draw::TextureId mask = SpriteAtlas::OutlineMask(*Sprites::Find("dot"), 1);
    ASSERT_TRUE(mask);
    // A thickness of 1 adds a pixel on both sides: 4 + 2 * 1 = 6.
    EXPECT_EQ(Draw::TextureSize(mask).x, 6);
    EXPECT_EQ(Draw::TextureSize(mask).y, 6);
    // The eight pixels around the dot, one pixel larger on each side; the dot itself stays clear.
    const render::TextureData* t = render::TextureStore::Find(mask.id);
    ASSERT_NE(t, nullptr);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x) {
            // That margin shifts the dot from (1, 1) to (2, 2), so its neighbours span 1 to 3 both
            // ways.
            const bool ring = x >= 1 && x <= 3 && y >= 1 && y <= 3 && !(x == 2 && y == 2);
            EXPECT_EQ(t->rgba[(y * 6 + x) * 4 + 3], ring ? 255 : 0) << x << "," << y;
        }
    EXPECT_EQ(SpriteAtlas::OutlineMask(*Sprites::Find("dot"), 1).id, mask.id);  // made once
    // With no thickness there is no mask, and the id tests false.
    EXPECT_FALSE(SpriteAtlas::OutlineMask(*Sprites::Find("dot"), 0));
}
