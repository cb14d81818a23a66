#pragma once
// The demo bot (`jisang --autoplay`): plays the game from the login screen to the lobby and
// through a range of stages as a player would, by touching the screen. It types the nickname
// into the login field and taps the login button, taps the story's next control through the
// prologue, and in the lobby picks the character with the arrows, taps the start control, taps
// the stage's button twice in the stage selection (dragging the list to it) and OK. It plays a
// stage with the joystick and the attack button only (BotPilot), reads the tutorial panels by
// tapping their next control, answers the story's choices (first, second or random options),
// closes the ending card, scenario item and time capsule pop-ups, taps the next-stage button
// after a clear and the lobby button after the last stage. After a game over that offers a
// respawn it plays the stage again (the respawn costs a rewarded ad); with --bot-watch-ads it
// watches the respawn ad instead, and the double-loot ad after every clear.
// Asked to, it goes back to the lobby after every clear and buys the tool upgrades it can afford
// in the upgrade screen, and it plays the range again with each further character that the
// last floor made available. It prints one line per stage and quits with status 0 when every
// stage of the range was cleared by every character, 1 otherwise. With --screenshot-dir it saves
// the story's moments (a prologue page, the first choice, the ending card, the first time
// capsule) and, after the last stage, the diary.
//
// It runs as an engine module before the input module, so what it injects is this frame's input.
#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "game/bot/BotChaseWatch.h"
#include "game/bot/BotFinger.h"
#include "game/bot/BotPilot.h"
#include "game/data/InventoryData.h"

struct DemoBotOptions {
    /// The guest nickname the bot logs in with.
    std::string nickName = "봇";
    /// The stages to play, in order, first to last inclusive.
    int32_t firstStage = 1;
    int32_t lastStage = 1;
    /// The option taken in each of the story's choices.
    enum class Choices { First,
                         Second,
                         Random };
    Choices choices = Choices::First;
    /// Buy the tool upgrades that can be afforded in the lobby before each stage (the bot then
    /// goes back to the lobby after every clear instead of on to the next stage).
    bool buyUpgrades = false;
    /// The characters that play the range, one after the other; each later one must have been
    /// made available by the one before (clearing the last floor).
    std::vector<CharacterType> characters = {CharacterType::Mice};
    /// Play with the keys (arrows, Space, Enter on the clear pop-up) instead of the touch controls.
    bool keyboard = false;
    /// Watch the rewarded ads: the respawn after a game over, the double loot after a clear and
    /// the half loss on a chase stage. A game over without a respawn to take is played again
    /// from the start (at most kMostReplays times a stage).
    bool watchAds = false;
};

/// One stage as the bot saw it end.
struct DemoBotStageResult {
    int32_t stage = 0;
    bool cleared = false;
    /// Seconds used and the stage's time limit.
    float timeUsed = 0.0f;
    float timeLimit = 0.0f;
    /// What the clear pop-up showed (nothing after a game over: nothing is kept).
    std::vector<ItemData> items;
    /// Respawns taken on the way.
    int respawns = 0;

    /// "stage 3: clear, 58.2 s of 160 s, items: 석탄 x5, 부싯돌 x2"
    std::string Line() const;
};

class DemoBot : public engine::EngineModule {
public:
    /// Lines go to out (standard output in the game).
    explicit DemoBot(DemoBotOptions options, std::ostream& out);

    /// Empty when the options can be played; otherwise what is wrong with them (a nickname the
    /// login screen refuses, a range out of order, a stage the catalogue does not have).
    static std::string Problem(const DemoBotOptions& options);

    void BeginFrame() override;

    bool finished() const { return phase_ == Phase::Done; }
    /// 0 when every stage of the range was cleared, 1 otherwise (also when the bot gave up).
    int exitStatus() const { return exitStatus_; }
    const std::vector<DemoBotStageResult>& results() const { return results_; }
    /// Why the bot gave up, empty while it has not.
    const std::string& failure() const { return failure_; }
    const BotPilot& pilot() const { return pilot_; }

    /// Longest the bot waits for one step of the flow (login, lobby, loading), seconds.
    static constexpr float kFlowTimeout = 90.0f;
    /// Time a stage may run past its own time limit before the bot gives up on it, seconds.
    static constexpr float kStageGrace = 60.0f;
    /// Times a stage is played again after a game over when the bot does not watch ads.
    static constexpr int kMostReplays = 2;

private:
    enum class Phase {
        Starting,  // the boot screen, the connectivity check
        Login,     // typing the nickname
        Prologue,  // pressing next through the prologue
        Lobby,     // choosing the next stage
        Loading,   // loading screen, story before the stage, tutorials
        Playing,   // at the controls
        Result,    // the clear or game-over pop-up
        Leaving,   // back to the lobby
        Diary,     // after the last stage, with screenshots asked for: the lobby's diary
        Done,
    };

    void Enter(Phase phase);
    void Fail(const std::string& why);
    void Finish();

    // One frame of each phase.
    void StepStarting();
    void StepLogin();
    void StepPrologue();
    void StepLobby();
    void StepLoading();
    void StepPlaying();
    void StepResult();
    void StepCleared();
    void StepFailed();
    void StepLeaving();
    void StepDiary();
    /// With --screenshot-dir: saves the frame as DIR/name.png the first time a moment comes.
    void Snapshot(const std::string& name);

    /// Taps a widget (pressed now, released next frame); false while it cannot be pressed.
    bool Tap(engine::GameObject* widget);
    /// Answers the story's choice, closes its card or item pop-up, or taps its next control, or
    /// a tutorial panel's; true when it tapped something.
    bool ReadStoriesAndTutorials();
    /// Closes the story piece a time capsule showed; true when it tapped.
    bool CloseCapsulePopUp();
    /// The lobby's steps: choose the character, shop for upgrades, open the stage selection,
    /// tap the stage twice (scrolling the list to it) and confirm.
    enum class LobbyStep { Settle,
                           Character,
                           Shop,
                           OpenSelection,
                           FindStage,
                           SecondTap,
                           Confirm };
    void StepCharacter();
    void StepShop();
    void StepFindStage();
    /// Drags the stage list by dy canvas pixels (up is positive) over a few frames.
    void DragList(engine::Vector2 from, float dy);
    /// Logs how the stage went; a kept result is also one of results() and a line on out (a
    /// game over played again is only logged).
    void RecordResult(bool cleared, bool kept = true);
    /// Taps an ad offer (true once tapped) and then follows the ad to its end.
    bool TapAdOffer(engine::GameObject* offer, const char* what);
    /// True once the ad the bot tapped has played to its end and closed; fails the run when
    /// the offer found no connection.
    bool AdWatched();
    /// With --screenshot-dir: the first fight with a creature and the first time each status
    /// effect is on, as pictures of the game for its documents.
    void TakeMomentShots();

    DemoBotOptions options_;
    std::ostream& out_;
    Phase phase_ = Phase::Starting;
    float phaseTime_ = 0.0f;
    int step_ = 0;
    int waitFrames_ = 0;
    int exitStatus_ = 1;
    std::string failure_;

    BotFinger finger_{6};
    bool tapping_ = false;
    bool loggedOutOnce_ = false;

    LobbyStep lobby_ = LobbyStep::Settle;
    /// The stage the lobby is starting and the entry of options_.characters playing.
    int32_t target_ = 0;
    size_t character_ = 0;
    /// The entry of options_.characters that has spent what its last stage earned (buying
    /// upgrades, a first pass shops after the last stage too); none yet when past the end.
    size_t shoppedAfterLast_ = SIZE_MAX;
    int dragFramesLeft_ = 0;
    float dragStep_ = 0.0f;

    int32_t stage_ = 0;
    int respawns_ = 0;
    int replays_ = 0;
    /// The ad offer being watched now: tapped, its overlay seen.
    enum class AdStep { None,
                        Tapped,
                        Showing,
                        Done };
    AdStep ad_ = AdStep::None;
    int adFrames_ = 0;
    std::string adWhat_;
    bool fightShot_ = false;
    bool gaugeShot_[2] = {};
    bool ghostShot_ = false;
    int effectFrames_[8] = {};
    bool effectShot_[8] = {};
    bool allCleared_ = true;
    BotPilot pilot_;
    DemoBotChaseWatch chase_;
    std::vector<DemoBotStageResult> results_;
    std::vector<std::string> snapshots_;
    int shownFrames_ = 0;  // frames the current story pop-up or capsule pop-up has been up
};
