/*
 * Runs the upgrade screen: it shows what the next level of each tool costs and gives, and buys
 * that level with inventory items. A button press goes through the shared instance to Upgrade,
 * which refreshes the matching cost panel to decide, spends the items, raises the level, saves and
 * redraws the rows. The panels keep no copy of levels or counts; they read the selected character
 * and the inventory at each refresh. The manager's lists of cost panels, value panels and buttons
 * are matched by index. Nothing is drawn until the upgrade table is ready.
 */
#include "game/progress/UpgradeManager.h"

#include "game/common/SaveFailures.h"

#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIEvent.h"
#include "game/audio/AudioManager.h"
#include "game/audio/SFXAssets.h"
#include "game/data/InventoryData.h"
#include "game/data/PlayerDataManager.h"
#include "game/common/GameSession.h"
#include "game/common/Settings.h"
#include "game/items/ItemAssets.h"
#include "game/progress/LobbyText.h"
#include "game/data/UpgradeInfoTable.h"

using namespace engine;

JISANG_COMPONENT(UpgradeResourcesView);
JISANG_COMPONENT(UpgradeResultView);
JISANG_COMPONENT(UpgradeManager);
JISANG_COMPONENT(UpgradeButton);
JISANG_COMPONENT(UpgradeWithAdButton);
JISANG_UI_METHOD(UpgradeButton, OnClick);
JISANG_UI_METHOD(UpgradeWithAdButton, OnClick);

UpgradeManager* UpgradeManager::instance = nullptr;

namespace {
const StaticReset resetUpgradeManager([] { UpgradeManager::instance = nullptr; });

std::shared_ptr<CharacterData> SelectedCharacter() {
    return PlayerDataManager::data()->GetCharacterData(GameSession::characterSelected);
}

// Without character data the level counts as 0, so the panels show the cost and value of a tool
// with nothing bought.
int32_t SelectedLevel(UpgradeType type) {
    const std::shared_ptr<CharacterData> who = SelectedCharacter();
    return who ? UpgradeLevelOf(who->toolsLevel, type) : 0;
}

// Returns the count of the first line with that name, so it relies on an item having a single
// line. No inventory and no such line both give 0, which the cost panel treats as short.
int32_t Held(const std::string& itemName) {
    const std::shared_ptr<InventoryData> inventory = InventoryDataManager::data();
    if (!inventory) return 0;
    for (const ItemData& line : inventory->itemsData)
        if (line.itemName == itemName) return line.num;
    return 0;
}

// A missing parent, child or component all give null, which SetText and the callers accept, so an
// incomplete slot loses a label instead of stopping the refresh.
template <class T>
T* ChildComponent(GameObject* parent, size_t index) {
    if (!parent) return nullptr;
    const auto& children = parent->transform().children();
    return index < children.size() ? children[index]->gameObject()->GetComponent<T>() : nullptr;
}

// The held-count text: the first child of the icon (child 1).
Text* HeldText(GameObject* slot) {
    if (!slot) return nullptr;
    const auto& children = slot->transform().children();
    if (children.size() < 2) return nullptr;
    const auto& iconChildren = children[1]->children();
    return iconChildren.empty() ? nullptr : iconChildren[0]->gameObject()->GetComponent<Text>();
}

void SetText(Text* text, const std::string& value) {
    if (text) text->text = value;
}

// Name, icon and needed count of one cost line.
void ShowLine(GameObject* slot, const UpgradeInfoTable::UpgradeResourceInfo& line) {
    // The slot's child order is a contract with the authored layout: 0 is the name, 1 the icon and
    // 2 the needed count, while the held count hangs under the icon. Reordering the children puts
    // values into the wrong texts.
    SetText(ChildComponent<Text>(slot, 0), line.itemName);
    if (Image* icon = ChildComponent<Image>(slot, 1)) {
        const Item* item = ItemAssets::FindItem(line.itemName);
        // An item that is not found empties the sprite, so the picture of the line shown before
        // does not stay beside the new name.
        icon->sprite = item ? item->icon : "";
    }
    SetText(ChildComponent<Text>(slot, 2), std::to_string(line.num));
}
}  // namespace

// Both panels and both buttons read their type through this one table. A new upgrade type has to
// be added here, in UpgradeLevelOf and in the switch that raises the level in Upgrade.
void ReadUpgradeType(Fields& f, const char* key, UpgradeType& out) {
    f.GetEnum(key, out,
              {{"None", UpgradeType::None},
               {"DiggingForce", UpgradeType::DiggingForce},
               {"Attack", UpgradeType::Attack},
               {"Speed", UpgradeType::Speed},
               {"Luck", UpgradeType::Luck}});
}

int32_t UpgradeLevelOf(const ToolsLevel& levels, UpgradeType type) {
    switch (type) {
        case UpgradeType::DiggingForce: return levels.diggingForceLevel;
        case UpgradeType::Attack: return levels.AttackLevel;
        case UpgradeType::Speed: return levels.speedLevel;
        case UpgradeType::Luck: return levels.luckLevel;
        default: return 0;
    }
}

// --- Cost panel ----------------------------------------------------------------------------------

void UpgradeResourcesView::Read(Fields& f) {
    ReadUpgradeType(f, "upgradeType", upgradeType);
    f.GetRef("content", content);
    f.GetRefs("resourceViews", resourceViews);
    f.Get("enoughColor", enoughColor);
    f.Get("shortColor", shortColor);
}

// Redraws the cost lines and answers two questions at once: the return value says whether the
// items suffice, and rewardAdAvailable whether the shortage is small enough for the ad button. The
// two are never both true, and both are false at the highest level.
bool UpgradeResourcesView::Refresh(bool& rewardAdAvailable) {
    rewardAdAvailable = false;
    // The price is looked up by the level already owned, the same key SpendItemsToUpgrade uses, so
    // the price shown is the price taken.
    const UpgradeInfoTable::ResourceList* cost = UpgradeInfoTable::GetUpgradeResourcesInfo(upgradeType, SelectedLevel(upgradeType));
    if (!cost) {
        // The highest level: nothing more to pay.
        for (GameObject* slot : resourceViews)
            if (slot) slot->SetActive(false);
        return false;
    }
    // The table must give exactly as many lines as there are slots. On a mismatch nothing is drawn
    // and neither way of buying is offered.
    if (cost->size() != resourceViews.size()) return false;
    bool affordable = true;
    int32_t missing = 0;
    for (size_t i = 0; i < cost->size(); ++i) {
        const UpgradeInfoTable::UpgradeResourceInfo& line = (*cost)[i];
        GameObject* slot = resourceViews[i];
        ShowLine(slot, line);
        Log::Info(Format("{0} : {1} x{2}", {ToString(upgradeType), line.itemName, std::to_string(line.num)}));
        const int32_t held = Held(line.itemName);
        Text* heldText = HeldText(slot);
        SetText(heldText, std::to_string(held));
        // Shortages add up over the lines, and a surplus of one item does not offset another.
        // Needing 5 and 3 while holding 4 and 1 makes missing 1 + 2 = 3; holding 9 and 1 still
        // makes it 2.
        if (held < line.num) {
            if (heldText) heldText->color = shortColor;
            affordable = false;
            missing += line.num - held;
        } else if (heldText) {
            heldText->color = enoughColor;
        }
        // Slots hidden at the highest level have to come back when the panel is refreshed for a
        // character who can still upgrade.
        if (slot && !slot->activeSelf()) slot->SetActive(true);
    }
    // Too large a shortage leaves the ad flag at false. With nothing missing, affordable is true
    // and the next line leaves the flag alone too.
    if (missing > kMostMissingForAd) return affordable;
    if (!affordable) rewardAdAvailable = true;
    return affordable;
}

void UpgradeResourcesView::SpendItemsToUpgrade() {
    const UpgradeInfoTable::ResourceList* cost = UpgradeInfoTable::GetUpgradeResourcesInfo(upgradeType, SelectedLevel(upgradeType));
    if (!cost) return;
    for (size_t i = 0; i < cost->size(); ++i) {
        const UpgradeInfoTable::UpgradeResourceInfo& line = (*cost)[i];
        GameObject* slot = i < resourceViews.size() ? resourceViews[i] : nullptr;
        ShowLine(slot, line);
        if (const std::shared_ptr<InventoryData> inventory = InventoryDataManager::data())
            inventory->RemoveData(ItemData{line.itemName, line.num});
        // Read back from the inventory after the removal instead of being subtracted here, so the
        // text shows what is really held.
        SetText(HeldText(slot), std::to_string(Held(line.itemName)));
    }
}

// --- Value panel ---------------------------------------------------------------------------------

void UpgradeResultView::Read(Fields& f) {
    ReadUpgradeType(f, "upgradeType", upgradeType);
    f.GetRef("resultValueText", resultValueText);
    f.GetRef("currentValueText", currentValueText);
}

// At level 2 the current text shows the figure for 2 and the result text the figure for 3. Once
// the level reaches kLevelCount there is no next figure to ask for, and the result reads "Max".
void UpgradeResultView::Refresh() {
    const int32_t level = SelectedLevel(upgradeType);
    // Written as the character screen writes the tool's figure, base and bonus, so "현재" here
    // is the number the player saw there.
    SetText(resultValueText, level < UpgradeInfoTable::kLevelCount ? ToolFigure(upgradeType, level + 1) : "Max");
    SetText(currentValueText, ToolFigure(upgradeType, level));
}

// --- The screen ----------------------------------------------------------------------------------

void UpgradeManager::Read(Fields& f) {
    f.GetTemplate("loadingUIPrefab", loadingUIPrefab);
    f.GetRef("bg", bg);
    f.Get("bgSprites", bgSprites);
    f.GetRefs("upgradeResourcesViews", upgradeResourcesViews);
    f.GetRefs("upgradeResultViews", upgradeResultViews);
    f.GetRefs("upgradeButtons", upgradeButtons);
    f.GetRefs("upgradeWithAdButtons", upgradeWithAdButtons);
    f.GetRef("waitingUpgradePanel", waitingUpgradePanel);
    f.GetRef("tutorial", tutorial);
    f.Get("waitingTime", waitingTime);
}

void UpgradeManager::Awake() {
    if (!loadingUIPrefab.empty()) loadingUI = Instantiate(loadingUIPrefab, &transform());
    // The newest manager wins: an older one still registered is destroyed and the buttons reach
    // this one from now on.
    if (instance && instance != this) Destroy(instance->gameObject());
    instance = this;
    // Invoke finds the method by this string, so the spelling here and in Upgrade has to stay the
    // same.
    RegisterMethod("DeactiveWaitngPanel", [this] { DeactiveWaitngPanel(); });
}

void UpgradeManager::OnDestroy() {
    // The comparison matters when a newer manager has taken over: the old one's destruction must
    // not clear the new instance.
    if (instance == this) instance = nullptr;
}

void UpgradeManager::OnEnable() {
    // Started at each enabling, so the rows are redrawn for whichever character is selected by
    // then.
    StartCoroutine(E_WaitForTable());
    if (!Settings::Current().Tutorial_Upgrade()) {
        if (tutorial) tutorial->SetActive(true);
        // Marked as seen as soon as it is shown, not when it is finished, so leaving midway does
        // not bring it back.
        Settings::Current().SetTutorial_Upgrade(true);
    }
}

Routine UpgradeManager::E_WaitForTable() {
    // The costs and bonuses come from this table, so the first drawing waits for it, and the
    // loading overlay goes only once the rows hold real values.
    co_await WaitUntil{[] { return UpgradeInfoTable::instance().isReady; }};
    RefreshAll();
    isReady = true;
    if (GameObject* overlay = loadingUI.get()) Destroy(overlay);
}

bool UpgradeManager::TryUpgrade(UpgradeType type) { return Upgrade(type, false); }
bool UpgradeManager::TryUpgradeWithAd(UpgradeType type) { return Upgrade(type, true); }

bool UpgradeManager::Upgrade(UpgradeType type, bool withAd) {
    UpgradeResourcesView* view = nullptr;
    for (UpgradeResourcesView* v : upgradeResourcesViews)
        if (v && v->upgradeType == type) {
            view = v;
            break;
        }
    if (!view) return false;
    bool adAvailable = false;
    // Affordability is worked out again at the press, so the decision rests on the inventory as it
    // is now and not on how the button was last drawn.
    const bool affordable = view->Refresh(adAvailable);
    // Each path has its own condition: the normal one needs every item, the ad one needs a small
    // shortage. A player who can pay in full is therefore refused on the ad path.
    if (withAd ? !adAvailable : !affordable) {
        AudioManager::PlaySFX(SFXAssets::GetSFX("Upgrade_Fail"));
        return false;
    }

    // The panel only covers the screen for waitingTime; the purchase below is carried out within
    // this same call and does not wait for it.
    if (waitingUpgradePanel) waitingUpgradePanel->SetActive(true);
    Invoke("DeactiveWaitngPanel", waitingTime);
    // The materials spent and the level gained reach the disk together; a refused write waits
    // in memory and is tried again, and the upgrade is not bought twice for it.
    Batch together;
    // Has to come before the level is raised, because the price is looked up by the current level.
    // Going from level 2 to 3 must take the price stored for 2; after the raise it would take the
    // one for 3.
    SaveFailures::Guard("The upgrade", [&] { view->SpendItemsToUpgrade(); });
    if (const std::shared_ptr<CharacterData> who = SelectedCharacter()) {
        ToolsLevel& levels = who->toolsLevel;
        switch (view->upgradeType) {
            case UpgradeType::DiggingForce: ++levels.diggingForceLevel; break;
            case UpgradeType::Attack: ++levels.AttackLevel; break;
            case UpgradeType::Speed: ++levels.speedLevel; break;
            case UpgradeType::Luck: ++levels.luckLevel; break;
            default: break;
        }
    }
    // Commit stands last inside the same guard, so if SaveData throws, it is not reached.
    SaveFailures::Guard("The upgrade", [&] {
        PlayerDataManager::SaveData();
        together.Commit();
    });
    AudioManager::PlaySFX(SFXAssets::GetSFX("Upgrade_Success"));
    // All rows are redrawn, since the items just spent may also be part of another tool's price.
    RefreshRows();
    return true;
}

void UpgradeManager::RefreshRows() {
    for (size_t j = 0; j < upgradeResourcesViews.size(); ++j) {
        bool ad = false;
        // A missing cost panel counts as not affordable and without an ad, so the buttons at that
        // index are shut off.
        const bool affordable = upgradeResourcesViews[j] ? upgradeResourcesViews[j]->Refresh(ad) : false;
        if (j < upgradeResultViews.size() && upgradeResultViews[j]) upgradeResultViews[j]->Refresh();
        // The ad button disappears when it does not apply, while the normal button stays visible
        // and is only disabled.
        if (j < upgradeWithAdButtons.size() && upgradeWithAdButtons[j]) upgradeWithAdButtons[j]->SetActive(ad);
        if (j < upgradeButtons.size() && upgradeButtons[j])
            if (Selectable* button = upgradeButtons[j]->GetComponent<Selectable>()) button->SetInteractable(affordable);
    }
}

void UpgradeManager::RefreshAll() {
    const int32_t who = static_cast<int32_t>(GameSession::characterSelected);
    // Characters 1 to 4 map to sprites 0 to 3, so character 3 takes bgSprites[2]. Any other
    // selection, or a list that is too short, keeps the present background.
    if (bg && who >= 1 && who <= 4 && static_cast<size_t>(who) <= bgSprites.size()) bg->sprite = bgSprites[static_cast<size_t>(who - 1)];
    RefreshRows();
}

void UpgradeManager::DeactiveWaitngPanel() {
    if (waitingUpgradePanel) waitingUpgradePanel->SetActive(false);
}

// --- Buttons -------------------------------------------------------------------------------------

// "type" names the component in authored data, so the field is authored as "upgradeType".
void UpgradeButton::Read(Fields& f) { ReadUpgradeType(f, "upgradeType", type); }

void UpgradeButton::OnClick() {
    // A press while no manager is registered is ignored.
    if (UpgradeManager::instance) UpgradeManager::instance->TryUpgrade(type);
}

void UpgradeWithAdButton::Read(Fields& f) { ReadUpgradeType(f, "upgradeType", type); }

void UpgradeWithAdButton::OnClick() {
    if (UpgradeManager::instance) UpgradeManager::instance->TryUpgradeWithAd(type);
}
