#pragma once
// Small views of the game flow on the start-up screens: the connection status with its offer to
// play offline, and the status line the loading screen shows.
#include <string>

#include "engine/Core.h"

namespace engine {
class Text;
}

/// Shows what the start-up flow is waiting for. While the connectivity check has had no answer
/// for offerDelay seconds (real time), it also shows offlineButton, which starts offline play. A
/// check that has failed is said as such while the next one runs.
class ConnectionStatusView : public engine::Component {
public:
    engine::Text* statusText = nullptr;
    engine::GameObject* offlineButton = nullptr;
    float offerDelay = 3.0f;
    std::string preparingText = "게임을 준비하는 중...";
    std::string checkingText = "인터넷 연결을 확인하는 중...";
    std::string offerText = "연결되지 않으면 오프라인으로 시작할 수 있어요.";
    /// Once a check has failed: said instead of checkingText, and failedOfferText instead of
    /// offerText.
    std::string failedText = "연결하지 못했습니다. 다시 확인하는 중...";
    std::string failedOfferText = "아래 버튼으로 오프라인으로 시작할 수 있어요.";
    std::string offlineText = "오프라인으로 시작합니다.";

    void Read(engine::Fields& f) override;
    void Start() override;
    void Update() override;
    /// The offline button's click.
    void StartOffline();

    /// Seconds spent waiting for the connectivity check while this view was shown.
    float waited() const { return waited_; }

private:
    float waited_ = 0.0f;
};

/// Mirrors the status line (the saved-data loader's texts and the errors holding the flow up)
/// into a text; idleText while the line is empty.
class StatusLineView : public engine::Component {
public:
    engine::Text* text = nullptr;
    std::string idleText;

    void Read(engine::Fields& f) override;
    void Start() override;
    void Update() override;

private:
    int shownVersion_ = -1;
};
