/*
 * Drives the stage screen's small displays by polling shared state: in Update the timer, the
 * height gauge and the chaser warning read StageManager, Player, MapCreater and Tracer, rather
 * than being told of changes. The pause button, the resume button and the back key meet in
 * StagePauseMenu, found through its static instance, which pairs showing the pop-up with the
 * change of play state. Tutorial panels join a shared list when constructed, redraw through
 * ShowPage after a page turn or a change of input device, and write their preference on closing.
 */
#include "game/stage/StageViews.h"

#include <cmath>

#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIEvent.h"
#include "game/audio/AudioManager.h"
#include "game/audio/SFXAssets.h"
#include "game/common/ControlInput.h"
#include "game/common/GameSession.h"
#include "game/common/PlayStateManager.h"
#include "game/common/Settings.h"
#include "game/map/MapCreater.h"
#include "game/player/Player.h"
#include "game/stage/StageInfoAssets.h"
#include "game/tiles/Hazards.h"
#include "game/stage/StageManager.h"

using namespace engine;

JISANG_COMPONENT(StageTimer);
JISANG_COMPONENT(HeightGauge);
JISANG_COMPONENT(StageTitleText);
JISANG_COMPONENT(ChaserWarning);
JISANG_COMPONENT(StagePauseMenu);
JISANG_COMPONENT(StageTutorialPanel);
JISANG_COMPONENT(PauseButton);
JISANG_COMPONENT(ResumeButton);
JISANG_UI_METHOD(StagePauseMenu, Pause);
JISANG_UI_METHOD(StagePauseMenu, Resume);
JISANG_UI_METHOD(StageTutorialPanel, NextPage);
JISANG_UI_METHOD(StageTutorialPanel, PreviousPage);
JISANG_UI_METHOD(StageTutorialPanel, Close);

// --- Timer ---------------------------------------------------------------------------------------

std::string StageTimer::Format(float secondsLeft) {
    return std::to_string(static_cast<long>(std::ceil(std::max(secondsLeft, 0.0f))));
}

void StageTimer::Read(Fields& f) {
    f.GetRef("timeText", timeText);
    f.Get("warningTime", warningTime);
    f.Get("warningColor", warningColor);
}

void StageTimer::Start() {
    // Update overwrites the text's colour, so its own colour has to be kept before that happens.
    if (timeText) normalColor_ = timeText->color;
}

void StageTimer::Update() {
    StageManager* stage = StageManager::instance;
    if (!stage || !timeText) return;
    // This leans on the order of StageState: OnStage and the states after it read the clock, the
    // earlier ones the stage's limit. Without a stageInfo there is no limit to show, so the clock
    // is read then too.
    const bool running = StageManager::state >= StageState::OnStage;
    const float left = running || !stage->stageInfo ? stage->GetTimer() : stage->stageInfo->timeLimit;
    timeText->text = Format(left);
    // Compares the exact time, not the rounded text: with warningTime at 10, exactly 10 seconds
    // keeps the normal colour, while 9.9 also reads "10" but in the warning colour.
    const bool warning = running && left < warningTime;
    timeText->color = warning ? warningColor : normalColor_;
    // Two short beeps as the time turns red, once per fall into the last seconds.
    if (warning && !warned_ && left > 0.0f) AudioManager::PlaySFX(SFXAssets::GetSFX("Stage_TimeWarning"));
    // If the time climbs back above warningTime this turns false again, and a later fall beeps
    // anew.
    warned_ = warning;
}

// --- Height gauge --------------------------------------------------------------------------------

void HeightGauge::Read(Fields& f) {
    f.GetRef("slider", slider);
    f.GetRef("rowText", rowText);
    f.Get("rowFormat", rowFormat);
    f.Get("arrivedText", arrivedText);
}

void HeightGauge::Update() {
    Player* player = Player::instance;
    MapCreater* builder = MapCreater::instance;
    if (!player || !builder || !slider) return;
    Transform* start = builder->mapTile_Start.get();
    if (!start) return;
    const float climbed = player->transform().position().y - start->position().y;
    // The slider's own range holds the value in bounds.
    slider->SetValue(climbed / (MapCreater::mapHeight - 2.0f));
    if (rowText && MapCreater::sizeUnit.y > 0.0f) {
        // Rounds to the nearest row and counts a place below the start as row 0. With sizeUnit.y
        // at 2, a climb of 7.4 is 3.7 rows and counts as 4; with mapHeight at 20, total is 19 and
        // 15 rows are left.
        const int climbedRows = static_cast<int>(std::lround(std::max(climbed, 0.0f) / MapCreater::sizeUnit.y));
        const int total = static_cast<int>(MapCreater::mapHeight) - 1;
        const int left = std::max(total - climbedRows, 0);
        rowText->text = left == 0 ? arrivedText
                                  : engine::Format(rowFormat, {std::to_string(left), std::to_string(climbedRows),
                                                               std::to_string(total)});
    }
}

// --- Chaser warning ------------------------------------------------------------------------------

void ChaserWarning::Read(Fields& f) {
    f.GetRef("warning", warning);
    f.Get("warnRows", warnRows);
    f.Get("pulseSpeed", pulseSpeed);
    f.Get("risingGrace", risingGrace);
}

void ChaserWarning::Start() {
    // Hides the strip directly: shown_ starts out false, so Show(false) would return without
    // touching it.
    if (warning) warning->SetActive(false);
}

float ChaserWarning::RowsToChaser(float* topOut) {
    Player* player = Player::instance;
    if (!player || MapCreater::sizeUnit.y <= 0.0f) return -1.0f;
    float nearest = -1.0f;
    for (Tracer* tracer : Tracer::Live()) {
        // The laser chaser stands still in its corner: only a rising one comes up from below.
        if (dynamic_cast<Tracer_Lasor*>(tracer) || !tracer->isActiveAndEnabled() || tracer->gameObject()->isDestroyed())
            continue;
        // The position is the object's origin, so the collider's offset and half its height lead
        // to the upper edge: origin 2, offset 0.5 and height 3 give 4.
        float top = tracer->transform().position().y;
        if (const BoxCollider2D* col = tracer->col) top += col->offset.y + col->size.y * 0.5f;
        // A top edge at or above the player's position counts as 0 rows, which keeps it apart from
        // the negative "no chaser". Position 10, top 7 and a row height of 1 give 3.
        const float rows = std::max(player->transform().position().y - top, 0.0f) / MapCreater::sizeUnit.y;
        if (nearest < 0.0f || rows < nearest) {
            nearest = rows;
            if (topOut) *topOut = top;
        }
    }
    return nearest;
}

void ChaserWarning::Update() {
    const bool playing = StageManager::state == StageState::OnStage && PlayStateManager::instance().currentPlayState() == PlayState::Play;
    float top = 0.0f;
    const float rows = playing ? RowsToChaser(&top) : -1.0f;
    // The rise bookkeeping stands still while rows is negative, so a pause does not use up
    // risingGrace. sinceRise_ starts huge and the first sighting has no earlier top to compare
    // with, so a rise has to be seen before the warning can show.
    if (rows >= 0.0f) {
        if (hasLastTop_ && top > lastTop_ + 1e-4f)
            sinceRise_ = 0.0f;
        else
            sinceRise_ += Time::deltaTime;
        lastTop_ = top;
        hasLastTop_ = true;
    }
    Show(rows >= 0.0f && rows <= warnRows && sinceRise_ <= risingGrace);
    if (!shown_ || !warning) return;
    pulse_ += Time::unscaledDeltaTime * pulseSpeed;
    // The cosine swings the alpha between 0.6 and 1. At 1.5 pulses per second, pulse_ reaches 0.5
    // after a third of a second, where the cosine is -1 and the alpha 0.6.
    if (CanvasGroup* group = warning->GetComponent<CanvasGroup>())
        group->alpha = pulseSpeed > 0.0f ? 0.8f + 0.2f * std::cos(pulse_ * 2.0f * Mathf::PI) : 1.0f;
}

// Update no longer runs on a disabled component, so nothing else here would stop the rumble.
void ChaserWarning::OnDisable() { Show(false); }

// Acts on a change alone: Update calls this with the same value frame after frame, which would
// otherwise restart the rumble and put the pulse back to 0.
void ChaserWarning::Show(bool on) {
    if (on == shown_) return;
    shown_ = on;
    pulse_ = 0.0f;
    if (warning) warning->SetActive(on);
    if (rumbleSound) rumbleSound(on);
}

// --- Title ---------------------------------------------------------------------------------------

void StageTitleText::Read(Fields& f) {
    f.GetRef("text", text);
    f.Get("format", format);
}

// The stage is looked up at the moment of showing, so GameSession::currentStage must be set before
// this object is enabled.
void StageTitleText::OnEnable() {
    if (!text) text = gameObject()->GetComponent<Text>();
    const StageInfo* info = StageInfoAssets::GetStageInfo(GameSession::currentStage);
    if (!text || !info) return;
    text->text = engine::Format(format, {std::string(ToString(static_cast<Chapter>(info->chapter))), std::to_string(info->stage)});
}

// --- Pause ---------------------------------------------------------------------------------------

StagePauseMenu* StagePauseMenu::instance = nullptr;

namespace {
const StaticReset resetPauseMenu([] { StagePauseMenu::instance = nullptr; });
}

void StagePauseMenu::Read(Fields& f) { f.GetRef("popUp", popUp); }

void StagePauseMenu::Awake() { instance = this; }

void StagePauseMenu::OnDestroy() {
    // If a newer menu has already woken, instance points to it and must survive the old one's
    // destruction.
    if (instance == this) instance = nullptr;
}

void PauseButton::Awake() {
    StageButton::Awake();
    if (Button* b = button()) b->navigable = false;
}

void PauseButton::OnClick() {
    if (StagePauseMenu::instance) StagePauseMenu::instance->Pause();
}

// Without a menu the play state is set directly, so the button still ends a pause.
void ResumeButton::OnClick() {
    if (StagePauseMenu::instance)
        StagePauseMenu::instance->Resume();
    else
        PlayStateManager::instance().SetState(PlayState::Play);
}

void StagePauseMenu::Pause() {
    if (StageManager::state != StageState::OnStage) return;
    if (popUp) popUp->SetActive(true);
    PlayStateManager::instance().SetState(PlayState::Paused);
    Log::Info("StagePauseMenu : the pause menu opens");
}

void StagePauseMenu::Resume() {
    if (popUp) popUp->SetActive(false);
    PlayStateManager::instance().SetState(PlayState::Play);
    Log::Info("StagePauseMenu : play goes on");
}

void StagePauseMenu::Update() {
    // The phone's back key (Escape, a controller's start button): into the pause menu during
    // play, and out of it again.
    if (!ControlInput::BackPressed()) return;
    // A pause set by something else, with this pop-up hidden, meets neither branch and is left
    // alone.
    if (IsShownNow(popUp))
        Resume();
    else if (PlayStateManager::instance().currentPlayState() == PlayState::Play)
        Pause();
}

// --- Tutorial panels -----------------------------------------------------------------------------

void TutorialPage::Read(Fields& f) {
    f.Get("title", title);
    f.Get("description", description);
}

namespace {
std::vector<StageTutorialPanel*>& TutorialPanels() {
    static std::vector<StageTutorialPanel*> panels;
    return panels;
}
}  // namespace

StageTutorialPanel::StageTutorialPanel() { TutorialPanels().push_back(this); }
StageTutorialPanel::~StageTutorialPanel() { std::erase(TutorialPanels(), this); }
// Hands out the live list, not a copy: creating or destroying a panel while walking it invalidates
// the iterators.
const std::vector<StageTutorialPanel*>& StageTutorialPanel::Instances() { return TutorialPanels(); }

// The keys here and those in Read's kKeys must match: a key added to just one of them is either
// refused on loading or accepted and then not stored on closing.
bool StageTutorialPanel::SetPreference(const std::string& key, bool value) {
    Settings& prefs = Settings::Current();
    if (key == "Tutorial_FirstStage")
        prefs.SetTutorial_FirstStage(value);
    else if (key == "Tutorial_Stage4Cleared")
        prefs.SetTutorial_Stage4Cleared(value);
    else if (key == "Tutorial_Stage6Playing")
        prefs.SetTutorial_Stage6Playing(value);
    else if (key == "Tutorial_Stage8Playing")
        prefs.SetTutorial_Stage8Playing(value);
    else if (key == "Tutorial_Stage13Playing")
        prefs.SetTutorial_Stage13Playing(value);
    else
        return false;
    return true;
}

void StageTutorialPanel::Read(Fields& f) {
    f.Get("preference", preference);
    if (!preference.empty()) {
        // A misspelt key would never stop the panel from coming back: refuse it here.
        static const char* const kKeys[] = {"Tutorial_FirstStage", "Tutorial_Stage4Cleared", "Tutorial_Stage6Playing",
                                            "Tutorial_Stage8Playing", "Tutorial_Stage13Playing"};
        bool known = false;
        for (const char* k : kKeys) known = known || preference == k;
        if (!known) f.Fail("preference", "\"" + preference + "\" is not a tutorial preference");
    }
    f.Get("pages", pages);
    f.GetRef("titleText", titleText);
    f.GetRef("descriptionText", descriptionText);
    f.GetRef("pageText", pageText);
    f.GetRef("nextLabel", nextLabel);
    f.Get("nextText", nextText);
    f.Get("closeText", closeText);
}

void StageTutorialPanel::OnEnable() {
    page = 0;
    ShowPage();
}

void StageTutorialPanel::ShowPage() {
    // Past this check page must be a valid index: OnEnable sets it to 0, and the two page turns
    // stop at the ends.
    if (pages.empty()) return;
    const TutorialPage& p = pages[static_cast<size_t>(page)];
    if (titleText) titleText->text = p.title;
    if (descriptionText) descriptionText->text = ControlInput::ForLastInput(p.description);
    // Remembers which device the description was worded for, so that Update can tell when to
    // rewrite it.
    shownFor_ = Input::lastDevice();
    if (pageText) pageText->text = engine::Format("{0} / {1}", {std::to_string(page + 1), std::to_string(pages.size())});
    if (nextLabel) nextLabel->text = page + 1 < static_cast<int>(pages.size()) ? nextText : closeText;
}

void StageTutorialPanel::Update() {
    if (Input::lastDevice() != shownFor_) ShowPage();
}

void StageTutorialPanel::NextPage() {
    // With three pages, page 2 gives 3 >= 3 and closes. A panel with no pages closes on the first
    // call, as 1 >= 0.
    if (page + 1 >= static_cast<int>(pages.size())) {
        Close();
        return;
    }
    ++page;
    ShowPage();
}

void StageTutorialPanel::PreviousPage() {
    if (page == 0) return;
    --page;
    ShowPage();
}

void StageTutorialPanel::Close() {
    if (!preference.empty()) SetPreference(preference, true);
    gameObject()->SetActive(false);
}
