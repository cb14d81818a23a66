/*
 * The behaviour is inline in the header; only the component macro stands here.
 */
#include "game/tiles/TileEffect.h"

JISANG_COMPONENT(EffectLifetime);
