#pragma once
// The status effects themselves. Each kind is one component on the buff manager's object; the
// manager calls OnActive when the kind is switched on, OnDuration every frame while it lasts and
// OnDeactive when it ends. Burn, freeze, shock, despair and poison hurt the player now and then
// while it blinks in their colour; stun pushes the player back and takes control away; blindness
// lays a dark overlay over everything but a small circle around the player.
#include <string>

#include "engine/Core.h"
#include "game/GameTypes.h"

class Player;
class BuffGenerator;

/// Reads a BuffType written as its member name ("Burn"); false when the field is absent.
bool ReadBuffType(engine::Fields& f, const char* key, BuffType& out);

/// One kind of status effect. The kinds override the three hooks; the base ones do nothing.
class Buff : public engine::Component {
public:
    BuffType type = BuffType::None;
    /// Seconds the effect lasts once switched on.
    float duration = 1.0f;

    virtual void OnActive(Player* player, BuffGenerator* generator) {}
    virtual void OnDeactive(Player* player, BuffGenerator* generator) {}
    virtual void OnDuration(Player* player, BuffGenerator* generator) {}

    void Read(engine::Fields& f) override;

protected:
    void ReadBuff(engine::Fields& f);
};

/// The five kinds that hurt over time. After `period` seconds the kind tries to hurt the player
/// every frame; the player's invincibility after each accepted hit spaces the hits.
class Buff_DamageOverTime : public Buff {
public:
    float damage = 2.0f;
    float period = 2.0f;
    float timer = 0.0f;

    void OnActive(Player* player, BuffGenerator* generator) override;
    void OnDuration(Player* player, BuffGenerator* generator) override;
    void Read(engine::Fields& f) override;

protected:
    /// The colour the character blinks in.
    virtual engine::Color BlinkColor() const = 0;
};

class Buff_Burn : public Buff_DamageOverTime {
protected:
    engine::Color BlinkColor() const override { return {1.0f, 0.0f, 0.0f, 1.0f}; }
};
class Buff_Freeze : public Buff_DamageOverTime {
protected:
    engine::Color BlinkColor() const override { return {0.0f, 0.0f, 1.0f, 1.0f}; }
};
class Buff_Shock : public Buff_DamageOverTime {
protected:
    engine::Color BlinkColor() const override { return {1.0f, 0.92156863f, 0.015686275f, 1.0f}; }
};
/// Despair also turns the joystick's directions round for as long as it lasts.
class Buff_Despair : public Buff_DamageOverTime {
public:
    void OnActive(Player* player, BuffGenerator* generator) override;
    void OnDeactive(Player* player, BuffGenerator* generator) override;

protected:
    engine::Color BlinkColor() const override { return {1.0f, 0.0f, 1.0f, 1.0f}; }
};
class Buff_Poison : public Buff_DamageOverTime {
protected:
    engine::Color BlinkColor() const override { return {0.0f, 1.0f, 0.0f, 1.0f}; }
};

/// Pushes the player backwards and takes control away for the duration.
class Buff_Stun : public Buff {
public:
    /// Not used: a stun does not hurt.
    float damage = 0.0f;
    float knockBackForce = 5.0f;

    void OnActive(Player* player, BuffGenerator* generator) override;
    void OnDeactive(Player* player, BuffGenerator* generator) override;
    void Read(engine::Fields& f) override;
};

/// Lays the dark overlay over the player and keeps it there.
class Buff_Blind : public Buff {
public:
    /// The overlay's template.
    std::string blindPrefab;
    /// The live overlay, or null.
    engine::WeakRef<engine::GameObject> blind;

    void OnActive(Player* player, BuffGenerator* generator) override;
    void OnDeactive(Player* player, BuffGenerator* generator) override;
    void OnDuration(Player* player, BuffGenerator* generator) override;
    void Read(engine::Fields& f) override;
};
