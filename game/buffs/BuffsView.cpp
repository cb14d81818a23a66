/*
 * Redraws the icon row in LateUpdate from what BuffManager answers for each of the listed kinds.
 * The view remembers nothing between frames except its icon references, so an effect that starts
 * or ends needs no notification.
 */
#include "game/buffs/BuffsView.h"

#include <cmath>
#include <utility>

#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/buffs/BuffManager.h"

using namespace engine;

JISANG_COMPONENT(BuffsView);

BuffsView* BuffsView::instance = nullptr;

namespace {
const StaticReset resetView([] { BuffsView::instance = nullptr; });
// Canvas pixels between two icons.
constexpr float kIconGap = 16.0f;
}  // namespace

void BuffsView::Read(Fields& f) {
    f.GetRef("burnIcon", burnIcon);
    f.GetRef("freezeIcon", freezeIcon);
    f.GetRef("shockIcon", shockIcon);
    f.GetRef("despairIcon", despairIcon);
    f.GetRef("poisonIcon", poisonIcon);
    f.GetRef("stunIcon", stunIcon);
    f.GetRef("blindIcon", blindIcon);
}

void BuffsView::Start() {
    if (instance && instance != this) Destroy(instance);
    instance = this;
}

void BuffsView::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void BuffsView::LateUpdate() {
    // Without a manager the icons stay as they were last set.
    if (!BuffManager::instance) return;
    const std::pair<GameObject*, BuffType> icons[] = {
        {burnIcon, BuffType::Burn}, {freezeIcon, BuffType::Freeze}, {shockIcon, BuffType::Shock}, {despairIcon, BuffType::Despair}, {poisonIcon, BuffType::Poison}, {stunIcon, BuffType::Stun}, {blindIcon, BuffType::Blind}};
    // The active icons stand side by side from the left, in the order of the kinds.
    int slot = 0;
    for (const auto& [icon, kind] : icons) {
        // An icon that was not assigned is skipped and takes no slot.
        if (!icon) continue;
        const bool active = BuffManager::IsActive(kind);
        icon->SetActive(active);
        if (!active) continue;
        if (auto* rect = icon->GetComponent<RectTransform>()) {
            const float width = rect->sizeDelta.x;
            // Icons 48 wide stand at x = 0, 64 and 128. The step uses this icon's own width, so
            // even spacing relies on equal widths; y stays as it was.
            rect->SetAnchoredPosition({slot * (width + kIconGap), rect->anchoredPosition.y});
        }
        // Reached for active icons only, so hidden ones leave no gap.
        ++slot;
        // The seconds left, rounded up, so an effect about to end still reads 1.
        if (Text* left = icon->GetComponentInChildren<Text>())
            left->text = std::to_string(static_cast<int>(std::ceil(BuffManager::TimeLeft(kind)))) + "초";
    }
}
