/*
 * Polls the start-up flow and the status line and copies what they say into UI texts. The
 * connection view derives its message and the button's visibility from the game state and
 * InternetConnection on each update, keeping only the waited time itself. A click just informs
 * InternetConnection; moving on is left to the game flow.
 */
#include "game/flow/FlowViews.h"

#include "engine/ui/Text.h"
#include "engine/ui/UIEvent.h"
#include "game/flow/GameManager.h"
#include "game/common/InternetConnection.h"
#include "game/common/StatusLine.h"

using namespace engine;

JISANG_COMPONENT(ConnectionStatusView);
JISANG_COMPONENT(StatusLineView);
JISANG_UI_METHOD(ConnectionStatusView, StartOffline);

void ConnectionStatusView::Read(Fields& f) {
    f.GetRef("statusText", statusText);
    f.GetRef("offlineButton", offlineButton);
    f.Get("offerDelay", offerDelay);
    f.Get("preparingText", preparingText);
    f.Get("checkingText", checkingText);
    f.Get("offerText", offerText);
    f.Get("offlineText", offlineText);
    f.Get("failedText", failedText);
    f.Get("failedOfferText", failedOfferText);
}

void ConnectionStatusView::Start() {
    if (offlineButton) offlineButton->SetActive(false);
}

void ConnectionStatusView::Update() {
    const GameState state = GameManager::gameState();
    std::string shown;
    bool offer = false;
    // Relies on the order of GameState: any value before the connection wait counts as
    // preparation.
    if (state < GameState::WaitForInternetConnection) {
        shown = preparingText;
    } else if (state == GameState::WaitForInternetConnection) {
        if (InternetConnection::offline()) {
            shown = offlineText;
        } else {
            // Grows only in this branch. With a delay of 3 and updates 0.5 s apart, the sixth
            // brings 3.0 and with it the offer.
            waited_ += Time::unscaledDeltaTime;
            offer = waited_ >= offerDelay;
            const bool failed = InternetConnection::lastProbeFailed();
            shown = failed ? failedText : checkingText;
            if (offer) shown += "\n" + (failed ? failedOfferText : offerText);
        }
    } else {
        // Past the check: the view clears itself and the next screen takes over.
        shown = "";
    }
    // Assigns only on a difference, so an unchanged message does not touch the text every frame.
    if (statusText && statusText->text != shown) statusText->text = shown;
    if (offlineButton && offlineButton->activeSelf() != offer) offlineButton->SetActive(offer);
}

void ConnectionStatusView::StartOffline() {
    InternetConnection::StartOffline();
    if (offlineButton) offlineButton->SetActive(false);
}

void StatusLineView::Read(Fields& f) {
    f.GetRef("text", text);
    f.Get("idleText", idleText);
}

void StatusLineView::Start() {
    if (text) text->text = StatusLine::text().empty() ? idleText : StatusLine::text();
    shownVersion_ = StatusLine::version();
}

void StatusLineView::Update() {
    // Comparing versions avoids comparing or copying the string on frames without news.
    if (!text || shownVersion_ == StatusLine::version()) return;
    shownVersion_ = StatusLine::version();
    text->text = StatusLine::text().empty() ? idleText : StatusLine::text();
}
