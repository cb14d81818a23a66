/*
 * Moves pictures between disk and tightly packed RGBA bytes, with SDL surfaces as the step
 * between. Load reports trouble by throwing, SavePng by its result and a message. Each function
 * frees the surfaces it makes on success and failure alike.
 */
#include "engine/render/ImageFile.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>
#include <filesystem>

#include "engine/core/Files.h"
#include "engine/core/Resources.h"

namespace engine::ImageFile {

SpriteImage Load(const std::string& path) {
    if (!Files::Exists(path)) throw AssetError(path + ": no such picture file");
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (!loaded) throw AssetError(path + ": not a picture SDL2_image can read (" + IMG_GetError() + ")");
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    // Freed before the check, so a failed conversion does not leak the decoded picture.
    SDL_FreeSurface(loaded);
    if (!rgba) throw AssetError(path + ": cannot convert the picture to RGBA (" + SDL_GetError() + ")");
    SpriteImage image;
    image.name = std::filesystem::path(path).stem().string();
    image.width = rgba->w;
    image.height = rgba->h;
    image.rgba.resize(static_cast<size_t>(rgba->w) * rgba->h * 4);
    SDL_LockSurface(rgba);
    // Copied row by row because a surface's pitch may exceed width * 4, while image.rgba has no
    // gaps between rows.
    for (int y = 0; y < rgba->h; ++y)
        std::memcpy(&image.rgba[static_cast<size_t>(y) * rgba->w * 4],
                    static_cast<const uint8_t*>(rgba->pixels) + static_cast<size_t>(y) * rgba->pitch,
                    static_cast<size_t>(rgba->w) * 4);
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return image;
}

bool SavePng(const std::string& path, int width, int height, const uint8_t* rgba, std::string& error) {
    if (width <= 0 || height <= 0 || !rgba) {
        error = path + ": nothing to save (a picture of " + std::to_string(width) + " x " + std::to_string(height) + ")";
        return false;
    }
    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    // A bare file name has no parent, and there is then no folder to create.
    if (!parent.empty()) {
        std::error_code ec;
        // With an error code this reports failure instead of throwing; a folder that already
        // exists is no error.
        std::filesystem::create_directories(parent, ec);
        if (ec) {
            error = path + ": cannot create the folder " + parent.string() + " (" + ec.message() + ")";
            return false;
        }
    }
    // The surface borrows the caller's pixels without copying them. Saving only reads them, which
    // is why the const_cast is acceptable, and SDL_FreeSurface leaves them alone.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(rgba), width, height, 32, width * 4,
                                                              SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        error = path + ": " + SDL_GetError();
        return false;
    }
    const int status = IMG_SavePNG(surface, path.c_str());
    SDL_FreeSurface(surface);
    if (status != 0) {
        error = path + ": cannot write the PNG (" + IMG_GetError() + ")";
        return false;
    }
    return true;
}

}  // namespace engine::ImageFile
