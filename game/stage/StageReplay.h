#pragma once
// Keeping a stage's run and playing it back. While an ordinary stage is played, every frame from
// the map's building to the clear (its length and the input it applied) is kept, with where the
// random generator and the clock stood; at the clear the run goes into the data folder: the
// latest clear of each floor and character, and the quickest.
//
// Playing one back loads the same floor with the character as it was, builds the same map, and
// from there feeds the frame loop the recorded lengths and the input step the recorded input,
// so everything (the story before the floor and the interface included) sees the same run.
// The watcher's own keys and taps go to the playback's controls instead: pause, faster, slower,
// leave. Nothing of a run being watched is saved. At the clear the end state is set against the
// recorded one; a run that ends elsewhere, or runs out of frames first, is reported as no longer
// matching the game.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/Core.h"
#include "game/data/RunTape.h"

struct Item;

class StageReplay {
public:
    enum class Outcome : int32_t {
        None = 0,       ///< nothing played back (yet)
        Playing = 1,    ///< under way
        Same = 2,       ///< ended where the recording ended
        Different = 3,  ///< cleared, but somewhere else, at another time or with other earnings
        RanOut = 4,     ///< the frames ran out before the floor was cleared
        Left = 5,       ///< the watcher left before the end
    };

    // --- Kept runs ---------------------------------------------------------------------------
    /// "Replays/Run_{nick}_{stage}_{Character}.jsrp" (the latest clear) in the data folder, and
    /// "Replays/Best_..." (the quickest clear); NickNameError for a nickname that cannot name files.
    static std::string LatestFileOf(const std::string& nickName, int32_t stage, CharacterType who);
    static std::string BestFileOf(const std::string& nickName, int32_t stage, CharacterType who);

    // --- The stage's hooks -------------------------------------------------------------------
    /// Before the map is built: the generator's state is kept (or, playing back, put back).
    static void OnMapBuild();
    /// The first-time panel the device's flags chose before play; playing back, the one the
    /// recording showed.
    static int32_t OnTutorialChosen(int32_t tutorial);
    /// When the character is placed.
    static void OnPlayStart();
    /// The scenario items the bag puts to work on the floor; playing back, the ones the
    /// recording had (the watcher's bag is not the player's).
    static std::vector<const Item*> OnScenarioItemsChosen(std::vector<const Item*> items);
    /// The clear, with where it ended. Keeps the run's files (or judges the playback).
    static void OnClear(const RunEndState& end);
    /// The stage scene is going: a run not cleared is dropped; a playback ends.
    static void OnStageGone();
    /// An ad offer's connection check answered: kept on the tape with the frame it came on.
    static void OnConnectionChecked(bool reachable);
    /// Playing back, an ad offer asks the tape instead of the network: the next recorded check's
    /// answer once the playback reaches the frame it came on, nothing before (a tape without one
    /// answers unreachable at once, as an offline device would).
    static std::optional<bool> RecordedConnectionCheck();

    // --- Playback ----------------------------------------------------------------------------
    /// Plays a tape in the stage scene already loaded or about to be (the command line's
    /// --replay: no account, no game flow); quitWhenDone ends the run with status 0 when the
    /// playback ended where the recording did, 1 otherwise.
    static void PlayStandalone(RunTape tape, bool quitWhenDone);
    /// Plays a tape from the lobby through the game flow, the account's record set aside for
    /// the time of the playback and put back after it.
    static void Watch(RunTape tape);
    static bool playing();
    /// Played from the command line (no lobby to go back to).
    static bool standalone();
    static Outcome outcome();
    /// The recorded end and, once ended, the played one and the verdict, for the log and the
    /// headless run.
    static std::string Report();
    static const RunTape* tape();
    /// The watcher's controls.
    static bool paused();
    static void SetPaused(bool paused);
    /// 1, 2, 4 or 8 frames of the run per frame of the screen.
    static int speed();
    static void SetSpeed(int speed);
    /// Frames played and frames in all.
    static size_t framesPlayed();
    static size_t framesInAll();
    /// Leaves the playback (back to the lobby when it came from there).
    static void Leave();
};

namespace engine {
class Text;
class RectTransform;
}  // namespace engine

/// The band over a run being watched: what is playing, how far, how fast, and the watcher's
/// controls (pause, faster, leave), then what the end came to. Its pictures take no taps: the
/// recorded taps go through to the stage beneath as they did, and the watcher's own taps are
/// read by the playback, which asks the band what lies under them.
class ReplayOverlay : public engine::Component {
public:
    enum class Control : int32_t { None = 0,
                                   Pause = 1,
                                   Speed = 2,
                                   Leave = 3,
                                   End = 4 };
    static ReplayOverlay* instance;

    engine::Text* label = nullptr;
    engine::Text* progress = nullptr;
    engine::RectTransform* pauseButton = nullptr;
    engine::RectTransform* speedButton = nullptr;
    engine::RectTransform* leaveButton = nullptr;
    engine::GameObject* endPanel = nullptr;
    engine::Text* verdict = nullptr;
    engine::RectTransform* endButton = nullptr;

    /// The control under a canvas point (none when the band is not shown there).
    Control At(engine::Vector2 canvasPoint) const;

    void Read(engine::Fields& f) override;
    void Awake() override;
    void Update() override;
    void OnDestroy() override;
};
