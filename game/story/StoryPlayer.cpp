/*
 * Drives one persistent player object through a scene: StartStory pauses the game and shows page
 * 0, each accepted OnNextButton moves one page on, and after the last page EndStory takes over.
 * EndStory can run twice for one scene, first to raise the scene's pop-up and then, called again
 * while that pop-up exists, to close the scene, mark it seen and resume play. A null _story means
 * idle, and both controls then do nothing. fadeRoutine and nextButtonRoutine double as locks:
 * while either runs, OnNextButton refuses the press.
 */
#include "game/story/StoryPlayer.h"

#include "engine/core/Prefs.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UIEvent.h"
#include "engine/ui/Text.h"
#include "game/audio/BGMAssets.h"
#include "game/audio/BGMPlayer.h"
#include "game/common/GameSession.h"
#include "game/common/PlayStateManager.h"
#include "game/data/PlayerDataManager.h"
#include "game/story/TextTypingEffect.h"

using namespace engine;

JISANG_COMPONENT(StoryPlayer);
JISANG_UI_METHOD(StoryPlayer, OnNextButton);
JISANG_UI_METHOD(StoryPlayer, EndStory);

StoryPlayer* StoryPlayer::_instance = nullptr;

namespace {
const StaticReset resetStoryPlayer([] { StoryPlayer::_instance = nullptr; });
constexpr const char* kTemplate = "StoryPlayerUI";
}  // namespace

// Relies on Awake having set _instance by the time Instantiate returns. If the pointer is still
// null, the clone carries no StoryPlayer, so it is destroyed before the throw instead of being
// left behind.
StoryPlayer& StoryPlayer::instance() {
    if (!_instance) {
        GameObject* go = Instantiate(kTemplate);
        if (!_instance) {
            Destroy(go);
            throw AssetError(Templates::FileOf(kTemplate) + ": the template has no StoryPlayer component");
        }
    }
    return *_instance;
}

bool StoryPlayer::isStoryFinished() { return !_instance || !_instance->_story; }

void StoryPlayer::Read(Fields& f) {
    f.GetRef("image", image);
    f.GetRef("backdrop", backdrop);
    f.GetRef("nextButton", nextButton);
    f.GetRef("skipButton", skipButton);
    f.GetRef("narration", narration);
    f.GetRef("narrationBox", narrationBox);
    f.GetRef("seenNotice", seenNotice);
    f.GetRef("seenNoticeText", seenNoticeText);
    f.Get("seenKeysText", seenKeysText);
    f.Get("seenTouchText", seenTouchText);
}

// The asset name is the whole key: "Laila_Stage04_After" is kept as
// "Story_Seen_Laila_Stage04_After". Renaming a scene makes it unseen again, and scenes with the
// same name share one mark.
std::string StoryPlayer::SeenKey(const Story& story) { return "Story_Seen_" + story.name; }

bool StoryPlayer::WasSeen(const Story& story) { return Prefs::GetInt(SeenKey(story), 0) != 0; }

void StoryPlayer::Awake() {
    // A second player returns before registering, so the live one stays in charge; for the same
    // reason OnDestroy clears the pointer only for the registered player.
    if (_instance && _instance != this) return;
    _instance = this;
    DontDestroyOnLoad(gameObject());
    // Idle until a story starts.
    gameObject()->SetActive(false);
}

void StoryPlayer::OnDestroy() {
    if (_instance == this) _instance = nullptr;
}

void StoryPlayer::ShowPage(int page) {
    if (!_story || page < 0 || page >= static_cast<int>(_story->pages.size())) return;
    const StoryPage& shown = _story->pages[page];
    if (image) image->sprite = shown.sprite;
    // The picture is set on each valid call, the words only when the page changes. Without this
    // return, EndStory's call for the last page would start its typing again.
    if (page == shownPage_) return;
    shownPage_ = page;
    // The words as this character's choices tell them.
    std::shared_ptr<CharacterData> who;
    if (std::shared_ptr<PlayerData> record = PlayerDataManager::current()) who = record->GetCharacterData(GameSession::characterSelected);
    // The choices are looked up as the page opens, so one recorded earlier in the scene already
    // counts. Without a record of the character, NarrationFor gets null.
    const std::string words = shown.NarrationFor(who ? &who->selectionHistories : nullptr, _story->name);
    if (narrationBox) narrationBox->SetActive(!words.empty());
    if (narration) {
        narration->text = words;
        // Restart takes the label's current text as the full one, so the words must be assigned
        // first. While the player is still inactive it only stores them; activation then starts
        // the typing through OnEnable.
        if (TextTypingEffect* typing = Typing()) typing->Restart();
    }
}

TextTypingEffect* StoryPlayer::Typing() const {
    return narration ? narration->gameObject()->GetComponent<TextTypingEffect>() : nullptr;
}

void StoryPlayer::SetNextButtonShown(bool shown) {
    if (!nextButton) return;
    nextButton->SetActive(shown);
    if (Button* b = nextButton->GetComponent<Button>()) b->SetInteractable(shown);
}

void StoryPlayer::SetAlpha(float alpha) {
    if (image) image->color.a = alpha;
    // The narration comes and goes with its picture.
    if (narrationBox)
        if (auto* group = narrationBox->GetComponent<CanvasGroup>()) group->alpha = alpha;
}

void StoryPlayer::StartStory(const Story* story) {
    if (GameObject* popUp = _popUp.get()) Destroy(popUp);
    // EndStory raises a pop-up only while this reference is empty, so clearing it lets the new
    // scene show its own.
    _popUp.Reset(nullptr);
    if (!story) return;
    Log::Info("연출 시작 " + story->name);
    PlayStateManager::instance().SetState(PlayState::Paused);
    if (backdrop) backdrop->color = Color::black();
    if (image) image->color = Color::white();
    SetAlpha(1.0f);
    _story = story;
    _page = 0;
    // -1 matches no page, so page 0 gets its words even if the previous scene also stopped on its
    // page 0. _story has to be set before this, because ShowPage returns without one.
    shownPage_ = -1;
    ShowPage(0);
    gameObject()->SetActive(true);
    if (nextButtonRoutine) StopCoroutine(nextButtonRoutine);
    nextButtonRoutine = StartCoroutine(E_NextButtonDelay());
    if (story->showEffect == StoryEffectType::FadeOut)
        fadeRoutine = StartCoroutine(E_FadeOut());
    else if (story->showEffect == StoryEffectType::FadeIn)
        fadeRoutine = StartCoroutine(E_FadeIn());
    if (skipButton) skipButton->SetActive(true);
    // Its own music while it plays; a scene seen before offers its skip up front.
    if (BGMAssets::instance) BGMPlayer::PlayTrack(BGMAssets::GetBGM("Story"));
    const bool seen = WasSeen(*story);
    if (seenNotice) seenNotice->SetActive(seen);
    if (seen && seenNoticeText) {
        const InputDevice by = Input::lastDevice();
        seenNoticeText->text = by == InputDevice::Keyboard || by == InputDevice::Gamepad ? seenKeysText : seenTouchText;
    }
}

// With three pages, presses on pages 0 and 1 move on and a press on page 2 calls EndStory.
// E_AutoNext comes through here as well and meets the same locks.
void StoryPlayer::OnNextButton() {
    if (!_story) return;
    // fadeRoutine also holds E_Shake, so this control cannot leave a shaking page before the
    // picture is back in place.
    if (fadeRoutine && Routines::IsRunning(fadeRoutine)) {
        Log::Info("Fade coroutine is not null");
        return;
    }
    if (nextButtonRoutine && Routines::IsRunning(nextButtonRoutine)) {
        Log::Info("Next Button coroutine is not null");
        return;
    }
    const int last = static_cast<int>(_story->pages.size()) - 1;
    if (_page < last) {
        ++_page;
        const StoryPage& page = _story->pages[_page];
        Log::Info("다음 페이지, " + page.sprite);
        // An AutoNext page starts no E_NextButtonDelay, so its button stays hidden until a later
        // ordinary page brings it back. If it is the last page, the automatic step ends the scene.
        if (page.effectType == PageEffectType::AutoNext) {
            if (nextButtonRoutine) StopCoroutine(nextButtonRoutine);
            nextButtonRoutine = {};
            SetNextButtonShown(false);
            StartCoroutine(E_AutoNext(3.0f));
        } else {
            nextButtonRoutine = StartCoroutine(E_NextButtonDelay());
        }
        if (page.effectType == PageEffectType::Shake) fadeRoutine = StartCoroutine(E_Shake());
        ShowPage(_page);
        if (skipButton) skipButton->SetActive(true);
    } else {
        if (skipButton) skipButton->SetActive(false);
        Log::Info("이거 마지막 페이지 였음");
        EndStory();
    }
}

void StoryPlayer::EndStory() {
    if (!_story) return;
    // A call from any page lands here first, so skipping still leads to the pop-up, over the last
    // page. _story stays set: the pop-up's control then starts a follow-up scene or calls EndStory
    // again, and that second call finds _popUp filled and goes on to close the scene.
    if (!_story->popUp.empty() && !_popUp.get()) {
        if (skipButton) skipButton->SetActive(false);
        _page = static_cast<int>(_story->pages.size()) - 1;
        ShowPage(_page);
        // The last page's words stay whole behind the pop-up.
        if (TextTypingEffect* typing = Typing()) typing->ShowWhole();
        GameObject* popUp = Instantiate(_story->popUp, &transform());
        _popUp.Reset(popUp);
        Log::Info("Pop up " + popUp->name);
        return;
    }
    if (_story->hideEffect == StoryEffectType::FadeIn)
        fadeRoutine = StartCoroutine(E_FadeIn());
    else if (_story->hideEffect == StoryEffectType::FadeOut)
        fadeRoutine = StartCoroutine(E_FadeOut());
    else
        gameObject()->SetActive(false);
    // Reached only when the scene closes here. A scene replaced by a follow-up from its pop-up
    // goes through StartStory instead and gets no mark.
    if (!WasSeen(*_story)) {
        Prefs::SetInt(SeenKey(*_story), 1);
        Prefs::Save();
    }
    if (seenNotice) seenNotice->SetActive(false);
    // From here isStoryFinished() is true, even while a hide fade is still running.
    _story = nullptr;
    _page = 0;
    PlayStateManager::instance().SetState(PlayState::Play);
    BGMPlayer::PlaySceneTrack();
}

// Lasts 30 frames: 29 steps of 0.0167 make 0.4843, 30 make 0.501. Clearing the handle at the end
// releases the lock OnNextButton checks.
Routine StoryPlayer::E_NextButtonDelay() {
    SetNextButtonShown(false);
    float elapsed = 0.0f;
    while (elapsed < 0.5f) {
        co_await NextFrame{};
        elapsed += kFrameStep;
    }
    SetNextButtonShown(true);
    nextButtonRoutine = {};
}

// A delay of 3.0 lasts 180 frames, since 179 steps take off only 2.9893.
Routine StoryPlayer::E_AutoNext(float delay) {
    while (delay > 0.0f) {
        co_await NextFrame{};
        delay -= kFrameStep;
    }
    OnNextButton();
}

Routine StoryPlayer::E_FadeIn() {
    float alpha = 0.0f;
    SetAlpha(alpha);
    while (alpha < 1.0f) {
        co_await NextFrame{};
        // 59 steps reach 0.9853 and the 60th would give 1.002, so min makes the fade end at
        // exactly 1.
        alpha = std::min(1.0f, alpha + kFrameStep);
        SetAlpha(alpha);
    }
    gameObject()->SetActive(true);
    fadeRoutine = {};
}

// Deactivates the player itself once alpha reaches 0, which is why EndStory does not do so when it
// starts this fade; doing it at once would hide the picture before it had faded.
Routine StoryPlayer::E_FadeOut() {
    float alpha = 1.0f;
    SetAlpha(alpha);
    while (alpha > 0.0f) {
        co_await NextFrame{};
        alpha = std::max(0.0f, alpha - kFrameStep);
        SetAlpha(alpha);
    }
    fadeRoutine = {};
    gameObject()->SetActive(false);
}

Routine StoryPlayer::E_Shake() {
    RectTransform* rt = image ? image->gameObject()->GetComponent<RectTransform>() : nullptr;
    if (!rt) {
        fadeRoutine = {};
        co_return;
    }
    const Vector2 origin = rt->anchoredPosition;
    // The furthest shift is a fortieth of the picture's width: 48 for a width of 1920.
    const float amplitude = rt->rect().width / 40.0f;
    float elapsed = 0.0f;
    while (elapsed < 0.5f) {
        elapsed += kFrameStep;
        // A random point inside the unit disc (the picture is flat, so the sphere's depth is moot).
        Vector2 offset;
        // Points in the corners of the square are drawn again, which keeps the shift within the
        // amplitude in every direction. Each offset is added to origin, not to the last position,
        // so the picture does not drift.
        do {
            offset = {Random::Range(-1.0f, 1.0f), Random::Range(-1.0f, 1.0f)};
        } while (offset.sqrMagnitude() > 1.0f);
        rt->SetAnchoredPosition(origin + offset * amplitude);
        co_await NextFrame{};
    }
    rt->SetAnchoredPosition(origin);
    fadeRoutine = {};
}
