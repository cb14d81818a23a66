/*
 * Merges named pictures, copies them into large texture pages and hands out records that say where
 * each one lies. Build collects built-in, painted and sheet pictures by name, lets Pack choose the
 * places, Blit copy the pixels and FillRecord describe the result, then raises the generation.
 * Lookups through Sprites::Find and Get first build a minimal atlas if none exists yet. Pixels
 * reads a sprite back out of its page, and OutlineMask grows its silhouette into a cached mask.
 * All of them share one AtlasState, so a Build replaces pages and masks but refills the existing
 * records in place.
 */
#include "engine/render/SpriteAtlas.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <unordered_map>

#include "engine/core/Files.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/StaticReset.h"
#include "engine/render/ImageFile.h"
#include "engine/render/TextureStore.h"
#include "engine/scene/Fields.h"

namespace engine {
namespace {

// One pixel around every packed sprite repeats its edge, so that sampling that lands a hair
// outside a sprite (scaled or turned) still reads the sprite and not its neighbour.
constexpr int kExtrude = 1;

// Pack sets the size, which is the extent in use and not the full page side. The texture stays at
// its default until Build has copied the pictures and uploads the page.
struct Page {
    int width = 0, height = 0;
    Draw::TextureId texture;
};

// `records` holds every name ever built, `live` the subset in the current build. A lookup has to
// consult `live`, because a record alone does not prove that the sprite still exists.
struct AtlasState {
    // Records are never freed: pointers handed out stay valid across rebuilds.
    std::unordered_map<std::string, std::unique_ptr<Sprite>> records;
    std::set<std::string> live;  // names in the current build
    std::vector<Page> pages;
    // Keyed by record address and thickness. The address identifies a sprite because records are
    // not moved or freed; the masks themselves depend on the pictures, so Build empties the map.
    std::map<std::pair<const Sprite*, int>, Draw::TextureId> outlines;
    std::set<std::string> warned;
    uint32_t generation = 0;
    bool built = false;
};
// A function-local static is constructed at the first call, so the state exists whichever code
// asks for it first.
AtlasState& A() {
    static AtlasState s;
    return s;
}
// The atlas is start-up data, not game state: a reset only forgets which names were warned about.
const StaticReset resetWarnings([] { A().warned.clear(); });

// A white square or disc, so that a tint colour shows unchanged. With ppu equal to size, as
// BuiltIns passes it, the sprite is one world unit wide: 32 pixels at 32 per unit.
SpriteImage SolidImage(const std::string& name, int size, float ppu, bool disc) {
    SpriteImage img;
    img.name = name;
    img.width = img.height = size;
    img.pixelsPerUnit = ppu;
    img.rgba.assign(static_cast<size_t>(size) * size * 4, 255);
    if (disc) {
        // Coverage from 4 x 4 samples per pixel gives the disc a soft rim.
        const float r = size * 0.5f;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                int inside = 0;
                for (int sy = 0; sy < 4; ++sy)
                    for (int sx = 0; sx < 4; ++sx) {
                        // Samples sit at 1/8, 3/8, 5/8 and 7/8 of the pixel, measured from the
                        // disc's centre at (r, r).
                        const float dx = x + (sx + 0.5f) / 4.0f - r, dy = y + (sy + 0.5f) / 4.0f - r;
                        inside += dx * dx + dy * dy <= r * r;
                    }
                // Coverage goes into alpha alone and the colour stays white, so the rim does not
                // darken. 16 samples inside give 255, 8 give 127.
                img.rgba[(static_cast<size_t>(y) * size + x) * 4 + 3] = static_cast<uint8_t>(inside * 255 / 16);
            }
    }
    return img;
}

// Magenta and black checks: what a sprite nobody painted looks like.
SpriteImage MissingImage() {
    SpriteImage img;
    img.name = "missing";
    img.width = img.height = 16;
    img.rgba.resize(16 * 16 * 4);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            uint8_t* p = &img.rgba[(y * 16 + x) * 4];
            // Checks are 4 pixels wide: x = 0, y = 0 sums to 0 and is black, x = 4, y = 0 sums to
            // 1 and is magenta.
            const bool magenta = ((x / 4 + y / 4) & 1) != 0;
            p[0] = magenta ? 255 : 0, p[1] = 0, p[2] = magenta ? 255 : 0, p[3] = 255;
        }
    return img;
}

std::vector<SpriteImage> BuiltIns() {
    return {MissingImage(), SolidImage("square", 16, 16.0f, false), SolidImage("circle", 32, 32.0f, true)};
}

// `image` indexes the list given to Pack. x and y are the top-left of the picture itself, inside
// its repeated edge, so records can take them over as they are.
struct Slot {
    size_t image;
    int page, x, y;
};

// Shelf packing, tallest first: good enough for a few hundred small pictures.
std::vector<Slot> Pack(const std::vector<SpriteImage>& images, std::vector<Page>& pages) {
    // Indices are sorted instead of pictures, so that Slot::image still refers to the caller's
    // list.
    std::vector<size_t> order(images.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        if (images[a].height != images[b].height) return images[a].height > images[b].height;
        if (images[a].width != images[b].width) return images[a].width > images[b].width;
        // Names are unique in Build's list, so this last comparison leaves no ties and the same
        // pictures get the same layout each time.
        return images[a].name < images[b].name;
    });
    std::vector<Slot> slots;
    std::vector<size_t> oversized;
    int page = -1, shelfX = 0, shelfY = 0, shelfH = 0;
    for (size_t i : order) {
        const int w = images[i].width + 2 * kExtrude, h = images[i].height + 2 * kExtrude;
        if (w > SpriteAtlas::kPageSize || h > SpriteAtlas::kPageSize) {
            // Set aside until the shelves are done: `page` is counted up by one per shelf page and
            // would no longer match the index in `pages` if an oversized page were added in
            // between.
            oversized.push_back(i);
            continue;
        }
        // The row is full, so the next shelf starts below it. Tallest first means the first
        // picture of a shelf sets its height and later ones fit under it.
        if (page >= 0 && shelfX + w > SpriteAtlas::kPageSize) {
            shelfY += shelfH;
            shelfX = shelfH = 0;
        }
        // Tested after the shelf change, since moving down may be what runs past the bottom of the
        // page.
        if (page < 0 || shelfY + h > SpriteAtlas::kPageSize) {
            pages.push_back(Page{});
            ++page;
            shelfX = shelfY = shelfH = 0;
        }
        slots.push_back({i, page, shelfX + kExtrude, shelfY + kExtrude});
        // Pages grow only as far as they are used. With just the built-ins, the circle takes 34 x
        // 34 and "missing" and "square" 18 x 18 each, all on one shelf, which makes a page of 70 x
        // 34.
        pages[page].width = std::max(pages[page].width, shelfX + w);
        pages[page].height = std::max(pages[page].height, shelfY + h);
        shelfX += w;
        shelfH = std::max(shelfH, h);
    }
    // Pictures too big to share a page get one of their own.
    for (size_t i : oversized) {
        pages.push_back(Page{images[i].width + 2 * kExtrude, images[i].height + 2 * kExtrude, {}});
        slots.push_back({i, static_cast<int>(pages.size()) - 1, kExtrude, kExtrude});
    }
    return slots;
}

// Needs a picture of at least 1 x 1 and a slot with kExtrude free pixels on every side, as Pack
// reserves. Clamping the source position makes x = -1 read column 0 and x = width read the last
// column; corners repeat the corner pixel.
void Blit(std::vector<uint8_t>& page, int pageW, const SpriteImage& img, int px, int py) {
    // The picture and a copy of its edge pixels one step outwards.
    for (int y = -kExtrude; y < img.height + kExtrude; ++y) {
        const int sy = std::clamp(y, 0, img.height - 1);
        for (int x = -kExtrude; x < img.width + kExtrude; ++x) {
            const int sx = std::clamp(x, 0, img.width - 1);
            std::memcpy(&page[(static_cast<size_t>(py + y) * pageW + (px + x)) * 4],
                        &img.rgba[(static_cast<size_t>(sy) * img.width + sx) * 4], 4);
        }
    }
}

// Copies everything but the name, which Build sets. A pixelsPerUnit that is not above zero becomes
// 16, so that dividing by it stays possible.
void FillRecord(Sprite& s, const SpriteImage& img, int page, int x, int y) {
    s.page = page;
    s.x = x;
    s.y = y;
    s.width = img.width;
    s.height = img.height;
    s.pivotX = img.pivotX;
    s.pivotY = img.pivotY;
    s.pixelsPerUnit = img.pixelsPerUnit > 0.0f ? img.pixelsPerUnit : 16.0f;
    s.borderLeft = img.borderLeft;
    s.borderBottom = img.borderBottom;
    s.borderRight = img.borderRight;
    s.borderTop = img.borderTop;
}

// The byte count must match the size exactly, because Blit copies by width and height without
// looking at the buffer's length. The sign tests come first, so a negative size does not reach the
// unsigned product.
bool Valid(const SpriteImage& img) {
    if (img.name.empty()) {
        Log::Warning("Sprite atlas: a picture without a name was left out");
        return false;
    }
    if (img.width <= 0 || img.height <= 0 ||
        img.rgba.size() != static_cast<size_t>(img.width) * img.height * 4) {
        Log::Warning("Sprite atlas: \"" + img.name + "\" was left out: " + std::to_string(img.width) + " x " +
                     std::to_string(img.height) + " pixels need " +
                     std::to_string(static_cast<size_t>(std::max(img.width, 0)) * std::max(img.height, 0) * 4) +
                     " bytes, it has " + std::to_string(img.rgba.size()));
        return false;
    }
    return true;
}

// Makes lookups work before any explicit Build, with the built-in sprites alone and no sheets. A
// later Build replaces this atlas like any other.
void EnsureBuilt() {
    if (!A().built) SpriteAtlas::Build({}, "");
}

}  // namespace

void SpriteAtlas::Build(std::vector<SpriteImage> images) {
    const std::string folder = Resources::PathOf("sprites");
    Build(std::move(images), Files::DirectoryExists(folder) ? folder : "");
}

// Everything that can fail on a bad sheet happens while pictures are still gathered in `byName`.
// An exception from LoadSheet therefore leaves the atlas of the earlier build untouched.
void SpriteAtlas::Build(std::vector<SpriteImage> images, const std::string& sheetFolder) {
    // Later pictures of a name replace earlier ones; sheets replace painted pictures.
    std::map<std::string, SpriteImage> byName;
    for (SpriteImage& img : BuiltIns()) byName[img.name] = std::move(img);
    // Tracks only the caller's pictures, so replacing a built-in such as "square" does not count
    // as a duplicate and gives no warning.
    std::set<std::string> given;
    for (SpriteImage& img : images) {
        if (!Valid(img)) continue;
        if (!given.insert(img.name).second) Log::Warning("Sprite atlas: two pictures are named \"" + img.name + "\"; the later one is kept");
        byName[img.name] = std::move(img);
    }
    if (!sheetFolder.empty() && Files::DirectoryExists(sheetFolder)) {
        for (const std::string& file : Files::ListFiles(sheetFolder)) {
            if (std::filesystem::path(file).extension() != ".json") continue;
            int replaced = 0, added = 0;
            // The count has to come before the assignment, which creates the entry. "Replaced"
            // covers built-ins, painted pictures and sprites of sheets read earlier in this loop.
            for (SpriteImage& img : LoadSheet(Files::Join(sheetFolder, file))) {
                (byName.count(img.name) ? replaced : added) += 1;
                byName[img.name] = std::move(img);
            }
            Log::Info("Sprite sheet " + file + ": " + std::to_string(replaced) + " sprites replaced, " +
                      std::to_string(added) + " added");
        }
    }

    std::vector<SpriteImage> list;
    list.reserve(byName.size());
    for (auto& [name, img] : byName) list.push_back(std::move(img));

    AtlasState& a = A();
    // Old textures are destroyed while their ids are still known; clearing the lists first would
    // leave them in the store with no owner.
    for (const Page& p : a.pages) Draw::DestroyTexture(p.texture);
    for (const auto& [key, tex] : a.outlines) Draw::DestroyTexture(tex);
    a.pages.clear();
    a.outlines.clear();

    // Pack appends to the pages and numbers its slots from 0, so the list must be empty at this
    // point.
    const std::vector<Slot> slots = Pack(list, a.pages);
    std::vector<std::vector<uint8_t>> pixels(a.pages.size());
    // Zero bytes are transparent, which is what the gaps between shelves keep.
    for (size_t p = 0; p < a.pages.size(); ++p)
        pixels[p].assign(static_cast<size_t>(a.pages[p].width) * a.pages[p].height * 4, 0);
    for (const Slot& s : slots) Blit(pixels[s.page], a.pages[s.page].width, list[s.image], s.x, s.y);
    for (size_t p = 0; p < a.pages.size(); ++p) {
        // The store copies the pixels, so every Blit into the page must be finished by now and the
        // local buffers may go afterwards. The final false turns smoothing off.
        a.pages[p].texture = Draw::TextureId{render::TextureStore::Create(a.pages[p].width, a.pages[p].height,
                                                                          pixels[p].data(), false)};
    }

    a.live.clear();
    const Sprite* missing = nullptr;
    for (const Slot& s : slots) {
        const SpriteImage& img = list[s.image];
        // An existing record is refilled in place, which is how a pointer from an earlier build
        // comes to show the new picture.
        auto& rec = a.records[img.name];
        if (!rec) rec = std::make_unique<Sprite>();
        rec->name = img.name;
        FillRecord(*rec, img, s.page, s.x, s.y);
        a.live.insert(img.name);
        // Found in every build: BuiltIns supplies "missing" and a replacement keeps the name. The
        // loop below depends on it being set.
        if (img.name == "missing") missing = rec.get();
    }
    // Names of an earlier build that are gone now show the missing picture.
    for (auto& [name, rec] : a.records)
        if (!a.live.count(name)) {
            // The assignment below copies the name as well, so the record's own is put back
            // afterwards.
            const std::string keep = rec->name;
            *rec = *missing;
            rec->name = keep;
        }
    ++a.generation;
    a.built = true;
}

namespace {
// One sprite of a sheet's index: its rectangle inside the picture, pivot, pixels per unit and
// nine-slice border; its pixels are copied out of the sheet.
SpriteImage ReadSheetSprite(Fields& rec, const std::string& name, const SpriteImage& sheet, const std::string& imageName) {
    SpriteImage img;
    img.name = name;
    std::vector<int> rect, border;
    Vector2 pivot{img.pivotX, img.pivotY};
    // The reads of rect[0] to rect[3] below need exactly four numbers, so they rely on Fail not
    // returning.
    if (!rec.Get("rect", rect) || rect.size() != 4) rec.Fail("rect", "must be [x, y, width, height] in pixels");
    const int x = rect[0], y = rect[1];
    img.width = rect[2];
    img.height = rect[3];
    // The rectangle must lie wholly inside the sheet, since the row copy below does no checks of
    // its own. For example, x = 10 with width 20 ends at 30 and is refused on a picture 24 wide.
    if (img.width <= 0 || img.height <= 0 || x < 0 || y < 0 || x + img.width > sheet.width || y + img.height > sheet.height)
        rec.Fail("rect", "[" + std::to_string(x) + ", " + std::to_string(y) + ", " + std::to_string(img.width) + ", " +
                             std::to_string(img.height) + "] is not inside the " + std::to_string(sheet.width) + " x " +
                             std::to_string(sheet.height) + " picture " + imageName);
    if (rec.Get("pivot", pivot)) {
        img.pivotX = pivot.x;
        img.pivotY = pivot.y;
    }
    if (rec.Get("ppu", img.pixelsPerUnit) && !(img.pixelsPerUnit > 0.0f)) rec.Fail("ppu", "must be above 0");
    if (rec.Get("border", border)) {
        if (border.size() != 4) rec.Fail("border", "must be [left, bottom, right, top]");
        img.borderLeft = border[0];
        img.borderBottom = border[1];
        img.borderRight = border[2];
        img.borderTop = border[3];
    }
    // Rows are copied one at a time because the sheet's rows are longer than the sprite's: the
    // source steps by sheet.width, the target by img.width.
    img.rgba.resize(static_cast<size_t>(img.width) * img.height * 4);
    for (int row = 0; row < img.height; ++row)
        std::memcpy(&img.rgba[static_cast<size_t>(row) * img.width * 4], &sheet.rgba[(static_cast<size_t>(y + row) * sheet.width + x) * 4],
                    static_cast<size_t>(img.width) * 4);
    return img;
}
}  // namespace

std::vector<SpriteImage> SpriteAtlas::LoadSheet(const std::string& indexPath) {
    const std::optional<std::string> text = Files::ReadAllText(indexPath);
    if (!text) throw AssetError(indexPath + ": no such sprite sheet index");
    Json doc;
    try {
        // Parse errors are passed on as AssetError, so callers have one exception type to catch
        // for a bad sheet.
        doc = ParseJson(*text, indexPath);
    } catch (const JsonError& e) {
        throw AssetError(e.what());
    }
    Fields f(doc, indexPath);
    // Default picture name from the index's own: heroes.json leads to heroes.png. An "image" entry
    // replaces it.
    std::string imageName = std::filesystem::path(indexPath).stem().string() + ".png";
    f.Get("image", imageName);
    const Json* sprites = f.Raw("sprites");
    if (!sprites || !Fields::IsObject(*sprites)) f.Fail("sprites", "expected an object of name -> {\"rect\": [x, y, w, h], ...}");
    f.CheckAllUsed();
    // The picture is opened only once the index itself reads.
    std::vector<SpriteImage> out;
    // The picture is looked up beside its index, not in the working directory.
    const std::string picturePath = Files::Join(std::filesystem::path(indexPath).parent_path().string(), imageName);
    const SpriteImage sheet = ImageFile::Load(picturePath);
    // Each sprite gets its own copy of its pixels, so the sheet can be dropped when the function
    // returns.
    f.GetRecord("sprites", [&](Fields& named) {
        for (const std::string& name : named.Names())
            named.GetRecord(name.c_str(), [&](Fields& rec) { out.push_back(ReadSheetSprite(rec, name, sheet, imageName)); });
    });
    return out;
}

// Neither this nor generation() triggers a build, unlike the page and name queries below.
bool SpriteAtlas::built() { return A().built; }
uint32_t SpriteAtlas::generation() { return A().generation; }
int SpriteAtlas::pageCount() {
    EnsureBuilt();
    return static_cast<int>(A().pages.size());
}

// An index outside the page list gives a default TextureId instead of failing.
Draw::TextureId SpriteAtlas::pageTexture(int page) {
    EnsureBuilt();
    const auto& pages = A().pages;
    return page >= 0 && page < static_cast<int>(pages.size()) ? pages[page].texture : Draw::TextureId{};
}

std::vector<std::string> SpriteAtlas::Names() {
    EnsureBuilt();
    return {A().live.begin(), A().live.end()};
}

// Copies the sprite's rectangle back out of its page in the texture store, without the repeated
// edge. This needs the page's straight pixels, which the store keeps for textures that are not
// smooth.
SpriteImage SpriteAtlas::Pixels(const Sprite& sprite) {
    SpriteImage img;
    img.name = sprite.name;
    img.width = sprite.width;
    img.height = sprite.height;
    img.pivotX = sprite.pivotX;
    img.pivotY = sprite.pivotY;
    img.pixelsPerUnit = sprite.pixelsPerUnit;
    img.borderLeft = sprite.borderLeft, img.borderBottom = sprite.borderBottom;
    img.borderRight = sprite.borderRight, img.borderTop = sprite.borderTop;
    const render::TextureData* page = render::TextureStore::Find(pageTexture(sprite.page).id);
    // Filled with transparent pixels first, so that a sprite whose page is not found still returns
    // a buffer of the right size.
    img.rgba.assign(static_cast<size_t>(std::max(sprite.width, 0)) * std::max(sprite.height, 0) * 4, 0);
    if (!page) return img;
    for (int y = 0; y < sprite.height; ++y)
        std::memcpy(&img.rgba[static_cast<size_t>(y) * sprite.width * 4],
                    &page->rgba[(static_cast<size_t>(sprite.y + y) * page->width + sprite.x) * 4],
                    static_cast<size_t>(sprite.width) * 4);
    return img;
}

Draw::TextureId SpriteAtlas::OutlineMask(const Sprite& sprite, int thickness) {
    if (thickness <= 0) return {};
    AtlasState& a = A();
    // The sprite's address is the key, so pass the atlas's own record; a copy of it would get a
    // separate entry.
    const auto key = std::make_pair(&sprite, thickness);
    if (const auto it = a.outlines.find(key); it != a.outlines.end()) return it->second;

    const SpriteImage src = Pixels(sprite);
    // The mask has t extra pixels on each side: a 16 x 16 sprite with thickness 2 gives 20 x 20.
    const int t = thickness, w = src.width + 2 * t, h = src.height + 2 * t;
    // Positions outside the picture count as clear, so opaque pixels on its border are edge pixels
    // too. Opaque here means an alpha of 128 or more.
    auto solid = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < src.width && y < src.height &&
               src.rgba[(static_cast<size_t>(y) * src.width + x) * 4 + 3] >= 128;
    };
    // A round pen: offsets within the thickness (the extra t keeps a 1-pixel pen square).
    std::vector<std::pair<int, int>> pen;
    // With t = 1 the limit is 2, so the diagonals count and the pen is a full 3 x 3. With t = 2
    // the limit is 6, which drops only the four corners (4 + 4 = 8) and leaves 21 offsets.
    for (int dy = -t; dy <= t; ++dy)
        for (int dx = -t; dx <= t; ++dx)
            if (dx * dx + dy * dy <= t * t + t) pen.emplace_back(dx, dy);
    std::vector<uint8_t> mask(static_cast<size_t>(w) * h * 4, 0);
    for (int y = 0; y < src.height; ++y)
        for (int x = 0; x < src.width; ++x) {
            // Only pixels on the silhouette's edge can reach past it.
            if (!solid(x, y) || (solid(x - 1, y) && solid(x + 1, y) && solid(x, y - 1) && solid(x, y + 1))) continue;
            for (const auto& [dx, dy] : pen) {
                // Adding t moves from sprite to mask coordinates. Offsets run from -t to t, so the
                // result stays between 0 and w - 1 and needs no bounds test.
                const int mx = x + dx + t, my = y + dy + t;
                mask[(static_cast<size_t>(my) * w + mx) * 4 + 3] = 255;
            }
        }
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // The pen also stamped inward, so the sprite's own pixels are cleared again here.
            // Colour is white everywhere and the shape lies in alpha alone, ready for a tint.
            uint8_t* p = &mask[(static_cast<size_t>(y) * w + x) * 4];
            if (solid(x - t, y - t)) p[3] = 0;  // the sprite covers its own interior
            p[0] = p[1] = p[2] = 255;
        }
    const Draw::TextureId tex{render::TextureStore::Create(w, h, mask.data(), false)};
    // The cache owns the texture and Build destroys it, so callers must not destroy it or hold on
    // to it across a Build.
    a.outlines[key] = tex;
    return tex;
}

namespace Sprites {
// Checks `live` first, because `records` still holds names of earlier builds. A live name always
// has a record, so at() finds it.
const Sprite* Find(const std::string& name) {
    EnsureBuilt();
    AtlasState& a = A();
    if (!a.live.count(name)) return nullptr;
    return a.records.at(name).get();
}

// Never returns null: an unknown name yields the "missing" record, which exists because Find has
// already ensured a build. Each name is warned about once until a static reset clears the set.
const Sprite* Get(const std::string& name) {
    if (const Sprite* s = Find(name)) return s;
    AtlasState& a = A();
    if (a.warned.insert(name).second) Log::Warning("Sprite \"" + name + "\" does not exist; drawing \"missing\" instead");
    return a.records.at("missing").get();
}

bool Exists(const std::string& name) { return Find(name) != nullptr; }
}  // namespace Sprites

}  // namespace engine
