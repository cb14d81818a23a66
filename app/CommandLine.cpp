#include "app/CommandLine.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <string_view>
#include <tuple>
#include <variant>

// Every option is one row of a table: its name, the kind of value it takes, the field it sets,
// what a bad value is told it needs, and its help. The parser and --help both read the table, so
// an option cannot be parsed without being listed, nor listed under another name.
namespace {
enum class Kind {
    Flag,        // no value
    Path,        // a file or a folder
    Text,        // any text
    Seed,        // a whole number from 0 to 2^64 - 1
    Count,       // a whole number of at least 1
    StageRange,  // "A-B" or "A", stages from 1, not backwards
    Choice,      // one of a few words
    Characters,  // "all", or character names joined by commas
    ScreenSize,  // "WxH" within the sizes a window can take
};

// The field an option sets; the option's kind decides how its value is read.
struct ScreenSizeFields {
    int CommandLine::*width;
    int CommandLine::*height;
};
using Target = std::variant<bool CommandLine::*, std::string CommandLine::*, std::optional<std::string> CommandLine::*,
                            std::optional<uint64_t> CommandLine::*, std::optional<int64_t> CommandLine::*,
                            std::optional<int32_t> CommandLine::*, float CommandLine::*,
                            std::optional<std::pair<int32_t, int32_t>> CommandLine::*,
                            std::optional<std::vector<CharacterType>> CommandLine::*, ScreenSizeFields>;

struct Option {
    std::string_view name;
    Kind kind;
    Target target;
    /// The value's placeholder in the help ("N", "DIR"); empty for a flag.
    std::string_view value;
    /// What a bad value needs, after "--name needs ". For a path or a text, the refusal of an
    /// empty value ("a folder"); empty lets an empty value through.
    std::string_view needs;
    /// The help text; a line break continues it on the next line of the help.
    std::string_view help;
    /// The words a choice takes.
    std::vector<std::string_view> choices = {};
    /// Another name for the same option, not listed in the help ("-h").
    std::string_view alias = {};
};

// The options in the order --help lists them.
const std::vector<Option>& Options() {
    using C = CommandLine;
    static const std::vector<Option> options = {
        {"--headless", Kind::Flag, &C::headless, "", "", "run without window or sound, frames of exactly 1/60 s, no sleeping"},
        {"--data-dir", Kind::Path, &C::dataDir, "DIR", "a folder", "keep saves, preferences and the log in DIR"},
        {"--seed", Kind::Seed, &C::seed, "N", "a whole number from 0 to 18446744073709551615",
         "seed the random generator (maps, drops) with N"},
        {"--frames", Kind::Count, &C::frames, "N", "a whole number of at least 1", "quit after N frames"},
        {"--screenshot-dir", Kind::Path, &C::screenshotDir, "DIR", "a folder",
         "save the last frame there as a PNG on exit (window or headless); with\n"
         "--autoplay also the first creature fight and each first status effect"},
        {"--script", Kind::Path, &C::script, "FILE", "a file",
         "run an automation script (tap, drag, key, type, wait, screenshot, quit)"},
        {"--offline", Kind::Flag, &C::offline, "", "", "play without network (skip the start-up connectivity check)"},
        {"--developer-nickname", Kind::Text, &C::developerNickName, "NAME", "a value",
         "the account that starts with every stage and item"},
        {"--probe-url", Kind::Text, &C::probeUrl, "URL", "a value", "the page the connectivity check fetches"},
        {"--probe-marker", Kind::Text, &C::probeMarker, "TEXT", "a value", "a text the first 80 characters of that page carry"},
        {"--signed-in-user", Kind::Text, &C::signedInUser, "NAME", "",
         "pretend the platform's game-services user NAME is signed in"},
        {"--map-preview", Kind::Count, &C::mapPreview, "N", "a stage number of at least 1",
         "build stage N's map, save a picture of it in --screenshot-dir, exit"},
        {"--autoplay", Kind::Flag, &C::autoplay, "", "", "the demo bot plays: logs in, watches the prologue, plays the stages"},
        {"--nickname", Kind::Text, &C::nickName, "NAME", "a name", "the guest the bot logs in as (with --autoplay; default 봇)"},
        {"--stages", Kind::StageRange, &C::stages, "A-B", "a range of stages like 1-16, or one stage like 3",
         "the stages the bot plays, in order (with --autoplay; default 1-16)"},
        {"--bot-choices", Kind::Choice, &C::botChoices, "WHICH", "first, second or random", "the option the bot takes in story choices: first, second or random\n(with --autoplay; default first)", {"first", "second", "random"}},
        {"--bot-upgrades", Kind::Flag, &C::botUpgrades, "", "", "the bot buys the tool upgrades it can afford before each stage"},
        {"--characters", Kind::Characters, &C::characters, "LIST",
         "\"all\" or character names like Mice,Laila (Mice, Laila, DrillGgabijo, Ailey)",
         "the bot plays the stages with each in turn: all, or names like Mice,Laila"},
        {"--bot-keyboard", Kind::Flag, &C::botKeyboard, "", "", "the bot plays with the arrow keys, Space and Enter (with --autoplay)"},
        {"--bot-watch-ads", Kind::Flag, &C::botWatchAds, "", "",
         "the bot watches the rewarded ads: the respawn after a game over and the\n"
         "double loot after a clear (with --autoplay; the ads check the connection,\n"
         "see --probe-url). Without it a game over that offers a respawn is replayed"},
        {"--ads-fail-to-load", Kind::Flag, &C::adsFailToLoad, "", "", "every ad load fails (the ads stand-in's failed-to-load event)"},
        {"--screen-size", Kind::ScreenSize, ScreenSizeFields{&C::screenWidth, &C::screenHeight}, "WxH",
         "a size like 1080x1920 (90x160 to 4320x7680)", "the window (or headless frame) size in pixels, like 1080x1920"},
        {"--record-audio", Kind::Path, &C::recordAudio, "FILE", "a file",
         "headless: write a minute of the mix to FILE (WAV) and print its levels"},
        {"--record-scene", Kind::Text, &C::recordScene, "NAME", "a scene name",
         "start that recording when scene NAME is first shown (with --record-audio)"},
        {"--record-seconds", Kind::Count, &C::recordSeconds, "N", "a whole number of seconds of at least 1",
         "record N seconds instead of 60 (with --record-audio)"},
        {"--replay", Kind::Path, &C::replay, "FILE", "a file",
         "play a kept run (data folder, Replays/), print where it ends and exit 0\n"
         "when that is where the run ended, 1 otherwise. With --headless it plays at\n"
         "full speed and quits at its end; without, in a window in real time (with\n"
         "pause and speed buttons), and waits at its end for 끝내기"},
        {"--scene", Kind::Text, &C::scene, "NAME", "", "start in scene NAME instead of the boot scene"},
        {"--developer-tools", Kind::Flag, &C::developerTools, "", "",
         "the developer's tools on any account: the frame overlay shown (F3\nhides it) and the map lab (--scene MapLab)"},
        {"--assets-dir", Kind::Path, &C::assetsDir, "DIR", "",
         "read authored data from DIR (else $JISANG_ASSETS_DIR, else assets/\nbeside the binary)"},
        {"--version", Kind::Flag, &C::version, "", "", "print the version and exit"},
        {"--help", Kind::Flag, &C::help, "", "", "print this help and exit", {}, "-h"},
    };
    return options;
}

const Option* FindOption(const std::string& flag) {
    for (const Option& o : Options())
        if (flag == o.name || (!o.alias.empty() && flag == o.alias)) return &o;
    return nullptr;
}

template <class T>
bool ParseNumber(std::string_view text, T& out) {
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end;
}

// "all", or member names joined by commas ("Mice,Laila"), each once.
bool ParseCharacters(const std::string& text, std::vector<CharacterType>& out) {
    constexpr CharacterType kAll[] = {CharacterType::Mice, CharacterType::Laila, CharacterType::DrillGgabijo, CharacterType::Ailey};
    out.clear();
    if (text == "all") {
        out.assign(std::begin(kAll), std::end(kAll));
        return true;
    }
    size_t start = 0;
    while (start <= text.size()) {
        const size_t comma = std::min(text.find(',', start), text.size());
        const std::string name = text.substr(start, comma - start);
        const auto* c = std::find_if(std::begin(kAll), std::end(kAll), [&](CharacterType t) { return name == ToString(t); });
        if (c == std::end(kAll) || std::find(out.begin(), out.end(), *c) != out.end()) return false;
        out.push_back(*c);
        start = comma + 1;
    }
    return !out.empty();
}

// A value read by its option's kind, before it goes into the option's field.
using Value = std::variant<std::string, uint64_t, int64_t, std::pair<int32_t, int32_t>, std::vector<CharacterType>>;

// "--name needs what it needs, not "v"".
std::string BadValue(const Option& o, const std::string& v) {
    return std::string(o.name) + " needs " + std::string(o.needs) + ", not \"" + v + "\"";
}

// Reads v as the option's kind into out; an error message naming the option and the value otherwise.
std::string Read(const Option& o, const std::string& v, Value& out) {
    const std::string name(o.name);
    switch (o.kind) {
        case Kind::Flag:
            return {};
        case Kind::Path:
        case Kind::Text:
            if (v.empty() && !o.needs.empty()) return name + " needs " + std::string(o.needs);
            out = v;
            return {};
        case Kind::Choice:
            if (std::find(o.choices.begin(), o.choices.end(), v) == o.choices.end()) return BadValue(o, v);
            out = v;
            return {};
        case Kind::Seed: {
            uint64_t n = 0;
            if (!ParseNumber(v, n)) return BadValue(o, v);
            out = n;
            return {};
        }
        case Kind::Count: {
            int64_t n = 0;
            if (!ParseNumber(v, n) || n < 1) return BadValue(o, v);
            out = n;
            return {};
        }
        case Kind::StageRange: {
            const size_t dash = v.find('-');
            const std::string_view text = v;
            int32_t first = 0, last = 0;
            if (!ParseNumber(dash == std::string::npos ? text : text.substr(0, dash), first) ||
                !ParseNumber(dash == std::string::npos ? text : text.substr(dash + 1), last) || first < 1 || last < 1)
                return BadValue(o, v);
            if (first > last) return name + " " + v + " runs backwards: the first stage comes after the last";
            out = std::make_pair(first, last);
            return {};
        }
        case Kind::Characters: {
            std::vector<CharacterType> characters;
            if (!ParseCharacters(v, characters)) return BadValue(o, v);
            out = std::move(characters);
            return {};
        }
        case Kind::ScreenSize: {
            const size_t x = v.find('x');
            int32_t w = 0, h = 0;
            if (x == std::string::npos || !ParseNumber(std::string_view(v).substr(0, x), w) ||
                !ParseNumber(std::string_view(v).substr(x + 1), h) || w < 90 || h < 160 || w > 4320 || h > 7680)
                return BadValue(o, v);
            out = std::make_pair(w, h);
            return {};
        }
    }
    return BadValue(o, v);
}

template <class... F>
struct Overloaded : F... {
    using F::operator()...;
};
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

// Puts a value read by Read (none for a flag) into the option's field; false when it does not
// fit the field (a count too large for it).
bool Store(const Option& o, const Value& v, CommandLine& cl) {
    constexpr int64_t kInt32Max = std::numeric_limits<int32_t>::max();
    return std::visit(Overloaded{
                          [&](bool CommandLine::*f) { return cl.*f = true; },
                          [&](std::string CommandLine::*f) { return (cl.*f = std::get<std::string>(v), true); },
                          [&](std::optional<std::string> CommandLine::*f) { return (cl.*f = std::get<std::string>(v), true); },
                          [&](std::optional<uint64_t> CommandLine::*f) { return (cl.*f = std::get<uint64_t>(v), true); },
                          [&](std::optional<int64_t> CommandLine::*f) { return (cl.*f = std::get<int64_t>(v), true); },
                          [&](std::optional<int32_t> CommandLine::*f) {
                              const int64_t n = std::get<int64_t>(v);
                              if (n > kInt32Max) return false;
                              cl.*f = static_cast<int32_t>(n);
                              return true;
                          },
                          [&](float CommandLine::*f) {
                              const int64_t n = std::get<int64_t>(v);
                              if (n > kInt32Max) return false;
                              cl.*f = static_cast<float>(n);
                              return true;
                          },
                          [&](std::optional<std::pair<int32_t, int32_t>> CommandLine::*f) {
                              return (cl.*f = std::get<std::pair<int32_t, int32_t>>(v), true);
                          },
                          [&](std::optional<std::vector<CharacterType>> CommandLine::*f) {
                              return (cl.*f = std::get<std::vector<CharacterType>>(v), true);
                          },
                          [&](ScreenSizeFields f) {
                              std::tie(cl.*f.width, cl.*f.height) = std::get<std::pair<int32_t, int32_t>>(v);
                              return true;
                          },
                      },
                      o.target);
}

// The options that only make sense together with another; the first that is wrong, or "".
std::string CheckCombination(const CommandLine& cl) {
    if (!cl.autoplay && (cl.nickName || cl.stages || cl.botUpgrades || cl.characters || cl.botKeyboard || cl.botChoices || cl.botWatchAds))
        return std::string(cl.nickName      ? "--nickname"
                           : cl.stages      ? "--stages"
                           : cl.botUpgrades ? "--bot-upgrades"
                           : cl.characters  ? "--characters"
                           : cl.botKeyboard ? "--bot-keyboard"
                           : cl.botWatchAds ? "--bot-watch-ads"
                                            : "--bot-choices") +
               " is for the demo bot: add --autoplay";
    if (cl.autoplay && !cl.script.empty()) return "--autoplay and --script both drive the game: give one of them";
    if (!cl.recordAudio.empty() && !cl.headless)
        return "--record-audio needs --headless (a window run sends its sound to the device)";
    if (cl.recordAudio.empty() && (!cl.recordScene.empty() || cl.recordSeconds != 60.0f))
        return "--record-scene and --record-seconds go with --record-audio FILE";
    if (!cl.replay.empty() && (cl.autoplay || !cl.script.empty() || !cl.scene.empty() || cl.mapPreview))
        return std::string("--replay plays a kept run by itself: leave out ") +
               (cl.autoplay ? "--autoplay" : !cl.script.empty() ? "--script"
                                         : !cl.scene.empty()    ? "--scene"
                                                                : "--map-preview");
    if (cl.mapPreview && cl.screenshotDir.empty()) return "--map-preview needs --screenshot-dir DIR (the folder the picture goes to)";
    return {};
}
}  // namespace

bool CommandLine::Parse(const std::vector<std::string>& args, std::string& error) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Options that take a value accept "--name VALUE" and "--name=VALUE".
        std::string flag = a;
        std::optional<std::string> inlineValue;
        if (const size_t eq = a.find('='); a.rfind("--", 0) == 0 && eq != std::string::npos) {
            flag = a.substr(0, eq);
            inlineValue = a.substr(eq + 1);
        }
        const Option* option = FindOption(flag);
        if (!option) {
            error = "unknown option \"" + a + "\"";
            return false;
        }
        std::string text;
        if (option->kind == Kind::Flag) {
            if (inlineValue) {
                error = flag + " takes no value";
                return false;
            }
        } else if (inlineValue) {
            text = *inlineValue;
        } else if (i + 1 < args.size() && args[i + 1].rfind("--", 0) != 0) {
            text = args[++i];
        } else {
            error = flag + " needs a value";
            return false;
        }
        Value value;
        if (error = Read(*option, text, value); !error.empty()) return false;
        if (!Store(*option, value, *this)) {
            error = BadValue(*option, text);
            return false;
        }
    }
    error = CheckCombination(*this);
    return error.empty();
}

std::string CommandLine::Usage() {
    // The name and its value in a column of 20, the help after; longer names push it along.
    constexpr size_t kColumn = 20;
    std::string out = "usage: jisang [options]\n";
    for (const Option& o : Options()) {
        std::string left = std::string(o.name) + (o.value.empty() ? "" : " " + std::string(o.value));
        left += left.size() <= kColumn ? std::string(kColumn - left.size() + 1, ' ') : "  ";
        out += "  " + left;
        for (const char c : o.help) out += c == '\n' ? "\n" + std::string(kColumn + 3, ' ') : std::string(1, c);
        out += "\n";
    }
    return out;
}
