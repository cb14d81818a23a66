#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "game/GameTypes.h"

/// What the command line asked for. Unknown flags and bad values are errors (exit status 2).
struct CommandLine {
    bool headless = false;
    bool help = false;
    bool version = false;
    std::string dataDir;
    std::string assetsDir;
    std::string scene;
    std::optional<uint64_t> seed;
    std::optional<int64_t> frames;
    /// Where screenshots go; the last frame is saved there on exit.
    std::string screenshotDir;
    /// An automation script to run (see engine/automation/Script.h).
    std::string script;
    /// Play without network: the start-up connectivity check counts as answered.
    bool offline = false;
    /// Overrides of assets/settings/Configuration.json (empty: keep the file's value).
    std::string developerNickName;
    std::string probeUrl;
    std::string probeMarker;
    std::optional<std::string> signedInUser;
    /// Build this stage's map, save a picture of it into screenshotDir and exit (a debug view).
    std::optional<int32_t> mapPreview;
    /// The demo bot plays (game/bot/DemoBot.h): as nickName, the stages firstStage to lastStage.
    bool autoplay = false;
    std::optional<std::string> nickName;
    std::optional<std::pair<int32_t, int32_t>> stages;
    /// Which option the bot takes in the story's choices: "first", "second" or "random".
    std::optional<std::string> botChoices;
    /// The bot buys the tool upgrades it can afford in the lobby before each stage.
    bool botUpgrades = false;
    /// The characters the bot plays the stages with, in order ("all": the four of them).
    std::optional<std::vector<CharacterType>> characters;
    /// The window's (or a headless frame's) size in pixels; 0 keeps the default 540 x 960.
    int screenWidth = 0;
    int screenHeight = 0;
    /// Headless: write recordSeconds of the mix, from the first frame of recordScene (or from
    /// the start), to this WAV file, print its levels and end the run.
    std::string recordAudio;
    std::string recordScene;
    float recordSeconds = 60.0f;
    /// The bot plays with the keys instead of the touch controls.
    bool botKeyboard = false;
    bool botWatchAds = false;
    bool adsFailToLoad = false;
    /// The developer's tools (the F3 overlay, the map lab) on any account, the overlay shown.
    bool developerTools = false;
    /// A kept run to play back (game/stage/StageReplay.h); headless, its end state is printed.
    std::string replay;

    /// Parses argv; on error returns false and sets error to a message naming the flag.
    bool Parse(const std::vector<std::string>& args, std::string& error);
    static std::string Usage();
};
