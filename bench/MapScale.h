#pragma once
// The benches' copies of a map description at K times the area: both sides times the square
// root of K, and the counts of time capsules, traps and creatures times K.
#include <cmath>

#include "game/map/MapInfo.h"

namespace bench {
inline void ScaleMap(MapInfo& info, const MapInfo& authored, int scale) {
    info = authored;
    const float side = std::sqrt(static_cast<float>(scale));
    info.size = {std::round(authored.size.x * side), std::round(authored.size.y * side)};
    info.timeCapsuleNum = authored.timeCapsuleNum * scale;
    info.trapInfo.num = authored.trapInfo.num * scale;
    for (EnemyInfo& e : info.enemyInfo) e.num *= scale;
}
}  // namespace bench
