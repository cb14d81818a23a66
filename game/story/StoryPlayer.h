#pragma once
// The on-screen story player: full-screen pages one after another with a next control and a
// skip control. The game is paused while a story plays. Page timings count a fixed step per
// displayed frame, so a page cannot be skipped through faster than about half a second.
#include "engine/Core.h"
#include "game/story/Story.h"

namespace engine {
class Image;
class Text;
}  // namespace engine
class TextTypingEffect;

class StoryPlayer : public engine::Component {
public:
    /// The live player; the first access creates it from the template "StoryPlayerUI"
    /// (resource "UI/StoryPlayerUI") and keeps it across scene changes.
    static StoryPlayer& instance();
    /// The live player or null (nothing is created).
    static StoryPlayer* _instance;
    /// True when no story is playing (also when there is no player at all).
    static bool isStoryFinished();

    /// The step every timing counts per frame.
    static constexpr float kFrameStep = 0.0167f;

    // Set by the template.
    engine::Image* image = nullptr;
    engine::Image* backdrop = nullptr;
    engine::GameObject* nextButton = nullptr;
    engine::GameObject* skipButton = nullptr;
    /// Optional: the page's narration, typed out over the picture, and the box behind it
    /// (hidden on a wordless page).
    engine::Text* narration = nullptr;
    engine::GameObject* narrationBox = nullptr;
    /// Optional: the note over a scene already seen on this device, offering to skip it; its
    /// text says the key (seenKeysText) or the button (seenTouchText) by the last input.
    engine::GameObject* seenNotice = nullptr;
    engine::Text* seenNoticeText = nullptr;
    std::string seenKeysText = "이미 본 장면이에요. Esc 키로 건너뛸 수 있어요.";
    std::string seenTouchText = "이미 본 장면이에요. 건너뛰기를 누르면 넘어가요.";

    /// The preference that remembers a scene was seen to its end ("Story_Seen_" and its name);
    /// a preference file without it reads as not yet seen.
    static std::string SeenKey(const Story& story);
    static bool WasSeen(const Story& story);

    const Story* _story = nullptr;
    int32_t _page = 0;
    engine::WeakRef<engine::GameObject> _popUp;
    engine::RoutineHandle fadeRoutine;
    engine::RoutineHandle nextButtonRoutine;

    /// Starts a story (none: only removes a pop-up left from the last one).
    void StartStory(const Story* story);
    /// Ends the story, or first shows its pop-up.
    void EndStory();
    /// The next control: the following page, or the end after the last.
    void OnNextButton();

    void Read(engine::Fields& f) override;
    void Awake() override;
    void OnDestroy() override;

private:
    /// The page whose narration is up (-1 before a scene's first page); showing it again, as the
    /// pop-up does, leaves its words as they are.
    int shownPage_ = -1;
    void ShowPage(int page);
    TextTypingEffect* Typing() const;
    void SetNextButtonShown(bool shown);
    void SetAlpha(float alpha);
    engine::Routine E_NextButtonDelay();
    engine::Routine E_AutoNext(float delay);
    engine::Routine E_FadeIn();
    engine::Routine E_FadeOut();
    engine::Routine E_Shake();
};
