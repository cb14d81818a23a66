#include "game/stage/StageReplay.h"

#include <memory>
#include <optional>

#include "engine/Core.h"
#include "engine/core/Files.h"
#include "engine/core/StaticReset.h"
#include "engine/input/Input.h"
#include "game/common/GameSession.h"
#include "game/common/PlayStateManager.h"
#include "game/common/Signals.h"
#include "game/data/DataFile.h"
#include "game/data/NickName.h"
#include "game/data/PlayerDataManager.h"
#include "game/stage/StageManager.h"

using namespace engine;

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
    int speed = 1;
    size_t next = 0;
    StageReplay::Outcome outcome = StageReplay::Outcome::Playing;
    std::optional<RunEndState> ended;
    std::shared_ptr<PlayerData> accountRecord;  // set aside while watching
    CharacterType accountCharacter = CharacterType::None;
    bool holdingThisFrame = false;

    int FramesFor(float) override {
        if (standalone && !executed && StageManager::isReady() && StageManager::instance) {
            executed = true;
            StageManager::Execute();
        }
        holdingThisFrame = started && paused;
        if (!started) return 1;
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
        events.clear();
        if (!started || holdingThisFrame || next >= tape.frames.size()) return;
        events = tape.frames[next].events;
        ++next;
    }
    // The watcher's own keys: Space pauses, the arrows change the speed, Escape leaves (Enter too,
    // once the run is over).
    void Controls(const std::vector<Input::Event>& live) {
        for (const Input::Event& e : live) {
            if (e.kind == Input::Event::KeyDown && !e.repeat && e.key == KeyCode::Return && outcome != StageReplay::Outcome::Playing)
                pendingLeave = true;
            if (e.kind == Input::Event::KeyDown && !e.repeat) {
                if (e.key == KeyCode::Space || e.key == KeyCode::P) paused = !paused;
                else if (e.key == KeyCode::RightArrow || e.key == KeyCode::UpArrow) speed = std::min(speed * 2, 8);
                else if (e.key == KeyCode::LeftArrow || e.key == KeyCode::DownArrow) speed = std::max(speed / 2, 1);
                else if (e.key == KeyCode::Escape) pendingLeave = true;
            }
        }
    }
    void Finish(StageReplay::Outcome how) {
        if (outcome != StageReplay::Outcome::Playing) return;
        outcome = how;
        // The clock goes back to the wall; the watcher's input still goes to the controls only,
        // so the floor cannot be played on from where the recording stopped.
        Engine::SetPacer(nullptr);
        started = false;
        Log::Info("Replay ended: " + StageReplay::Report());
        if (how == StageReplay::Outcome::RanOut && StageManager::instance) PlayStateManager::instance().SetState(PlayState::Paused);
        if (quitWhenDone) Engine::Quit(how == StageReplay::Outcome::Same ? 0 : 1);
    }
    bool pendingLeave = false;
};

struct ReplayState {
    Recording recording;
    std::unique_ptr<Playback> playback;
};
ReplayState& R() {
    static ReplayState s;
    return s;
}

void EndPlayback() {
    ReplayState& r = R();
    if (!r.playback) return;
    Engine::SetPacer(nullptr);
    Input::SetEventFilter(nullptr);
    ControlInput::OverrideStickSettings(nullptr);
    if (!r.playback->standalone) {
        PlayerDataManager::Hold(r.playback->accountRecord);
        GameSession::characterSelected = r.playback->accountCharacter;
    }
    GameSession::replaying = false;
    r.playback.reset();
}

const StaticReset resetReplay([] {
    Engine::SetPacer(nullptr);
    R().recording = Recording{};
    R().playback.reset();
});

std::string FileOf(const char* kind, const std::string& nickName, int32_t stage, CharacterType who) {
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
    character->type = tape.character;
    record->SetCharacterData(character);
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
    std::shared_ptr<PlayerData> stand = RecordFor(tape);
    p->tape = std::move(tape);
    GameSession::replaying = true;
    PlayerDataManager::Hold(stand);
    GameSession::characterSelected = p->tape.character;
    GameSession::currentStage = p->tape.stage;
    Playback* raw = p.get();
    r.playback = std::move(p);
    Engine::SetPacer(raw);
    Input::SetEventFilter([raw](std::vector<Input::Event>& events) {
        raw->Filter(events);
        if (raw->pendingLeave) {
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
        Random::SetState(t.mapRandom);
        Time::frameCount = t.startFrame;
        Time::time = t.startTime;
        Engine::SetFixedStepRemainder(t.fixedStepRemainder);
        Input::RestoreHeld(t.held);
        ControlInput::OverrideStickSettings(&t.stick);
        r.playback->started = true;
        r.playback->next = 0;
        return;
    }
    r.recording = Recording{};
    RunTape& t = r.recording.tape;
    t.rules = RulesDigest();
    t.stage = GameSession::currentStage;
    t.character = GameSession::characterSelected;
    t.nickName = GameSession::nickName;
    if (const auto record = PlayerDataManager::current())
        if (const auto c = record->GetCharacterData(t.character)) t.characterRecord = c->ToJson();
    t.mapRandom = Random::GetState();
    t.startFrame = Time::frameCount;
    t.startTime = Time::time;
    t.fixedStepRemainder = Engine::FixedStepRemainder();
    t.held = Input::HeldNow();
    t.stick = ControlInput::StickSettingsNow();
    r.recording.armed = r.recording.recording = true;
    Input::SetEventFilter([](std::vector<Input::Event>& events) {
        Recording& rec = R().recording;
        if (rec.recording) rec.tape.frames.push_back({Time::unscaledDeltaTime, events});
    });
}

int32_t StageReplay::OnTutorialChosen(int32_t tutorial) {
    ReplayState& r = R();
    if (r.playback) return r.playback->tape.tutorial;
    if (r.recording.recording) r.recording.tape.tutorial = tutorial;
    return tutorial;
}

void StageReplay::OnPlayStart() {
    ReplayState& r = R();
    if (r.recording.recording) r.recording.tape.playRandom = Random::GetState();
    else if (r.playback && !(Random::GetState() == r.playback->tape.playRandom))
        Log::Warning("Replay: the generator stands elsewhere than in the recording when the character is placed");
}

void StageReplay::OnClear(const RunEndState& end) {
    ReplayState& r = R();
    if (r.playback) {
        r.playback->ended = end;
        r.playback->Finish(end == r.playback->tape.end ? Outcome::Same : Outcome::Different);
        return;
    }
    if (!r.recording.recording) return;
    Input::SetEventFilter(nullptr);
    RunTape& tape = r.recording.tape;
    tape.end = end;
    r.recording.recording = r.recording.armed = false;
    try {
        const std::string latest = LatestFileOf(tape.nickName, tape.stage, tape.character);
        const std::string best = BestFileOf(tape.nickName, tape.stage, tape.character);
        Files::CreateDirectory(Files::Join(Files::DataFolder(), kFolder));
        RunTapeFile::Write(latest, tape);
        // The quickest clear is kept too; one that cannot be played any more (other rules, a
        // damaged file) gives way to this one.
        bool quicker = true;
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
    if (r.recording.recording || r.recording.armed) {
        Input::SetEventFilter(nullptr);
        r.recording = Recording{};
    }
    if (r.playback) {
        if (r.playback->outcome == Outcome::Playing) r.playback->Finish(Outcome::Left);
        if (!r.playback->standalone) EndPlayback();
    }
}

void StageReplay::PlayStandalone(RunTape tape, bool quitWhenDone) {
    if (!NickName::IsSafe(tape.nickName) || tape.nickName.empty()) tape.nickName = "replay";
    GameSession::nickName = tape.nickName;
    StartPlayback(std::move(tape), true, quitWhenDone);
    GameSession::gameState = GameState::StageLoaded;
    PlayStateManager::instance().SetState(PlayState::Play);
}

void StageReplay::Watch(RunTape tape) {
    const int32_t stage = tape.stage;
    StartPlayback(std::move(tape), false, false);
    FlowSignals::startStage(stage);
}

bool StageReplay::playing() { return R().playback != nullptr; }
StageReplay::Outcome StageReplay::outcome() { return R().playback ? R().playback->outcome : Outcome::None; }
const RunTape* StageReplay::tape() { return R().playback ? &R().playback->tape : nullptr; }
bool StageReplay::paused() { return R().playback && R().playback->paused; }
void StageReplay::SetPaused(bool paused) {
    if (R().playback) R().playback->paused = paused;
}
int StageReplay::speed() { return R().playback ? R().playback->speed : 1; }
void StageReplay::SetSpeed(int speed) {
    if (R().playback) R().playback->speed = speed >= 8 ? 8 : speed >= 4 ? 4 : speed >= 2 ? 2 : 1;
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
