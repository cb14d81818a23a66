#pragma once
// The pop-ups that end a stage and their small buttons: the clear pop-up (time used and a slot
// for every item earned), the game-over pop-up (a way back in, or a smaller loss on chase
// stages), the error pop-up of a stage that could not start, and the next-stage, replay and
// respawn buttons. The pop-ups hold the game paused while they are shown. The lobby button is
// the flow's LobbyButton.
#include <string>
#include <vector>

#include "engine/Core.h"
#include "engine/ui/Selectable.h"
#include "game/data/BestTimes.h"
#include "game/data/InventoryData.h"
#include "game/ui/AskFirst.h"

namespace engine {
class Text;
class RectTransform;
}  // namespace engine

/// Formats seconds as the result shows them: a plain number, at most one decimal ("47.3", "12").
std::string FormatSeconds(float seconds);

class StageClearPopUp : public engine::Component {
public:
    /// Shows the time used.
    engine::Text* clearTimeText = nullptr;
    /// Receives the slots, laid out left to right and then downward.
    engine::RectTransform* earnedResourcesContent = nullptr;
    /// Template of one slot: a picture (the item's icon) whose first child is a text (the count).
    std::string slotOrigin;
    /// Optional: shown instead of slots when nothing was earned.
    engine::GameObject* emptyText = nullptr;
    /// Optional: the offer to double the loot (a rewarded ad), shown only when something was earned.
    engine::GameObject* doubleLootOffer = nullptr;
    /// Slots per row and the gap between slots, canvas pixels; rowSpacing (when above 0) is the
    /// gap between rows, room for the names under the icons.
    int columns = 5;
    float spacing = 24.0f;
    float rowSpacing = 0.0f;
    /// The slots made by the last Refresh.
    std::vector<engine::WeakRef<engine::GameObject>> slots;

    /// Optional: the best time of this stage with this character, and the mark shown when this
    /// clear beat it. {0}: seconds.
    engine::Text* bestTimeText = nullptr;
    engine::GameObject* newRecordMark = nullptr;
    std::string bestTimeFormat = "최고 기록 {0}초";
    std::string firstTimeFormat = "첫 기록 {0}초";
    std::string unreadableText = "최고 기록 파일을 읽지 못해 그대로 두었습니다";
    /// What this clear did to the best time (kept once per pop-up, at its first showing).
    BestTimeResult bestTime;
    bool bestTimeKept = false;

    /// Optional: one line per medal, won or missed (and capsules found "n / m"); the medals
    /// file's trouble, when it could not be read, goes under them.
    engine::Text* medalsText = nullptr;
    std::string medalsUnreadableText = "메달 파일을 읽지 못해 그대로 두었습니다";

    /// Time used, then one slot per earned line in list order.
    void Refresh();

    void Read(engine::Fields& f) override;
    void OnEnable() override;
    void Update() override;
};

/// Tells the player that the stage could not start, and why, over whatever the attempt left on
/// the screen; its only button goes back to the lobby.
class StageErrorPopUp : public engine::Component {
public:
    engine::Text* titleText = nullptr;
    /// Optional: the reason as the log has it, for a report.
    engine::Text* reasonText = nullptr;
    std::string mapFailedText = "맵을 만들지 못했습니다";
    std::string startFailedText = "스테이지를 시작하지 못했습니다";

    void Read(engine::Fields& f) override;
    void OnEnable() override;
    void Update() override;
};

class GameOverPopUp : public engine::Component {
public:
    /// The respawn offer (ordinary stages) and the half-loss offer (chase stages).
    engine::GameObject* respawnWithAdButton = nullptr;
    engine::GameObject* halfLosingWithAdButton = nullptr;
    /// Optional: why the stage ended, timeOutText when the time ran out, else knockedOutText.
    engine::Text* reasonText = nullptr;
    std::string timeOutText = "시간이 다 되었습니다";
    std::string knockedOutText = "체력이 바닥났습니다";
    /// Optional: what leaving costs, fullLossText or, once the half-loss offer is taken,
    /// halfLossText.
    engine::Text* penaltyText = nullptr;
    std::string fullLossText = "로비로 나가면 보관 중인 재료를 모두 잃습니다.\n다시 하기는 괜찮아요.";
    std::string halfLossText = "로비로 나가면 보관 중인 재료의 절반을 잃습니다.\n다시 하기는 괜찮아요.";
    /// Optional: the line in the respawn's place when none is offered, saying why.
    engine::Text* noRespawnText = nullptr;
    std::string respawnUsedText = "부활은 스테이지마다 한 번만 할 수 있습니다";
    std::string chaseStageText = "추격 스테이지에서는 부활할 수 없습니다";
    /// The panel whose top-anchored rows are stacked with rowGap between them, and the room
    /// kept under the last row for the buttons at the bottom; 0 leaves the panel as authored.
    engine::RectTransform* panel = nullptr;
    float rowGap = 20.0f;
    float bottomSpace = 0.0f;

    /// The rows shown close up from the top, and the panel takes their height: no hole where a
    /// hidden offer was.
    void Arrange();

    void Read(engine::Fields& f) override;
    void OnEnable() override;
    void Update() override;
};

/// Base: hooks the Button on the same object to OnClick.
class StageButton : public engine::Component {
public:
    void Awake() override;
    void OnDestroy() override;
    virtual void OnClick() = 0;

protected:
    engine::Button* button() const { return button_.get(); }

private:
    engine::WeakRef<engine::Button> button_;
    int listener_ = 0;
};

/// Starts the following stage (the lobby after the last).
class NextStageButton : public StageButton {
public:
    void OnClick() override;
};

/// Starts this stage again in a fresh scene.
class ReplayButton : public StageButton {
public:
    void OnClick() override;
};

/// Back into the stage after a game over, once per stage scene and never on a chase stage.
/// Where the respawn is paid for with a rewarded ad, the ad's offer on the same object does the
/// respawning (freeRespawn false) and this component keeps the once-per-scene rule.
class RespawnButton : public StageButton {
public:
    /// This button has already respawned the player in this stage scene.
    bool wasSpawned = false;
    /// A tap respawns at once.
    bool freeRespawn = true;
    void Read(engine::Fields& f) override;
    void OnEnable() override;
    void OnClick() override;
};

/// The label of the chase stages' offer to lose only half of the stored items when leaving after
/// a game over (the offer itself is a rewarded ad): it says so once the offer was taken.
class HalfLossOfferButton : public engine::Component {
public:
    engine::Text* label = nullptr;
    std::string grantedText = "절반만 잃게 되었습니다";
    /// What the label said as authored (the offer).
    std::string offerText;

    void Read(engine::Fields& f) override;
    void Awake() override;
    void Update() override;
};

/// 로비로 on the game-over pop-up: leaving takes the bag's materials (all of them, or half once
/// the ad was watched), so it first lists what will be lost and asks. With nothing to lose it
/// leaves at once. The confirmation's main button is the flow's LobbyButton.
class GameOverLobbyAsk : public AskFirstButton {
public:
    engine::Text* lossTitleText = nullptr;
    engine::Text* lossText = nullptr;
    std::string fullLossTitle = "가방의 재료를 모두 잃어요";
    std::string halfLossTitle = "가방 재료의 절반을 잃어요";
    /// {0}: how many more kinds of material than the list shows.
    std::string moreText = "외 {0}가지";
    /// Materials a line, and lines before the rest is counted.
    int perLine = 2;
    int maxLines = 5;

    /// What leaving takes from a bag, one entry a material ("석탄 35개"): every count, or
    /// what halving takes (a count less its half, rounded down). Scenario items are kept and
    /// not listed.
    static std::vector<std::string> Losses(const InventoryData& bag, bool half);
    /// The entries laid out perLine to a line, at most maxLines lines, the rest counted.
    std::string LossList(const std::vector<std::string>& losses) const;

    void Read(engine::Fields& f) override;

protected:
    bool Prepare(engine::GameObject* panel) override;
};
