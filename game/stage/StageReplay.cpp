/*
 * Records a stage run as a tape and plays tapes back through the same stage code. OnMapBuild picks
 * the mode: with a Playback set it restores the generator, clocks and held input from the tape,
 * otherwise it starts a Recording whose input filter keeps each frame's delta and events. In
 * playback the pacer supplies the recorded deltas and the filter the recorded events, while other
 * hooks answer from the tape. OnClear saves the recording or compares the two end states. Both
 * modes share the state behind R(), and a playback must be set up before the map is built.
 */
#include "game/stage/StageReplay.h"

#include <algorithm>
#include <memory>
#include <optional>

#include "engine/core/Json.h"
#include "engine/Core.h"
#include "engine/core/Files.h"
#include "engine/core/StaticReset.h"
#include "engine/input/Input.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/common/Configuration.h"
#include "game/common/GameSession.h"
#include "game/common/PlayStateManager.h"
#include "game/common/Signals.h"
#include "game/data/DataFile.h"
#include "game/data/NickName.h"
#include "game/data/PlayerDataManager.h"
#include "game/items/ItemAssets.h"
#include "game/stage/StageDaily.h"
#include "game/stage/StageManager.h"
#include "game/player/Player.h"
#include "platform/Ads.h"

using namespace engine;

JISANG_COMPONENT(ReplayOverlay);
ReplayOverlay* ReplayOverlay::instance = nullptr;

namespace {
constexpr const char* kFolder = "Replays";

// --- Recording -----------------------------------------------------------------------------------
struct Recording {
    bool armed = false;      // the map was built for an ordinary stage
    bool recording = false;  // play began; frames are being kept
    RunTape tape;
};

// --- Playback ------------------------------------------------------------------------------------
class Playback : public FramePacer {
public:
    RunTape tape;
    bool standalone = false;
    bool quitWhenDone = false;
    bool started = false;   // play began: frames come from the tape
    bool executed = false;  // standalone: the stage controller was started
    bool paused = false;
    // Frames asked for at once by FramesFor. It stays at 1, 2, 4 or 8: the button, the arrow keys
    // and SetSpeed all keep to these steps.
    int speed = 1;
    // Index of the first tape frame not handed out yet. NextDelta and Filter both read that frame
    // but only Filter moves on, so a frame's delta has to be asked for before its events are
    // filtered.
    size_t next = 0;
    size_t nextCheck = 0;
    StageReplay::Outcome outcome = StageReplay::Outcome::Playing;
    std::optional<RunEndState> ended;
    std::shared_ptr<PlayerData> accountRecord;  // set aside while watching
    CharacterType accountCharacter = CharacterType::None;
    bool deviceAdsFailToLoad = false;  // put back after the playback
    // The pause as FramesFor saw it. Space may flip `paused` inside Filter, when it is already
    // settled whether this frame runs; going by this copy, a frame that runs still takes its
    // events and a held one uses up no tape.
    bool holdingThisFrame = false;

    int FramesFor(float) override {
        // A standalone playback starts the stage itself, once, as soon as the controller exists
        // and no stage is running.
        if (standalone && !executed && StageManager::isReady() && StageManager::instance) {
            executed = true;
            StageManager::Execute();
        }
        holdingThisFrame = started && paused;
        if (!started) return 1;
        // Tested before the pause, so a spent tape ends the replay even while paused. The last
        // frame recorded is the one in which the floor was cleared, so a faithful replay has
        // finished in OnClear before this is reached.
        if (next >= tape.frames.size()) {
            // The frames are spent and the floor is not cleared: the game plays it otherwise now.
            Finish(StageReplay::Outcome::RanOut);
            return 1;
        }
        return holdingThisFrame ? 0 : speed;
    }
    float NextDelta(float realDelta) override {
        if (!started || next >= tape.frames.size()) return realDelta;
        return tape.frames[next].delta;
    }
    void Filter(std::vector<Input::Event>& events) {
        Controls(events);
        // The live events are dropped in every case, also before play begins and after the end;
        // the watcher's input reaches Controls and nothing else.
        events.clear();
        // At speed 8 with 3 frames left, the frames after the third get no events here and the
        // real delta from NextDelta.
        if (!started || holdingThisFrame || next >= tape.frames.size()) return;
        events = tape.frames[next].events;
        ++next;
    }
    // The watcher's own keys: Space pauses, the arrows change the speed, Escape leaves (Enter too,
    // once the run is over).
    void Controls(const std::vector<Input::Event>& live) {
        for (const Input::Event& e : live) {
            if (e.kind == Input::Event::PointerDown && ReplayOverlay::instance) {
                switch (ReplayOverlay::instance->At(e.position)) {
                    case ReplayOverlay::Control::Pause: paused = !paused; break;
                    // The button goes round 1, 2, 4, 8 and back to 1, since it has one direction;
                    // the arrow keys stop at either end.
                    case ReplayOverlay::Control::Speed: speed = speed >= 8 ? 1 : speed * 2; break;
                    case ReplayOverlay::Control::Leave:
                    case ReplayOverlay::Control::End: pendingLeave = true; break;
                    case ReplayOverlay::Control::None: break;
                }
            }
            if (e.kind == Input::Event::KeyDown && !e.repeat && e.key == KeyCode::Return && outcome != StageReplay::Outcome::Playing)
                pendingLeave = true;
            // Repeats are ignored, or holding Space would flicker between paused and playing.
            if (e.kind == Input::Event::KeyDown && !e.repeat) {
                if (e.key == KeyCode::Space || e.key == KeyCode::P)
                    paused = !paused;
                else if (e.key == KeyCode::RightArrow || e.key == KeyCode::UpArrow)
                    speed = std::min(speed * 2, 8);
                else if (e.key == KeyCode::LeftArrow || e.key == KeyCode::DownArrow)
                    speed = std::max(speed / 2, 1);
                else if (e.key == KeyCode::Escape)
                    pendingLeave = true;
            }
        }
    }
    void Finish(StageReplay::Outcome how) {
        // The first outcome stands. Leaving after a replay that ended the same therefore keeps
        // Same, and with it the exit code 0.
        if (outcome != StageReplay::Outcome::Playing) return;
        outcome = how;
        // The clock goes back to the wall; the watcher's input still goes to the controls only,
        // so the floor cannot be played on from where the recording stopped.
        Engine::SetPacer(nullptr);
        started = false;
        Log::Info("Replay ended: " + StageReplay::Report());
        // The floor is still open when the frames run out, so the game is paused rather than left
        // running with nobody at the controls.
        if (how == StageReplay::Outcome::RanOut && StageManager::instance) PlayStateManager::instance().SetState(PlayState::Paused);
        if (quitWhenDone) Engine::Quit(how == StageReplay::Outcome::Same ? 0 : 1);
    }
    // Set by Controls and acted on in the filter set by StartPlayback, once Filter has finished
    // with the event list and this object.
    bool pendingLeave = false;
};

struct ReplayState {
    Recording recording;
    std::unique_ptr<Playback> playback;
};
// Built on the first call, so its use does not depend on the order in which other files' statics
// are initialised.
ReplayState& R() {
    static ReplayState s;
    return s;
}

// The ads stand-in fails every load or none, for the ad manager still to start and the one
// already running.
void SetAdsFailToLoad(bool fail) {
    Configuration::adsFailToLoad = fail;
    platform::Ads::SetFailToLoad(fail);
}

void EndPlayback() {
    ReplayState& r = R();
    if (!r.playback) return;
    // The pacer and the filter both hold a bare pointer to the playback, so they come off first
    // and the playback is freed last, after everything set aside in it has been read.
    Engine::SetPacer(nullptr);
    Input::SetEventFilter(nullptr);
    ControlInput::OverrideStickSettings(nullptr);
    if (!r.playback->standalone) {
        PlayerDataManager::Hold(r.playback->accountRecord);
        GameSession::characterSelected = r.playback->accountCharacter;
    }
    SetAdsFailToLoad(r.playback->deviceAdsFailToLoad);
    GameSession::replaying = false;
    r.playback.reset();
}

const StaticReset resetReplay([] {
    Engine::SetPacer(nullptr);
    R().recording = Recording{};
    R().playback.reset();
});

std::string FileOf(const char* kind, const std::string& nickName, int32_t stage, CharacterType who) {
    // The nickname becomes part of a path, so one that NickName::IsSafe refuses throws before any
    // path is built. Stages below 10 get a leading 0: kind Run, nickname abc and stage 7 give a
    // name starting with Run_abc_07_.
    if (!NickName::IsSafe(nickName)) throw NickNameError(nickName);
    const std::string number = (stage < 10 ? "0" : "") + std::to_string(stage);
    return Files::Join(Files::Join(Files::DataFolder(), kFolder), std::string(kind) + "_" + nickName + "_" + number + "_" + ToString(who) + ".jsrp");
}

// A stand-in for the account: the default record with the run's character as it was.
std::shared_ptr<PlayerData> RecordFor(const RunTape& tape) {
    std::shared_ptr<PlayerData> record = PlayerDataManager::LoadDefaultData();
    if (!record) record = std::make_shared<PlayerData>();
    const RecordReader reader(tape.characterRecord, "replay");
    std::shared_ptr<CharacterData> character = CharacterData::FromJson(reader, record.get());
    // The tape's own character field decides the type, whatever the stored record says.
    character->type = tape.character;
    record->SetCharacterData(character);
    // The pieces the account had collected: a capsule draws the same piece as it did.
    std::fill(record->piecesOfStory.begin(), record->piecesOfStory.end(), false);
    for (const int32_t index : tape.piecesOwned)
        if (index >= 0) {
            // The list grows to fit the index: piece 5 in a list of 3 makes it 6 long, the new
            // places false. Negative indexes are skipped.
            if (record->piecesOfStory.size() <= size_t(index)) record->piecesOfStory.resize(size_t(index) + 1, false);
            record->piecesOfStory[size_t(index)] = true;
        }
    return record;
}

void StartPlayback(RunTape tape, bool standalone, bool quitWhenDone) {
    EndPlayback();
    ReplayState& r = R();
    r.recording = Recording{};
    auto p = std::make_unique<Playback>();
    p->standalone = standalone;
    p->quitWhenDone = quitWhenDone;
    p->accountRecord = PlayerDataManager::current();
    p->accountCharacter = GameSession::characterSelected;
    // Read before the next line overwrites it with the tape's value; EndPlayback puts it back.
    p->deviceAdsFailToLoad = Configuration::adsFailToLoad;
    SetAdsFailToLoad(tape.adsFailToLoad);
    std::shared_ptr<PlayerData> stand = RecordFor(tape);
    p->tape = std::move(tape);
    GameSession::replaying = true;
    PlayerDataManager::Hold(stand);
    GameSession::characterSelected = p->tape.character;
    GameSession::currentStage = p->tape.stage;
    Playback* raw = p.get();
    // The state owns the playback before the pacer and filter are set, because Finish, Report and
    // Leave look it up through R().
    r.playback = std::move(p);
    Engine::SetPacer(raw);
    Input::SetEventFilter([raw](std::vector<Input::Event>& events) {
        raw->Filter(events);
        if (raw->pendingLeave) {
            // Cleared before the call, so `raw` is not touched again after Leave, which may lead
            // to the playback being freed.
            raw->pendingLeave = false;
            StageReplay::Leave();
        }
    });
}
}  // namespace

std::string StageReplay::LatestFileOf(const std::string& nickName, int32_t stage, CharacterType who) {
    return FileOf("Run", nickName, stage, who);
}
std::string StageReplay::BestFileOf(const std::string& nickName, int32_t stage, CharacterType who) {
    return FileOf("Best", nickName, stage, who);
}

void StageReplay::OnMapBuild() {
    ReplayState& r = R();
    if (r.playback) {
        const RunTape& t = r.playback->tape;
        // From here the game must draw the same numbers and see the same clocks and held keys as
        // when the tape was made. One value left out would let the replay drift from the
        // recording.
        Random::SetState(t.mapRandom);
        Time::frameCount = t.startFrame;
        Time::time = t.startTime;
        Engine::SetFixedStepRemainder(t.fixedStepRemainder);
        Input::RestoreHeld(t.held);
        ControlInput::OverrideStickSettings(&t.stick);
        if (!ReplayOverlay::instance && Templates::Exists("ReplayOverlay")) Instantiate("ReplayOverlay");
        r.playback->started = true;
        r.playback->next = 0;
        r.playback->nextCheck = 0;
        return;
    }
    r.recording = Recording{};
    // Runs before the daily attempt is read and the generator's state is taken, so whatever it
    // changes in either is already in the tape.
    StageDaily::OnMapBuild(GameSession::currentStage);
    RunTape& t = r.recording.tape;
    if (const DailyAttempt* daily = StageDaily::current()) t.dailyDate = daily->date;
    t.rules = RulesDigest();
    t.stage = GameSession::currentStage;
    t.character = GameSession::characterSelected;
    t.nickName = GameSession::nickName;
    if (const auto record = PlayerDataManager::current()) {
        if (const auto c = record->GetCharacterData(t.character)) t.characterRecord = c->ToJson();
        for (size_t i = 0; i < record->piecesOfStory.size(); ++i)
            if (record->piecesOfStory[i]) t.piecesOwned.push_back(static_cast<int32_t>(i));
    }
    t.adsFailToLoad = Configuration::adsFailToLoad;
    t.mapRandom = Random::GetState();
    t.startFrame = Time::frameCount;
    t.startTime = Time::time;
    t.fixedStepRemainder = Engine::FixedStepRemainder();
    t.held = Input::HeldNow();
    t.stick = ControlInput::StickSettingsNow();
    r.recording.armed = r.recording.recording = true;
    // The events are copied and passed on unchanged. Each frame is stored with its delta, which
    // playback returns through NextDelta.
    Input::SetEventFilter([](std::vector<Input::Event>& events) {
        Recording& rec = R().recording;
        if (!rec.recording) return;
        rec.tape.frames.push_back({Time::unscaledDeltaTime, events});
        // The ghost's path: where the character stands at each step of the floor's clock.
        if (StageManager::instance && StageManager::state >= StageState::OnStage && Player::instance)
            while (static_cast<float>(rec.tape.ghost.size()) * RunTape::kGhostStep <= StageManager::instance->GetElapsedTime()) {
                const Vector3 at = Player::instance->transform().position();
                rec.tape.ghost.push_back({at.x, at.y});
            }
    });
}

int32_t StageReplay::OnTutorialChosen(int32_t tutorial) {
    ReplayState& r = R();
    // The choice depends on preferences that may have changed since the recording, so the tape's
    // answer replaces the one passed in.
    if (r.playback) return r.playback->tape.tutorial;
    if (r.recording.recording) r.recording.tape.tutorial = tutorial;
    return tutorial;
}

// In playback this only warns of a generator that has drifted; the run goes on and OnClear still
// gives the verdict.
void StageReplay::OnPlayStart() {
    ReplayState& r = R();
    if (r.recording.recording)
        r.recording.tape.playRandom = Random::GetState();
    else if (r.playback && !(Random::GetState() == r.playback->tape.playRandom))
        Log::Warning("Replay: the generator stands elsewhere than in the recording when the character is placed");
}

std::vector<const Item*> StageReplay::OnScenarioItemsChosen(std::vector<const Item*> items) {
    ReplayState& r = R();
    // The items passed in are dropped for those named on the tape, in its order. The pointers lead
    // into the catalogue, and a name it no longer has is left out.
    if (r.playback) {
        items.clear();
        if (const ItemAssets* catalogue = ItemAssets::instance())
            for (const std::string& name : r.playback->tape.scenarioItems)
                for (const Item& item : catalogue->items)
                    if (item.itemName == name) items.push_back(&item);
        return items;
    }
    if (r.recording.recording) {
        r.recording.tape.scenarioItems.clear();
        for (const Item* item : items) r.recording.tape.scenarioItems.push_back(item->itemName);
    }
    return items;
}

void StageReplay::OnClear(const RunEndState& end) {
    ReplayState& r = R();
    if (r.playback) {
        // Stored before Finish, whose log entry comes from Report and includes this end state.
        r.playback->ended = end;
        r.playback->Finish(end == r.playback->tape.end ? Outcome::Same : Outcome::Different);
        return;
    }
    if (!r.recording.recording) return;
    // Taken off first, so that nothing after the clear gets onto the tape.
    Input::SetEventFilter(nullptr);
    RunTape& tape = r.recording.tape;
    tape.end = end;
    r.recording.recording = r.recording.armed = false;
    // Naming the files can throw as well as writing them, so both are inside. A failure is logged
    // and the clear carries on without a kept run.
    try {
        const std::string latest = LatestFileOf(tape.nickName, tape.stage, tape.character);
        const std::string best = BestFileOf(tape.nickName, tape.stage, tape.character);
        Files::CreateDirectory(Files::Join(Files::DataFolder(), kFolder));
        RunTapeFile::Write(latest, tape);
        // The quickest clear is kept too; one that cannot be played any more (other rules, a
        // damaged file) gives way to this one.
        bool quicker = true;
        // A RunTapeError from reading the best run leaves `quicker` true, so this run takes its
        // place. Otherwise it must be strictly quicker: 60.0 against a kept 58.2, or an equal
        // time, changes only the latest file.
        try {
            quicker = end.seconds < RunTapeFile::Read(best).end.seconds;
        } catch (const RunTapeError&) {
        }
        if (quicker) RunTapeFile::Write(best, tape);
        Log::Info("StageManager : the run is kept in " + latest + (quicker ? " (the quickest yet)" : ""));
    } catch (const std::exception& e) {
        Log::Error(std::string("StageManager : the run could not be kept: ") + e.what());
    }
    r.recording.tape = RunTape{};
}

void StageReplay::OnStageGone() {
    ReplayState& r = R();
    // A recording still open here never reached a clear, so it is thrown away unsaved.
    if (r.recording.recording || r.recording.armed) {
        Input::SetEventFilter(nullptr);
        r.recording = Recording{};
    }
    if (r.playback) {
        if (r.playback->outcome == Outcome::Playing) r.playback->Finish(Outcome::Left);
        // A standalone playback stays in place, so its outcome and report can still be read; a
        // watched one gives the account back now.
        if (!r.playback->standalone) EndPlayback();
    }
}

void StageReplay::OnConnectionChecked(bool reachable) {
    Recording& rec = R().recording;
    // Stamped with the number of frames kept so far, which RecordedConnectionCheck compares with
    // the frames played.
    if (rec.recording) rec.tape.connectionChecks.push_back({static_cast<uint32_t>(rec.tape.frames.size()), reachable});
}

std::optional<bool> StageReplay::RecordedConnectionCheck() {
    Playback* p = R().playback.get();
    if (!p) return std::nullopt;
    const std::vector<RunConnectionCheck>& checks = p->tape.connectionChecks;
    // Once the recorded checks are used up the answer is false. An empty result means either no
    // playback or an answer not due yet: a check stamped 120 is withheld until 120 frames have
    // been handed out, then given once.
    if (p->nextCheck >= checks.size()) return false;
    if (p->next < checks[p->nextCheck].frame) return std::nullopt;
    return checks[p->nextCheck++].reachable;
}

void StageReplay::PlayStandalone(RunTape tape, bool quitWhenDone) {
    // The nickname goes into file names, so an empty or refused one is replaced before it reaches
    // the session.
    if (!NickName::IsSafe(tape.nickName) || tape.nickName.empty()) tape.nickName = "replay";
    GameSession::nickName = tape.nickName;
    StartPlayback(std::move(tape), true, quitWhenDone);
    GameSession::gameState = GameState::StageLoaded;
    PlayStateManager::instance().SetState(PlayState::Play);
}

void StageReplay::Watch(RunTape tape) {
    const int32_t stage = tape.stage;
    StartPlayback(std::move(tape), false, false);
    // Sent only once the playback is in place; otherwise OnMapBuild would find none and start
    // recording.
    FlowSignals::startStage(stage);
}

bool StageReplay::playing() { return R().playback != nullptr; }
bool StageReplay::standalone() { return R().playback && R().playback->standalone; }
StageReplay::Outcome StageReplay::outcome() { return R().playback ? R().playback->outcome : Outcome::None; }
const RunTape* StageReplay::tape() { return R().playback ? &R().playback->tape : nullptr; }
bool StageReplay::paused() { return R().playback && R().playback->paused; }
void StageReplay::SetPaused(bool paused) {
    if (R().playback) R().playback->paused = paused;
}
int StageReplay::speed() { return R().playback ? R().playback->speed : 1; }
void StageReplay::SetSpeed(int speed) {
    // Rounds down to a step the controls use: 7 becomes 4, and 0 or less becomes 1.
    if (R().playback) R().playback->speed = speed >= 8 ? 8 : speed >= 4 ? 4
                                                         : speed >= 2   ? 2
                                                                        : 1;
}
size_t StageReplay::framesPlayed() { return R().playback ? R().playback->next : 0; }
size_t StageReplay::framesInAll() { return R().playback ? R().playback->tape.frames.size() : 0; }

void StageReplay::Leave() {
    Playback* p = R().playback.get();
    if (!p) return;
    p->Finish(Outcome::Left);
    if (p->standalone) {
        Engine::Quit(p->outcome == Outcome::Same ? 0 : 1);
        return;
    }
    // The playback is not ended here; OnStageGone does that when the stage goes.
    FlowSignals::goBackToLobby();
}

std::string StageReplay::Report() {
    const Playback* p = R().playback.get();
    if (!p) return "no replay";
    const RunTape& t = p->tape;
    std::string s = "stage " + std::to_string(t.stage) + " with " + ToString(t.character) + ", " + std::to_string(t.frames.size()) +
                    " frames\n  recorded: " + t.end.Describe();
    if (p->ended) s += "\n  replayed: " + p->ended->Describe();
    switch (p->outcome) {
        case Outcome::Same: s += "\n  the replay ends where the run ended"; break;
        case Outcome::Different: s += "\n  the replay ends elsewhere: the game no longer plays this run the same way"; break;
        case Outcome::RanOut:
            s += "\n  the frames ran out after " + std::to_string(p->next) + " before the floor was cleared: the game no longer plays this run the same way";
            break;
        case Outcome::Left: s += "\n  left after " + std::to_string(p->next) + " frames"; break;
        default: break;
    }
    return s;
}

// --- The band over a run being watched ---------------------------------------------------------

namespace {
const char* ShownName(CharacterType who) {
    switch (who) {
        case CharacterType::Mice: return "마이스";
        case CharacterType::Laila: return "라일라";
        case CharacterType::DrillGgabijo: return "드릴깨비조";
        case CharacterType::Ailey: return "에일리";
        default: return "";
    }
}
bool Under(const RectTransform* rect, Vector2 p) {
    // A hidden button takes no clicks. The edges of the rectangle count as inside.
    if (!rect || !rect->gameObject()->activeInHierarchy()) return false;
    const Rect r = rect->canvasRect();
    return p.x >= r.x && p.x <= r.xMax() && p.y >= r.y && p.y <= r.yMax();
}
float Seconds(const RunTape& tape, size_t frames) {
    // Summed as double, since thousands of small deltas added as float would build up a visible
    // rounding error. A count beyond the tape stops at its end.
    double s = 0.0;
    for (size_t i = 0; i < frames && i < tape.frames.size(); ++i) s += tape.frames[i].delta;
    return static_cast<float>(s);
}
std::string Tenths(float seconds) {
    // Rounds to the nearest tenth in whole numbers: 47.26 gives 473, shown as 47.3.
    const int tenths = static_cast<int>(seconds * 10.0f + 0.5f);
    return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10);
}
}  // namespace

void ReplayOverlay::Read(Fields& f) {
    // Each use of these references below copes with null.
    f.GetRef("label", label);
    f.GetRef("progress", progress);
    f.GetRef("pauseButton", pauseButton);
    f.GetRef("speedButton", speedButton);
    f.GetRef("leaveButton", leaveButton);
    f.GetRef("endPanel", endPanel);
    f.GetRef("verdict", verdict);
    f.GetRef("endButton", endButton);
}

void ReplayOverlay::Awake() { instance = this; }
void ReplayOverlay::OnDestroy() {
    // Only the current overlay clears the pointer, so an old one destroyed late does not unhook
    // its successor.
    if (instance == this) instance = nullptr;
}

ReplayOverlay::Control ReplayOverlay::At(Vector2 p) const {
    // While the end panel is up only its button answers; the band's buttons are ignored.
    if (endPanel && endPanel->activeInHierarchy()) return Under(endButton, p) ? Control::End : Control::None;
    if (Under(pauseButton, p)) return Control::Pause;
    if (Under(speedButton, p)) return Control::Speed;
    if (Under(leaveButton, p)) return Control::Leave;
    return Control::None;
}

void ReplayOverlay::Update() {
    const RunTape* tape = StageReplay::tape();
    if (!tape) return;
    if (label)
        label->text = "다시 보기 · " + std::to_string(tape->stage) + "층 · " + ShownName(tape->character) +
                      (tape->dailyDate.empty() ? "" : " · 오늘의 층 " + tape->dailyDate);
    if (progress)
        progress->text = Tenths(Seconds(*tape, StageReplay::framesPlayed())) + "초 / " + Tenths(Seconds(*tape, tape->frames.size())) +
                         "초" + (StageReplay::paused() ? " · 멈춤" : "") + "   (Space 멈춤 · ←→ 속도 · Esc 나가기)";
    auto labelOf = [](RectTransform* button) -> Text* {
        if (!button) return nullptr;
        Transform* t = button->transform().Find("Label");
        return t ? t->gameObject()->GetComponent<Text>() : nullptr;
    };
    if (Text* t = labelOf(pauseButton)) t->text = StageReplay::paused() ? "계속" : "멈춤";
    if (Text* t = labelOf(speedButton)) t->text = "빠르게 ×" + std::to_string(StageReplay::speed());
    if (Text* t = labelOf(endButton)) t->text = StageReplay::standalone() ? "끝내기" : "기록으로";
    const StageReplay::Outcome outcome = StageReplay::outcome();
    // Left is not counted, so leaving early does not bring up the verdict panel.
    const bool ended = outcome == StageReplay::Outcome::Same || outcome == StageReplay::Outcome::Different ||
                       outcome == StageReplay::Outcome::RanOut;
    if (endPanel && endPanel->activeSelf() != ended) endPanel->SetActive(ended);
    if (ended && verdict) {
        const RunEndState& end = tape->end;
        verdict->text = outcome == StageReplay::Outcome::Same
                            ? "기록된 그대로 끝났습니다.\n" + Tenths(end.seconds) + "초 · 체력 " + std::to_string(static_cast<int>(end.hp)) +
                                  " / " + std::to_string(static_cast<int>(end.hpMax))
                            : std::string("기록과 다르게 끝났습니다.\n게임이 바뀌어 같은 판을\n보여 줄 수 없습니다.");
    }
}
