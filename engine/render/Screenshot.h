#pragma once
#include <string>

#include "engine/render/SpriteImage.h"

namespace engine {

/// Pictures of the frame. A capture draws the current state of the world and the overlays off
/// screen on the CPU, at the size of the window (or of the headless frame, 540 x 960), so it
/// works the same with and without a window.
namespace Screenshot {
/// Saves the frame as a PNG at path (folders are made as needed). Logs and returns false,
/// naming the path, when it cannot be written.
bool Capture(const std::string& path);
/// The frame as straight RGBA pixels, at the screen's size or at the size given.
SpriteImage Render();
SpriteImage Render(int width, int height);

/// The folder of --screenshot-dir ("" when none was given).
void SetDirectory(const std::string& folder);
const std::string& Directory();
/// Directory()/name.png (".png" added when missing).
std::string PathFor(const std::string& name);
}  // namespace Screenshot

}  // namespace engine
