#pragma once
// Floating damage numbers: a number rises above whoever was hurt, waits half a second and fades.
// The player's and the creatures' numbers have their own looks, held by DamagePopUpAssets.
#include <string>

#include "engine/Core.h"

namespace engine {
class Text;
}

class DamagePopUp : public engine::Component {
public:
    /// The number shown; the first text on this object or below when not authored.
    engine::Text* textMesh = nullptr;
    /// Seconds before the fade starts.
    float disapperTimer = 0.5f;
    /// Rise in world units per second.
    float moveSpeedY = 0.5f;
    /// Alpha lost per second while fading.
    float disappearSpeed = 3.0f;
    engine::Color textColor = engine::Color::white();
    engine::Transform* tr = nullptr;

    /// A copy of the look that belongs to `layer` at `pos`, showing `damage`.
    static DamagePopUp* Create(engine::Vector3 pos, float damage, int layer);
    /// Shows the damage truncated toward zero (2.9 shows 2).
    void SetUp(float damage);

    void Read(engine::Fields& f) override;
    void Awake() override;
    void Update() override;
};

/// The two looks of the damage numbers. Loaded from "Assets/DamagePopUpAssets" on first use and
/// kept for the rest of the run; the first one to wake registers itself.
class DamagePopUpAssets : public engine::Component {
public:
    std::string damagePopUp_Enemy_Basic;
    std::string damagePopUp_Player_Basic;

    static DamagePopUpAssets* instance();
    /// The player's look for the layer named "Player", the creatures' for every other.
    const std::string& GetDamagePopUpTrasnformByLayer(int layer) const;

    void Read(engine::Fields& f) override;
    void Awake() override;
    void OnDestroy() override;
};
