/*
 * Clears a cell when a tile is switched on, finds neighbours with tiny physics probes, and turns
 * digging into damage, cracks, drops and breakage. A dig comes in through PlayerHooks::digTile and
 * goes to Hurt, which picks a status effect and passes the lowered hit points to SetHp, where
 * shaking, cracking and breaking are decided. A broken tile is switched off and pooled; switching
 * it on again runs OnEnable, which restores its hit points. Neighbour references are a snapshot
 * from the last RefreshNear. Crack overlays are looked up in one shared registry, loaded on first
 * use.
 */
#include "game/tiles/MapTile.h"

#include "game/audio/AudioManager.h"
#include "game/audio/SFXAssets.h"
#include "game/buffs/BuffManager.h"
#include "game/common/AuthoredFields.h"
#include "game/common/Signals.h"
#include "game/player/CameraFollowPlayer.h"
#include "game/player/PlayerHooks.h"
#include "game/world/ObjectPool.h"

using namespace engine;

JISANG_COMPONENT(MapTile);
JISANG_COMPONENT(MapTile_Destroyable);
JISANG_COMPONENT(MapTile_Start);
JISANG_COMPONENT(MapTile_End);
JISANG_COMPONENT(MapTileEffectAssets);
JISANG_COMPONENT(Obstacle);

namespace {
// Set by the first registry to wake and cleared when that same one is destroyed.
MapTileEffectAssets* effectRegistry = nullptr;
const StaticReset resetEffects([] { effectRegistry = nullptr; });

// The player's dig reaches the tile through its hook: the player stands on a floor below tiles.
const bool digsTiles = (
    PlayerHooks::digTile = [](GameObject* tile, float strength) {
        // Objects without a MapTile_Destroyable, such as plain boundary tiles, ignore the dig.
        if (auto* diggable = tile->GetComponent<MapTile_Destroyable>()) diggable->Hurt(strength);
    },
    true);

// Radius of the probes that find the tile standing in a cell.
constexpr float kCellProbe = 0.01f;
// Shake: a fixed step per shown frame, so a shake always shows the same number of frames.
constexpr float kShakeStep = 0.0167f;
// Gives 18 frames: after 17 steps elapsed is 0.2839, still below 0.3, and the 18th brings it to
// 0.3006.
constexpr float kShakeTime = 0.3f;

// Draws points in the cube from -1 to 1 and rejects those outside the unit sphere, which keeps the
// spread even. About 52% are accepted, so it takes two tries on average.
Vector3 InsideUnitSphere() {
    while (true) {
        const Vector3 p{Random::Range(-1.0f, 1.0f), Random::Range(-1.0f, 1.0f), Random::Range(-1.0f, 1.0f)};
        if (p.sqrMagnitude() <= 1.0f) return p;
    }
}

// Looks at a single collider; null means nothing was found or the object found is no MapTile.
MapTile* TileAt(Vector2 point, int mask) {
    Collider2D* c = Physics2D::OverlapCircle(point, kCellProbe, mask);
    return c ? c->gameObject()->GetComponent<MapTile>() : nullptr;
}
}  // namespace

// --- MapTile -----------------------------------------------------------------------------------

void MapTile::ReadTile(Fields& f) {
    // Authored as "tileType": "type" names the component itself in a template.
    f.GetEnum("tileType", type,
              {{"Boundary", MapTileType::Boundary}, {"Basic", MapTileType::Basic}, {"NaturalDisaster", MapTileType::NaturalDisaster}, {"Obstacle", MapTileType::Obstacle}, {"Event", MapTileType::Event}, {"Start", MapTileType::Start}, {"End", MapTileType::End}});
    ReadLayerMask(f, "layer", layer);
}

void MapTile::Read(Fields& f) { ReadTile(f); }

void MapTile::Awake() { col = gameObject()->GetComponent<BoxCollider2D>(); }

void MapTile::OnEnable() {
    const Vector3 p = transform().position();
    for (Collider2D* c : Physics2D::OverlapCircleAll({p.x, p.y}, kCellProbe, layer)) {
        GameObject* other = c->gameObject();
        // The probe sits on this tile's own centre, so it can find the tile itself, which must not
        // be pooled.
        if (other == gameObject() || !other->activeSelf()) continue;
        other->SetActive(false);
        ObjectPool::ReturnToPool(other);
    }
}

// A tile at (3, 5) with a 1 x 1 collider probes (3, 6), (3, 4), (2, 5) and (4, 5). Without a
// collider the cell is taken as 1 x 1. A side with no tile becomes null, so callers must check.
void MapTile::RefreshNear() {
    const Vector3 p3 = transform().position();
    const Vector2 p{p3.x, p3.y};
    const Vector2 size = col ? col->size : Vector2{1.0f, 1.0f};
    up = TileAt(p + Vector2{0.0f, size.y}, layer);
    down = TileAt(p - Vector2{0.0f, size.y}, layer);
    left = TileAt(p - Vector2{size.x, 0.0f}, layer);
    right = TileAt(p + Vector2{size.x, 0.0f}, layer);
}

void MapTile::NodeInteractionEvent() { RefreshNear(); }

void MapTile::ReturnToPool() { ObjectPool::ReturnToPool(gameObject()); }

// The neighbours are looked up first, while the tile is still in place, and told last, so that it
// is already inactive when they probe again. The base NodeInteractionEvent only refreshes, so the
// news does not spread further.
void MapTile::ReturnToPoolInteraction() {
    RefreshNear();
    gameObject()->SetActive(false);
    ObjectPool::ReturnToPool(gameObject());
    for (MapTile* n : {up.get(), down.get(), left.get(), right.get()})
        if (n) n->NodeInteractionEvent();
}

namespace {
// Works on the reference stored by the last RefreshNear and does not search again. False when that
// side was empty or its tile has since been destroyed.
bool TryRemove(const WeakRef<MapTile>& neighbour) {
    MapTile* n = neighbour.get();
    if (!n) return false;
    ObjectPool::ReturnToPool(n->gameObject());
    return true;
}
}  // namespace

bool MapTile::TryRemoveUp() { return TryRemove(up); }
bool MapTile::TryRemoveDown() { return TryRemove(down); }
bool MapTile::TryRemoveLeft() { return TryRemove(left); }
bool MapTile::TryRemoveRight() { return TryRemove(right); }

// --- MapTile_Destroyable -------------------------------------------------------------------------

void MapTile_Destroyable::DropItemInfo::Read(Fields& f) {
    f.GetTemplate("itemPrefab", itemPrefab);
    f.Get("dropRatio", dropRatio);
}

void MapTile_Destroyable::BuffInfo::Read(Fields& f) {
    ReadBuffType(f, "type", type);
    f.Get("active", active);
}

void MapTile_Destroyable::GaugeLoss::Read(Fields& f) {
    ReadGaugeKind(f, "gauge", gauge);
    f.Get("amount", amount);
}

void MapTile_Destroyable::Read(Fields& f) {
    ReadTile(f);
    f.Get("hpMax", hpMax);
    // SetHp divides by hpMax to choose the crack.
    if (hpMax <= 0.0f) f.Fail("hpMax", "must be above 0");
    f.GetTemplate("hurtEffect", hurtEffect);
    f.GetTemplate("destroyEffect", destroyEffect);
    f.Get("dropItems", dropItems);
    f.Get("buffInfoWhenHurt", buffInfoWhenHurt);
    f.Get("buffInfoWhenDestroy", buffInfoWhenDestroy);
    f.Get("gaugeLossWhenDestroy", gaugeLossWhenDestroy);
}

void MapTile_Destroyable::Awake() {
    MapTile::Awake();
    spriteRenderer = gameObject()->GetComponent<SpriteRenderer>();
}

void MapTile_Destroyable::OnEnable() {
    MapTile::OnEnable();
    SetHp(hpMax);
}

// The effect is chosen from the hit points before the blow. With 3 left, damage 1 uses
// buffInfoWhenHurt and leaves 2; damage 3 is not below 3, so it uses buffInfoWhenDestroy and
// SetHp(0) breaks the tile.
void MapTile_Destroyable::Hurt(float damage) {
    const BuffInfo& info = damage < hp() ? buffInfoWhenHurt : buffInfoWhenDestroy;
    if (info.type != BuffType::None) {
        if (info.active)
            BuffManager::ActiveBuff(info.type, nullptr);
        else
            BuffManager::DeactiveBuff(info.type, nullptr);
    }
    // A blow the tile holds knocks; one that breaks it sounds the break (SetHp).
    if (damage < hp()) AudioManager::PlaySFX(SFXAssets::GetSFX("MapTile_Hit"));
    SetHp(hp() - damage);
}

void MapTile_Destroyable::SetHp(float value) {
    _hp = value;
    // Restoring full hit points in OnEnable passes hpMax itself, so it starts no shake.
    if (value < hpMax) {
        // A shake that is cut short leaves the tile where it was; the next one rests there.
        if (shakeRoutine) StopCoroutine(shakeRoutine);
        if (gameObject()->activeInHierarchy()) shakeRoutine = StartCoroutine(E_Shake());
    }
    // With hpMax 4, 3 points left give 0.75 and no new crack, 2 give crack_01, 1 gives crack_02
    // and 0 gives crack_03, since each limit is exclusive.
    const float ratio = _hp / hpMax;
    if (ratio < 0.25f)
        ShowCrack("crack_03");
    else if (ratio < 0.5f)
        ShowCrack("crack_02");
    else if (ratio < 0.75f)
        ShowCrack("crack_01");

    const Vector3 p = transform().position();
    if (_hp > 0.0f) {
        if (!hurtEffect.empty()) Instantiate(hurtEffect, p, Vector3{});
        return;
    }
    if (gaugeLossWhenDestroy.amount > 0.0f) StatusGauges::Change(gaugeLossWhenDestroy.gauge, -gaugeLossWhenDestroy.amount);
    AudioManager::PlaySFX(SFXAssets::GetSFX("MapTile_Break"));
    CameraFollowPlayer::Shake(0.05f, 0.12f);
    DropRandomItem();
    if (!destroyEffect.empty()) Instantiate(destroyEffect, p, Vector3{});
    // Pooling comes last: the drop and the effects need the tile's position, and the pool may hand
    // the object out again afterwards.
    gameObject()->SetActive(false);
    ObjectPool::ReturnToPool(gameObject());
}

void MapTile_Destroyable::ShowCrack(const char* name) {
    // The old overlay goes first, so cracks replace each other instead of piling up.
    if (GameObject* old = crackEffect.get()) Destroy(old);
    const std::string prefab = MapTileEffectAssets::GetEffectPrefab(name);
    if (prefab.empty())
        throw AssetError(Resources::PathOf("Assets/MapTileEffectAssets.json") + ": no effect named \"" + name +
                         "\" (the tiles need crack_01, crack_02 and crack_03)");
    crackEffect = Instantiate(prefab, &transform());
}

// Each entry gets its own draw, so later entries depend on earlier ones failing. With ratios 30
// and 50 the first drops 30% of the time, the second 35% (half of the remaining 70%), and nothing
// drops in the other 35%.
void MapTile_Destroyable::DropRandomItem() {
    for (const DropItemInfo& drop : dropItems) {
        if (Random::Range(0.0f, 100.0f) < drop.dropRatio) {
            Instantiate(drop.itemPrefab, transform().position(), Vector3{});
            return;
        }
    }
}

Routine MapTile_Destroyable::E_Shake() {
    const Vector3 rest = transform().position();
    float elapsed = 0.0f;
    while (elapsed < kShakeTime) {
        elapsed += kShakeStep;
        // Each offset starts from rest, not from the last position, so the tile strays at most
        // 0.05 units and does not wander.
        transform().SetPosition(rest + InsideUnitSphere() / 20.0f);
        co_await NextFrame{};
    }
    transform().SetPosition(rest);
    // Clears the handle so that the next SetHp does not try to stop a finished routine.
    shakeRoutine = {};
}

// --- Start and exit ----------------------------------------------------------------------------

void DestroyCellOccupants(GameObject* self, int mask) {
    const Vector3 p = self->transform().position();
    for (Collider2D* c : Physics2D::OverlapCircleAll({p.x, p.y}, kCellProbe, mask))
        if (c->gameObject() != self) Destroy(c->gameObject());
}

void MapTile_Start::Read(Fields& f) {
    ReadTile(f);
    ReadLayerMask(f, "playerLayer", playerLayer);
    ReadLayerMask(f, "destroyTargetLayer", destroyTargetLayer);
}

// Replaces MapTile::OnEnable without calling it: occupants are chosen by destroyTargetLayer, not
// layer, and are destroyed, not pooled.
void MapTile_Start::OnEnable() { DestroyCellOccupants(gameObject(), destroyTargetLayer); }

void MapTile_End::Read(Fields& f) {
    ReadTile(f);
    ReadLayerMask(f, "playerLayer", playerLayer);
    ReadLayerMask(f, "destroyTargetLayer", destroyTargetLayer);
}

void MapTile_End::OnEnable() { DestroyCellOccupants(gameObject(), destroyTargetLayer); }

void MapTile_End::OnTriggerStay2D(Collider2D* other) {
    GameObject* go = other->gameObject();
    // Compares the whole mask, so playerLayer must hold exactly one layer: an object on layer 8
    // passes only if the mask is 256.
    if (playerLayer != (1 << go->layer)) return;
    // With the tile at y 5.0, a player at 4.9 passes (5.0 < 5.1) and one at 4.7 does not (5.0 >
    // 4.9). The signal goes out on each call that passes, so listeners must bear repeats.
    if (!(transform().position().y < go->transform().position().y + 0.2f)) return;
    Log::Info("Go to next stage!");
    StageSignals::exitReached();
}

// --- Effects registry ----------------------------------------------------------------------------

void MapTileEffectAssets::Read(Fields& f) { f.GetTemplates("effects", effects); }

void MapTileEffectAssets::Awake() {
    // The first registry stays in charge; a later one neither replaces it nor survives a scene
    // load through this call.
    if (effectRegistry) return;
    effectRegistry = this;
    DontDestroyOnLoad(gameObject());
}

void MapTileEffectAssets::OnDestroy() {
    if (effectRegistry == this) effectRegistry = nullptr;
}

MapTileEffectAssets* MapTileEffectAssets::instance() {
    // The pointer is filled in by the loaded component's Awake, not from a return value.
    if (!effectRegistry) LoadRegistry<MapTileEffectAssets>("Assets/MapTileEffectAssets", "MapTileEffectAssets");
    return effectRegistry;
}

// Entries are compared whole and case-sensitively, so the result is either name itself or "".
std::string MapTileEffectAssets::GetEffectPrefab(const std::string& name) {
    for (const std::string& e : instance()->effects)
        if (e == name) return e;
    return {};
}

void Obstacle::ReturnToPool() { ObjectPool::ReturnToPool(gameObject()); }
