#pragma once
// The player's body as the rest of the game sees it: the hit points and the one door through
// which every source of damage comes in, the short invincibility after each hit, respawn, the
// report of death to the stage, and the pick-up of items and time capsules the player touches.
// PlayerUI shows the hit points as a bar.
#include <string>

#include "engine/Core.h"
#include "game/GameTypes.h"

namespace engine {
class Graphic;
class Slider;
class Text;
}  // namespace engine

class PlayerStateMachineManager;

class Player : public engine::Component {
public:
    /// The live player, or null.
    static Player* instance;

    /// True while hits are ignored.
    bool invincible = false;
    /// The running invincibility, if any.
    engine::RoutineHandle invincibleRoutine;
    /// Seconds of invincibility after an accepted hit or a respawn.
    float invincibleTime = 1.0f;
    /// Every accepted hit tints the character this colour for this long (real seconds).
    engine::Color hurtFlashColor{1.0f, 0.35f, 0.3f, 1.0f};
    float hurtFlashSeconds = 0.12f;
    /// Hits that took hit points from a living character.
    int hurts = 0;
    /// Full hit points (set in the character's template).
    float hpMax = 100.0f;
    PlayerStateMachineManager* machineManager = nullptr;
    engine::CapsuleCollider2D* col = nullptr;

    float hp() const { return _hp; }
    /// The single place where damage and healing take effect: holds the value between 0 and
    /// hpMax, asks for the hurt state on a loss, for the death state (and the game over a
    /// second later) at 0, and refreshes the bar. Setting the current value does nothing.
    void SetHp(float value);
    /// Deals damage unless invincible, then opens a new invincibility window and shows the
    /// damage above the player.
    void Hurt(float damage);
    /// Full hit points with a fresh invincibility window.
    void Respawn();
    /// Ends the stage in a game over unless it has already finished.
    void GameOver();
    engine::Routine E_Invincible();

    void OnPlayStateChanged(PlayState newPlayState);

    void Read(engine::Fields& f) override;
    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void OnTriggerStay2D(engine::Collider2D* other) override;
    /// It picks up items and time capsules; nothing else it stands in is asked.
    uint32_t StayLayers() const override { return engine::Layers::Bit(itemLayer_) | engine::Layers::Bit(capsuleLayer_); }

private:
    float _hp = 0.0f;
    bool subscribed_ = false;
    int itemLayer_ = -1, capsuleLayer_ = -1;  // found when it wakes
};

/// The hit-point bar of the stage screen.
class PlayerUI : public engine::Component {
public:
    /// The live bar (the last one to wake).
    static PlayerUI* instance;
    /// A slider from 0 to 1; the one on this object when not authored.
    engine::Slider* hpBar = nullptr;
    /// Optional: the hit points as a number on the bar. {0}: left, {1}: full.
    engine::Text* hpText = nullptr;
    std::string hpFormat = "{0} / {1}";

    /// Shows a share of full hit points on the live bar; nothing when there is none.
    static void SetHPBar(float value);
    /// Shows the hit points left and full, whole numbers (a sliver left still reads 1).
    static void SetHPNumbers(float hp, float hpMax);

    /// The colour the bar's fill blinks to when hit points fall.
    engine::Color flashColor{1.0f, 1.0f, 1.0f, 1.0f};

    void Read(engine::Fields& f) override;
    void Awake() override;
    void OnDestroy() override;

private:
    /// Two quick blinks of the fill, so a hit is seen on the bar as well as the character.
    engine::Routine E_Flash(engine::WeakRef<engine::Graphic> fill);
    engine::RoutineHandle flashRoutine_;
    engine::Color fillColor_{};
    engine::WeakRef<engine::Graphic> flashing_;
};
