#pragma once
// A cleared floor's run, kept so it can be watched again: where the random generator and the
// clock stood when the map was built, the character as it was, and every frame from there to
// the clear (its length and the input the frame's input step applied): the loading screen, the
// story and the tutorial before play included, since the world moves in them too. The game is
// deterministic for these, so playing the frames back gives the same run to the last hit point.
//
// The file is small and binary: a magic line, a JSON header, the frames (runs of empty frames of
// the same length folded into one), and a checksum over everything before it. A file that is cut
// short, edited, or made under other rules of play (another build's digest of the authored data)
// is refused with a message naming it, rather than shown as a different run.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Json.h"
#include "engine/core/Random.h"
#include "engine/input/Input.h"
#include "game/GameTypes.h"
#include "game/common/ControlInput.h"
#include "game/data/InventoryData.h"

/// A replay file that cannot be played; what() names the file and says why.
struct RunTapeError : std::runtime_error {
    RunTapeError(const std::string& file, const std::string& problem);
    std::string file;
};

/// Where a run ended: what the headless replay prints and what a replay must reach again.
struct RunEndState {
    float x = 0.0f, y = 0.0f;
    /// Time used, seconds (as the clear pop-up shows it).
    float seconds = 0.0f;
    float hp = 0.0f;
    float hpMax = 0.0f;
    std::vector<ItemData> earnings;
    bool operator==(const RunEndState&) const = default;
    /// "position (1.25, 30.5), time 47.3 s, hit points 9 / 12, earnings 석탄 3, 철광석 1"
    std::string Describe() const;
};

struct RunFrame {
    /// The frame's length, real seconds, as the frame loop was given it.
    float delta = 0.0f;
    std::vector<engine::Input::Event> events;
};

/// A connection check an ad offer made while the run was kept: the frame it answered on (the
/// count of frames kept by then) and its answer. The ad itself runs on the kept clock; only the
/// check asks the network, whose answer comes after no fixed number of frames.
struct RunConnectionCheck {
    uint32_t frame = 0;
    bool reachable = false;
    bool operator==(const RunConnectionCheck&) const = default;
};

struct RunTape {
    /// The file layout; another number is refused.
    static constexpr uint32_t kFormat = 1;

    /// The rules the run was played under (RulesDigest() of the build that recorded it).
    std::string rules;
    int32_t stage = 0;
    CharacterType character = CharacterType::None;
    /// Who played it (shown on the records screen; the replay never writes that account's files).
    std::string nickName;
    /// The character's record at the start, as the player file writes it (tools, stats).
    engine::Json characterRecord = engine::Json::object();
    /// A daily floor's date ("2027-01-05"), empty for an ordinary stage.
    std::string dailyDate;
    engine::Random::State mapRandom;
    /// Where the generator stood when the character was placed (a check on the way).
    engine::Random::State playRandom;
    /// The game clock when the map was built (some timers count frames or scaled seconds).
    int64_t startFrame = 0;
    double startTime = 0.0;
    /// Scaled seconds towards the next fixed step then.
    double fixedStepRemainder = 0.0;
    engine::Input::Held held;
    /// The recording device's stick (floating, dead zone): the same drags steer the same way.
    ControlInput::StickSettings stick;
    /// The first-time panel shown before play (a StageTutorial), which the device's flags decided.
    int32_t tutorial = 0;
    /// The account's story pieces at the start (their indices): a time capsule's draw favours
    /// the pieces not yet collected, so the same capsule gives another piece to another account.
    std::vector<int32_t> piecesOwned;
    /// The scenario items at work on the floor (their names), which the bag decided.
    std::vector<std::string> scenarioItems;
    /// The recording ran with every ad load failing (--ads-fail-to-load); so does the playback.
    bool adsFailToLoad = false;
    std::vector<RunFrame> frames;
    /// In the order they answered (a respawn after a game over, a capsule drawn again).
    std::vector<RunConnectionCheck> connectionChecks;
    RunEndState end;
    /// Where the character stood every kGhostStep seconds of the floor's clock (from the start of
    /// play): the path a faint ghost of this run follows in a later attempt.
    static constexpr float kGhostStep = 0.1f;
    std::vector<engine::Vector2> ghost;
};

/// The digest of the rules of play: the build's version and every authored JSON file a stage
/// may load (the device settings and the lobby's screens aside). Two builds with the same
/// digest play a run the same way.
const std::string& RulesDigest();

namespace RunTapeFile {
/// The bytes of a tape.
std::string Encode(const RunTape& tape);
/// Reads bytes that came from `file` (named in errors). Checks the layout, the checksum and,
/// when checkRules, that the rules are this build's.
RunTape Decode(const std::string& bytes, const std::string& file, bool checkRules = true);
/// Whole and atomically.
void Write(const std::string& path, const RunTape& tape);
/// RunTapeError for a missing, unreadable, damaged or foreign file.
RunTape Read(const std::string& path, bool checkRules = true);
}  // namespace RunTapeFile
