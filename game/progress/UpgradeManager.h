#pragma once
// The upgrade screen of the lobby: for the selected character, one row per tool upgrade with
// what the next level costs (and how much of each material the character holds), the value now
// and after the next level, a button that buys the level with materials and one that grants it
// after a rewarded ad when only a few materials are missing.
#include <string>
#include <vector>

#include "engine/Core.h"
#include "game/GameTypes.h"

namespace engine {
class Image;
class Text;
}  // namespace engine
struct ToolsLevel;

/// The selected character's level of an upgrade (0 for a type outside the four).
int32_t UpgradeLevelOf(const ToolsLevel& levels, UpgradeType type);

/// The cost panel of one upgrade row: three material slots. Each slot: child 0 a text (the
/// material's name), child 1 an image (its icon) whose first child is a text (the count held),
/// child 2 a text (the count needed).
class UpgradeResourcesView : public engine::Component {
public:
    /// More missing materials than this and no ad is offered.
    static constexpr int32_t kMostMissingForAd = 14;

    UpgradeType upgradeType = UpgradeType::None;
    engine::GameObject* content = nullptr;
    std::vector<engine::GameObject*> resourceViews;
    /// The held count's colours: enough, and short.
    engine::Color enoughColor{0.0f, 0.0f, 0.0f, 1.0f};
    engine::Color shortColor{0.85f, 0.1f, 0.1f, 1.0f};

    /// Redraws the slots; true when the next level is affordable. rewardAdAvailable: a level is
    /// still to be bought and 1 to 14 materials are missing in all.
    bool Refresh(bool& rewardAdAvailable);
    /// Takes the current level's cost out of the inventory (all that is held of a material when
    /// less is held) and redraws the counts.
    void SpendItemsToUpgrade();

    void Read(engine::Fields& f) override;
};

/// The value panel of one upgrade row: the value now and after the next level ("Max" at the top).
class UpgradeResultView : public engine::Component {
public:
    UpgradeType upgradeType = UpgradeType::None;
    engine::Text* resultValueText = nullptr;
    engine::Text* currentValueText = nullptr;

    void Refresh();
    void Read(engine::Fields& f) override;
};

class UpgradeManager : public engine::Component {
public:
    static UpgradeManager* instance;

    bool isReady = false;
    std::string loadingUIPrefab;
    engine::WeakRef<engine::GameObject> loadingUI;
    engine::Image* bg = nullptr;
    /// One backdrop per character, Mice first.
    std::vector<std::string> bgSprites;
    std::vector<UpgradeResourcesView*> upgradeResourcesViews;
    std::vector<UpgradeResultView*> upgradeResultViews;
    std::vector<engine::GameObject*> upgradeButtons;
    std::vector<engine::GameObject*> upgradeWithAdButtons;
    engine::GameObject* waitingUpgradePanel = nullptr;
    engine::GameObject* tutorial = nullptr;
    /// Seconds the waiting overlay stays up after an upgrade.
    float waitingTime = 2.0f;

    /// Buys one level with materials; true when a level was bought.
    bool TryUpgrade(UpgradeType type);
    /// Grants one level after an ad, when 1 to 14 materials are missing; what is held of them is
    /// used up and the rest forgiven. True when a level was granted.
    bool TryUpgradeWithAd(UpgradeType type);
    /// The selected character's backdrop, then every row.
    void RefreshAll();
    void DeactiveWaitngPanel();

    void Read(engine::Fields& f) override;
    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;

private:
    bool Upgrade(UpgradeType type, bool withAd);
    void RefreshRows();
    engine::Routine E_WaitForTable();
};

/// Buys a level of its type (bound to the row's button with the authored call "OnClick").
class UpgradeButton : public engine::Component {
public:
    UpgradeType type = UpgradeType::None;
    void OnClick();
    void Read(engine::Fields& f) override;
};

/// The row's ad-upgrade button. The rewarded-ad offer on the same object plays the ad and grants
/// the level through TryUpgradeWithAd; OnClick grants it directly, without an ad (nothing binds
/// it in the lobby).
class UpgradeWithAdButton : public engine::Component {
public:
    UpgradeType type = UpgradeType::None;
    void OnClick();
    void Read(engine::Fields& f) override;
};

/// Reads an UpgradeType by member name ("DiggingForce").
void ReadUpgradeType(engine::Fields& f, const char* key, UpgradeType& out);
