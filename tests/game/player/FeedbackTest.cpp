// What a player feels on a hit and a pick-up: the hit-point bar blinks when it falls, and the
// picked-up item's icon rises and fades above the character.
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Slider.h"
#include "game/items/PickUpIcon.h"
#include "game/player/Player.h"
#include "tests/engine/ui/UiFixture.h"

using namespace engine;

namespace {
class FeedbackTest : public UiTest {};
}  // namespace

TEST_F(FeedbackTest, TheHitPointBarBlinksWhenItFallsOnly) {
    Build(R"({"name": "Bar", "components": [{"type": "Canvas"}, {"type": "RectTransform"},
        {"type": "Slider", "fillRect": {"ref": "Fill"}}, {"type": "PlayerUI", "flashColor": "#FFFFFF"}],
        "children": [{"name": "Fill", "components": [{"type": "RectTransform"}, {"type": "Image", "color": "#D03030"}]}]})");
    Frames(1);
    Graphic* fill = Find("Bar/Fill")->GetComponent<Graphic>();
    const Color red = fill->color;
    PlayerUI::SetHPBar(1.0f);  // rising or full: no blink
    EXPECT_EQ(fill->color, red);

    PlayerUI::SetHPBar(0.6f);
    EXPECT_EQ(fill->color, Color::white());
    EXPECT_NEAR(PlayerUI::instance->hpBar->value(), 0.6f, 1e-6f);
    PlayerUI::SetHPBar(0.4f);  // a second hit mid-blink starts over from the bar's own colour
    Frames(30);
    EXPECT_EQ(fill->color, red);
}

TEST_F(FeedbackTest, APickedUpItemsIconRisesFadesAndGoes) {
    PickUpIcon* icon = PickUpIcon::Show("item_coal", {1.0f, 2.0f, 0.0f});
    ASSERT_NE(icon, nullptr);
    WeakRef<GameObject> go(icon->gameObject());
    auto* renderer = go->GetComponent<SpriteRenderer>();
    EXPECT_EQ(renderer->spriteName(), "item_coal");
    Frames(18);
    EXPECT_GT(go->transform().position().y, 2.2f);
    EXPECT_LT(renderer->color.a, 1.0f);
    Frames(30);
    EXPECT_FALSE(go);
    EXPECT_EQ(PickUpIcon::Show("", {}), nullptr);  // an item without an icon shows nothing
}
