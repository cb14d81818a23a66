// jisang: the game's entry point. Reads the command line, prepares the data folder, the log and
// the random seed, loads the first scene and runs the frame loop, with a window or headless.
#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <thread>
#include <tuple>

#include "app/AudioRecording.h"
#include "app/CommandLine.h"
#include "engine/Core.h"
#include "game/common/Configuration.h"
#include "game/bot/DemoBot.h"
#include "game/devtools/DeveloperOverlay.h"
#include "game/map/MapPreview.h"
#include "game/stage/StageReplay.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioModule.h"
#include "engine/automation/Script.h"
#include "engine/input/InputModule.h"
#include "engine/render/RenderModule.h"
#include "engine/render/TextureStore.h"
#include "engine/render/Screenshot.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/ui/Font.h"
#include "engine/ui/UI.h"
#include "content/art/SpriteArt.h"
#include "content/audio/SoundSynth.h"
#include "platform/WebGet.h"
#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include <functional>

#include "engine/input/Input.h"
#include "engine/render/Screen.h"
#include "game/stage/StageManager.h"
#include "platform/web/Browser.h"
#endif

using namespace engine;

namespace {
std::string DefaultDataFolder() {
#ifdef __EMSCRIPTEN__
    return platform::browser::DataFolder();
#else
    if (char* path = SDL_GetPrefPath("jisang", "jisang")) {
        std::string p = path;
        SDL_free(path);
        return p;
    }
    return "./jisang-data";
#endif
}

#ifdef __EMSCRIPTEN__
// In the browser the page paces the frames: one step per animation frame, never a loop of our
// own. The steps run after main() has handed control back to the page (its locals stay where
// they are: the page never unwinds main's frame); the last one runs the end of the run.
// The phone's back key, which the page turns into Escape, and what leaving the page would lose.
extern "C" EMSCRIPTEN_KEEPALIVE void jisang_web_back() { Input::InjectKey(KeyCode::Escape); }
extern "C" EMSCRIPTEN_KEEPALIVE int jisang_web_mid_stage() {
    return StageManager::state > StageState::Idle && StageManager::state <= StageState::OnStage ? 1 : 0;
}
extern "C" EMSCRIPTEN_KEEPALIVE void jisang_web_covered(int covered) { InputModule::SetCoveredByHost(covered != 0); }
// The screen's safe area (notch, rounded corners, home bar) in the canvas's pixels.
extern "C" EMSCRIPTEN_KEEPALIVE void jisang_web_safe_area(int left, int top, int right, int bottom) {
    Screen::SetSafeInsets({left, top, right, bottom});
}
std::function<bool()> browserStep;
std::function<int()> browserFinish;
void BrowserFrame() {
    if (browserStep()) return;
    emscripten_cancel_main_loop();
    const int status = browserFinish();
    platform::browser::Exited(status);
}
#endif

std::string StartScene(const CommandLine& cl) {
    if (!cl.scene.empty()) return cl.scene;
    if (!cl.replay.empty()) return "Stage";
    return "Boot";
}
}  // namespace

int main(int argc, char** argv) {
    CommandLine cl;
    std::string error;
    if (!cl.Parse(std::vector<std::string>(argv + 1, argv + argc), error)) {
        std::cerr << "jisang: " << error << "\n"
                  << "Try 'jisang --help' for the options.\n";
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

    // The web library is set up here, on the main thread, before any request; leaving main
    // stops and joins every request still running before the library is taken down.
    const platform::WebLibrary web;

    try {
        Files::SetDataFolder(cl.dataDir.empty() ? DefaultDataFolder() : cl.dataDir);
    } catch (const FileError& e) {
        std::cerr << "jisang: " << (cl.dataDir.empty() ? "" : "--data-dir: ") << e.what() << "\n";
        return cl.dataDir.empty() ? 1 : 2;
    }
#ifdef __EMSCRIPTEN__
    Files::SetAfterChange(platform::browser::Persist);
#else
    // One game at a time on a data folder: a second one would write over the first one's saves
    // with older ones. The page keeps to one tab the same way (web/pre.js).
    if (std::string holder; !Files::LockDataFolder(holder)) {
        std::cerr << "jisang: the data folder " << Files::DataFolder() << " is in use by another jisang"
                  << (holder.empty() ? std::string() : " (process " + holder + ")")
                  << "; close that one first, or give this one another --data-dir\n";
        return 1;
    }
#endif
    Log::OpenFile(Files::Join(Files::DataFolder(), "jisang.log"));
    // A commit of several saves that a kill cut short is finished (or dropped) before any is read.
    Files::RollForward();
    std::string assetsChoice;
    try {
        assetsChoice = Resources::ChooseRoot(cl.assetsDir);
    } catch (const AssetError& e) {
        // A folder named by the flag or the environment that holds no game data: a bad value.
        std::cerr << "jisang: " << e.what() << "\n";
        return 2;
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
    // Every template of the game names its physics layer; without the table none would load.
    if (const std::string missing = Layers::MissingTable(); !missing.empty()) {
        std::cerr << "jisang: the layer table is missing: " << missing << "\n";
        return 1;
    }
    if (cl.offline) Configuration::offline = true;
    if (!cl.developerNickName.empty()) Configuration::developerNickName = cl.developerNickName;
    if (!cl.probeUrl.empty()) Configuration::probeAddress = cl.probeUrl;
    if (!cl.probeMarker.empty()) Configuration::probeMarker = cl.probeMarker;
    if (cl.signedInUser) Configuration::signedInUser = *cl.signedInUser;
    if (cl.adsFailToLoad) Configuration::adsFailToLoad = true;
    if (cl.developerTools) Configuration::developerTools = true;
#ifdef __EMSCRIPTEN__
    // A page may read only its own origin: the probe asks for the marker file beside the page.
    if (cl.probeUrl.empty())
        if (std::string own = platform::browser::ProbeAddress(); !own.empty()) Configuration::probeAddress = own;
#endif
    Log::Info("jisang " JISANG_VERSION " starting; data folder " + Files::DataFolder() + ", " + assetsChoice + ", seed " +
              std::to_string(seed) + (cl.headless ? ", headless" : ""));

    // The synthesiser's clips are made when first played; a window run makes them all at once.
    {
        std::vector<std::string> clipNames;
        for (const content::SoundListing& sound : content::ListSounds()) clipNames.push_back(sound.name);
        AudioClips::RegisterGenerator(clipNames, content::GenerateSound, [](const std::string& name) {
            for (const content::SoundListing& sound : content::ListSounds())
                if (sound.name == name) return sound.isMusic;
            return false;
        });
    }
    AudioModule audio;  // the sound device (none in headless runs)
    Engine::AddModule(&audio);
    // Nothing will hear the music: it is timed, not made (a minute's synthesis a track saved).
    if (!audio.deviceOpen() && cl.recordAudio.empty()) AudioClips::SetMusicUnheard(true);

    // The sprite atlas: the painted pictures, with the PNG sheets of assets/sprites over them.
    try {
        SpriteAtlas::Build(content::GenerateSprites());
    } catch (const std::exception& e) {
        std::cerr << "jisang: " << e.what() << "\n";
        return 1;
    }
    RenderModule::Options renderOptions;
    renderOptions.headless = cl.headless;
    if (cl.screenWidth > 0) {
        renderOptions.width = cl.screenWidth;
        renderOptions.height = cl.screenHeight;
        renderOptions.fitToDisplay = false;
    }
#ifdef __EMSCRIPTEN__
    // The page's canvas fills the viewport; the window takes its size and the display's pixels.
    renderOptions.fitToDisplay = false;
    renderOptions.highDpi = true;
    renderOptions.pace = false;
    // A phone's screen is taller than 9:16: the world and the backdrops fill it, not black bars.
    // (Not headless under node: there the frame is the desktop's, so the runs stay the same.)
    if (!cl.headless) Screen::SetFillsFrame(true);
#endif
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
        return preview.ok ? 0 : preview.noSuchStage ? 2
                                                    : 1;
    }

    // The script injects input first; the input module turns it (and the window's events) into
    // this frame's input; the interface lays out, routes pointers and draws.
    std::unique_ptr<ScriptRunner> script;
    if (!cl.script.empty()) {
        try {
            script = ScriptRunner::Load(cl.script);
        } catch (const ScriptError& e) {
            std::cerr << "jisang: --script: " << e.what() << "\n";
            return 2;
        }
        Engine::AddModule(script.get());
    }
    // The demo bot touches the screen like the script does: before the input module.
    std::unique_ptr<DemoBot> bot;
    if (cl.autoplay) {
        DemoBotOptions options;
        if (cl.nickName) options.nickName = *cl.nickName;
        options.keyboard = cl.botKeyboard;
        options.watchAds = cl.botWatchAds;
        if (cl.stages)
            std::tie(options.firstStage, options.lastStage) = *cl.stages;
        else
            options.lastStage = kStageCount;
        if (cl.botChoices)
            options.choices = *cl.botChoices == "second"   ? DemoBotOptions::Choices::Second
                              : *cl.botChoices == "random" ? DemoBotOptions::Choices::Random
                                                           : DemoBotOptions::Choices::First;
        options.buyUpgrades = cl.botUpgrades;
        if (cl.characters) options.characters = *cl.characters;
        std::string problem;
        try {
            problem = DemoBot::Problem(options);
        } catch (const std::exception& e) {
            // The stage catalogue it checks against cannot be read: the game's data, not the flag.
            std::cerr << "jisang: --autoplay: " << e.what() << "\n";
            return 1;
        }
        if (!problem.empty()) {
            std::cerr << "jisang: --autoplay: " << problem << "\n";
            return 2;
        }
        bot = std::make_unique<DemoBot>(options, std::cout);
        Engine::AddModule(bot.get());
    }
    std::unique_ptr<AudioRecording> recording;
    if (!cl.recordAudio.empty()) {
        recording = std::make_unique<AudioRecording>(cl.recordAudio, cl.recordScene, cl.recordSeconds, std::cout);
        Engine::AddModule(recording.get());
    }
    InputModule input;
    Engine::AddModule(&input);
    UIModule ui;
    Engine::AddModule(&ui);
    DeveloperOverlay overlay(cl.developerTools);  // F3, on the developer account or with the flag
    Engine::AddModule(&overlay);
    if (std::string fontError; !Fonts::Check(Fonts::DefaultPath(), fontError)) Log::Error("Text: " + fontError);

    if (!cl.replay.empty()) {
        try {
            StageReplay::PlayStandalone(RunTapeFile::Read(cl.replay), cl.headless);
        } catch (const RunTapeError& e) {
            std::cerr << "jisang: --replay: " << e.what() << "\n";
            return 1;
        }
    }
    const std::string scene = StartScene(cl);
    if (!Templates::SceneExists(scene)) {
        // A scene named on the command line is a bad value; a missing boot scene is the data's.
        std::cerr << "jisang: " << (cl.scene.empty() ? "the boot scene is missing: " : "--scene " + scene + ": no such scene: ")
                  << Resources::PathOf("scenes/" + scene + ".json") << "\n";
        return cl.scene.empty() ? 1 : 2;
    }
    try {
        World::LoadScene(scene);
        World::SwitchPendingScene();
    } catch (const std::exception& e) {
        std::cerr << "jisang: cannot load scene \"" << scene << "\": " << e.what() << "\n";
        return 1;
    }

    auto last = std::chrono::steady_clock::now();
    int64_t frame = 0;
    // One frame; false once the run is over.
    auto step = [&]() {
        if (cl.frames && frame >= *cl.frames) return false;
        if (cl.headless) {
            Engine::Frame(Time::kFrameOf60Hz);
        } else {
            const auto now = std::chrono::steady_clock::now();
            const float dt = std::chrono::duration<float>(now - last).count();
            last = now;
            Engine::Frame(frame == 0 ? Time::kFrameOf60Hz : dt);  // the render module paces to the display
        }
        ++frame;
        return !Engine::QuitRequested();
    };
    auto finish = [&]() {
        int status = Engine::ExitStatus();
        if (!cl.screenshotDir.empty()) {
            const std::string picture = Screenshot::PathFor("frame-" + std::to_string(Time::frameCount));
            if (!Screenshot::Capture(picture)) {
                std::cerr << "jisang: --screenshot-dir: the picture could not be written to " << picture << "\n";
                if (status == 0) status = 1;
            }
        }
        if (recording && !recording->done() && !recording->Finish()) status = 1;
        if (!cl.replay.empty()) {
            std::cout << "replay " << cl.replay << ": " << StageReplay::Report() << "\n";
            if (StageReplay::outcome() != StageReplay::Outcome::Same && status == 0) status = 1;
        }
        if (bot && !bot->finished() && !(recording && recording->endedTheRun() && status == 0)) {
            std::cerr << "jisang: the bot had not finished when the run stopped (--frames)\n";
            status = 1;
        }
        // The last try for whatever a full disk or a read-only folder kept from being saved.
        if (!Files::RetryWaiting()) Log::Error("jisang: some progress could not be saved before the game closed (the disk refused it)");
        if (std::getenv("JISANG_TEST_KILL_AT_RENAME")) Log::Info("Files : renames in this run: " + std::to_string(Files::RenamesSoFar()));
        const render::TextureStore::Totals textures = render::TextureStore::Count();
        Log::Info("jisang exits with status " + std::to_string(status) + " after " + std::to_string(Time::frameCount) +
                  " frames; " + std::to_string(textures.textures) + " textures hold " +
                  std::to_string(textures.rgbaBytes >> 20) + " MB of pixels and " +
                  std::to_string(textures.levelBytes >> 20) + " MB of the software renderer's copies");
        Engine::ResetAll();
        Log::CloseFile();
        return status;
    };
#ifdef __EMSCRIPTEN__
    if (!cl.headless) {
        bool textWanted = false;
        browserStep = [&] {
            const bool more = step();
            // A focused text field opens the phone's keyboard through the page.
            if (Input::textInputActive() != textWanted) platform::browser::SetTextWanted(textWanted = !textWanted);
            return more;
        };
        browserFinish = finish;
        emscripten_set_main_loop(BrowserFrame, 0, 1);
    }
#endif
    while (step()) {
    }
    return finish();
}
