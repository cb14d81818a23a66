/*
 * Warns the player by sight: a pulsing star marks the exit, and destroyable blocks with fluid
 * against them glow. Each frame FluidWarning::Update unmarks the entries of warned_, scans the
 * blocks around the player, marks those that still qualify, then tints the marked ones and
 * restores and erases the rest. An entry holds its block's colour from before the tint, so it must
 * be restored before it is dropped. Drips are separate objects that move, fade and destroy
 * themselves.
 */
#include "game/tiles/DangerCues.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "game/player/Player.h"
#include "game/tiles/Fluid.h"
#include "game/tiles/MapTile.h"
#include "game/world/MapGrid.h"

using namespace engine;

JISANG_COMPONENT(ExitBeacon);
JISANG_COMPONENT(FluidWarning);
JISANG_COMPONENT(FluidDrip);

FluidWarning* FluidWarning::instance = nullptr;

namespace {
const StaticReset resetWarning([] { FluidWarning::instance = nullptr; });

constexpr const char* kDestroyable = "Destroyable";

int FluidMask() { return Layers::GetMask({"Fluid"}); }

// Swings between 0 and 1, perSecond times a second, starting from 0.5 at time 0. At 2.5 pulses per
// second, time 0.1 gives sin(pi/2), so the result is 1.
float Pulse(float time, float perSecond) { return 0.5f + 0.5f * std::sin(time * perSecond * 2.0f * Mathf::PI); }

// Alpha stays that of a, so a tinted block keeps its own transparency.
Color Mix(Color a, Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a};
}
}  // namespace

// --- Exit beacon ---------------------------------------------------------------------------------

void ExitBeacon::Read(Fields& f) {
    f.Get("sprite", sprite);
    f.Get("scale", scale);
    f.Get("swell", swell);
    f.Get("pulseSpeed", pulseSpeed);
    f.Get("glowColor", glowColor);
}

void ExitBeacon::Awake() {
    GameObject* go = CreateGameObject("ExitStar", &transform());
    go->transform().SetLocalPosition({0.0f, 0.0f, 0.0f});
    go->transform().SetLocalScale({scale, scale, 1.0f});
    star = go->AddComponent<SpriteRenderer>();
    star->SetSprite(sprite);
    // Over the tiles and the items lying about, under the character.
    star->sortingOrder = 9;
    star->SetOutline(true);
    star->SetOutlineColor(glowColor);
}

void ExitBeacon::Update() {
    if (!star) return;
    const float p = Pulse(Time::time, pulseSpeed);
    const float s = scale * (1.0f + swell * p);
    star->transform().SetLocalScale({s, s, 1.0f});
    star->SetOutlineThickness(1.0f + 2.0f * p);
    star->SetOutlineColor({glowColor.r, glowColor.g, glowColor.b, 0.5f + 0.5f * p});
}

// --- Fluid warning -------------------------------------------------------------------------------

void FluidWarning::Read(Fields& f) {
    f.Get("glowColor", glowColor);
    f.Get("glowLow", glowLow);
    f.Get("glowHigh", glowHigh);
    f.Get("pulseSpeed", pulseSpeed);
    f.Get("dripInterval", dripInterval);
    f.Get("dripFall", dripFall);
    f.Get("dripSeconds", dripSeconds);
    f.Get("reach", reach);
}

void FluidWarning::Awake() { instance = this; }

void FluidWarning::OnDestroy() {
    RestoreAll();
    // A newer warning may have taken over instance; an older one going away must not clear it.
    if (instance == this) instance = nullptr;
}

// No Update would undo the tint once this is switched off. Emptying the map also makes blocks
// count as new when it is switched on again, so their colours are read afresh.
void FluidWarning::OnDisable() { RestoreAll(); }

bool FluidWarning::IsWarned(const GameObject* tile) {
    return instance && tile && instance->warned_.count(tile) > 0;
}

int FluidWarning::WarnedCount() { return instance ? static_cast<int>(instance->warned_.size()) : 0; }

bool FluidWarning::FluidAgainst(const GameObject* tile) {
    if (!tile) return false;
    const Vector3 p = tile->transform().position();
    const Vector2 cell = MapGrid::sizeUnit;
    // The cell above and the two beside: a little smaller than a cell, so the neighbours' own
    // drops beyond them are not counted.
    const Vector2 probe{cell.x * 0.8f, cell.y * 0.8f};
    // The cell below is left out. The probe above spans 0.6 to 1.4 cells over the block's centre.
    for (const Vector2 d : {Vector2{0.0f, 1.0f}, Vector2{-1.0f, 0.0f}, Vector2{1.0f, 0.0f}})
        if (Physics2D::OverlapBox({p.x + d.x * cell.x, p.y + d.y * cell.y}, probe, 0.0f, FluidMask())) return true;
    return false;
}

GameObject* FluidWarning::FluidNear(float cells) {
    Player* player = Player::instance;
    if (!player) return nullptr;
    const Vector3 p = player->transform().position();
    GameObject* nearest = nullptr;
    float best = 0.0f;
    for (Collider2D* c : Physics2D::OverlapCircleAll({p.x, p.y}, cells * MapGrid::sizeUnit.y, FluidMask())) {
        const Vector3 at = c->transform().position();
        const float d = (at.x - p.x) * (at.x - p.x) + (at.y - p.y) * (at.y - p.y);
        // Squared distances order the drops just as well as real ones. The null check lets the
        // first drop in, since best starts at 0 and nothing could be less.
        if (!nearest || d < best) {
            nearest = c->gameObject();
            best = d;
        }
    }
    return nearest;
}

void FluidWarning::Update() {
    time_ += Time::deltaTime;
    for (auto& [key, w] : warned_) w.seen = false;
    Player* player = Player::instance;
    if (player && player->isActiveAndEnabled()) {
        const Vector3 p = player->transform().position();
        const Vector2 cell = MapGrid::sizeUnit;
        const int tiles = Layers::GetMask({"MapTileDestroyable"});
        // Every block within reach, not only the four the character touches: a block that breaks
        // in one blow is gone a moment after the character gets next to it, so the glow must be
        // up while the character is still digging towards it.
        const float side = (2.0f * static_cast<float>(reach) + 0.5f);
        // With reach 2 the box is 4.5 cells wide, 2.25 to each side of the player, so it can catch
        // the edge of a block too far away; the cell distance below sorts those out.
        for (Collider2D* c : Physics2D::OverlapBoxAll({p.x, p.y}, {side * cell.x, side * cell.y}, 0.0f, tiles)) {
            GameObject* tile = c->gameObject();
            if (tile->tag != kDestroyable || tile->isDestroyed() || !FluidAgainst(tile)) continue;
            const Vector3 at = tile->transform().position();
            const int dx = static_cast<int>(std::lround((at.x - p.x) / cell.x));
            const int dy = static_cast<int>(std::lround((at.y - p.y) / cell.y));
            if (std::max(std::abs(dx), std::abs(dy)) > reach) continue;
            // try_emplace leaves an existing entry alone, so the colour is read only when a block
            // is first warned, before it is tinted. Reading it again later would store the glow as
            // the block's own colour.
            auto [it, fresh] = warned_.try_emplace(tile);
            Warned& w = it->second;
            if (fresh) {
                w.tile = tile;
                auto* look = tile->GetComponent<SpriteRenderer>();
                w.color = look ? look->color : Color::white();
                // Zero makes the first drip come as soon as the block is directly beside, above or
                // below the player.
                w.dripTimer = 0.0f;
                // The drips look like the fluid that will come.
                for (Collider2D* drop : Physics2D::OverlapCircleAll({at.x, at.y}, 1.5f * cell.y, FluidMask()))
                    if (auto* r = drop->gameObject()->GetComponent<SpriteRenderer>()) {
                        w.dripSprite = r->sprite() ? r->sprite()->name : "";
                        break;
                    }
            }
            w.seen = true;
            // A block the character could dig next also drips, from its face that looks at the
            // character.
            if (std::abs(dx) + std::abs(dy) != 1) continue;
            w.dripTimer -= Time::deltaTime;
            if (w.dripTimer <= 0.0f) {
                w.dripTimer = dripInterval;
                // The offset points from player to block, so its negative points back: a block one
                // cell to the right (dx 1) drips from its left face, {-1, 0}.
                Drip(w, {static_cast<float>(-dx), static_cast<float>(-dy)});
            }
        }
    }
    // One value for all warned blocks, so they pulse in step; the defaults swing it between 0.3
    // and 0.7.
    const float k = glowLow + (glowHigh - glowLow) * Pulse(time_, pulseSpeed);
    for (auto it = warned_.begin(); it != warned_.end();) {
        Warned& w = it->second;
        GameObject* tile = w.tile.get();
        if (!tile || tile->isDestroyed() || !tile->activeInHierarchy() || !w.seen) {
            // The colour must go back before erase drops the stored copy of it.
            Restore(w);
            it = warned_.erase(it);
            continue;
        }
        // Mixing from the stored colour rather than the current one keeps the tint from building
        // up frame after frame.
        if (auto* look = tile->GetComponent<SpriteRenderer>()) look->color = Mix(w.color, glowColor, k);
        ++it;
    }
}

void FluidWarning::Drip(const Warned& w, Vector2 towards) {
    GameObject* tile = w.tile.get();
    if (!tile || w.dripSprite.empty()) return;
    const Vector3 at = tile->transform().position();
    const Vector2 cell = MapGrid::sizeUnit;
    // On the face towards the character, somewhere along it (not drawn from the game's
    // generator: a warning must not change the map's or the creatures' draws).
    const float spread = time_ * 7.31f;
    // Lands between -0.3 and 0.3 of a cell from the face's middle. At time_ 1 the fraction of
    // spread is 0.31, giving (0.31 - 0.5) * 0.6 = -0.114.
    const float along = (spread - std::floor(spread) - 0.5f) * 0.6f;
    Vector3 from = at + Vector3{towards.x * cell.x * 0.5f, towards.y * cell.y * 0.5f, 0.0f};
    if (towards.x != 0.0f)
        from.y += along * cell.y;
    else
        from.x += along * cell.x;
    GameObject* go = CreateGameObject("FluidDrip");
    go->transform().SetPosition(from);
    go->transform().SetLocalScale({0.35f, 0.35f, 1.0f});
    auto* r = go->AddComponent<SpriteRenderer>();
    r->SetSprite(w.dripSprite);
    r->sortingOrder = 3;
    auto* drip = go->AddComponent<FluidDrip>();
    drip->fall = dripFall * cell.y;
    drip->seconds = dripSeconds;
}

void FluidWarning::Restore(Warned& w) {
    if (GameObject* tile = w.tile.get())
        if (auto* look = tile->GetComponent<SpriteRenderer>()) look->color = w.color;
}

void FluidWarning::RestoreAll() {
    for (auto& [key, w] : warned_) Restore(w);
    warned_.clear();
}

// --- Drip ----------------------------------------------------------------------------------------

void FluidDrip::Start() { from_ = transform().position(); }

// Progress t runs from 0 to 1 over seconds. With fall 0.45 and seconds 0.5, after 0.25 s t is 0.5:
// the drip is a quarter of the way down and half faded. A duration of zero or less ends it on its
// first Update.
void FluidDrip::Update() {
    age_ += Time::deltaTime;
    const float t = seconds > 0.0f ? Mathf::Clamp01(age_ / seconds) : 1.0f;
    // Falls as a drop does, slowly at first.
    transform().SetPosition(from_ - Vector3{0.0f, fall * t * t, 0.0f});
    if (auto* r = gameObject()->GetComponent<SpriteRenderer>()) r->color.a = 1.0f - t;
    if (t >= 1.0f) Destroy(gameObject());
}
