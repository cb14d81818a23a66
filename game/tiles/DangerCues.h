#pragma once
// What the map shows the player before it matters: the exit's beacon, and the warning of a fluid
// that is about to pour through a block the character is next to.
#include <string>
#include <unordered_map>

#include "engine/Core.h"
#include "engine/render/SpriteRenderer.h"

/// On the exit tile: a star over the cell that pulses with a golden glow, so the goal reads at a
/// glance among the top row's rock.
class ExitBeacon : public engine::Component {
public:
    std::string sprite = "ui_icon_star";
    /// The star's size in cells, and how much it swells at the top of a pulse.
    float scale = 0.6f;
    float swell = 0.1f;
    /// Pulses per second.
    float pulseSpeed = 0.8f;
    engine::Color glowColor{1.0f, 0.86f, 0.3f, 1.0f};
    engine::SpriteRenderer* star = nullptr;

    void Read(engine::Fields& f) override;
    void Awake() override;
    void Update() override;
};

/// Watches the blocks around the character: one with fluid resting on it or beside it glows while
/// it is within `reach` cells, and the ones the character could dig next (the four around it)
/// also let drips seep from the face towards the character. So a pool never pours down a fresh
/// tunnel unannounced: the glow is up while the character is still digging towards the block,
/// long before a block that breaks in one blow is gone.
class FluidWarning : public engine::Component {
public:
    /// The live warning (the last one to wake).
    static FluidWarning* instance;

    engine::Color glowColor{1.0f, 0.55f, 0.25f, 1.0f};
    /// How far towards glowColor the block is tinted, at the low and the high of a pulse.
    float glowLow = 0.3f;
    float glowHigh = 0.7f;
    float pulseSpeed = 2.5f;
    /// Seconds between two drips from a warned block.
    float dripInterval = 0.3f;
    /// How far a drip falls (cells) and for how long (seconds).
    float dripFall = 0.45f;
    float dripSeconds = 0.5f;
    /// How many cells away (in any direction, diagonals counting as one) a block is warned.
    int reach = 2;

    /// Whether that block is warned now.
    static bool IsWarned(const engine::GameObject* tile);
    static int WarnedCount();
    /// Whether a fluid drop rests on that block or beside it (the cells that pour into the
    /// block's own cell once it breaks).
    static bool FluidAgainst(const engine::GameObject* tile);
    /// The nearest fluid drop within `cells` of the character, or null.
    static engine::GameObject* FluidNear(float cells);

    void Read(engine::Fields& f) override;
    void Awake() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    struct Warned {
        engine::WeakRef<engine::GameObject> tile;
        engine::Color color;
        std::string dripSprite;
        float dripTimer = 0.0f;
        bool seen = false;
    };
    void Drip(const Warned& w, engine::Vector2 towards);
    void Restore(Warned& w);
    void RestoreAll();
    std::unordered_map<const engine::GameObject*, Warned> warned_;
    float time_ = 0.0f;
};

/// A drip of a fluid warning: falls a little and fades, then is gone.
class FluidDrip : public engine::Component {
public:
    float fall = 0.45f;
    float seconds = 0.5f;
    void Start() override;
    void Update() override;

private:
    engine::Vector3 from_;
    float age_ = 0.0f;
};
