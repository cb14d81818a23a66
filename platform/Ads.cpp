/*
 * Plays the part of an ads SDK with timed coroutines and canvases built in code. One Sdk record
 * holds the settings, the start-up state and the rewarded ad on screen; each ad and banner also
 * has a State shared with its coroutines. An ad goes from loading to loaded to showing, and ends
 * either by its countdown, with a reward, or by Close, without one. A banner is visible while it
 * is both loaded and wanted. The coroutines hold a raw pointer to their owner, so they check
 * State::alive after each wait before using it.
 */
#include "platform/Ads.h"

#include <algorithm>
#include <cmath>

#include "engine/Core.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

namespace platform::Ads {
namespace {
using engine::Color;
using engine::GameObject;
using engine::Vector2;

// State of the whole module. Ads read the durations and failToLoad when they need them, so a
// change can affect ads created earlier.
struct Sdk {
    RequestConfiguration configuration;
    bool initialized = false;
    bool initializing = false;
    bool failToLoad = false;
    float initialiseSeconds = 0.5f;
    float loadSeconds = 0.5f;
    float watchSeconds = 5.0f;
    RewardedAd* showing = nullptr;
};
// A function-local static, so it is built on first use whatever order the static initialisers run
// in.
Sdk& S() {
    static Sdk s;
    return s;
}
const engine::StaticReset resetAds([] { S() = Sdk{}; });

// onComplete is taken by value so that the coroutine frame owns it across the wait. The flags
// change first, so the callback already sees initialized() true.
engine::Routine E_Initialise(std::function<void()> onComplete) {
    co_await engine::WaitForSecondsRealtime{S().initialiseSeconds};
    S().initialized = true;
    S().initializing = false;
    if (onComplete) onComplete();
}

// --- What the stand-in draws ---------------------------------------------------------------------
// Built in code rather than from the game's templates: the real SDK brings its own screens, and
// the stand-in must not depend on the game's assets.

constexpr Color kInk{0.96f, 0.94f, 0.90f, 1.0f};
constexpr Color kFaint{0.70f, 0.72f, 0.78f, 1.0f};

/// A canvas kept across scenes, drawn above every canvas of the game.
GameObject* NewCanvas(const std::string& name, int sortingOrder) {
    GameObject* root = engine::CreateGameObject(name);
    engine::DontDestroyOnLoad(root);
    root->AddComponent<engine::Canvas>()->sortingOrder = sortingOrder;
    return root;
}

/// A rectangle under parent: anchored at anchor (0..1 of the parent), pivot there too.
engine::RectTransform* NewRect(GameObject* parent, const std::string& name, Vector2 anchor, Vector2 position, Vector2 size) {
    GameObject* go = engine::CreateGameObject(name, &parent->transform());
    auto* rt = go->AddComponent<engine::RectTransform>();
    // One point serves as both anchors and pivot, so position is an offset from that point of the
    // parent: {1, 1} with {-40, -40} puts the top right corner 40 units in from the parent's.
    rt->SetAnchors(anchor, anchor);
    rt->SetPivot(anchor);
    rt->SetAnchoredPosition(position);
    rt->SetSizeDelta(size);
    return rt;
}

engine::RectTransform* NewStretched(GameObject* parent, const std::string& name) {
    engine::RectTransform* rt = NewRect(parent, name, {0.5f, 0.5f}, {}, {});
    // With the anchors at opposite corners, the zero size delta from NewRect means exactly the
    // parent's size.
    rt->SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
    return rt;
}

engine::Image* NewPanel(engine::RectTransform* rt, Color color) {
    auto* image = rt->gameObject()->AddComponent<engine::Image>();
    image->color = color;
    return image;
}

engine::Text* NewText(engine::RectTransform* rt, const std::string& text, float size, Color color, bool bold = false) {
    auto* t = rt->gameObject()->AddComponent<engine::Text>();
    t->text = text;
    t->fontSize = size;
    t->color = color;
    t->bold = bold;
    t->alignment = engine::TextAnchor::MiddleCenter;
    // Text ignores touches, so a label over a button lets the press reach the button's own image.
    t->raycastTarget = false;
    return t;
}

/// The full-screen overlay of a playing rewarded ad. Its close control closes the ad early.
struct Overlay {
    engine::WeakRef<GameObject> root;
    engine::WeakRef<engine::Text> countdown;

    void Open(RewardedAd* ad, float seconds) {
        GameObject* canvas = NewCanvas("RewardedAdOverlay", kOverlaySortingOrder);
        root = canvas;
        // The backdrop takes every touch: nothing under the ad can be pressed while it plays.
        NewPanel(NewStretched(canvas, "Backdrop"), {0.05f, 0.05f, 0.08f, 0.97f});
        engine::RectTransform* screen = NewRect(canvas, "Screen", {0.5f, 0.5f}, {0.0f, 40.0f}, {960.0f, 1180.0f});
        NewPanel(screen, {0.16f, 0.21f, 0.33f, 1.0f});
        GameObject* s = screen->gameObject();
        NewText(NewRect(s, "Title", {0.5f, 1.0f}, {0.0f, -60.0f}, {860.0f, 100.0f}), "광고", 72.0f, kInk, true);
        // The stand-in says what it stands for; the unit it was asked for goes to the log only.
        NewText(NewRect(s, "Kind", {0.5f, 1.0f}, {0.0f, -170.0f}, {860.0f, 60.0f}), "보상형 광고", 32.0f, kFaint);
        countdown = NewText(NewRect(s, "Countdown", {0.5f, 0.5f}, {0.0f, 40.0f}, {600.0f, 300.0f}), "", 240.0f, kInk, true);
        NewText(NewRect(s, "Hint", {0.5f, 0.0f}, {0.0f, 120.0f}, {860.0f, 140.0f}),
                "끝까지 보면 보상을 받습니다.\n닫으면 보상이 없습니다.", 44.0f, kFaint);

        engine::RectTransform* close = NewRect(canvas, "CloseAdButton", {1.0f, 1.0f}, {-40.0f, -40.0f}, {240.0f, 120.0f});
        NewPanel(close, {0.32f, 0.34f, 0.40f, 1.0f});
        auto* button = close->gameObject()->AddComponent<engine::Button>();
        NewText(NewStretched(close->gameObject(), "Label"), "닫기", 48.0f, kInk, true);
        // Through the registry, not the pointer: the overlay outlives its ad until the frame ends.
        button->onClick.AddListener([] {
            if (RewardedAd* playing = S().showing) playing->Close();
        });
        Tick(seconds);
    }
    void Tick(float secondsLeft) {
        // Rounds up, so 4.2 seconds left reads 5 and 0 appears only when no time is left.
        if (engine::Text* t = countdown.get()) t->text = std::to_string(static_cast<int>(std::ceil(std::max(secondsLeft, 0.0f))));
    }
    void Shut() {
        if (GameObject* go = root.get()) engine::Destroy(go);
        root = {};
        countdown = {};
    }
};
}  // namespace

void SetRequestConfiguration(const RequestConfiguration& configuration) { S().configuration = configuration; }
const RequestConfiguration& requestConfiguration() { return S().configuration; }

void Initialize(std::function<void()> onComplete) {
    if (S().initialized) {
        // A second start reports at once, as the SDK does.
        engine::Tasks::Run([](std::function<void()> done) -> engine::Routine {
            co_await engine::NextFrame{};
            if (done) done();
        }(std::move(onComplete)));
        return;
    }
    S().initializing = true;
    engine::Tasks::Run(E_Initialise(std::move(onComplete)));
}

bool initialized() { return S().initialized; }

void SetTimings(float initialiseSeconds, float loadSeconds, float watchSeconds) {
    S().initialiseSeconds = initialiseSeconds;
    S().loadSeconds = loadSeconds;
    S().watchSeconds = watchSeconds;
}

void SetFailToLoad(bool fail) { S().failToLoad = fail; }
bool failToLoad() { return S().failToLoad; }

namespace {
/// Why a load fails, empty when it succeeds.
std::string LoadFailure(const std::string& adUnitId) {
    // Judged when the wait is over, not when LoadAd is called, so SetFailToLoad also reaches loads
    // in progress. A missing unit id is reported ahead of it.
    if (adUnitId.empty()) return "no ad unit";
    if (S().failToLoad) return "no fill (the stand-in is set to fail every load)";
    return "";
}
}  // namespace

// --- Rewarded ads --------------------------------------------------------------------------------

struct RewardedAd::State {
    // Held by shared_ptr by the ad and by its coroutines, so alive can still be read after the ad
    // is destroyed.
    bool loading = false;
    bool loaded = false;
    bool showing = false;
    bool alive = true;
    double watchEnds = 0.0;
    engine::RoutineHandle task;
    Overlay overlay;
};

RewardedAd::RewardedAd(std::string adUnitId) : adUnitId_(std::move(adUnitId)), state_(std::make_shared<State>()) {}

RewardedAd::~RewardedAd() {
    // Tears down without OnAdClosed: destroying a playing ad gives neither reward nor close event.
    state_->alive = false;
    engine::Routines::Stop(state_->task);
    state_->overlay.Shut();
    if (S().showing == this) S().showing = nullptr;
}

void RewardedAd::LoadAd(const AdRequest&) {
    // One load at a time, and none while an ad is ready. A failed load clears loading, so LoadAd
    // may be called again.
    if (state_->loading || state_->loaded) return;
    state_->loading = true;
    if (!S().initialized) engine::Log::Warning("ads: loading " + adUnitId_ + " before the SDK finished starting");
    // The lambda captures nothing: a coroutine does not copy its closure, and this temporary is
    // gone by the time it resumes, while parameters live in its frame.
    state_->task = engine::Tasks::Run([](RewardedAd* ad, std::shared_ptr<State> st) -> engine::Routine {
        co_await engine::WaitForSecondsRealtime{S().loadSeconds};
        if (!st->alive) co_return;
        st->loading = false;
        if (const std::string why = LoadFailure(ad->adUnitId_); !why.empty()) {
            if (ad->OnAdFailedToLoad) ad->OnAdFailedToLoad(why);
            co_return;
        }
        st->loaded = true;
    }(this, state_));
}

bool RewardedAd::IsLoaded() const { return state_->loaded; }

void RewardedAd::Show() {
    if (!state_->loaded || state_->showing) return;
    if (S().showing) S().showing->Close();  // one ad on the screen at a time
    // A load is good for one showing; playing again needs another LoadAd.
    state_->loaded = false;
    state_->showing = true;
    state_->watchEnds = engine::Time::unscaledTime + S().watchSeconds;
    S().showing = this;
    state_->overlay.Open(this, S().watchSeconds);
    state_->task = engine::Tasks::Run([](RewardedAd* ad, std::shared_ptr<State> st) -> engine::Routine {
        while (st->alive && st->showing && engine::Time::unscaledTime < st->watchEnds) {
            st->overlay.Tick(static_cast<float>(st->watchEnds - engine::Time::unscaledTime));
            co_await engine::NextFrame{};
        }
        // The loop also ends when the ad was closed or destroyed, and neither earns a reward.
        if (!st->alive || !st->showing) co_return;
        // Watched to the end: the reward, then the ad closes by itself.
        st->showing = false;
        // showing is cleared before the callbacks, so Close called from the reward handler returns
        // at once and OnAdClosed is not sent twice.
        st->overlay.Shut();
        if (S().showing == ad) S().showing = nullptr;
        if (ad->OnUserEarnedReward) ad->OnUserEarnedReward();
        // The reward handler may destroy the ad, hence the second look at alive through st.
        if (st->alive && ad->OnAdClosed) ad->OnAdClosed();
    }(this, state_));
}

void RewardedAd::Close() {
    if (!state_->showing) return;
    state_->showing = false;
    engine::Routines::Stop(state_->task);
    state_->overlay.Shut();
    if (S().showing == this) S().showing = nullptr;
    // Last, when this ad no longer counts as showing, so the handler can start another one.
    if (OnAdClosed) OnAdClosed();
}

bool RewardedAd::isShowing() const { return state_->showing; }

float RewardedAd::remainingSeconds() const {
    if (!state_->showing) return 0.0f;
    return static_cast<float>(std::max(0.0, state_->watchEnds - engine::Time::unscaledTime));
}

RewardedAd* RewardedAd::showing() { return S().showing; }

// --- Banner views --------------------------------------------------------------------------------

struct BannerView::State {
    bool loading = false;
    bool loaded = false;
    bool alive = true;
    engine::RoutineHandle task;
    engine::WeakRef<GameObject> strip;
};

BannerView::BannerView(std::string adUnitId, AdSize size, AdPosition position)
    : adUnitId_(std::move(adUnitId)), size_(size), position_(position), state_(std::make_shared<State>()) {
    // The strip is made once, with the view, and shown only while the view is loaded and shown.
    GameObject* canvas = NewCanvas("BannerAd", kBannerSortingOrder);
    const bool top = position_ == AdPosition::Top;
    // Pivot on the screen edge; the next line widens the anchors across the parent, so zero width
    // in the size means full width and the strip grows inwards from the edge.
    engine::RectTransform* bar = NewRect(canvas, "Strip", {0.5f, top ? 1.0f : 0.0f}, {}, {0.0f, heightOnCanvas()});
    bar->SetAnchors({0.0f, top ? 1.0f : 0.0f}, {1.0f, top ? 1.0f : 0.0f});
    NewPanel(bar, {0.93f, 0.93f, 0.90f, 1.0f});
    GameObject* b = bar->gameObject();
    // Three canvas units per dp: the 320 x 50 banner gives a body 960 wide and 138 high in a strip
    // of 150.
    const float w = static_cast<float>(size_.width) * 3.0f;
    engine::RectTransform* body = NewRect(b, "Body", {0.5f, 0.5f}, {}, {w, heightOnCanvas() - 12.0f});
    NewPanel(body, {1.0f, 1.0f, 1.0f, 1.0f});
    NewText(NewRect(body->gameObject(), "Label", {0.5f, 0.5f}, {}, {w - 40.0f, 60.0f}), "광고", 40.0f, {0.25f, 0.25f, 0.3f, 1.0f}, true);
    state_->strip = canvas;
    // shown_ starts true but nothing is loaded, so this hides the new strip.
    Refresh();
}

BannerView::~BannerView() {
    state_->alive = false;
    engine::Routines::Stop(state_->task);
    if (GameObject* go = state_->strip.get()) engine::Destroy(go);
}

float BannerView::heightOnCanvas() const { return static_cast<float>(size_.height) * 3.0f; }

void BannerView::LoadAd(const AdRequest&) {
    if (state_->loading || state_->loaded) return;
    state_->loading = true;
    state_->task = engine::Tasks::Run([](BannerView* view, std::shared_ptr<State> st) -> engine::Routine {
        co_await engine::WaitForSecondsRealtime{S().loadSeconds};
        if (!st->alive) co_return;
        st->loading = false;
        if (const std::string why = LoadFailure(view->adUnitId_); !why.empty()) {
            if (view->OnBannerAdLoadFailed) view->OnBannerAdLoadFailed(why);
            co_return;
        }
        st->loaded = true;
        // Refreshed before the event, so the handler finds the banner already visible unless Hide
        // was called. A view hidden during the load stays hidden.
        view->Refresh();
        if (view->OnBannerAdLoaded) view->OnBannerAdLoaded();
    }(this, state_));
}

void BannerView::Show() {
    shown_ = true;
    Refresh();
}

void BannerView::Hide() {
    shown_ = false;
    Refresh();
}

bool BannerView::isLoaded() const { return state_->loaded; }
bool BannerView::isVisible() const { return shown_ && state_->loaded; }

void BannerView::Refresh() {
    // The one place that switches the strip, so code that changes shown_ or loaded must call this
    // afterwards.
    if (GameObject* go = state_->strip.get()) go->SetActive(isVisible());
}

}  // namespace platform::Ads
