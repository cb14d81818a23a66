/*
 * Draws a frame off screen on the CPU and returns it as an image or saves it as a PNG. Capture
 * calls Render, which builds a draw list of its own, rasterizes it and reorders the bytes. Because
 * this goes through BuildFrame, it also replaces the last frame's statistics.
 */
#include "engine/render/Screenshot.h"

#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/render/DrawList.h"
#include "engine/render/ImageFile.h"
#include "engine/render/SceneRenderer.h"
#include "engine/render/Screen.h"
#include "engine/render/SoftwareRasterizer.h"

namespace engine::Screenshot {
namespace {
std::string directory;
}

SpriteImage Render() { return Render(Screen::width(), Screen::height()); }

SpriteImage Render(int width, int height) {
    SpriteImage image;
    image.name = "screenshot";
    // A nested BuildFrame would end by clearing the current list, leaving the outer frame's
    // remaining Draw calls without their target. The refused image has empty rgba, which Capture
    // checks for.
    if (render::CurrentList()) {
        Log::Error("Screenshot: cannot take one while a frame is being drawn (from an overlay pass)");
        return image;
    }
    width = std::max(width, 1), height = std::max(height, 1);
    render::DrawList list;
    render::BuildFrame(list, width, height);
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * height, 0xFF000000u);
    render::Rasterize(list, {pixels.data(), width, height, width},
                      render::SuggestedRasterThreads(width * height));
    image.width = width;
    image.height = height;
    image.rgba.resize(pixels.size() * 4);
    for (size_t i = 0; i < pixels.size(); ++i) {
        // Pixels are packed as 0xAARRGGBB, so 0xFF102030 becomes the bytes 0x10, 0x20, 0x30, 255.
        const uint32_t p = pixels[i];
        image.rgba[i * 4 + 0] = static_cast<uint8_t>(p >> 16);
        image.rgba[i * 4 + 1] = static_cast<uint8_t>(p >> 8);
        image.rgba[i * 4 + 2] = static_cast<uint8_t>(p);
        image.rgba[i * 4 + 3] = 255;
    }
    return image;
}

bool Capture(const std::string& path) {
    const SpriteImage image = Render();
    if (image.rgba.empty()) return false;
    std::string error;
    if (!ImageFile::SavePng(path, image.width, image.height, image.rgba.data(), error)) {
        Log::Error("Screenshot: " + error);
        return false;
    }
    Log::Info("Screenshot " + path + " (" + std::to_string(image.width) + " x " + std::to_string(image.height) + ")");
    return true;
}

void SetDirectory(const std::string& folder) { directory = folder; }
const std::string& Directory() { return directory; }

std::string PathFor(const std::string& name) {
    std::string file = name;
    // The length test comes first because size() - 4 would wrap around on a shorter name. The
    // match is case-sensitive: "a.PNG" becomes "a.PNG.png".
    if (file.size() < 4 || file.substr(file.size() - 4) != ".png") file += ".png";
    return directory.empty() ? file : Files::Join(directory, file);
}

}  // namespace engine::Screenshot
