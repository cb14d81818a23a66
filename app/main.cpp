// jisang: the game's entry point. Reads the command line, prepares the data folder, the log and
// the random seed, loads the first scene and runs the frame loop, with a window or headless.
#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <iostream>
#include <thread>
#include <tuple>

#include "app/CommandLine.h"
#include "engine/Core.h"
#include "game/common/Configuration.h"
#include "game/bot/DemoBot.h"
#include "game/map/MapPreview.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioModule.h"
#include "engine/automation/Script.h"
#include "engine/input/InputModule.h"
#include "engine/render/RenderModule.h"
#include "engine/render/Screenshot.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/ui/Font.h"
#include "engine/ui/UI.h"
#include "content/art/SpriteArt.h"
#if __has_include("content/audio/SoundSynth.h")
#include "content/audio/SoundSynth.h"
#endif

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
    // Device and build settings: the file's values, then the command line's.
    try {
        Configuration::Load();
    } catch (const std::exception& e) {
        std::cerr << "jisang: " << e.what() << "\n";
        return 1;
    }
    if (cl.offline) Configuration::offline = true;
    if (!cl.developerNickName.empty()) Configuration::developerNickName = cl.developerNickName;
    if (!cl.probeUrl.empty()) Configuration::probeAddress = cl.probeUrl;
    if (!cl.probeMarker.empty()) Configuration::probeMarker = cl.probeMarker;
    if (cl.signedInUser) Configuration::signedInUser = *cl.signedInUser;
    Log::Info("jisang " JISANG_VERSION " starting; data folder " + Files::DataFolder() + ", seed " +
              std::to_string(seed) + (cl.headless ? ", headless" : ""));

#if __has_include("content/audio/SoundSynth.h")
    // The synthesiser's clips are made when first played; a window run makes them all at once.
    {
        std::vector<std::string> clipNames;
        for (const content::SoundListing& sound : content::ListSounds()) clipNames.push_back(sound.name);
        AudioClips::RegisterGenerator(clipNames, content::GenerateSound);
    }
#endif
    AudioModule audio;  // the sound device (none in headless runs)
    Engine::AddModule(&audio);

    // The sprite atlas: the painted pictures, with the PNG sheets of assets/sprites over them.
    try {
        SpriteAtlas::Build(content::GenerateSprites());
    } catch (const std::exception& e) {
        std::cerr << "jisang: " << e.what() << "\n";
        return 1;
    }
    RenderModule::Options renderOptions;
    renderOptions.headless = cl.headless;
    RenderModule render(renderOptions);  // the window and its frames; headless, nothing
    if (!render.Open(error)) {
        std::cerr << "jisang: " << error << "\n";
        return 1;
    }
    Engine::AddModule(&render);
    Screenshot::SetDirectory(cl.screenshotDir);

    if (cl.mapPreview) {
        // The map builder's debug view: one map, one picture, no stage around it.
        const MapPreviewResult preview = RunMapPreview(*cl.mapPreview, seed, cl.screenshotDir);
        if (preview.ok)
            std::cout << "map preview of stage " << *cl.mapPreview << " (seed " << seed << "): " << preview.message << "\n";
        else
            std::cerr << "jisang: --map-preview " << *cl.mapPreview << ": " << preview.message << "\n";
        Engine::ResetAll();
        Log::CloseFile();
        return preview.ok ? 0 : 1;
    }

    // The script injects input first; the input module turns it (and the window's events) into
    // this frame's input; the interface lays out, routes pointers and draws.
    std::unique_ptr<ScriptRunner> script;
    if (!cl.script.empty()) {
        try {
            script = ScriptRunner::Load(cl.script);
        } catch (const ScriptError& e) {
            std::cerr << "jisang: " << e.what() << "\n";
            return 1;
        }
        Engine::AddModule(script.get());
    }
    // The demo bot touches the screen like the script does: before the input module.
    std::unique_ptr<DemoBot> bot;
    if (cl.autoplay) {
        DemoBotOptions options;
        if (cl.nickName) options.nickName = *cl.nickName;
        if (cl.stages) std::tie(options.firstStage, options.lastStage) = *cl.stages;
        else options.lastStage = 16;
        if (cl.botChoices)
            options.choices = *cl.botChoices == "second" ? DemoBotOptions::Choices::Second
                              : *cl.botChoices == "random" ? DemoBotOptions::Choices::Random
                                                           : DemoBotOptions::Choices::First;
        if (const std::string problem = DemoBot::Problem(options); !problem.empty()) {
            std::cerr << "jisang: --autoplay: " << problem << "\n";
            return 2;
        }
        bot = std::make_unique<DemoBot>(options, std::cout);
        Engine::AddModule(bot.get());
    }
    InputModule input;
    Engine::AddModule(&input);
    UIModule ui;
    Engine::AddModule(&ui);
    if (std::string fontError; !Fonts::Check(Fonts::DefaultPath(), fontError)) Log::Error("Text: " + fontError);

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
            Engine::Frame(frame == 0 ? kHeadlessFrame : dt);  // the render module paces to the display
        }
        if (Engine::QuitRequested()) break;
    }
    if (!cl.screenshotDir.empty()) Screenshot::Capture(Screenshot::PathFor("frame-" + std::to_string(Time::frameCount)));
    int status = Engine::ExitStatus();
    if (bot && !bot->finished()) {
        std::cerr << "jisang: the bot had not finished when the run stopped (--frames)\n";
        status = 1;
    }
    Log::Info("jisang exits with status " + std::to_string(status) + " after " + std::to_string(Time::frameCount) +
              " frames");
    Engine::ResetAll();
    Log::CloseFile();
    return status;
}
