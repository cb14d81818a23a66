/*
 * Shows damage as floating numbers whose look depends on the layer of whoever was hurt. Player
 * damage arrives through the hook installed here, creature damage from Enemy, and both end in
 * Create, which gets a template name from the asset registry, instantiates it and writes the
 * number. From then on Update alone drives the pop-up until it destroys itself. The registry
 * pointer is shared across the file and is filled only when a DamagePopUpAssets wakes.
 */
#include "game/creatures/DamagePopUp.h"

#include <cmath>

#include "engine/ui/Text.h"
#include "game/common/AuthoredFields.h"
#include "game/player/PlayerHooks.h"

using namespace engine;

JISANG_COMPONENT(DamagePopUp);
JISANG_COMPONENT(DamagePopUpAssets);

namespace {
DamagePopUpAssets* popUpRegistry = nullptr;
const StaticReset resetPopUps([] { popUpRegistry = nullptr; });

// The player shows the damage it takes through its hook. A number that cannot be shown (its
// looks missing from the assets) is reported once and never stops the damage itself.
void ShowPlayerDamage(Vector3 position, float damage, int layer) {
    static bool reported = false;
    try {
        DamagePopUp::Create(position, damage, layer);
    } catch (const std::exception& e) {
        if (!reported) Log::Error(std::string("damage numbers: ") + e.what());
        reported = true;
    }
}
// The constant exists for its initialiser, which installs the hook.
const bool hooked = [] {
    PlayerHooks::damagePopUp = &ShowPlayerDamage;
    return true;
}();
}  // namespace

// --- DamagePopUp ---------------------------------------------------------------------------------

void DamagePopUp::Read(Fields& f) {
    f.GetRef("textMesh", textMesh);
    f.Get("disapperTimer", disapperTimer);
    f.Get("moveSpeedY", moveSpeedY);
    f.Get("disappearSpeed", disappearSpeed);
    f.Get("textColor", textColor);
}

void DamagePopUp::Awake() {
    tr = &transform();
    if (!textMesh) textMesh = gameObject()->GetComponentInChildren<Text>();
    if (textMesh) textMesh->color = textColor;
}

DamagePopUp* DamagePopUp::Create(Vector3 pos, float damage, int layer) {
    const std::string& look = DamagePopUpAssets::instance()->GetDamagePopUpTrasnformByLayer(layer);
    GameObject* go = Instantiate(look, pos, Vector3{});
    DamagePopUp* popUp = go->GetComponent<DamagePopUp>();
    if (!popUp) throw AssetError("damage pop-up template \"" + look + "\" has no DamagePopUp component");
    popUp->SetUp(damage);
    return popUp;
}

void DamagePopUp::SetUp(float damage) {
    if (textMesh) textMesh->text = std::to_string(static_cast<long long>(std::trunc(damage)));
}

void DamagePopUp::Update() {
    const float dt = Time::deltaTime;
    const Vector3 p = tr->position();
    tr->SetPosition({p.x, p.y + moveSpeedY * dt, p.z});
    // The timer is tested before it is lowered, so the fade begins on the frame after it has
    // dropped below zero.
    if (disapperTimer >= 0.0f) {
        disapperTimer -= dt;
        return;
    }
    // At the default speed of 3, an alpha of 1 is used up in about a third of a second.
    textColor.a -= disappearSpeed * dt;
    if (textMesh) textMesh->color = textColor;
    if (textColor.a < 0.0f) Destroy(gameObject());
}

// --- DamagePopUpAssets ---------------------------------------------------------------------------

void DamagePopUpAssets::Read(Fields& f) {
    f.GetTemplate("damagePopUp_Enemy_Basic", damagePopUp_Enemy_Basic);
    f.GetTemplate("damagePopUp_Player_Basic", damagePopUp_Player_Basic);
}

void DamagePopUpAssets::Awake() {
    // A second registry that wakes leaves the first one in charge.
    if (popUpRegistry) return;
    popUpRegistry = this;
    DontDestroyOnLoad(gameObject());
}

void DamagePopUpAssets::OnDestroy() {
    // A duplicate being destroyed must not clear the pointer to the registered one.
    if (popUpRegistry == this) popUpRegistry = nullptr;
}

DamagePopUpAssets* DamagePopUpAssets::instance() {
    // The pointer is not assigned here: the loaded component's own Awake fills it.
    if (!popUpRegistry) LoadRegistry<DamagePopUpAssets>("Assets/DamagePopUpAssets", "DamagePopUpAssets");
    return popUpRegistry;
}

const std::string& DamagePopUpAssets::GetDamagePopUpTrasnformByLayer(int layer) const {
    return layer == Layers::NameToLayer("Player") ? damagePopUp_Player_Basic : damagePopUp_Enemy_Basic;
}
