/*
 * Listens for save failures and shows a panel for shownSeconds, then holds back further notices
 * for a quiet spell; Update does the hiding by real time.
 */
#include "game/ui/SaveNotice.h"

#include "game/common/SaveFailures.h"

using namespace engine;

JISANG_COMPONENT(SaveNotice);

namespace {
// After it hides, the same trouble is not told again for this long.
constexpr double kQuietAfter = 30.0;
}  // namespace

void SaveNotice::Read(Fields& f) {
    f.GetRef("panel", panel);
    f.Get("shownSeconds", shownSeconds);
    if (shownSeconds <= 0.0f || shownSeconds > 60.0f) f.Fail("shownSeconds", "must be above 0 and at most 60 seconds");
}

void SaveNotice::Awake() {
    DontDestroyOnLoad(gameObject());
    connection_ = SaveSignals::failed.Connect([this](const std::string&) { Notify(); });
    if (panel) panel->SetActive(false);
}

void SaveNotice::Notify() {
    if (!panel || Time::unscaledTime < quietUntil_) return;
    if (!panel->activeSelf()) panel->SetActive(true);
    // With the default 4 seconds, a failure at 100 shows the panel until 104 and sets quietUntil_
    // to 134; failures before that are dropped without extending the display.
    hideAt_ = Time::unscaledTime + shownSeconds;
    quietUntil_ = hideAt_ + kQuietAfter;
}

void SaveNotice::Update() {
    if (panel && panel->activeSelf() && Time::unscaledTime >= hideAt_) panel->SetActive(false);
}

void SaveNotice::OnDestroy() { SaveSignals::failed.Disconnect(connection_); }
