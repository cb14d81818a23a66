#include "game/items/ItemController.h"

#include <algorithm>
#include <cmath>

#include "game/audio/AudioManager.h"
#include "game/audio/SFXAssets.h"
#include "game/common/GameSession.h"
#include "game/common/Signals.h"
#include "game/data/InventoryData.h"
#include "game/items/ItemAssets.h"
#include "game/items/PickUpIcon.h"
#include "game/player/Player.h"
#include "game/player/PlayerHooks.h"

#include <algorithm>
#include <cmath>

using namespace engine;

JISANG_COMPONENT(ItemController);

namespace {
// The flight timer runs down in float steps of the frame time; sixty steps of 1/60 s leave a
// remainder of about 1e-7 s, which is rounding, not time left, and would cost a whole frame.
constexpr float kTimerRounding = 1e-5f;
// The picked-up item's icon starts just above the character's head.
constexpr float kIconHeight = 0.6f;

// The player's touch reaches world items through its hook: on every physics step in which it
// touches an object on the layer "Item", that object's ItemController picks it up.
const bool pickUpHooked = [] {
    PlayerHooks::pickUpItem = [](GameObject* item, Player* player) {
        if (auto* controller = item->GetComponent<ItemController>()) controller->PickUp(player);
    };
    return true;
}();
}  // namespace

void ItemController::Read(Fields& f) {
    std::string name;
    if (f.Get("item", name)) {
        item = ItemAssets::FindItem(name);
        if (!item)
            f.Fail("item", "no item named \"" + name + "\" in the item catalogue (" +
                               Resources::PathOf("Assets/ItemAssets.json") + ")");
    }
    f.Get("num", num);
    f.Get("pickUpEnable", pickUpEnable);
    f.Get("pickUpTimer", pickUpTimer);
}

void ItemController::Awake() {
    // Taken at wake-up rather than at the first frame: a freshly dropped item can be touched in
    // the very next physics step, before its first Update.
    rb = gameObject()->GetComponent<Rigidbody2D>();
    spriteRenderer = gameObject()->GetComponentInChildren<SpriteRenderer>(true);
    if (!item) Log::Warning(gameObject()->name + ": this world item names no catalogue item and is never counted");
}

void ItemController::PickUp(Player* player) {
    if (!pickUpEnable || isPickedUp) return;
    isPickedUp = true;
    // The stage's earnings go into this inventory at the clear; loading it now keeps the clear
    // from being the first to read (or create) the character's file.
    if (!GameSession::replaying) InventoryDataManager::data();
    if (item) StageSignals::itemEarned(*item);
    AudioManager::PlaySFX(SFXAssets::GetSFX("Item_PickUp"));
    if (item && player) PickUpIcon::Show(item->icon, player->transform().position() + Vector3{0.0f, kIconHeight, 0.0f});
    StartCoroutine(E_PickUpEffect(player));
}

Routine ItemController::E_PickUpEffect(Player* player) {
    const WeakRef<Player> target(player);
    if (rb) {
        rb->SetVelocity(Vector2::zero());
        rb->SetGravityScale(0.0f);
    }
    float fade = 1.0f;
    const Color color = spriteRenderer ? spriteRenderer->color : Color::white();
    bool reached = false;
    while (true) {
        // A player that is gone leaves nothing to fly to; the item was counted already.
        if (pickUpTimer <= kTimerRounding || reached || !target) {
            Destroy(gameObject());
            co_return;
        }
        const Vector3 p3 = target->transform().position();
        const Vector2 playerPos{p3.x, p3.y};
        const Vector3 self3 = transform().position();
        const Vector2 itemPos = rb ? rb->position() : Vector2{self3.x, self3.y};
        // Over the player's head counts as arrived; it goes on the next frame.
        if (std::abs(playerPos.x - itemPos.x) < 0.1f && playerPos.y - itemPos.y < 0.0f) reached = true;

        // Far away it closes in at its distance per second, near by at one unit per second.
        Vector2 d = playerPos - itemPos;
        if (d.magnitude() < 1.0f) d = d.normalized();
        const Vector2 next = itemPos + d * Time::deltaTime;
        if (rb)
            rb->SetPosition(next);
        else
            transform().SetPosition({next.x, next.y, self3.z});

        fade -= Time::deltaTime;
        if (spriteRenderer) spriteRenderer->color = Color{color.r, color.g, color.b, std::max(fade, 0.0f)};

        pickUpTimer -= Time::deltaTime;
        co_await NextFrame{};
    }
}
