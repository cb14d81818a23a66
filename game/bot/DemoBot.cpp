#include "game/bot/DemoBot.h"

#include <algorithm>
#include <ostream>

#include "engine/input/Input.h"
#include "engine/render/Screenshot.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UI.h"
#include "game/ads/Admob_RewardButton.h"
#include "game/buffs/BuffManager.h"
#include "game/buffs/StatusGauges.h"
#include "game/creatures/DamagePopUp.h"
#include "game/creatures/Ghosts.h"
#include "game/data/NickName.h"
#include "game/data/PlayerDataManager.h"
#include "game/flow/FlowButtons.h"
#include "game/flow/GameManager.h"
#include "game/flow/LoginManager.h"
#include "game/player/Player.h"
#include "game/player/PlayerModelManager.h"
#include "game/player/PlayerStateMachine.h"
#include "game/progress/UpgradeManager.h"
#include "game/stage/StageInfoAssets.h"
#include "game/stage/StageManager.h"
#include "game/common/GameSession.h"
#include "game/stage/StageResults.h"
#include "game/stage/StageViews.h"
#include "game/story/PieceOfStory.h"
#include "game/story/StoryPlayer.h"
#include "game/story/StoryPopUps.h"
#include "game/story/TextTypingEffect.h"
#include "platform/Ads.h"

using namespace engine;

namespace {
// Frames to leave after a tap before the next action, so the screen has reacted (a story page
// turns, a scene starts to load).
constexpr int kAfterTap = 3;
// Frames the lobby must stay still (its log-out button pressable) before the bot acts there.
constexpr int kLobbySettleFrames = 10;
// Frames to leave after dragging the stage list, so it has come to rest.
constexpr int kAfterDrag = 40;
// Seconds the login screen may take to answer the login button.
constexpr float kLoginAnswer = 3.0f;

// The stage selection's button of a stage ("StageButton03").
std::string StageButtonName(int32_t stage) { return std::string("StageButton") + (stage < 10 ? "0" : "") + std::to_string(stage); }

template <class T>
T* ShownComponent() {
    for (T* t : FindObjectsOfType<T>())
        if (UI::IsShown(t->gameObject())) return t;
    return nullptr;
}
}  // namespace

// --- Results --------------------------------------------------------------------------------

std::string DemoBotStageResult::Line() const {
    std::string line = "stage " + std::to_string(stage) + (cleared ? ": clear" : ": game over");
    line += ", " + FormatSeconds(timeUsed) + " s of " + FormatSeconds(timeLimit) + " s, items: ";
    if (items.empty()) line += "none";
    for (size_t i = 0; i < items.size(); ++i)
        line += (i ? ", " : "") + items[i].itemName + " x" + std::to_string(items[i].num);
    if (respawns > 0) line += ", " + std::to_string(respawns) + (respawns == 1 ? " respawn" : " respawns");
    return line;
}

// --- Options --------------------------------------------------------------------------------

std::string DemoBot::Problem(const DemoBotOptions& options) {
    if (options.nickName.empty()) return "the bot needs a nickname to log in with (--nickname NAME)";
    if (const std::string p = NickName::Problem(options.nickName); !p.empty())
        return "the login screen would refuse the nickname \"" + NickName::Printable(options.nickName) + "\": " + p;
    if (options.firstStage < 1 || options.firstStage > options.lastStage) return "the stage range is empty";
    if (options.characters.empty()) return "the bot needs a character to play (--characters)";
    for (int32_t s = options.firstStage; s <= options.lastStage; ++s)
        if (!StageInfoAssets::GetStageInfo(s))
            return "stage " + std::to_string(s) + " is not in the stage catalogue (Assets/StageInfoAssets)";
    return {};
}

// --- The driver -----------------------------------------------------------------------------

DemoBot::DemoBot(DemoBotOptions options, std::ostream& out) : options_(std::move(options)), out_(out) {
    pilot_.SetUseKeyboard(options_.keyboard);
}

void DemoBot::Enter(Phase phase) {
    phase_ = phase;
    phaseTime_ = 0.0f;
    step_ = 0;
    ad_ = AdStep::None;
    lobby_ = LobbyStep::Settle;
}

void DemoBot::Fail(const std::string& why) {
    failure_ = why;
    Log::Error("bot: " + why);
    pilot_.End();
    finger_.Release();
    exitStatus_ = 1;
    phase_ = Phase::Done;
    Engine::Quit(1);
}

void DemoBot::Finish() {
    const int wanted = (options_.lastStage - options_.firstStage + 1) * static_cast<int>(options_.characters.size());
    int cleared = 0;
    for (const DemoBotStageResult& r : results_) cleared += r.cleared ? 1 : 0;
    exitStatus_ = cleared == wanted ? 0 : 1;
    out_ << "bot: " << cleared << " of " << wanted << (wanted == 1 ? " stage" : " stages") << " cleared" << std::endl;
    // What the account has collected: the ending cards and the story pieces.
    if (std::shared_ptr<PlayerData> record = PlayerDataManager::current()) {
        std::string cards;
        for (size_t n = 0; n < record->endingCards.size(); ++n)
            if (record->endingCards[n]) cards += (cards.empty() ? "" : ", ") + std::to_string(n);
        const auto pieces = std::count(record->piecesOfStory.begin(), record->piecesOfStory.end(), true);
        out_ << "bot: ending cards: " << (cards.empty() ? "none" : cards) << "; story pieces: " << pieces << std::endl;
    }
    Log::Info("bot: finished with status " + std::to_string(exitStatus_));
    finger_.Release();
    phase_ = Phase::Done;
    Engine::Quit(exitStatus_);
}

bool DemoBot::Tap(GameObject* widget) {
    Vector2 at;
    if (!BotPressPoint(widget, at)) return false;
    finger_.Press(at);
    tapping_ = true;
    return true;
}

void DemoBot::BeginFrame() {
    if (phase_ == Phase::Done) return;
    phaseTime_ += Time::unscaledDeltaTime;
    // A tap lifts the finger the frame after it went down, as a finger would.
    if (tapping_) {
        finger_.Release();
        tapping_ = false;
        waitFrames_ = kAfterTap;
    }
    if (phase_ == Phase::Playing) {
        StepPlaying();
        return;
    }
    if (dragFramesLeft_ > 0) {
        finger_.MoveTo(finger_.position() + Vector2{0.0f, dragStep_});
        if (--dragFramesLeft_ == 0) {
            finger_.Release();
            waitFrames_ = kAfterDrag;
        }
        return;
    }
    if (waitFrames_ > 0) {
        --waitFrames_;
        return;
    }
    switch (phase_) {
        case Phase::Starting: StepStarting(); break;
        case Phase::Login: StepLogin(); break;
        case Phase::Prologue: StepPrologue(); break;
        case Phase::Lobby: StepLobby(); break;
        case Phase::Loading: StepLoading(); break;
        case Phase::Playing: break;
        case Phase::Result: StepResult(); break;
        case Phase::Leaving: StepLeaving(); break;
        case Phase::Diary: StepDiary(); break;
        case Phase::Done: break;
    }
}

void DemoBot::StepStarting() {
    switch (GameManager::gameState()) {
        case GameState::WaitForLogin:
            if (BotFindShown("NickNameField")) Enter(Phase::Login);
            break;
        case GameState::WaitForPrologueFinished:
            Enter(Phase::Prologue);
            return;
        case GameState::OnLobby:
            Enter(Phase::Lobby);
            return;
        default:
            break;
    }
    if (phase_ == Phase::Starting && phaseTime_ > kFlowTimeout)
        Fail("the game did not reach the login screen or the lobby (flow state " + std::string(ToString(GameManager::gameState())) + ")");
}

void DemoBot::StepLogin() {
    GameObject* fieldObject = BotFindShown("NickNameField");
    InputField* field = fieldObject ? fieldObject->GetComponent<InputField>() : nullptr;
    if (GameManager::gameState() != GameState::WaitForLogin) {
        Enter(Phase::Starting);
        return;
    }
    if (phaseTime_ > kFlowTimeout) {
        Fail("could not log in as \"" + options_.nickName + "\"");
        return;
    }
    switch (step_) {
        case 0:  // focus the field
            if (field && Tap(fieldObject)) step_ = 1;
            break;
        case 1:  // empty it, then type
            if (!field || !field->isFocused()) {
                step_ = 0;
                break;
            }
            if (!field->text().empty()) {
                Input::InjectKey(KeyCode::Backspace);
                waitFrames_ = 2;
                break;
            }
            Input::InjectText(options_.nickName);
            waitFrames_ = 1;
            step_ = 2;
            break;
        case 2:  // log in
            if (!field || field->text() != options_.nickName) {
                step_ = 0;
                break;
            }
            if (Tap(BotFindShown("LoginButton"))) {
                step_ = 3;
                phaseTime_ = 0.0f;
            }
            break;
        default:  // the login screen answers by moving on, or with a message
            if (phaseTime_ > kLoginAnswer) {
                GameObject* status = BotFindShown("StatusText");
                Text* text = status ? status->GetComponent<Text>() : nullptr;
                Fail("the login screen did not take \"" + options_.nickName + "\"" + (text && !text->text.empty() ? ": " + text->text : ""));
            }
            break;
    }
}

bool DemoBot::ReadStoriesAndTutorials() {
    // A scene's pop-up comes over its last page: a choice between two options, or the ending
    // card or scenario item earned, closed by its one button.
    StoryPlayer* player = StoryPlayer::_instance;
    if (player && player->_popUp.get() && UI::IsShown(player->_popUp.get())) {
        // Let the pop-up settle on screen (and be photographed) before answering it.
        if (++shownFrames_ < kAfterTap) return false;
        if (player->_popUp->GetComponent<EndingCardEarnedPopUpOnStory>()) Snapshot("story-ending-card");
        std::vector<SelectionHistoryWritter*> options;
        for (SelectionHistoryWritter* w : player->_popUp->GetComponentsInChildren<SelectionHistoryWritter>())
            if (UI::IsShown(w->gameObject())) options.push_back(w);
        if (options.size() >= 2) {
            Snapshot("story-choice");
            size_t pick = options_.choices == DemoBotOptions::Choices::Second ? 1 : 0;
            if (options_.choices == DemoBotOptions::Choices::Random) pick = size_t(Random::Range(0, 2));
            if (Tap(options[pick]->gameObject())) {
                Log::Info("bot: chapter " + std::to_string(options[pick]->_chapter) + ": option " + std::to_string(pick + 1));
                return true;
            }
            return false;
        }
        for (SelectButtonOnStoryPlay* button : player->_popUp->GetComponentsInChildren<SelectButtonOnStoryPlay>())
            if (UI::IsShown(button->gameObject()) && Tap(button->gameObject())) return true;
    }
    shownFrames_ = 0;
    // The story player's next control, shown once a page has been on screen for a moment. The
    // bot reads the page first: it waits for the narration to be typed out.
    if (GameObject* next = BotFindShown("NextButton")) {
        TextTypingEffect* typing = player && player->narration ? player->narration->gameObject()->GetComponent<TextTypingEffect>() : nullptr;
        if (typing && typing->isTyping()) return false;
        if (player && player->_story && player->_story->index == 0 && player->_page == 1) Snapshot("story-prologue");
        if (Tap(next)) return true;
    }
    // A tutorial panel: read it page by page; turning past the last page closes it.
    StageTutorialPanel* panel = nullptr;
    for (StageTutorialPanel* p : StageTutorialPanel::Instances())
        if (UI::IsShown(p->gameObject()) && (!panel || p->gameObject()->instanceId() < panel->gameObject()->instanceId()))
            panel = p;
    if (panel) {
        Transform* button = panel->transform().Find("Panel/TutorialNextButton");
        if (button && Tap(button->gameObject())) return true;
    }
    return false;
}

bool DemoBot::CloseCapsulePopUp() {
    PieceOfStoryPopUp* popUp = PieceOfStoryPopUp::_instance;
    if (!popUp || !UI::IsShown(popUp->gameObject())) return false;
    if (++shownFrames_ < kAfterTap) return true;  // let it come up before it is read and closed
    Snapshot("story-capsule");
    shownFrames_ = 0;
    Transform* close = popUp->transform().Find("CloseButton");
    if (close && Tap(close->gameObject())) {
        Log::Info("bot: opened a time capsule");
        return true;
    }
    return false;
}

void DemoBot::Snapshot(const std::string& name) {
    if (Screenshot::Directory().empty() || std::find(snapshots_.begin(), snapshots_.end(), name) != snapshots_.end()) return;
    snapshots_.push_back(name);
    UI::Layout();
    Screenshot::Capture(Screenshot::PathFor(name));
}

void DemoBot::StepDiary() {
    // Open the diary, close its first-time help, photograph the pieces and the cards.
    GameObject* help = BotFindShown("Tutorial");
    switch (step_) {
        case 0:
            if (Tap(BotFindShown("DiaryButton"))) step_ = 1;
            break;
        case 1:
            if (help) {
                if (Transform* close = help->transform().Find("Frame/CloseButton")) Tap(close->gameObject());
            } else if (BotFindShown("PiecesPage")) {
                Snapshot("story-diary-pieces");
                if (Tap(BotFindShown("CardsTab"))) step_ = 2;
            }
            break;
        default:
            if (BotFindShown("CardsPage")) {
                Snapshot("story-diary-cards");
                Finish();
            }
            break;
    }
    if (phase_ == Phase::Diary && phaseTime_ > kFlowTimeout) Fail("the diary did not open from the lobby");
}

void DemoBot::StepPrologue() {
    if (GameManager::gameState() == GameState::OnLobby) {
        Enter(Phase::Lobby);
        return;
    }
    if (ReadStoriesAndTutorials()) {
        phaseTime_ = 0.0f;
        return;
    }
    if (phaseTime_ > kFlowTimeout) Fail("the prologue did not end (no next control to press)");
}

void DemoBot::StepLobby() {
    if (GameManager::gameState() != GameState::OnLobby) {
        if (phaseTime_ > kFlowTimeout) Fail("the lobby did not come up");
        return;
    }
    if (phaseTime_ > kFlowTimeout) {
        Fail("the lobby did not let the bot start stage " + std::to_string(target_) + " (stuck at step " +
             std::to_string(static_cast<int>(lobby_)) + ")");
        return;
    }
    // A newcomer's own prologue plays when its stage selection first opens.
    if (lobby_ != LobbyStep::Settle && ReadStoriesAndTutorials()) return;
    switch (lobby_) {
        case LobbyStep::Settle: {
            // The log-out asked first: yes.
            if (GameObject* yes = BotFindShown("ConfirmLogOutButton")) {
                if (Tap(yes)) Enter(Phase::Starting);
                return;
            }
            GameObject* logOut = BotFindShown("LogOutButton");
            Vector2 at;
            if (!logOut || !BotPressPoint(logOut, at)) {
                step_ = 0;  // the lobby is still coming in (the prologue's transition covers it)
                return;
            }
            if (++step_ < kLobbySettleFrames) return;
            // Another guest is remembered on this device: log out and log in as ours.
            if (LoginManager::nickName != options_.nickName) {
                if (loggedOutOnce_) {
                    Fail("logged in as \"" + LoginManager::nickName + "\" instead of \"" + options_.nickName + "\"");
                    return;
                }
                loggedOutOnce_ = Tap(logOut);
                return;
            }
            int32_t next = stage_ == 0 ? options_.firstStage : stage_ + 1;
            if (next > options_.lastStage) {
                // What the last stage earned is spent too, as a player back in the lobby would.
                if (options_.buyUpgrades && shoppedAfterLast_ != character_) {
                    shoppedAfterLast_ = character_;
                    lobby_ = LobbyStep::Shop;
                    return;
                }
                if (character_ + 1 >= options_.characters.size()) {
                    // With screenshots asked for, the diary is photographed on the way out.
                    if (!Screenshot::Directory().empty() && BotFindShown("DiaryButton"))
                        Enter(Phase::Diary);
                    else
                        Finish();
                    return;
                }
                ++character_;
                next = options_.firstStage;
            }
            const CharacterType who = options_.characters[character_];
            const std::shared_ptr<PlayerData> record = PlayerDataManager::data();
            const std::shared_ptr<CharacterData> data = record ? record->GetCharacterData(who) : nullptr;
            if (!data || !data->isAvailable) {
                Fail(std::string(ToString(who)) + " is not available to \"" + options_.nickName + "\" yet");
                return;
            }
            if (data->stageSaved < next) {
                // A stage the account has not unlocked cannot be chosen.
                if (results_.empty())
                    Fail("stage " + std::to_string(next) + " is still locked for \"" + options_.nickName + "\" (stages up to " +
                         std::to_string(data->stageSaved) + " are open)");
                else
                    Finish();
                return;
            }
            target_ = next;
            lobby_ = LobbyStep::Character;
            return;
        }
        case LobbyStep::Character: StepCharacter(); return;
        case LobbyStep::Shop: StepShop(); return;
        case LobbyStep::OpenSelection:
            if (BotFindShown("StageSelectUI")) {
                lobby_ = LobbyStep::FindStage;
                return;
            }
            Tap(BotFindShown("StartStageButton"));
            return;
        case LobbyStep::FindStage: StepFindStage(); return;
        case LobbyStep::SecondTap:
            // The second tap on the previewed stage asks for the confirmation.
            if (BotFindShown("PlayDoubleCheckPanel")) {
                lobby_ = LobbyStep::Confirm;
                return;
            }
            Tap(BotFindShown(StageButtonName(target_)));
            return;
        case LobbyStep::Confirm: {
            GameObject* panel = BotFindShown("PlayDoubleCheckPanel");
            Transform* ok = panel ? panel->transform().Find("OKButton") : nullptr;
            if (ok && Tap(ok->gameObject())) {
                stage_ = target_;
                respawns_ = 0;
                Enter(Phase::Loading);
            }
            return;
        }
    }
}

void DemoBot::StepCharacter() {
    const CharacterType want = options_.characters[character_];
    const CharacterType shown = GameManager::characterSelected;
    if (shown == CharacterType::None) return;  // the character screen picks one
    if (shown != want) {
        Tap(BotFindShown(shown < want ? "NextCharacterButton" : "PrevCharacterButton"));
        return;
    }
    lobby_ = options_.buyUpgrades ? LobbyStep::Shop : LobbyStep::OpenSelection;
}

void DemoBot::StepShop() {
    GameObject* screen = BotFindShown("UpgradeUI");
    if (!screen) {
        Tap(BotFindShown("UpgradeOpenButton"));
        return;
    }
    if (GameObject* tutorial = BotFindShown("TutorialOKButton")) {
        Tap(tutorial);
        return;
    }
    if (!UpgradeManager::instance || !UpgradeManager::instance->isReady) return;
    // A tool's first level first, while it can be had (its material comes from the first chapter
    // alone, and the levels after it share the coal and flint); then the digging force, which is
    // what shortens every stage.
    const auto data = PlayerDataManager::data();
    const auto character = data ? data->GetCharacterData(GameManager::characterSelected) : nullptr;
    const ToolsLevel levels = character ? character->toolsLevel : ToolsLevel{};
    const std::pair<const char*, int32_t> rows[] = {{"RowDiggingForce", levels.diggingForceLevel},
                                                    {"RowAttack", levels.AttackLevel},
                                                    {"RowSpeed", levels.speedLevel},
                                                    {"RowLuck", levels.luckLevel}};
    for (const bool untouchedOnly : {true, false}) {
        for (const auto& [row, level] : rows) {
            if (untouchedOnly && level > 0) continue;
            Transform* button = screen->transform().Find(std::string(row) + "/UpgradeButton");
            Selectable* push = button ? button->gameObject()->GetComponent<Selectable>() : nullptr;
            if (!push || !push->interactable) continue;
            if (Tap(button->gameObject())) {
                Log::Info(std::string("bot: buying a level of ") + (row + 3));
                out_ << "bot: bought a level of " << (row + 3) << std::endl;
            }
            return;
        }
    }
    Tap(BotFindShown("UpgradeBackButton"));
    lobby_ = shoppedAfterLast_ == character_ ? LobbyStep::Settle : LobbyStep::OpenSelection;
}

void DemoBot::StepFindStage() {
    GameObject* button = BotFindShown(StageButtonName(target_));
    GameObject* list = BotFindShown("StageList");
    if (!button || !list) return;
    Vector2 at;
    if (BotPressPoint(button, at)) {
        Tap(button);
        lobby_ = LobbyStep::SecondTap;
        return;
    }
    // Out of the list's view: drag the list towards it, as a thumb would.
    Rect listRect, buttonRect;
    if (!UI::CanvasRectOf(list, listRect) || !UI::CanvasRectOf(button, buttonRect)) return;
    const float below = listRect.y - buttonRect.y;            // the button's bottom under the view's
    const float above = buttonRect.yMax() - listRect.yMax();  // its top over the view's
    const float dy = below > 0.0f ? std::min(below + 60.0f, 500.0f) : above > 0.0f ? -std::min(above + 60.0f, 500.0f)
                                                                                   : 0.0f;
    if (dy == 0.0f) return;
    DragList(listRect.center(), dy);
}

void DemoBot::DragList(Vector2 from, float dy) {
    constexpr int kDragFrames = 12;
    finger_.Press(from);
    dragFramesLeft_ = kDragFrames;
    dragStep_ = dy / kDragFrames;
}

void DemoBot::StepLoading() {
    if (ReadStoriesAndTutorials()) return;
    const StageState s = StageManager::state;
    // A stage that could not start says why on its error pop-up; waiting would only time out.
    if (StageManager::instance && StageManager::instance->startFailure != StageStartFailure::None) {
        Fail("stage " + std::to_string(stage_) + " could not start: " + StageManager::instance->startFailureReason);
        return;
    }
    if (GameManager::gameState() == GameState::StageLoaded && s == StageState::OnStage && StageManager::instance) {
        std::string why;
        if (pilot_.Begin(why)) {
            chase_.Begin();
            Enter(Phase::Playing);
            return;
        }
        if (phaseTime_ > kFlowTimeout) Fail("stage " + std::to_string(stage_) + " cannot be played: " + why);
        return;
    }
    if (s > StageState::OnStage && StageManager::instance && GameManager::gameState() == GameState::StageLoaded) {
        Enter(Phase::Result);
        return;
    }
    if (phaseTime_ > kFlowTimeout)
        Fail("stage " + std::to_string(stage_) + " did not start (stage state " + ToString(s) + ", flow state " +
             ToString(GameManager::gameState()) + ")");
}

void DemoBot::StepPlaying() {
    const StageState s = StageManager::state;
    StageManager* stage = StageManager::instance;
    if (!stage) {
        Fail("the stage scene went away while stage " + std::to_string(stage_) + " was played");
        return;
    }
    if (s > StageState::OnStage) {
        pilot_.End();
        Enter(Phase::Result);
        return;
    }
    // A time capsule dug into shows its story piece and pauses play until it is closed.
    if (!tapping_ && waitFrames_ == 0 && CloseCapsulePopUp()) return;
    if (waitFrames_ > 0) --waitFrames_;
    pilot_.Frame();
    chase_.Frame(stage->GetElapsedTime());
    TakeMomentShots();
    const float limit = stage->_timeLimitOrigin + respawns_ * StageManager::kRespawnBonus + kStageGrace;
    if (phaseTime_ > limit) Fail("stage " + std::to_string(stage_) + " ran past its time limit without ending");
}

void DemoBot::TakeMomentShots() {
    if (Screenshot::Directory().empty()) return;
    // A damage number over a creature has risen a little: the hit, its number and the bar.
    if (!fightShot_) {
        GameObject* number = GameObject::Find("DamagePopUp_Enemy_Basic");
        // ... and the character shows (no blink has made it transparent).
        const PlayerModelManager* model =
            PlayerStateMachineManager::instance ? PlayerStateMachineManager::instance->modelManager : nullptr;
        const bool characterShows = model && model->tmpColor.a >= 0.9f;
        if (number && number->activeInHierarchy() && characterShows &&
            number->GetComponent<DamagePopUp>()->disapperTimer < 0.3f) {
            fightShot_ = true;
            Screenshot::Capture(Screenshot::PathFor("bot-fight"));
        }
    }
    // A chapter's gauge half gone, and a ghost of a failing mind that has come close.
    for (GaugeKind kind : {GaugeKind::Cold, GaugeKind::Mentality}) {
        bool& shot = gaugeShot_[static_cast<int>(kind)];
        if (shot || !StatusGauges::Enabled(kind) || StatusGauges::Share(kind) > 0.5f) continue;
        shot = true;
        Screenshot::Capture(Screenshot::PathFor(kind == GaugeKind::Cold ? "bot-gauge-cold" : "bot-gauge-mentality"));
    }
    if (!ghostShot_ && Player::instance) {
        const Vector3 at = Player::instance->transform().position();
        for (const GhostDrift* ghost : FindObjectsOfType<GhostDrift>()) {
            const Vector3 g = ghost->transform().position();
            if (Vector2::Distance({g.x, g.y}, {at.x, at.y}) > 2.0f) continue;
            ghostShot_ = true;
            Screenshot::Capture(Screenshot::PathFor("bot-ghost"));
            break;
        }
    }
    // An effect that has been on for a third of a second: its icon, the blink or the overlay.
    for (int k = 1; k < 8; ++k) {
        const BuffType kind = static_cast<BuffType>(k);
        effectFrames_[k] = BuffManager::IsActive(kind) ? effectFrames_[k] + 1 : 0;
        if (effectShot_[k] || effectFrames_[k] < 20) continue;
        effectShot_[k] = true;
        Screenshot::Capture(Screenshot::PathFor(std::string("bot-effect-") + ToString(kind)));
    }
}

void DemoBot::RecordResult(bool cleared, bool kept) {
    DemoBotStageResult r;
    r.stage = stage_;
    r.cleared = cleared;
    r.respawns = respawns_;
    if (StageManager* stage = StageManager::instance) {
        r.timeUsed = stage->GetElapsedTime();
        r.timeLimit = stage->_timeLimitOrigin;
        // What the clear pop-up shows; a game over keeps nothing.
        if (cleared) r.items = stage->GetEarnedItems();
    }
    if (const StageInfo* info = StageInfoAssets::GetStageInfo(stage_); info && r.timeLimit <= 0.0f) r.timeLimit = info->timeLimit;
    if (kept) {
        if (!cleared) allCleared_ = false;
        results_.push_back(r);
        out_ << r.Line() << std::endl;
    }
    std::string effects;
    for (int k = 1; k < 8; ++k)
        if (const int n = pilot_.effectsSuffered(static_cast<BuffType>(k)); n > 0)
            effects += std::string(effects.empty() ? "" : ", ") + ToString(static_cast<BuffType>(k)) + " x" + std::to_string(n);
    Log::Info("bot: " + r.Line() +
              Format(" ({0} plans, {1} times stuck, {2} hits taken, {11} hit points worn off; {3} s walking, {4} s digging, {5} s hurt; {6} digs, {7} tiles broken;"
                     " {8} attacks, {9} creatures killed; effects: {10})",
                     {std::to_string(pilot_.replans()), std::to_string(pilot_.stuckEvents()), std::to_string(pilot_.hitsTaken()),
                      FormatSeconds(pilot_.secondsIn(PlayerState::Movement)), FormatSeconds(pilot_.secondsIn(PlayerState::Dig)),
                      FormatSeconds(pilot_.secondsIn(PlayerState::Hurt)), std::to_string(pilot_.digs()),
                      std::to_string(pilot_.view().cellsOpened()), std::to_string(pilot_.attacks()),
                      std::to_string(pilot_.view().creaturesKilled()), effects.empty() ? "none" : effects,
                      std::to_string(Mathf::RoundToInt(pilot_.wornOff()))}));
    // The balance report's line: who played, what it cost them, what the chaser did.
    const float hpMax = Player::instance ? Player::instance->hpMax : 0.0f;
    Log::Info(Format("bot: stage {0} as {1} ({2} hit points): {3} hits taken, {4} hit points lost; {5}",
                     {std::to_string(stage_), ToString(options_.characters[character_]), FormatSeconds(hpMax),
                      std::to_string(pilot_.hitsTaken()), std::to_string(Mathf::RoundToInt(pilot_.hpLost())),
                      chase_.Line(r.timeUsed)}));
}

void DemoBot::StepResult() {
    StageManager* stage = StageManager::instance;
    if (!stage || GameManager::gameState() != GameState::StageLoaded) {
        Fail("the result of stage " + std::to_string(stage_) + " was never shown");
        return;
    }
    // The respawn's reward puts the stage back in play as the ad closes.
    if (ad_ != AdStep::None && adWhat_ == "respawn") {
        if (!AdWatched()) return;
        if (StageManager::state != StageState::OnStage) {
            Fail("the respawn ad of stage " + std::to_string(stage_) + " was watched but the stage did not go on");
            return;
        }
        ++respawns_;
        Log::Info("bot: stage " + std::to_string(stage_) + ": respawning");
        Snapshot("ad-respawn-reward");
        Enter(Phase::Loading);
        return;
    }
    // The story after a clear and the tutorial after the first clear of stage 4 come first.
    if (ReadStoriesAndTutorials()) {
        phaseTime_ = 0.0f;
        return;
    }
    if (StageManager::state != StageState::WaitForUserSelection) {
        if (phaseTime_ > kFlowTimeout) Fail("stage " + std::to_string(stage_) + " did not reach its result (" + ToString(StageManager::state) + ")");
        return;
    }
    if (!stage->wasFailed)
        StepCleared();
    else
        StepFailed();
}

// The clear pop-up: the result written down, the loot doubled when asked to, then on to the next
// stage (or back to the lobby after the last).
void DemoBot::StepCleared() {
    StageClearPopUp* popUp = ShownComponent<StageClearPopUp>();
    if (!popUp) {
        if (phaseTime_ > kFlowTimeout) Fail("stage " + std::to_string(stage_) + " was cleared but no clear pop-up is shown");
        return;
    }
    // Between stages the bot shops in the lobby when asked to; after the last, it goes back.
    const bool last = stage_ >= options_.lastStage || options_.buyUpgrades;
    GameObject* button = nullptr;
    if (!last) {
        if (NextStageButton* b = popUp->gameObject()->GetComponentInChildren<NextStageButton>()) button = b->gameObject();
    } else if (LobbyButton* b = popUp->gameObject()->GetComponentInChildren<LobbyButton>()) {
        button = b->gameObject();
    }
    if (step_ == 0) {
        RecordResult(true);
        step_ = 1;
    }
    // Asked to, the bot doubles the loot with the clear pop-up's ad first.
    if (options_.watchAds && step_ == 1) {
        auto* offer = popUp->gameObject()->GetComponentInChildren<Admob_RewardButton_DoubleEarnedItems>();
        if (offer && IsShownNow(offer->gameObject()) && !TapAdOffer(offer->gameObject(), "double-loot")) return;
        if (ad_ != AdStep::None && !AdWatched()) return;
        if (ad_ != AdStep::None) Snapshot("ad-double-loot-reward");
        step_ = 2;
    }
    // With the keys, Enter presses the clear pop-up's main button, the next stage.
    const bool pressed = options_.keyboard && !last && button && IsShownNow(button) ? (Input::InjectKey(KeyCode::Return), true) : Tap(button);
    if (!pressed) {
        if (phaseTime_ > kFlowTimeout) Fail(std::string("the clear pop-up's ") + (last ? "lobby" : "next-stage") + " button cannot be pressed");
        return;
    }
    if (last) {
        Enter(Phase::Leaving);
    } else {
        ++stage_;
        respawns_ = 0;
        replays_ = 0;
        Enter(Phase::Loading);
    }
}

// The game-over pop-up: a respawn where one is offered, else the floor tried again a couple of
// times, else back to the lobby through its confirmation.
void DemoBot::StepFailed() {
    GameOverPopUp* popUp = ShownComponent<GameOverPopUp>();
    if (!popUp) {
        if (phaseTime_ > kFlowTimeout) Fail("stage " + std::to_string(stage_) + " failed but no game-over pop-up is shown");
        return;
    }
    // A respawn, where one is offered, is what a player would take: it costs an ad. Otherwise
    // (no ads watched, a chase stage, the respawn already used) a player tries the floor again,
    // and so does the bot, a couple of times.
    RespawnButton* respawn = popUp->gameObject()->GetComponentInChildren<RespawnButton>();
    if (step_ == 0 && respawn && IsShownNow(respawn->gameObject()) && options_.watchAds) {
        TapAdOffer(respawn->gameObject(), "respawn");
        return;
    }
    ReplayButton* replay = popUp->gameObject()->GetComponentInChildren<ReplayButton>();
    if (step_ == 0 && replays_ < kMostReplays && replay && IsShownNow(replay->gameObject())) {
        if (Tap(replay->gameObject())) {
            ++replays_;
            RecordResult(false, false);
            Log::Info("bot: stage " + std::to_string(stage_) + ": game over, playing it again");
            pilot_.End();
            Enter(Phase::Loading);
        }
        return;
    }
    if (step_ == 0) {
        RecordResult(false);
        step_ = 1;
    }
    // On a chase stage the pop-up offers to lose only half of the stored items instead.
    if (step_ == 1) {
        auto* offer = popUp->gameObject()->GetComponentInChildren<Admob_RewardButton_LoseHalfOfItems>();
        if (options_.watchAds && offer && IsShownNow(offer->gameObject()) && (!TapAdOffer(offer->gameObject(), "half-loss") || !AdWatched()))
            return;
        step_ = 2;
    }
    // 로비로 asks first, listing what the bag loses; the bot agrees. With an empty bag it
    // leaves at once.
    if (step_ == 2) {
        auto* ask = popUp->gameObject()->GetComponentInChildren<GameOverLobbyAsk>();
        if (ask && Tap(ask->gameObject()))
            step_ = 3;
        else if (phaseTime_ > kFlowTimeout)
            Fail("the game-over pop-up's lobby button cannot be pressed");
        return;
    }
    if (GameSession::gameState != GameState::StageLoaded) {
        Enter(Phase::Leaving);
        return;
    }
    LobbyButton* lobby = popUp->gameObject()->GetComponentInChildren<LobbyButton>();
    if (lobby && IsShownNow(lobby->gameObject()) && Tap(lobby->gameObject())) {
        Enter(Phase::Leaving);
        return;
    }
    if (phaseTime_ > kFlowTimeout) Fail("the game-over pop-up's confirmation cannot be answered");
}

bool DemoBot::TapAdOffer(GameObject* offer, const char* what) {
    if (ad_ != AdStep::None) return true;
    if (!Tap(offer)) {
        if (phaseTime_ > kFlowTimeout) Fail(std::string("the ") + what + " ad offer cannot be pressed");
        return false;
    }
    ad_ = AdStep::Tapped;
    adWhat_ = what;
    phaseTime_ = 0.0f;
    Log::Info("bot: stage " + std::to_string(stage_) + ": watching the " + adWhat_ + " ad");
    return true;
}

bool DemoBot::AdWatched() {
    if (ad_ == AdStep::Done) return true;
    if (ShownComponent<FailedToLoadWarningPopUp>()) {
        Fail("the " + adWhat_ + " ad found no connection (the ads check --probe-url first)");
        return false;
    }
    const bool playing = platform::Ads::RewardedAd::showing() != nullptr;
    if (ad_ == AdStep::Tapped && playing) {
        ad_ = AdStep::Showing;
        adFrames_ = 0;
    }
    // With --screenshot-dir: the overlay a moment into its countdown.
    if (ad_ == AdStep::Showing && playing && ++adFrames_ == 40) Snapshot("ad-" + adWhat_ + "-countdown");
    if (ad_ == AdStep::Showing && !playing) {
        ad_ = AdStep::Done;
        return true;
    }
    if (phaseTime_ > kFlowTimeout) Fail("the " + adWhat_ + " ad did not play to its end");
    return false;
}

void DemoBot::StepLeaving() {
    if (GameManager::gameState() == GameState::OnLobby) {
        Enter(Phase::Lobby);
        return;
    }
    if (phaseTime_ > kFlowTimeout) Fail("the lobby did not come back after stage " + std::to_string(stage_));
}
