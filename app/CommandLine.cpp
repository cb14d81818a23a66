#include "app/CommandLine.h"

#include <algorithm>
#include <charconv>

namespace {
template <class T>
bool ParseNumber(const std::string& text, T& out) {
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end;
}

// "all", or member names joined by commas ("Mice,Laila"), each once.
bool ParseCharacters(const std::string& text, std::vector<CharacterType>& out) {
    out.clear();
    if (text == "all") {
        out = {CharacterType::Mice, CharacterType::Laila, CharacterType::DrillGgabijo, CharacterType::Ailey};
        return true;
    }
    size_t start = 0;
    while (start <= text.size()) {
        const size_t comma = std::min(text.find(',', start), text.size());
        const std::string name = text.substr(start, comma - start);
        bool known = false;
        for (CharacterType c : {CharacterType::Mice, CharacterType::Laila, CharacterType::DrillGgabijo, CharacterType::Ailey})
            if (name == ToString(c)) {
                if (std::find(out.begin(), out.end(), c) != out.end()) return false;
                out.push_back(c);
                known = true;
            }
        if (!known) return false;
        start = comma + 1;
    }
    return !out.empty();
}
}  // namespace

bool CommandLine::Parse(const std::vector<std::string>& args, std::string& error) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Flags that take a value accept "--flag VALUE" and "--flag=VALUE".
        std::string flag = a;
        std::optional<std::string> inlineValue;
        if (const size_t eq = a.find('='); a.rfind("--", 0) == 0 && eq != std::string::npos) {
            flag = a.substr(0, eq);
            inlineValue = a.substr(eq + 1);
        }
        auto value = [&](std::string& out) {
            if (inlineValue) {
                out = *inlineValue;
                return true;
            }
            if (i + 1 >= args.size() || args[i + 1].rfind("--", 0) == 0) {
                error = flag + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        auto noValue = [&] {
            if (inlineValue) {
                error = flag + " takes no value";
                return false;
            }
            return true;
        };
        std::string v;
        if (flag == "--headless") {
            if (!noValue()) return false;
            headless = true;
        } else if (flag == "--help" || flag == "-h") {
            if (!noValue()) return false;
            help = true;
        } else if (flag == "--version") {
            if (!noValue()) return false;
            version = true;
        } else if (flag == "--data-dir") {
            if (!value(dataDir)) return false;
            if (dataDir.empty()) {
                error = "--data-dir needs a folder";
                return false;
            }
        } else if (flag == "--assets-dir") {
            if (!value(assetsDir)) return false;
        } else if (flag == "--scene") {
            if (!value(scene)) return false;
        } else if (flag == "--seed") {
            if (!value(v)) return false;
            uint64_t s = 0;
            if (!ParseNumber(v, s)) {
                error = "--seed needs a whole number from 0 to 18446744073709551615, not \"" + v + "\"";
                return false;
            }
            seed = s;
        } else if (flag == "--frames") {
            if (!value(v)) return false;
            int64_t n = 0;
            if (!ParseNumber(v, n) || n < 1) {
                error = "--frames needs a whole number of at least 1, not \"" + v + "\"";
                return false;
            }
            frames = n;
        } else if (flag == "--screenshot-dir") {
            if (!value(screenshotDir)) return false;
            if (screenshotDir.empty()) {
                error = "--screenshot-dir needs a folder";
                return false;
            }
        } else if (flag == "--script") {
            if (!value(script)) return false;
            if (script.empty()) {
                error = "--script needs a file";
                return false;
            }
        } else if (flag == "--offline") {
            if (!noValue()) return false;
            offline = true;
        } else if (flag == "--developer-tools") {
            if (!noValue()) return false;
            developerTools = true;
        } else if (flag == "--developer-nickname" || flag == "--probe-url" || flag == "--probe-marker") {
            std::string& out = flag == "--developer-nickname" ? developerNickName : flag == "--probe-url" ? probeUrl : probeMarker;
            if (!value(out)) return false;
            if (out.empty()) {
                error = flag + " needs a value";
                return false;
            }
        } else if (flag == "--signed-in-user") {
            if (!value(v)) return false;
            signedInUser = v;
        } else if (flag == "--map-preview") {
            if (!value(v)) return false;
            int32_t n = 0;
            if (!ParseNumber(v, n) || n < 1) {
                error = "--map-preview needs a stage number of at least 1, not \"" + v + "\"";
                return false;
            }
            mapPreview = n;
        } else if (flag == "--autoplay") {
            if (!noValue()) return false;
            autoplay = true;
        } else if (flag == "--nickname") {
            if (!value(v)) return false;
            if (v.empty()) {
                error = "--nickname needs a name";
                return false;
            }
            nickName = v;
        } else if (flag == "--stages") {
            if (!value(v)) return false;
            // "A-B", or "A" for one stage.
            const size_t dash = v.find('-');
            int32_t first = 0, last = 0;
            if (!ParseNumber(dash == std::string::npos ? v : v.substr(0, dash), first) ||
                !ParseNumber(dash == std::string::npos ? v : v.substr(dash + 1), last) || first < 1 || last < 1) {
                error = "--stages needs a range of stages like 1-16, or one stage like 3, not \"" + v + "\"";
                return false;
            }
            if (first > last) {
                error = "--stages " + v + " runs backwards: the first stage comes after the last";
                return false;
            }
            stages = std::make_pair(first, last);
        } else if (flag == "--bot-choices") {
            if (!value(v)) return false;
            if (v != "first" && v != "second" && v != "random") {
                error = "--bot-choices needs first, second or random, not \"" + v + "\"";
                return false;
            }
            botChoices = v;
        } else if (flag == "--bot-upgrades") {
            if (!noValue()) return false;
            botUpgrades = true;
        } else if (flag == "--characters") {
            if (!value(v)) return false;
            if (!ParseCharacters(v, characters.emplace())) {
                error = "--characters needs \"all\" or character names like Mice,Laila (Mice, Laila, DrillGgabijo, Ailey), not \"" +
                        v + "\"";
                return false;
            }
        } else if (flag == "--screen-size") {
            if (!value(v)) return false;
            const size_t x = v.find('x');
            if (x == std::string::npos || !ParseNumber(v.substr(0, x), screenWidth) || !ParseNumber(v.substr(x + 1), screenHeight) ||
                screenWidth < 90 || screenHeight < 160 || screenWidth > 4320 || screenHeight > 7680) {
                error = "--screen-size needs a size like 1080x1920 (90x160 to 4320x7680), not \"" + v + "\"";
                return false;
            }
        } else if (flag == "--record-audio" || flag == "--record-scene") {
            if (!value(v)) return false;
            if (v.empty()) {
                error = flag + (flag == "--record-audio" ? " needs a file" : " needs a scene name");
                return false;
            }
            (flag == "--record-audio" ? recordAudio : recordScene) = v;
        } else if (flag == "--record-seconds") {
            if (!value(v)) return false;
            int32_t n = 0;
            if (!ParseNumber(v, n) || n < 1) {
                error = "--record-seconds needs a whole number of seconds of at least 1, not \"" + v + "\"";
                return false;
            }
            recordSeconds = static_cast<float>(n);
        } else if (flag == "--bot-keyboard") {
            if (!noValue()) return false;
            botKeyboard = true;
        } else if (flag == "--bot-watch-ads") {
            if (!noValue()) return false;
            botWatchAds = true;
        } else if (flag == "--replay") {
            if (!value(replay)) return false;
            if (replay.empty()) {
                error = "--replay needs a file";
                return false;
            }
        } else if (flag == "--ads-fail-to-load") {
            if (!noValue()) return false;
            adsFailToLoad = true;
        } else {
            error = "unknown option \"" + a + "\"";
            return false;
        }
    }
    if (!autoplay && (nickName || stages || botUpgrades || characters || botKeyboard || botChoices || botWatchAds)) {
        error = std::string(nickName ? "--nickname" : stages ? "--stages" : botUpgrades ? "--bot-upgrades" : characters ? "--characters" : botKeyboard ? "--bot-keyboard" : botWatchAds ? "--bot-watch-ads" : "--bot-choices") +
                " is for the demo bot: add --autoplay";
        return false;
    }
    if (autoplay && !script.empty()) {
        error = "--autoplay and --script both drive the game: give one of them";
        return false;
    }
    if (!recordAudio.empty() && !headless) {
        error = "--record-audio needs --headless (a window run sends its sound to the device)";
        return false;
    }
    if (recordAudio.empty() && (!recordScene.empty() || recordSeconds != 60.0f)) {
        error = "--record-scene and --record-seconds go with --record-audio FILE";
        return false;
    }
    if (!replay.empty() && (autoplay || !script.empty() || !scene.empty() || mapPreview)) {
        error = std::string("--replay plays a kept run by itself: leave out ") +
                (autoplay ? "--autoplay" : !script.empty() ? "--script" : !scene.empty() ? "--scene" : "--map-preview");
        return false;
    }
    if (mapPreview && screenshotDir.empty()) {
        error = "--map-preview needs --screenshot-dir DIR (the folder the picture goes to)";
        return false;
    }
    return true;
}

std::string CommandLine::Usage() {
    return "usage: jisang [options]\n"
           "  --headless           run without window or sound, frames of exactly 1/60 s, no sleeping\n"
           "  --data-dir DIR       keep saves, preferences and the log in DIR\n"
           "  --seed N             seed the random generator (maps, drops) with N\n"
           "  --frames N           quit after N frames\n"
           "  --screenshot-dir DIR save the last frame there as a PNG on exit (window or headless); with\n"
           "                       --autoplay also the first creature fight and each first status effect\n"
           "  --script FILE        run an automation script (tap, drag, key, type, wait, screenshot, quit)\n"
           "  --offline            play without network (skip the start-up connectivity check)\n"
           "  --developer-nickname NAME  the account that starts with every stage and item\n"
           "  --probe-url URL      the page the connectivity check fetches\n"
           "  --probe-marker TEXT  a text the first 80 characters of that page carry\n"
           "  --signed-in-user NAME  pretend the platform's game-services user NAME is signed in\n"
           "  --map-preview N      build stage N's map, save a picture of it in --screenshot-dir, exit\n"
           "  --autoplay           the demo bot plays: logs in, watches the prologue, plays the stages\n"
           "  --nickname NAME      the guest the bot logs in as (with --autoplay; default 봇)\n"
           "  --stages A-B         the stages the bot plays, in order (with --autoplay; default 1-16)\n"
           "  --bot-choices WHICH  the option the bot takes in story choices: first, second or random\n"
           "                       (with --autoplay; default first)\n"
           "  --bot-upgrades       the bot buys the tool upgrades it can afford before each stage\n"
           "  --characters LIST    the bot plays the stages with each in turn: all, or names like Mice,Laila\n"
           "  --bot-keyboard       the bot plays with the arrow keys, Space and Enter (with --autoplay)\n"
           "  --bot-watch-ads      the bot watches the rewarded ads: the respawn after a game over and the\n"
           "                       double loot after a clear (with --autoplay; the ads check the connection,\n"
           "                       see --probe-url). Without it a game over that offers a respawn is replayed\n"
           "  --ads-fail-to-load   every ad load fails (the ads stand-in's failed-to-load event)\n"
           "  --screen-size WxH    the window (or headless frame) size in pixels, like 1080x1920\n"
           "  --record-audio FILE  headless: write a minute of the mix to FILE (WAV) and print its levels\n"
           "  --record-scene NAME  start that recording when scene NAME is first shown (with --record-audio)\n"
           "  --record-seconds N   record N seconds instead of 60 (with --record-audio)\n"
           "  --replay FILE        play a kept run (data folder, Replays/); headless, print where it ends and\n"
           "                       exit 0 when that is where the run ended, 1 otherwise\n"
           "  --scene NAME         start in scene NAME instead of the boot scene\n"
           "  --developer-tools    the developer's tools on any account: the frame overlay shown (F3\n"
           "                       hides it) and the map lab (--scene MapLab)\n"
           "  --assets-dir DIR     read authored data from DIR (else $JISANG_ASSETS_DIR, else assets/\n"
           "                       beside the binary)\n"
           "  --version            print the version and exit\n"
           "  --help               print this help and exit\n";
}
