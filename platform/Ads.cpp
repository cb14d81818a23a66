#include "platform/Ads.h"

#include "engine/core/Log.h"
#include "engine/core/StaticReset.h"
#include "engine/core/Time.h"
#include "engine/scene/Routine.h"

namespace platform::Ads {
namespace {
struct Sdk {
    RequestConfiguration configuration;
    bool initialized = false;
    bool initializing = false;
    float initialiseSeconds = 0.5f;
    float loadSeconds = 0.5f;
    float watchSeconds = 5.0f;
    RewardedAd* showing = nullptr;
};
Sdk& S() {
    static Sdk s;
    return s;
}
const engine::StaticReset resetAds([] { S() = Sdk{}; });

engine::Routine E_Initialise(std::function<void()> onComplete) {
    co_await engine::WaitForSecondsRealtime{S().initialiseSeconds};
    S().initialized = true;
    S().initializing = false;
    if (onComplete) onComplete();
}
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

struct RewardedAd::State {
    bool loading = false;
    bool loaded = false;
    bool showing = false;
    bool alive = true;
    double watchEnds = 0.0;
    engine::RoutineHandle task;
};

RewardedAd::RewardedAd(std::string adUnitId) : adUnitId_(std::move(adUnitId)), state_(std::make_shared<State>()) {}

RewardedAd::~RewardedAd() {
    state_->alive = false;
    engine::Routines::Stop(state_->task);
    if (S().showing == this) S().showing = nullptr;
}

void RewardedAd::LoadAd(const AdRequest&) {
    if (state_->loading || state_->loaded) return;
    state_->loading = true;
    if (!S().initialized) engine::Log::Warning("ads: loading " + adUnitId_ + " before the SDK finished starting");
    state_->task = engine::Tasks::Run([](RewardedAd* ad, std::shared_ptr<State> st) -> engine::Routine {
        co_await engine::WaitForSecondsRealtime{S().loadSeconds};
        if (!st->alive) co_return;
        st->loading = false;
        if (ad->adUnitId_.empty()) {
            if (ad->OnAdFailedToLoad) ad->OnAdFailedToLoad("no ad unit");
            co_return;
        }
        st->loaded = true;
    }(this, state_));
}

bool RewardedAd::IsLoaded() const { return state_->loaded; }

void RewardedAd::Show() {
    if (!state_->loaded || state_->showing) return;
    state_->loaded = false;
    state_->showing = true;
    state_->watchEnds = engine::Time::unscaledTime + S().watchSeconds;
    S().showing = this;
    state_->task = engine::Tasks::Run([](RewardedAd* ad, std::shared_ptr<State> st) -> engine::Routine {
        co_await engine::WaitForSecondsRealtime{S().watchSeconds};
        if (!st->alive || !st->showing) co_return;
        st->showing = false;
        if (S().showing == ad) S().showing = nullptr;
        if (ad->OnUserEarnedReward) ad->OnUserEarnedReward();
        if (ad->OnAdClosed) ad->OnAdClosed();
    }(this, state_));
}

void RewardedAd::Close() {
    if (!state_->showing) return;
    state_->showing = false;
    engine::Routines::Stop(state_->task);
    if (S().showing == this) S().showing = nullptr;
    if (OnAdClosed) OnAdClosed();
}

bool RewardedAd::isShowing() const { return state_->showing; }

float RewardedAd::remainingSeconds() const {
    if (!state_->showing) return 0.0f;
    return static_cast<float>(std::max(0.0, state_->watchEnds - engine::Time::unscaledTime));
}

RewardedAd* RewardedAd::showing() { return S().showing; }

}  // namespace platform::Ads
