#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/render/Draw.h"
#include "engine/render/SpriteImage.h"

namespace engine {

/// Every sprite of the game packed into a few texture pages. app/ builds it at start-up from the
/// pictures content/ paints; PNG sheets in assets/sprites replace any of them by name. The atlas
/// is plain CPU data, so headless runs and tests look sprites up without a window; textures are
/// made when a renderer first draws a page.
///
/// A sheet is a pair of files in the sheet folder: NAME.json, an index of the sprites cut from
/// the picture, and the picture itself (NAME.png unless the index names another "image"):
///   {"image": "heroes.png",
///    "sprites": {"Mice_front_idle_0": {"rect": [0, 0, 20, 20], "pivot": [0.5, 0.5], "ppu": 16,
///                                      "border": [0, 0, 0, 0]}}}
/// "rect" is x, y (from the top-left), width and height in pixels; "pivot" (default the centre),
/// "ppu" (pixels per world unit, default 16) and "border" (nine-slice left, bottom, right, top)
/// are optional.
class SpriteAtlas {
public:
    /// Largest page side in pixels; a bigger picture gets a page of its own size.
    static constexpr int kPageSize = 2048;

    /// Packs the pictures, replacing the atlas built before, after applying the sheets in
    /// Resources' "sprites" folder (when it exists). Built-in sprites ("missing", "square",
    /// "circle") are added unless a picture of that name is given. Sprite pointers handed out
    /// earlier stay valid and show the new pictures. Throws AssetError for a bad sheet.
    static void Build(std::vector<SpriteImage> images);
    /// Same, with the sheets of another folder ("" for none).
    static void Build(std::vector<SpriteImage> images, const std::string& sheetFolder);
    /// The pictures of one sheet, from its JSON index. Throws AssetError naming the file and the
    /// sprite when the index or the picture is wrong.
    static std::vector<SpriteImage> LoadSheet(const std::string& indexPath);

    /// True once Build ran.
    static bool built();
    /// Bumped by every Build: holders of looked-up sprites can notice new pictures.
    static uint32_t generation();
    static int pageCount();
    /// The texture of a page (nearest-pixel sampling).
    static Draw::TextureId pageTexture(int page);
    /// Every sprite name, sorted.
    static std::vector<std::string> Names();
    /// A copy of a sprite's pixels (straight RGBA, row 0 at the top) with its pivot and borders.
    static SpriteImage Pixels(const Sprite& sprite);
    /// A white mask of the ring of pixels within `thickness` sprite pixels around the sprite's
    /// opaque pixels (the interior left clear), thickness pixels larger than the sprite on each
    /// side. Made on first use and kept until the next Build.
    static Draw::TextureId OutlineMask(const Sprite& sprite, int thickness);
};

}  // namespace engine
