// The web app's icons (web/icons/, which the web build puts beside the page): Mice in the
// volcano's ground, looking up at a strip of sky, painted at 32 x 32 from the game's own
// sprites and scaled up to the pixel. The ground reaches every edge, so the same picture serves
// as a maskable icon (the launcher's circle or rounded square cuts only ground away).
//   app_icons <folder>
#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <string>
#include <vector>

#include "content/art/SpriteArt.h"

namespace {
constexpr int kArt = 32;

const engine::SpriteImage* Find(const std::vector<engine::SpriteImage>& sprites, const std::string& name) {
    for (const auto& s : sprites)
        if (s.name == name) return &s;
    std::fprintf(stderr, "app_icons: no sprite named %s\n", name.c_str());
    return nullptr;
}

// Straight alpha over what is there.
void Paint(std::vector<uint8_t>& art, const engine::SpriteImage& s, int left, int top) {
    for (int y = 0; y < s.height; ++y)
        for (int x = 0; x < s.width; ++x) {
            const int ax = left + x, ay = top + y;
            if (ax < 0 || ay < 0 || ax >= kArt || ay >= kArt) continue;
            const uint8_t* p = &s.rgba[static_cast<size_t>((y * s.width + x) * 4)];
            uint8_t* q = &art[static_cast<size_t>((ay * kArt + ax) * 4)];
            const int a = p[3];
            for (int c = 0; c < 3; ++c) q[c] = static_cast<uint8_t>((p[c] * a + q[c] * (255 - a)) / 255);
            q[3] = 255;
        }
}

bool Write(const std::vector<uint8_t>& art, int scale, const std::string& path) {
    const int size = kArt * scale;
    std::vector<uint8_t> px(static_cast<size_t>(size * size * 4));
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            for (int c = 0; c < 4; ++c)
                px[static_cast<size_t>((y * size + x) * 4 + c)] = art[static_cast<size_t>(((y / scale) * kArt + x / scale) * 4 + c)];
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormatFrom(px.data(), size, size, 32, size * 4, SDL_PIXELFORMAT_RGBA32);
    const bool ok = surface && IMG_SavePNG(surface, path.c_str()) == 0;
    if (!ok) std::fprintf(stderr, "app_icons: cannot write %s: %s\n", path.c_str(), IMG_GetError());
    SDL_FreeSurface(surface);
    return ok;
}
}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: app_icons <folder>\n");
        return 2;
    }
    const std::vector<engine::SpriteImage> sprites = content::GenerateSprites();
    const auto* ground = Find(sprites, "tile_volcano_ground_0");
    const auto* ground2 = Find(sprites, "tile_volcano_ground_1");
    const auto* mice = Find(sprites, "Mice_back_idle_0");
    if (!ground || !ground2 || !mice) return 1;
    std::vector<uint8_t> art(static_cast<size_t>(kArt * kArt * 4), 0);
    for (int ty = 0; ty < 2; ++ty)
        for (int tx = 0; tx < 2; ++tx) Paint(art, (tx + ty) % 2 ? *ground2 : *ground, tx * 16, ty * 16);
    // The surface the character wants to see: a strip of sky over a dug-out shaft.
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < kArt; ++x) {
            uint8_t* q = &art[static_cast<size_t>((y * kArt + x) * 4)];
            q[0] = 120 + 8 * y, q[1] = 190 + 5 * y, q[2] = 240, q[3] = 255;
        }
    for (int y = 5; y < kArt - 4; ++y)
        for (int x = 9; x < 23; ++x) {
            uint8_t* q = &art[static_cast<size_t>((y * kArt + x) * 4)];
            q[0] = 43, q[1] = 29, q[2] = 22, q[3] = 255;
        }
    Paint(art, *mice, (kArt - mice->width) / 2, kArt - mice->height - 3);
    const std::string folder = argv[1];
    const bool ok = Write(art, 1, folder + "/favicon-32.png") && Write(art, 6, folder + "/icon-192.png") &&
                    Write(art, 16, folder + "/icon-512.png");
    return ok ? 0 : 1;
}
