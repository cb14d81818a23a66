// jisang: the game's entry point. Reads the command line, prepares the data folder, the log and
// the random seed, loads the first scene and runs the frame loop, with a window or headless.
#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <iostream>
#include <thread>

#include "app/CommandLine.h"
#include "engine/Core.h"

using namespace engine;

namespace {
std::string DefaultDataFolder() {
    if (char* path = SDL_GetPrefPath("jisang", "jisang")) {
        std::string p = path;
        SDL_free(path);
        return p;
    }
    return "./jisang-data";
}

std::string StartScene(const CommandLine& cl) {
    if (!cl.scene.empty()) return cl.scene;
    return Templates::SceneExists("Boot") ? "Boot" : "Demo";
}
}  // namespace

int main(int argc, char** argv) {
    CommandLine cl;
    std::string error;
    if (!cl.Parse(std::vector<std::string>(argv + 1, argv + argc), error)) {
        std::cerr << "jisang: " << error << "\n" << "Try 'jisang --help' for the options.\n";
        return 2;
    }
    if (cl.help) {
        std::cout << CommandLine::Usage();
        return 0;
    }
    if (cl.version) {
        std::cout << "jisang " << JISANG_VERSION << "\n";
        return 0;
    }

    try {
        Files::SetDataFolder(cl.dataDir.empty() ? DefaultDataFolder() : cl.dataDir);
    } catch (const FileError& e) {
        std::cerr << "jisang: " << e.what() << "\n";
        return 1;
    }
    Log::OpenFile(Files::Join(Files::DataFolder(), "jisang.log"));
    if (!cl.assetsDir.empty()) Resources::SetRoot(cl.assetsDir);
    if (!Files::DirectoryExists(Resources::PathOf("templates")) && !Files::DirectoryExists(Resources::PathOf("scenes"))) {
        std::cerr << "jisang: no game data in " << Resources::Root() << " (expected scenes/ and templates/)\n";
        return 1;
    }
    const uint64_t seed =
        cl.seed ? *cl.seed : static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    Random::InitState(seed);
    Engine::SetHeadless(cl.headless);
    Log::Info("jisang " JISANG_VERSION " starting; data folder " + Files::DataFolder() + ", seed " +
              std::to_string(seed) + (cl.headless ? ", headless" : ""));

    const std::string scene = StartScene(cl);
    try {
        World::LoadScene(scene);
        World::SwitchPendingScene();
    } catch (const std::exception& e) {
        std::cerr << "jisang: cannot load scene \"" << scene << "\": " << e.what() << "\n";
        return 1;
    }

    constexpr float kHeadlessFrame = 1.0f / 60.0f;
    auto last = std::chrono::steady_clock::now();
    for (int64_t frame = 0; !cl.frames || frame < *cl.frames; ++frame) {
        if (cl.headless) {
            Engine::Frame(kHeadlessFrame);
        } else {
            const auto now = std::chrono::steady_clock::now();
            const float dt = std::chrono::duration<float>(now - last).count();
            last = now;
            Engine::Frame(frame == 0 ? kHeadlessFrame : dt);
            // Until the renderer paces frames with the display, hold to about 60 a second.
            std::this_thread::sleep_until(now + std::chrono::microseconds(16667));
        }
        if (Engine::QuitRequested()) break;
    }
    const int status = Engine::ExitStatus();
    Log::Info("jisang exits with status " + std::to_string(status) + " after " + std::to_string(Time::frameCount) +
              " frames");
    Engine::ResetAll();
    Log::CloseFile();
    return status;
}
