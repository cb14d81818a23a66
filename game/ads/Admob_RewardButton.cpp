#include "game/ads/Admob_RewardButton.h"

#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/ads/AdUnits.h"
#include "game/ads/AdmobManager.h"
#include "game/common/InternetConnection.h"
#include "game/progress/UpgradeManager.h"
#include "game/stage/StageManager.h"
#include "game/stage/StageReplay.h"
#include "game/stage/StageResults.h"
#include "game/story/PieceOfStory.h"

using namespace engine;

JISANG_COMPONENT(Admob_RewardButton);
JISANG_COMPONENT(Admob_RewardButton_Respawn);
JISANG_COMPONENT(Admob_RewardButton_LoseHalfOfItems);
JISANG_COMPONENT(Admob_RewardButton_DoubleEarnedItems);
JISANG_COMPONENT(Admob_RewardButton_DrowOneMoreTimeCapsule);
JISANG_COMPONENT(Admob_RewardButton_Upgrade);
JISANG_COMPONENT(FailedToLoadWarningPopUp);
JISANG_UI_METHOD(FailedToLoadWarningPopUp, Close);

const std::string& Admob_RewardButton::rewardTestID() { return AdUnits::Get().rewardTest; }

void Admob_RewardButton::Read(Fields& f) {
    f.GetTemplate("failedToLoadWarningPopUp", failedToLoadWarningPopUpTemplate);
    f.GetRef("label", label);
    f.Get("rewardedText", rewardedText);
}

// The virtual offerName picks the settings key, so each subclass gets its own unit through this
// one Awake. A class without a unit in the settings ends in an AssetError here, not at the first
// press.
void Admob_RewardButton::Awake() { rewardID = AdUnits::RewardUnitOf(offerName()); }

Button* Admob_RewardButton::FindButton() {
    // OnEnable, Start and a press all come through here, so whichever runs first fills the weak
    // reference and the later ones reuse it.
    if (!button.get()) button = gameObject()->GetComponent<Button>();
    return button.get();
}

void Admob_RewardButton::OnEnable() {
    // Every showing of the offer can be used once.
    if (Button* b = FindButton()) b->SetInteractable(true);
}

void Admob_RewardButton::Start() {
    Button* b = FindButton();
    if (!b) {
        Log::Warning(gameObject()->name + ": " + typeName() + " needs a Button on the same object");
        return;
    }
    listener_ = b->onClick.AddListener([this] { ShowRewardAd(); });
}

void Admob_RewardButton::OnDestroy() {
    // Uses only the button already found and starts no new search during teardown. The listener
    // captures this, so it must be gone before the component is; a listener_ of 0 means Start
    // never added one.
    if (Button* b = button.get(); b && listener_) b->onClick.RemoveListener(listener_);
}

void Admob_RewardButton::SetRewardEvent(RewardEvent rewardEvent) { _rewardEvent = std::move(rewardEvent); }

void Admob_RewardButton::SetFailedToLoadEvent(FailedToLoadEvent failedToLoadEvent) { _failedToLoadEvent = std::move(failedToLoadEvent); }

platform::Ads::AdRequest Admob_RewardButton::GetAdRequest() const { return {}; }

void Admob_RewardButton::ShowRewardAd() {
    if (Button* b = FindButton()) b->SetInteractable(false);
    // A routine from an earlier showing may still be waiting on rewardAD. Left running, it would
    // see the new ad load as well and call Show on it a second time.
    StopCoroutine(showing_);
    showing_ = StartCoroutine(E_ShowRewardAd());
}

Routine Admob_RewardButton::E_ShowRewardAd() {
    // The connection is checked first. The probe runs off the frame thread and this routine polls
    // it, so a slow network never freezes the screen (the pop-ups stay paused meanwhile).
    // A run being played back takes the answer its recording got, on the frame it came: the ad
    // after it runs on the recorded clock, so the run goes on from the same frame.
    bool reachable = false;
    if (StageReplay::playing()) {
        std::optional<bool> answer;
        co_await WaitUntil{[&answer] { return (answer = StageReplay::RecordedConnectionCheck()).has_value(); }};
        reachable = *answer;
    } else {
        ConnectivityProbe probe;
        co_await WaitUntil{[&probe] { return probe.done(); }};
        reachable = probe.reachable();
        StageReplay::OnConnectionChecked(reachable);
    }
    if (!reachable) {
        Log::Info(gameObject()->name + ": no connection, no ad is loaded");
        ShowWarning();
        co_return;
    }
    LoadAD_Reward();
    // No time limit: after a failed load the button simply stays spent until shown again.
    co_await WaitUntil{[this] { return rewardAD && rewardAD->IsLoaded(); }};
    rewardAD->Show();
}

void Admob_RewardButton::LoadAD_Reward() {
    Log::Info("Loading reward ad... " + ID);
    // Chosen anew on each load, so a change of isTest counts from the next press.
    ID = AdmobManager::instance && AdmobManager::instance->isTest ? rewardTestID() : rewardID;
    // Every press loads a fresh ad; the earlier one is dropped.
    rewardAD = std::make_unique<platform::Ads::RewardedAd>(ID);
    rewardAD->LoadAd(GetAdRequest());
    rewardAD->OnUserEarnedReward = [this] {
        Log::Info("Reward Ads succeed");
        // _rewardEvent is read when the reward arrives, not when the ad is loaded, so a later
        // SetRewardEvent still counts. With an empty rewardedText the label keeps its words.
        if (_rewardEvent) _rewardEvent();
        if (label && !rewardedText.empty()) label->text = rewardedText;
    };
    rewardAD->OnAdFailedToLoad = [this](const std::string& reason) {
        Log::Info("Rewards Ads Failed To Load");
        Log::Info(gameObject()->name + ": " + ID + ": " + reason);
        if (_failedToLoadEvent) _failedToLoadEvent();
    };
}

void Admob_RewardButton::ShowWarning() {
    // The pop-up is made once and then only reactivated. If it has been destroyed the weak
    // reference is empty and a new one is made; with no template name either, nothing is shown.
    GameObject* popUp = failedToLoadWarningPopUp.get();
    if (!popUp && !failedToLoadWarningPopUpTemplate.empty()) {
        popUp = Instantiate(failedToLoadWarningPopUpTemplate);
        failedToLoadWarningPopUp = popUp;
    }
    if (popUp) popUp->SetActive(true);
}

// Hides the object and does not destroy it, so ShowWarning can bring the same one back.
void FailedToLoadWarningPopUp::Close() { gameObject()->SetActive(false); }

// --- The five offers ----------------------------------------------------------------------------

void Admob_RewardButton_Respawn::Start() {
    // The grant is set before the base Start adds the press listener, so no press can lead to an
    // ad without a reward behind it. The other offers keep the same order.
    SetRewardEvent([this] { RewardEventToRespawn(); });
    Admob_RewardButton::Start();
}

void Admob_RewardButton_Respawn::RewardEventToRespawn() {
    // Read before the call, because Respawn acts only in this state and may leave it. Checked
    // afterwards, a successful respawn could look like one that never happened, and the offer's
    // respawn button would not be marked as used.
    const bool waiting = StageManager::state == StageState::WaitForUserSelection;
    StageManager::Respawn();
    // Once per stage scene: the respawn button beside this offer hides it from now on.
    if (waiting)
        if (RespawnButton* once = gameObject()->GetComponent<RespawnButton>()) once->wasSpawned = true;
}

void Admob_RewardButton_LoseHalfOfItems::Start() {
    SetRewardEvent([this] { RewardEventToHalfLose(); });
    Admob_RewardButton::Start();
}

void Admob_RewardButton_LoseHalfOfItems::RewardEventToHalfLose() {
    // Only raises a flag on the stage; the inventory is not touched here.
    if (StageManager* stage = StageManager::instance) stage->dohalfPenalty = true;
}

void Admob_RewardButton_DoubleEarnedItems::Start() {
    SetRewardEvent([this] { RewardEventToDouble(); });
    Admob_RewardButton::Start();
}

void Admob_RewardButton_DoubleEarnedItems::RewardEventToDouble() { StageManager::DoubleEarnedItems(); }

void Admob_RewardButton_DrowOneMoreTimeCapsule::Start() {
    SetRewardEvent([this] { RewardEventToUpgrade(); });
    Admob_RewardButton::Start();
}

void Admob_RewardButton_DrowOneMoreTimeCapsule::RewardEventToUpgrade() {
    // The pop-up of this stage scene; none left (the scene moved on) means nothing to draw for.
    if (PieceOfStoryPopUp* popUp = PieceOfStoryPopUp::_instance) popUp->DrowAgain();
}

void Admob_RewardButton_Upgrade::Read(Fields& f) {
    // The base reads the pop-up template, the label and its text; without this call an upgrade
    // offer would lose all three.
    Admob_RewardButton::Read(f);
    ReadUpgradeType(f, "upgradeType", upgradeType);
}

void Admob_RewardButton_Upgrade::Start() {
    SetRewardEvent([this] { RewardEventToUpgrade(); });
    Admob_RewardButton::Start();
}

void Admob_RewardButton_Upgrade::RewardEventToUpgrade() {
    if (UpgradeManager* manager = UpgradeManager::instance) manager->TryUpgradeWithAd(upgradeType);
}
