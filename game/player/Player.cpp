#include "game/player/Player.h"

#include <algorithm>

using namespace engine;

JISANG_COMPONENT(Player);

Player* Player::instance = nullptr;

namespace {
const StaticReset resetPlayer([] { Player::instance = nullptr; });
}

void Player::Read(Fields& f) { f.Get("hpMax", hpMax); }

void Player::Awake() { instance = this; }

void Player::Start() { SetHp(hpMax); }

void Player::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void Player::SetHp(float value) { _hp = value <= 0.0f ? 0.0f : std::min(value, hpMax); }

void Player::Hurt(float damage) {
    if (invincible) return;
    SetHp(_hp - damage);
}
